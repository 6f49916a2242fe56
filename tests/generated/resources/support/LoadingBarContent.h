#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "tests/tools/bake/support/BakeFixture.h"

// A content folder with the loading bar's sources, named as the baker finds the catalogue's: a picture of each of
// the ids 197-207 at both art sizes (ImageMagick's, each of a size of its own, the 2048 picture twice the 1024 one)
// and the three loading-bar sounds (ffmpeg's CAF files). Baked with the catalogue, it leaves 5948 of the 5973
// sources missing. FENK_BAKE names the baker and FENK_CATALOGUE the catalogue's data file.

namespace catalogue::testing {

namespace fs = std::filesystem;

struct LoadingBarPicture {
    int32_t id;
    const char* name;
    int width;  // at 1024 art
    int height;
};

inline constexpr LoadingBarPicture kLoadingBarPictures[] = {
    {197, "IMAGE_TITLESCREEN", 64, 48},
    {198, "IMAGE_LOADBAR_DIRT", 40, 12},
    {199, "IMAGE_LOADBAR_GRASS", 38, 9},
    {200, "IMAGE_REANIM_LOAD_POTATOMINE_ROCK1", 7, 6},
    {201, "IMAGE_REANIM_LOAD_POTATOMINE_ROCK3", 9, 5},
    {202, "IMAGE_REANIM_LOAD_SODROLLCAP", 14, 14},
    {203, "IMAGE_REANIM_LOAD_SPROUT_BODY", 10, 16},
    {204, "IMAGE_REANIM_LOAD_SPROUT_PETAL", 6, 11},
    {205, "IMAGE_REANIM_LOAD_ZOMBIE_HAIR", 12, 4},
    {206, "IMAGE_REANIM_LOAD_ZOMBIE_HEAD", 18, 20},
    {207, "IMAGE_REANIM_LOAD_ZOMBIE_JAW", 11, 7},
};

inline constexpr const char* kLoadingBarSounds[] = {"SOUND_BUTTONCLICK", "SOUND_LOADINGBAR_FLOWER",
                                                    "SOUND_LOADINGBAR_ZOMBIE"};

/// The picture of an id at an art size, in the content folder.
inline fs::path LoadingBarPicturePath(const fs::path& content, const char* name, int32_t art) {
    return content / "images" / std::to_string(art) / (std::string(name) + ".png");
}

/// Writes an empty resources.xml and every source but those named in `without`.
inline void WriteLoadingBarContent(const fs::path& content, const std::set<std::string>& without = {}) {
    Kavo::Testing::WriteText(content / "resources.xml", Kavo::Testing::Manifest(""));
    for (const LoadingBarPicture& picture : kLoadingBarPictures) {
        if (without.count(picture.name) != 0) continue;
        for (const int scale : {1, 2}) {
            Kavo::Testing::MakePng(LoadingBarPicturePath(content, picture.name, 1024 * scale), picture.width * scale,
                                   picture.height * scale, picture.id);
        }
    }
    fs::create_directories(content / "sounds");
    for (const char* sound : kLoadingBarSounds) {
        if (without.count(sound) != 0) continue;
        const fs::path file = content / "sounds" / (std::string(sound) + ".caf");
        const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=0.05' "
                                    "-ar 44100 -ac 1 -c:a pcm_s16le -f caf '" +
                                    file.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
}

/// Bakes the content folder with the catalogue.
inline Kavo::Testing::BakeResult BakeWithCatalogue(const fs::path& content, const fs::path& out) {
    return Kavo::Testing::RunBake(content, out, std::string("--catalogue '") + FENK_CATALOGUE + "'");
}

}  // namespace catalogue::testing
