#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace host::testing {

/// One folder of movie fixtures for the whole program: a second of 1024x768 at 30 frames, red on the left half and
/// blue on the right, with a 440 Hz tone, once in each video codec the credits may carry.
class MovieFixtures {
public:
    static MovieFixtures& Get() {
        static MovieFixtures fixtures;
        return fixtures;
    }
    std::string Movie(const std::string& codec) {
        const std::string out = folder_ + "/" + codec + ".mp4";
        if (std::filesystem::exists(out)) return out;
        const std::string extra = codec == "libx264" ? " -pix_fmt yuv420p -preset veryfast" : " -q:v 2";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=512x768:r=30:d=1 -f lavfi -i "
            "color=c=blue:s=512x768:r=30:d=1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
            "-filter_complex '[0][1]hstack' -c:v " +
            codec + extra + " -c:a aac -t 1 '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

private:
    MovieFixtures() {
        std::string pattern = (std::filesystem::temp_directory_path() / "movies-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    ~MovieFixtures() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_;
};

}  // namespace host::testing
