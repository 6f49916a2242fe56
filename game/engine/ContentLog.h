#pragma once

#include <string_view>

// Content errors (a missing string key, an unknown style tag, an effect kind without a file) are logged once per
// name, so that a loop that meets the same gap every frame writes one line, and a test that meets one can see it.

/// Logs "message" the first time `name` is reported under `topic`; later reports of the same pair are dropped.
/// Answers whether this call logged. Safe from any thread.
bool LogContentErrorOnce(std::string_view topic, std::string_view name, std::string_view message);

/// Whether `name` was already reported under `topic`; asks without allocating, for callers that would have to build
/// the message first.
bool IsContentErrorLogged(std::string_view topic, std::string_view name);

/// Forgets every name reported so far (tests start from a clean slate).
void ResetContentErrorLog();
