#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The ".zub" vector-animation file as it is stored: every field at its width, in file order, before the loader
// gives it meaning. One routine (SyncZubFile) lists the fields for both directions. Reading takes zeros past the
// end, as the format wants of a cut file, but refuses any count that the bytes left could not hold; writing picks
// the escapes (wide counts, wide ids, wide positions) by value.

namespace Kavo {

constexpr uint32_t kZubMagic = 0xBAF01954;
constexpr uint32_t kZubLatestVersion = 5;

/// Frame flag bits.
enum ZubFrameBit : uint8_t {
    ZubRemoves = 0x01,
    ZubAdds = 0x02,
    ZubMoves = 0x04,
    ZubLabel = 0x08,
    ZubStop = 0x10,
    ZubCommands = 0x20,
};

struct ZubAddRecord {
    int32_t id = 0;
    uint8_t resource = 0;
    bool isSprite = false;
    bool isAdditive = false;
    bool hasPreload = false;
    int16_t preload = 0;
    bool hasName = false;
    std::string name;
    bool hasTimeScale = false;
    int32_t timeScale = 65536;  // 16.16
};

struct ZubMoveRecord {
    int32_t id = 0;
    bool hasMatrix = false;
    int32_t matrix[4] = {65536, 0, 0, 65536};  // a, b, c, d in 16.16
    bool hasAngle = false;
    int16_t angle = 0;  // thousandths of a radian
    int32_t x = 0;      // twentieths of a pixel
    int32_t y = 0;
    bool hasSrcRect = false;
    int16_t srcRect[4] = {};  // twentieths
    bool hasColor = false;
    uint32_t color = 0xFFFFFFFF;
    bool hasCel = false;
    int16_t cel = 0;
};

struct ZubFrameRecord {
    std::vector<int32_t> removes;
    std::vector<ZubAddRecord> adds;
    std::vector<ZubMoveRecord> moves;
    bool hasLabel = false;
    std::string label;
    bool hasStop = false;
    std::vector<std::pair<std::string, std::string>> commands;
};

struct ZubSpriteRecord {
    std::string name;              // versions 4 and 5
    int32_t frameRate = 0;         // 16.16, versions 4 and 5
    int16_t workAreaStart = 0;     // version 5
    int16_t workAreaDuration = 0;  // version 5
    std::vector<ZubFrameRecord> frames;
};

struct ZubImageRecord {
    std::string name;
    int16_t width = -1;  // versions 4 and 5
    int16_t height = -1;
    int16_t angle = 0;                             // version 1
    int32_t matrix[4] = {1310720, 0, 0, 1310720};  // a, b, c, d in 1/1310720
    int16_t x = 0;                                 // twentieths
    int16_t y = 0;
};

struct ZubFile {
    uint32_t magic = kZubMagic;
    uint32_t version = kZubLatestVersion;
    uint8_t frameRate = 30;
    int16_t x = 0;  // twentieths
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<ZubImageRecord> images;
    std::vector<ZubSpriteRecord> sprites;
    bool hasMainSprite = true;
    ZubSpriteRecord mainSprite;
};

/// Reads a whole file into `file`; false with `error` set ("Invalid header", "Invalid version", "Invalid count",
/// "Invalid frame rate", "Invalid work area", "Invalid time scale").
bool ReadZubFile(const uint8_t* data, size_t size, ZubFile& file, std::string& error);
/// The bytes of `file`; false with `error` set when a value cannot be stored (more than 255 commands in a frame, a
/// count beyond 32767).
bool WriteZubFile(const ZubFile& file, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace Kavo
