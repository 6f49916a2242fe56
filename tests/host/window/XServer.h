#pragma once

#include <string>
#include <vector>

namespace host::test {

/// The X server of the window tests. Under CTest the fixture's Xvfb serves every test (its folder comes in
/// FENK_TEST_XVFB_DIR); a test program run by hand starts its own Xvfb. An X server of the desktop is never used,
/// since the tests move the pointer and take the focus. Ready is false only when none could be started.
bool XServerReady();

/// Runs a program found on PATH, waits for it and answers its exit status (-1 when it could not run). `output`,
/// when given, receives what it wrote to standard output.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

/// An RGB picture of a window, taken by ImageMagick's import.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const;
};

/// False when import failed or wrote something that is not a binary PPM. With FENK_KEEP_SCREENSHOTS set, the
/// picture stays in the temporary folder for a person to look at.
bool TakeScreenshot(unsigned long window, Screenshot& shot);

}  // namespace host::test
