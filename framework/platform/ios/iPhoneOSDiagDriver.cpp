/*
 * Answers questions about the system, counts accesses to watched memory and names the functions on
 * the call stack. Watches pair a slot in a per-thread table, guarded by one mutex, with a kernel
 * event descriptor; both are held by the request from AddWatch until RemoveWatch gives them back.
 * Call stacks take two steps: CaptureBacktrace collects addresses, and SymbolizeBacktrace turns
 * them into names through SymbolizeLine. The device identifier is read from preferences, or made
 * and stored there when none is found.
 */
#include "framework/platform/ios/iPhoneOSDiagDriver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <memory>
#include <optional>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"

namespace Kavo {

namespace {

constexpr const char* kVendorIdKey = "QlxVendorId";
constexpr size_t kUuidBytes = 16;

std::optional<utsname> SystemName() {
    utsname name{};
    if (uname(&name) != 0) return std::nullopt;
    return name;
}

/// 16 random bytes as a version-4 UUID, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" in upper case.
std::string MakeUuidText() {
    std::array<uint8_t, kUuidBytes> bytes{};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, so the loop requests the remainder until all
    // 16 are there.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) filled += size_t(got);
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // Keeps the low six bits and forces the top two to binary 10: 0xFF becomes 0xBF, so this group
    // starts with 8, 9, A or B.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // the standard variant
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

uint32_t BreakpointType(WatchKind kind) {
    switch (kind) {
        case WatchKind::LoadsAndStores:
            return HW_BREAKPOINT_RW;
        case WatchKind::Stores:
            return HW_BREAKPOINT_W;
        case WatchKind::Breakpoint:
            break;
    }
    return HW_BREAKPOINT_X;
}

/// The kernel's breakpoint event on the calling thread, counting from now; -1 when it refuses.
int OpenBreakpointEvent(WatchKind kind, uintptr_t address, uint32_t length) {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_BREAKPOINT;
    attr.size = sizeof attr;
    attr.bp_type = BreakpointType(kind);
    attr.bp_addr = address;
    // An instruction breakpoint covers one instruction, which the kernel asks to be given as a word.
    attr.bp_len = kind == WatchKind::Breakpoint ? sizeof(long) : length;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // glibc has no wrapper for this call. Process 0 with CPU -1 means the calling thread on
    // whichever CPU it runs, the second -1 means no event group, and the final 0 sets no flags.
    return int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

}  // namespace

std::string GetDeviceIdentifier() {
    host::Host* attached = GetHost();
    if (attached == nullptr) {
        // Without a run there are no preferences: one identifier serves the process.
        static const std::string unstored = MakeUuidText();
        return unstored;
    }
    host::Preferences& preferences = attached->GetPreferences();
    const std::string domain = GetBundleIdentifier();
    if (std::optional<std::string> stored = preferences.ReadNarrow(domain, kVendorIdKey)) return *stored;
    const std::string made = MakeUuidText();
    preferences.WriteNarrow(domain, kVendorIdKey, made);
    return made;
}

// ---- Information --------------------------------------------------------------------------------------------------

const char* iPhoneOSDiagDriver::GetInfo(int kind) {
    switch (InfoKind(kind)) {
        case InfoKind::SystemVersion: {
            const std::optional<utsname> name = SystemName();
            if (!name) return nullptr;
            return StoreText(std::string(name->sysname) + " " + name->release);
        }
        case InfoKind::Machine: {
            const std::optional<utsname> name = SystemName();
            return name ? StoreText(name->machine) : nullptr;
        }
        case InfoKind::DeviceIdentifier:
            return StoreText(GetDeviceIdentifier());
    }
    return nullptr;
}

// ---- Watchpoints --------------------------------------------------------------------------------------------------

uint32_t iPhoneOSDiagDriver::WatchedLength(uint32_t size) {
    switch (size) {
        case 1:
        case 2:
            return size;
        case 4:
        case 8:
            return 4;
        default:
            return 0;
    }
}

// Must run on the thread to be watched, since both the slot table and the kernel event go by the
// caller. The caller owns the result and hands it back through RemoveWatch.
WatchRequest* iPhoneOSDiagDriver::AddWatch(WatchKind kind, uintptr_t address, uint32_t size) {
    const pid_t thread = gettid();
    std::lock_guard lock(mSlotLock);
    std::bitset<kWatchSlots>& taken = mTakenSlots[thread];
    // The lowest free slot wins: with 0 and 2 taken, the new watch gets 1.
    uint32_t slot = 0;
    while (slot < kWatchSlots && taken.test(slot)) ++slot;
    if (slot == kWatchSlots) return nullptr;

    auto request = std::make_unique<WatchRequest>();
    request->address = address;
    request->thread = thread;
    request->kind = kind;
    request->size = size;
    request->slot = slot;
    // A size without a byte select takes its slot and watches nothing, as the debug register would.
    const uint32_t length = WatchedLength(size);
    // A breakpoint opens its event whatever the size, because its length is fixed in
    // OpenBreakpointEvent. A store watch of size 3 has length 0, so it skips the event and keeps
    // descriptor -1.
    if (length != 0 || kind == WatchKind::Breakpoint) {
        request->eventFd = OpenBreakpointEvent(kind, address, length);
        if (request->eventFd < 0) return nullptr;
    }
    // The slot is marked only once the event is open, so a refusal by the kernel uses none up.
    taken.set(slot);
    request->succeeded = true;
    return request.release();
}

// Frees the request, so the pointer is dead afterwards and must not be passed twice. Another
// thread may call this, as the slot is found by the thread recorded in the request.
bool iPhoneOSDiagDriver::RemoveWatch(WatchRequest* request) {
    if (request == nullptr) return false;
    std::unique_ptr<WatchRequest> owned(request);
    owned->remove = true;
    std::lock_guard lock(mSlotLock);
    if (auto found = mTakenSlots.find(owned->thread); found != mTakenSlots.end()) {
        found->second.reset(owned->slot);
        // Dropping a thread's entry with its last watch keeps finished threads from piling up in
        // the map.
        if (found->second.none()) mTakenSlots.erase(found);
    }
    if (owned->eventFd >= 0) close(owned->eventFd);
    return true;
}

// Reading does not reset the counter, so successive calls give running totals. Zero can also mean
// that the request has no event or that the read failed.
uint64_t iPhoneOSDiagDriver::GetWatchHitCount(const WatchRequest& request) {
    uint64_t count = 0;
    if (request.eventFd < 0 || read(request.eventFd, &count, sizeof count) != ssize_t(sizeof count)) return 0;
    return count;
}

// ---- Call stacks --------------------------------------------------------------------------------------------------

int iPhoneOSDiagDriver::CaptureBacktrace(uintptr_t* addresses, int maximum) {
    // One extra frame is requested because this function's own is skipped below: a maximum of 10
    // asks for 11, and a maximum of 100 is capped at 63, leaving at most 62 for the caller.
    const int wanted = std::min(maximum + 1, kMaxBacktraceFrames);
    if (wanted < 1) return 0;
    std::array<void*, kMaxBacktraceFrames> frames{};
    const int taken = backtrace(frames.data(), wanted);
    int count = 0;
    // The first address is this function's own.
    for (int i = 1; i < taken; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(frames[size_t(i)]);
        if (address == 0) continue;
        // A null array just counts the frames. Indexing by count rather than i leaves no gaps
        // where a zero address was skipped.
        if (addresses != nullptr) addresses[count] = address - kCallInstructionLength;
        ++count;
    }
    return count;
}

std::string iPhoneOSDiagDriver::SymbolizeLine(const std::string& line) {
    // glibc writes "file(name+offset) [address]"; a line without a name, "file(+offset)", is kept as it is.
    const size_t open = line.rfind('(');
    if (open == std::string::npos) return line;
    const size_t plus = line.find('+', open);
    if (plus == std::string::npos || plus == open + 1) return line;
    // For "app(_Z3foov+0x1a) [0x4011]" the parenthesis is at 3 and the plus at 11, so seven
    // characters from 4 on give "_Z3foov", which demangles to "foo()".
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    // A plain C name such as "main" fails to demangle and becomes "main()".
    std::string name = status == 0 && demangled != nullptr ? std::string(demangled.get()) : mangled + "()";
    if (name.size() >= kSymbolBufferSize) name.resize(kSymbolBufferSize - 1);
    return name;
}

// The texts array needs room for count strings. A false result leaves it untouched.
bool iPhoneOSDiagDriver::SymbolizeBacktrace(const uintptr_t* addresses, int count, std::string* texts) {
    if (addresses == nullptr || texts == nullptr || count <= 0) return false;
    std::vector<void*> frames(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) frames[size_t(i)] = reinterpret_cast<void*>(addresses[i]);
    // backtrace_symbols returns the pointers and their strings in one malloc block, so a single
    // free releases everything; the lines are turned into separate strings before that happens.
    std::unique_ptr<char*, decltype(&std::free)> lines(backtrace_symbols(frames.data(), count), &std::free);
    if (lines == nullptr) return false;
    for (int i = 0; i < count; ++i) texts[i] = SymbolizeLine(lines.get()[i]);
    return true;
}

IDiagDriver* CreateDiagDriver() {
    return new iPhoneOSDiagDriver();
}

}  // namespace Kavo
