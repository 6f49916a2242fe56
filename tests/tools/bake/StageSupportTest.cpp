#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tools/bake/StageSupport.h"

// The text that stands for a file's size and time in the stamps a bake leaves: the next bake compares it as text, so
// its form is fixed to the byte.

namespace bake {
namespace {

namespace fs = std::filesystem;

TEST(StageSupport, SizeAndTimeIsTheSizeTheSeparatorAndTheTimeOrADashForNoFile) {
    const fs::path folder = fs::temp_directory_path() / ("fenk-stage-support-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "art.png";
    std::ofstream(file, std::ios::binary) << "12345";
    fs::last_write_time(file, fs::file_time_type(fs::file_time_type::duration(1234567890123)));

    EXPECT_EQ(SizeAndTime(file, '@'), "5@1234567890123");
    EXPECT_EQ(SizeAndTime(file, ' '), "5 1234567890123");
    EXPECT_EQ(SizeAndTime(folder / "missing.png", '@'), "-");

    fs::remove_all(folder);
}

}  // namespace
}  // namespace bake
