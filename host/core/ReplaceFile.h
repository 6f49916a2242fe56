#pragma once

#include <span>
#include <string>

namespace host {

/// Replaces the file at `path` whole or not at all: the bytes go to a temporary file beside it, which is written
/// completely, flushed to the disk and then renamed over the old file. Any failed step answers false, removes the
/// temporary file and leaves the old file as it was. The folder must exist. The new file is readable by its owner
/// only. On failure `error` says which step failed and why.
bool ReplaceFile(const std::string& path, std::span<const char> bytes, std::string* error = nullptr);

}  // namespace host
