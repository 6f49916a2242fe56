// The drive's script reader over any text: a command or a refusal with its line, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/drive/DriveScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        drive::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const drive::ScriptError& error) {
        if (error.line < 1) __builtin_trap();
    }
    return 0;
}
