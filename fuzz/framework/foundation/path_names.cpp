// Paths and table names from any bytes, and reads of a memory file steered by the same bytes. The input is a
// relative path and a base folder separated by the first zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/PakInterface.h"
#include "framework/foundation/Paths.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void FoldPaths(std::string_view relative, std::string_view base) {
    const std::string joined = Kavo::ResolveRelativePath(relative, base);
    const bool backslash = relative.find('\\') != std::string_view::npos || base.find('\\') != std::string_view::npos;
    const bool drive = relative.size() >= 2 && relative[1] == ':';
    if (!drive) Check(joined.find(backslash ? '/' : '\\') == std::string::npos);  // one separator throughout

    const std::string name = Kavo::GetFileName(relative, true);
    const std::string full = Kavo::GetFileName(relative, false);
    Check(full.size() <= relative.size() && name.size() <= full.size());
    Check(Kavo::GetFileDir(relative, true).size() <= relative.size());
    Check(Kavo::RemoveTrailingSlash(relative).size() + 1 >= relative.size());

    const std::string tableName = PakInterface::NormalizePath(relative);
    Check(tableName.size() <= relative.size());
    for (const char c : tableName) Check(c != '/' && !(c >= 'a' && c <= 'z'));
}

void ReadMemoryFile(const uint8_t* data, size_t size) {
    PakFile* file = PakOpenMemory(data, static_cast<int32_t>(size));
    Check(file != nullptr);
    uint8_t scratch[64];
    for (size_t i = 0; i < size && i < 256; ++i) {
        const uint8_t op = data[i];
        switch (op % 5) {
            case 0:
                PakFRead(scratch, static_cast<int8_t>(op) >> 3, op >> 5, file);
                break;
            case 1:
                PakFGetC(file);
                break;
            case 2:
                PakUnGetC(op, file);
                break;
            case 3:
                PakFSeek(file, static_cast<int8_t>(data[(i + 1) % size]) * 7, op % 3);
                break;
            default:
                PakFEof(file);
                break;
        }
        const int32_t position = PakFTell(file);
        Check(position >= 0 && position <= static_cast<int32_t>(size));
    }
    PakFClose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The table names drop the resource folder, which the driver settles on first use; no file is opened.
    static const bool foldersSet =
        Kavo::SetBundleResourceFolder("/fuzz-resources/") && Kavo::SetDocumentsFolder("/tmp/");
    (void)foldersSet;
    if (size > 4096) return 0;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\0');
    const std::string_view relative = text.substr(0, cut);
    const std::string_view base = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    FoldPaths(relative, base);
    FoldPaths(base, relative);
    ReadMemoryFile(data, size);
    return 0;
}
