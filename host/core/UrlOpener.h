#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace host {

/// Whether an address may leave the game for the system's browser: an http:// or https:// address (scheme in any
/// case) with something after the scheme and without spaces or control characters. Anything else, another scheme,
/// an option-like "-h", a file address, stays refused, since callers pass addresses that came from the network.
bool IsOpenableUrl(std::string_view url);

/// Opens web addresses outside the game. `Open` answers whether the system took the address.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

/// Hands an openable address to `xdg-open`, found on PATH, as its one argument: no shell reads it. Children are
/// reaped without waiting for them, at every later `Open`, at `ReapFinished` and at destruction.
class SystemUrlOpener final : public UrlOpener {
public:
    ~SystemUrlOpener() override;
    bool Open(const std::string& url) override;
    void ReapFinished();
    int SpawnCount() const { return spawned_; }
    int ChildrenLeft() const { return int(children_.size()); }

private:
    std::vector<pid_t> children_;
    int spawned_ = 0;
};

/// Records every openable address instead of opening it (headless runs).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace host
