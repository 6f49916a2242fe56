#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>

#include "framework/platform/ios/BaseDiagDriver.h"

namespace Kavo {

/// One placed watchpoint or breakpoint: the handle `AddWatch` gives out, freed by `RemoveWatch`.
struct WatchRequest {
    uintptr_t address = 0;
    pid_t thread = 0;  // the thread it watches: the one that asked
    WatchKind kind = WatchKind::Breakpoint;
    uint32_t size = 0;  // bytes asked for: 1, 2, 4 or 8
    uint32_t slot = 0;  // 0 to 3
    bool remove = false;
    bool succeeded = false;
    int eventFd = -1;  // the system's breakpoint event; none when the size selects no bytes
};

/// Diagnostics on this system: the kernel's name, release and machine, the stored device identifier, the call
/// stack through the C library's backtrace, and hardware watchpoints as the kernel's breakpoint events on the
/// calling thread. Each thread has four slots, as the processor has four debug registers; a slot is taken from a
/// successful `AddWatch` until its `RemoveWatch`. Where the kernel refuses breakpoint events (a container, a
/// locked-down system), `AddWatch` answers none.
///
/// Names in backtraces come from the program's dynamic symbol table, so a program that wants its own functions
/// named links with its symbols exported.
class iPhoneOSDiagDriver final : public BaseDiagDriver {
public:
    /// Slots per thread.
    static constexpr uint32_t kWatchSlots = 4;
    /// The most return addresses one capture takes, the capture's own among them.
    static constexpr int kMaxBacktraceFrames = 63;
    /// A return address less this lies inside the call instruction, whose line a symboliser wants.
    static constexpr uintptr_t kCallInstructionLength = 5;
    /// The longest name a symbolised line keeps, terminator included.
    static constexpr size_t kSymbolBufferSize = 2048;

    bool InitDiag() override { return true; }
    void UpdateDiag() override {}
    const char* GetInfo(int kind) override;
    WatchRequest* AddWatch(WatchKind kind, uintptr_t address, uint32_t size) override;
    bool RemoveWatch(WatchRequest* request) override;
    int CaptureBacktrace(uintptr_t* addresses, int maximum) override;
    bool SymbolizeBacktrace(const uintptr_t* addresses, int count, std::string* texts) override;

    /// How often the watched bytes were touched (or the instruction run) since the watch was placed.
    static uint64_t GetWatchHitCount(const WatchRequest& request);
    /// The text of one line of the C library's backtrace: the demangled name between "(" and "+", or that name
    /// with "()" when it is no mangled name; the line itself when it names nothing.
    static std::string SymbolizeLine(const std::string& line);
    /// The bytes a watch of `size` covers: 4 for 8, as a debug register's byte select covers at most four; 0 for a
    /// size the processor has no select for.
    static uint32_t WatchedLength(uint32_t size);

private:
    std::mutex mSlotLock;
    std::map<pid_t, std::bitset<kWatchSlots>> mTakenSlots;
};

/// This installation's identifier: a random version-4 UUID in upper case, made at the first call and stored in the
/// user's preferences under "QlxVendorId", so it stays the same for every later run with the same user folder.
/// Nothing of the machine goes into it.
std::string GetDeviceIdentifier();

}  // namespace Kavo
