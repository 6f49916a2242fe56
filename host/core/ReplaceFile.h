#pragma once

#include <span>
#include <string>

namespace host {

/// Replaces the file at `path` whole or not at all: the bytes go to a temporary file beside it, which is written
/// completely, flushed to the disk and then renamed over the old file. Any failed step answers false, removes the
/// temporary file and leaves the old file as it was. The folder must exist. The new file is readable by its owner
/// only. On failure `error` says which step failed and why.
bool ReplaceFile(const std::string& path, std::span<const char> bytes, std::string* error = nullptr);

/// The steps of `ReplaceFile`, for the test seams. The folder's sync comes after the rename and fails nothing.
enum class ReplaceStep : int { None = 0, Create = 1, Write = 2, Flush = 3, Close = 4, Rename = 5, SyncFolder = 6 };

/// Test seam: every later `ReplaceFile` fails at `step` as if its system call had reported EIO. None ends it.
void FailReplaceFileAt(ReplaceStep step);
/// Test seam for kill tests: the process kills itself (SIGKILL) when the next `ReplaceFile` reaches `step`; at
/// Write, after half of the bytes are out. None ends it.
void KillReplaceFileAt(ReplaceStep step);

}  // namespace host
