/*
 * Checks the baked animation format from both ends: which bytes the writer produces, and what the
 * reader and the loader make of intact, damaged and truncated data. The tests fill a file record
 * and turn it into bytes, then examine the bytes, read them back into a record, or load them into
 * a widget and inspect its data. Reading and loading refuse different things: reading alone
 * accepts a remove of an id that was never placed, while loading rejects it. Faults in the data
 * are compared by their exact text, so rewording a message in the loader breaks these tests. The
 * remap test at the end needs no file.
 */
#include <cmath>
#include <cstring>

#include "tests/framework/effects/anim/AnimFixture.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using ZubFileReading = AnimTest;

// Reads a little-endian 16-bit value. There is no bounds check, so at + 1 must lie inside the
// vector.
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST_F(ZubFileReading, WideCountsAndIdsUseTheirEscapes) {
    // Version 3, no images, no sprites: the main sprite's one frame starts at byte 23.
    ZubFile f;
    // The offsets below are those of a version 3 file: 19 bytes of header, then two bytes each for
    // the sprite count and the frame count, give 23.
    f.version = 3;
    f.mainSprite = SpriteOf(1);
    // 298 ids and the two below make 300 removes, too many for a one-byte count. None of these ids
    // is placed, so the file is read back with ReadZubFile and not loaded into a widget, which
    // would refuse it.
    f.mainSprite.frames[0].removes.assign(298, 1);
    f.mainSprite.frames[0].removes.push_back(2046);
    f.mainSprite.frames[0].removes.push_back(2047);
    const std::vector<uint8_t> bytes = Bytes(f);
    ASSERT_EQ(bytes[23], ZubRemoves);
    // A count byte of 255 says that the real count follows as an int16, so the ids start at byte
    // 27.
    EXPECT_EQ(bytes[24], 255);
    EXPECT_EQ(U16At(bytes, 25), 300);
    EXPECT_EQ(U16At(bytes, 27 + 2 * 298), 2046);  // one int16
    EXPECT_EQ(U16At(bytes, 27 + 2 * 299), 2047);  // the escape ...
    EXPECT_EQ(U16At(bytes, 27 + 2 * 300), 2047);  // ... then the int32 id
    // 299 ids of two bytes, one escape of two bytes and its four-byte id: 27 + 600 + 4 = 631, with
    // nothing after them.
    EXPECT_EQ(bytes.size(), size_t{27 + 2 * 300 + 4});
    ZubFile back;
    std::string error;
    ASSERT_TRUE(ReadZubFile(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.mainSprite.frames[0].removes, f.mainSprite.frames[0].removes);
}

TEST_F(ZubFileReading, AddAndMoveWordsWithEveryIdBitSetTakeAnInt32Id) {
    ZubFile f = MinimalFile();
    f.version = 3;
    // An add word keeps 11 bits for the id and a move word 10, so 3000 fits neither. All id bits
    // set, 0x07FF or 0x03FF, announce an int32 id after the word.
    f.mainSprite.frames[0].adds = {AddImage(3000)};
    f.mainSprite.frames[0].moves = {MoveTo(3000, 1.5f, 2)};
    const std::vector<uint8_t> bytes = Bytes(f);
    // Header 19 bytes, the image record 22, sprite count 2, frame count 2: the frame's flags at 45.
    ASSERT_EQ(bytes[45], ZubAdds | ZubMoves);
    EXPECT_EQ(bytes[46], 1);
    EXPECT_EQ(U16At(bytes, 47), 0x07FF);
    EXPECT_EQ(U16At(bytes, 49), 3000);
    // The add takes bytes 47 to 53: two for the word, four for the id and one for the image index.
    EXPECT_EQ(bytes[54], 1);  // move count, after the id's high half and the resource byte
    EXPECT_EQ(U16At(bytes, 55), 0x03FF);
    EXPECT_EQ(U16At(bytes, 57), 3000);
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    // Placements are indexed by their position in the frame, so object 3000 is at 0 as the only
    // one.
    const VAPlacement* p = anim->animData->mainSprite->frames[0].placements.at(0);
    EXPECT_EQ(p->objectRef->objectId, 3000);
    EXPECT_FLOAT_EQ(p->transform.tx, 1.5f);
}

TEST_F(ZubFileReading, AFrameHoldsUpTo255CommandsAndTheBakerRefusesMore) {
    ZubFile f = MinimalFile();
    for (int i = 0; i < 255; ++i) f.mainSprite.frames[0].commands.emplace_back("delay", std::to_string(i));
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    EXPECT_EQ(anim->animData->mainSprite->frames[0].commands.size(), 255u);
    EXPECT_EQ(anim->animData->mainSprite->frames[0].commands[254].param, "254");
    // This is the 256th command. The writer fails instead of cutting the list short.
    f.mainSprite.frames[0].commands.emplace_back("delay", "x");
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(WriteZubFile(f, bytes, error));
    EXPECT_EQ(error, "More than 255 commands in a frame");
}

TEST_F(ZubFileReading, BrokenFilesFailWithAText) {
    struct Case {
        const char* what;
        std::function<void(ZubFile&)> edit;
        const char* error;
    };
    // Builds a chain of sprites in which each adds the next one twice, so the instances double at
    // every level; the last sprite adds nothing. The sprite index in an add is one byte here, so
    // the depth must not pass 255.
    auto nest = [](ZubFile& f, int depth) {
        f.sprites.resize(static_cast<size_t>(depth) + 1);
        for (int i = 0; i < depth; ++i) {
            f.sprites[static_cast<size_t>(i)] = SpriteOf(1);
            f.sprites[static_cast<size_t>(i)].frames[0].adds = {AddSprite(0, static_cast<uint8_t>(i + 1)),
                                                                AddSprite(1, static_cast<uint8_t>(i + 1))};
        }
        f.sprites[static_cast<size_t>(depth)] = SpriteOf(1);
    };
    // The sprites in the nesting cases are never added by the main sprite, so the loader has to
    // check the nesting of all sprites, not only of those that would be shown. Depth 20 would need
    // 2^21 - 1 = 2097151 instances although the file holds just 21 sprites.
    const std::vector<Case> cases = {
        {"remove of an unplaced id", [](ZubFile& f) { f.mainSprite.frames[0].removes = {4}; },
         "Invalid object reference"},
        {"move of an unplaced id", [](ZubFile& f) { f.mainSprite.frames[0].moves = {MoveTo(4, 0, 0)}; },
         "Invalid object reference"},
        {"image past the count", [](ZubFile& f) { f.mainSprite.frames[0].adds = {AddImage(0, 1)}; },
         "Invalid object reference"},
        {"sprite past the count", [](ZubFile& f) { f.mainSprite.frames[0].adds = {AddSprite(0, 0)}; },
         "Invalid object reference"},
        {"id 2147483647", [](ZubFile& f) { f.mainSprite.frames[0].adds = {AddImage(2147483647)}; },
         "Invalid object id"},
        {"negative id", [](ZubFile& f) { f.mainSprite.frames[0].adds = {AddImage(-3)}; }, "Invalid object id"},
        {"work area past the frames",
         [](ZubFile& f) {
             f.mainSprite = SpriteOf(5);
             // Five frames are numbered 0 to 4, so 5 is the first start outside them. A start past
             // the end is refused, whereas a duration past the end is shortened, as
             // RecordsReadAsTheirVersionSays shows.
             f.mainSprite.workAreaStart = 5;
         },
         "Invalid work area"},
        {"negative duration", [](ZubFile& f) { f.mainSprite.workAreaDuration = -1; }, "Invalid work area"},
        {"time scale of 0",
         [](ZubFile& f) {
             ZubAddRecord a = AddImage(0);
             a.hasTimeScale = true;
             // The speed is divided by this value, so 0 has no meaning. It is refused even though
             // the object is an image and has no frames to play.
             a.timeScale = 0;
             f.mainSprite.frames[0].adds = {a};
         },
         "Invalid time scale"},
        {"negative frame rate", [](ZubFile& f) { f.mainSprite.frameRate = -65536; }, "Invalid frame rate"},
        {"a sprite adding itself",
         [](ZubFile& f) {
             f.sprites = {SpriteOf(1)};
             f.sprites[0].frames[0].adds = {AddSprite(0, 0)};
         },
         "Invalid sprite nesting"},
        {"two sprites adding each other",
         [](ZubFile& f) {
             f.sprites = {SpriteOf(1), SpriteOf(1)};
             f.sprites[0].frames[0].adds = {AddSprite(0, 1)};
             f.sprites[1].frames[0].adds = {AddSprite(0, 0)};
         },
         "Invalid sprite nesting"},
        {"a 20-deep tree of two children a level", [&](ZubFile& f) { nest(f, 20); }, "Invalid sprite nesting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case, so that the one edit is its only fault.
        ZubFile f = MinimalFile();
        c.edit(f);
        auto anim = Load(f);
        EXPECT_FALSE(anim->loaded);
        EXPECT_EQ(anim->errorText, c.error);
    }
    // A tree of 2^10 instances is well inside the bound and loads.
    ZubFile f = MinimalFile();
    // Depth 9 gives 1 + 2 + ... + 512 = 1023 instances.
    nest(f, 9);
    EXPECT_TRUE(Load(f)->loaded);
}

TEST_F(ZubFileReading, HeaderAndCountFaultsAreRefusedBeforeAnythingIsSized) {
    std::vector<uint8_t> good = Bytes(MinimalFile());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> magic = good;
    // Flipping a single bit is enough to make the magic differ.
    magic[0] ^= 1;
    std::vector<uint8_t> version = good;
    // Version 5 is the highest that loads, so 6 is the first one refused.
    version[4] = 6;
    std::vector<uint8_t> negative = good;
    // Counts are signed 16-bit values, so two bytes of 0xFF read as -1 and not as 65535.
    negative[17] = 0xFF;  // image count -1
    negative[18] = 0xFF;
    // 32767 sprites, the first of 32767 frames and the second asking as many again of what is left of 64 KB.
    std::vector<uint8_t> huge(good.begin(), good.begin() + 17);
    huge[4] = 3;
    // In order: no images, 32767 sprites, and 32767 frames for the first sprite, each count with
    // its low byte first.
    for (const uint8_t b : {0, 0, 0xFF, 0x7F, 0xFF, 0x7F}) huge.push_back(b);
    // An empty frame is one zero byte of flags, so these bytes satisfy the first sprite's count
    // exactly and the reader gets as far as the second.
    huge.resize(huge.size() + 32767, 0);
    huge.push_back(0xFF);
    huge.push_back(0x7F);
    // The second count ends at byte 32792, which leaves 32744 bytes for 32767 frames of at least
    // one byte each. The count has to be checked against what is left, since either count alone
    // would fit a 64 KB file.
    huge.resize(65536, 0);
    const std::vector<Case> cases = {
        {"bad magic", magic, "Invalid header"},
        {"version 6", version, "Invalid version"},
        {"negative count", negative, "Invalid count"},
        {"32767 sprites of 32767 frames in 64 KB", huge, "Invalid count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VornAnim anim(0, nullptr);
        EXPECT_FALSE(anim.LoadFileFromBytes("anims/x.zub", c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(anim.errorText, c.error);
    }
}

TEST_F(ZubFileReading, EveryCutOfAFileLoadsWithZerosOrFailsWithAText) {
    ZubFile f = MinimalFile();
    f.sprites = {SpriteOf(3)};
    // The file holds an image, a child sprite, a move and a command, so that the cuts fall inside
    // different kinds of record.
    f.sprites[0].frames[0].adds = {AddImage(0)};
    f.sprites[0].frames[1].moves = {MoveTo(0, 4, 4)};
    f.sprites[0].frames[2].commands = {{"delay", "2"}};
    f.mainSprite.frames[0].adds = {AddSprite(0, 0)};
    const std::vector<uint8_t> bytes = Bytes(f);
    for (size_t n = 0; n < bytes.size(); ++n) {
        VornAnim anim(0, nullptr);
        const bool ok = anim.LoadFileFromBytes("anims/cut.zub", bytes.data(), n);
        // Success and an empty text must go together: no cut may fail silently or load with an
        // error set.
        EXPECT_EQ(ok, anim.errorText.empty()) << n;
        // A cut file that loads is also played for one update, so fields filled with zeros have to
        // be usable and not merely readable.
        if (ok && anim.SelectMainSprite("")) anim.Update();
    }
}

TEST_F(ZubFileReading, MovesResetTheTransformButKeepColourAndCel) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    ZubMoveRecord scaled = MoveTo(1, 3, 4);
    scaled.hasMatrix = true;
    // Matrix entries are 16.16 fixed point: this is a horizontal scale of 2.0.
    scaled.matrix[0] = 2 * 65536;
    scaled.hasColor = true;
    scaled.color = 0x80FF0000;
    scaled.hasCel = true;
    scaled.cel = 2;
    f.mainSprite.frames[0].adds = {AddImage(1)};
    f.mainSprite.frames[0].moves = {scaled};
    f.mainSprite.frames[1].moves = {MoveTo(1, 5, 6)};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    const VAPlacement* first = anim->animData->mainSprite->frames[0].placements.at(0);
    const VAPlacement* second = anim->animData->mainSprite->frames[1].placements.at(0);
    EXPECT_FLOAT_EQ(first->transform.a, 2.0f);
    // The second move carries only a position. Its transform starts from the identity, so the
    // scale of 2 is gone, while the colour and the cel it does not mention come from the move
    // before.
    AnimTransform expected = AnimTransform::Translation(5, 6);
    EXPECT_EQ(second->transform, expected);
    EXPECT_EQ(second->color, 0x80FF0000u);
    EXPECT_EQ(second->celNum, 2);
}

TEST_F(ZubFileReading, RecordsReadAsTheirVersionSays) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(5);
    f.mainSprite.workAreaStart = 2;
    f.mainSprite.workAreaDuration = 10;
    f.mainSprite.frames[0].hasLabel = true;
    f.mainSprite.frames[0].label = "loop";
    f.mainSprite.frames[3].hasLabel = true;
    f.mainSprite.frames[3].label = "LOOP";
    ZubMoveRecord turn = MoveTo(0, 0, 0);
    turn.hasAngle = true;
    // Angles are stored in thousandths of a radian: 500 is 0.5.
    turn.angle = 500;
    f.mainSprite.frames[0].adds = {AddImage(0)};
    f.mainSprite.frames[0].moves = {turn};
    f.mainSprite.frames[1].adds = {AddImage(0, 0)};  // already placed: the earlier placement stays
    auto v5 = Load(f);
    ASSERT_TRUE(v5->loaded) << v5->errorText;
    const VASpriteData& s = *v5->animData->mainSprite;
    // The stored 10 is cut to what the sprite has: from start frame 2 to last frame 4 is 2.
    EXPECT_EQ(s.workAreaDuration, 2);
    // Labels are kept in upper case, and the first use of a name wins: frame 0, not frame 3.
    EXPECT_EQ(s.labels.at("LOOP"), 0);
    // The pointers are equal: a frame that changes nothing about an object shares the placement of
    // the frame before.
    EXPECT_EQ(s.frames[1].placements.at(0), s.frames[0].placements.at(0));

    f.version = 3;
    auto v3 = Load(f);
    f.version = 2;
    auto v2 = Load(f);
    f.version = 0;
    auto v0 = Load(f);
    const AnimTransform t3 = v3->animData->mainSprite->frames[0].placements.at(0)->transform;
    const AnimTransform t2 = v2->animData->mainSprite->frames[0].placements.at(0)->transform;
    EXPECT_FLOAT_EQ(t3.c, std::sin(0.5f));
    // Files of version 2 turn the other way, so the sign of the sine is reversed. Version 0 does
    // not follow version 2; it gives the same transform as version 3.
    EXPECT_FLOAT_EQ(t2.c, -std::sin(0.5f));
    EXPECT_EQ(v0->animData->mainSprite->frames[0].placements.at(0)->transform, t3);
    EXPECT_EQ(v0->animData->mainSprite->workAreaDuration, v3->animData->mainSprite->workAreaDuration);
}

TEST_F(ZubFileReading, ASecondLoadWithoutClearIsRefusedAndChangesOnlyThePath) {
    auto anim = Load(MinimalFile());
    ASSERT_TRUE(anim->loaded);
    VAAnimData* data = anim->animData;
    const std::vector<uint8_t> bytes = Bytes(MinimalFile());
    EXPECT_FALSE(anim->LoadFileFromBytes("anims/other.zub", bytes.data(), bytes.size()));
    // The path is replaced before the load is refused. Since the old data stays loaded and no
    // error text is set, the return value is the only sign of the refusal.
    EXPECT_EQ(anim->filePath, "anims/other.zub");
    EXPECT_EQ(anim->animData, data);
    EXPECT_TRUE(anim->loaded);
    EXPECT_TRUE(anim->errorText.empty());
}

TEST_F(ZubFileReading, ImageNamesCarryAttributesAndGrids) {
    struct Case {
        const char* stored;
        const char* name;
        int drawMode, cols, rows;
    };
    // Additive drawing can be written as "(add)" or "add$" before the name, and "[4,2]" gives
    // columns, then rows; each is removed from the name. A comma outside brackets is part of the
    // name, so "a.png, b.png" stays whole.
    for (const Case& c : {Case{"(add)glow.png", "glow.png", 1, 1, 1}, Case{"add$glow.png", "glow.png", 1, 1, 1},
                          Case{"coin[4,2].png", "coin.png", 0, 4, 2}, Case{"a.png, b.png", "a.png, b.png", 0, 1, 1}}) {
        SCOPED_TRACE(c.stored);
        ZubFile f = MinimalFile();
        f.images[0].name = c.stored;
        auto anim = Load(f);
        ASSERT_TRUE(anim->loaded) << anim->errorText;  // the missing pictures are logged only
        EXPECT_EQ(anim->images[0].name, c.name);
        EXPECT_EQ(anim->images[0].drawMode, c.drawMode);
        EXPECT_EQ(anim->images[0].cols, c.cols);
        EXPECT_EQ(anim->images[0].rows, c.rows);
    }
}

TEST_F(ZubFileReading, RemapRulesFollowTheirTable) {
    struct Case {
        const char *name, *pattern, *replacement, *result;
    };
    // A star in the replacement stands for what the pattern's star matched, and letters match
    // without regard to case: "*old" on "arm_OLD" leaves "arm_", and "*_new" makes it "arm__new"
    // with two underscores. If the pattern has no star, the replacement's star stands for the
    // whole name, so "arm" becomes "arm_2". A replacement without a star replaces everything.
    for (const Case& c :
         {Case{"old_arm.png", "old_*", "new_*", "new_arm.png"}, Case{"arm_OLD", "*old", "*_new", "arm__new"},
          Case{"my_arm_x", "*ARM*", "*leg*", "my_leg_x"}, Case{"arm", "arm", "*_2", "arm_2"},
          Case{"arm", "arm", "big_*", "big_arm"}, Case{"arm", "*", "leg", "leg"}}) {
        std::string result;
        ASSERT_TRUE(WildcardReplace(c.name, c.pattern, c.replacement, result)) << c.pattern;
        EXPECT_EQ(result, c.result) << c.pattern;
    }
    std::string result;
    // An empty pattern matches nothing, unlike "*". No match is reported by the return value.
    EXPECT_FALSE(WildcardReplace("arm", "", "x", result));
    EXPECT_FALSE(WildcardReplace("leg", "arm*", "x", result));
}

}  // namespace
}  // namespace Kavo::Testing
