/*
 * Captures standard error around each LogLine call and expects the line plus one newline, for an
 * empty line and for lengths up to 3000.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/Log.h"

namespace {

TEST(LogLine, WithoutASinkEveryLineGoesToStandardErrorWithItsNewline) {
    const std::string longLine(3000, 'x');  // longer than what is written from the stack
    for (const std::string& line : {std::string(), std::string("one line"), std::string(1023, 'y'), longLine}) {
        testing::internal::CaptureStderr();
        Kavo::LogLine(line);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n") << line.size();
    }
}

}  // namespace
