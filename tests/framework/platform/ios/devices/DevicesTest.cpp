// The null drivers, the diagnostics driver and the device queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "framework/platform/ios/KavoDevice.h"
#include "framework/platform/ios/NullDrivers.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSDiagDriver.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

// The check is non-fatal because a fatal one returns without a value and cannot stand in a
// function that has a result. The structure starts zeroed, so a failed call leaves empty texts.
utsname Uname() {
    utsname name{};
    EXPECT_EQ(uname(&name), 0);
    return name;
}

// ---- Null drivers -------------------------------------------------------------------------------------------------

TEST(NullDrivers, PadsExistOnlyAfterInitAndNeverConnect) {
    NullGamepadDriver driver;
    // Runs one step past both ends, from -1 to kMaxGamepads, so the indexes that become valid
    // later are seen to be empty too.
    for (int index = -1; index <= IGamepadDriver::kMaxGamepads; ++index) EXPECT_EQ(driver.GetGamepad(index), nullptr);
    ASSERT_TRUE(driver.InitGamepads(nullptr));
    for (int index = 0; index < IGamepadDriver::kMaxGamepads; ++index) {
        IGamepad* pad = driver.GetGamepad(index);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetIndex(), index);
        EXPECT_FALSE(pad->IsConnected());
        // A pad that is not connected can still be read: its buttons, sticks and triggers rest at
        // zero.
        const int inputs[] = {pad->GetButtons(),     pad->GetLeftStickX(),  pad->GetLeftStickY(),
                              pad->GetRightStickX(), pad->GetRightStickY(), pad->GetTriggers()};
        for (int input : inputs) EXPECT_EQ(input, 0);
    }
    EXPECT_EQ(driver.GetGamepad(IGamepadDriver::kMaxGamepads), nullptr);
}

TEST(NullDrivers, LeaderboardsAndAchievementsAnswerTheirFixedValues) {
    NullLeaderboardDriver leaderboards;
    EXPECT_TRUE(leaderboards.InitLeaderboards());
    const int answers[] = {leaderboards.GetScoreCount(), leaderboards.GetMaxScores(), leaderboards.GetPlayerRank(),
                           leaderboards.GetPlayerScore()};
    // Compared as one list in the order asked: no scores, a limit of 100, rank 0 and score 0. A
    // mismatch then prints all four together.
    EXPECT_EQ(std::vector<int>(std::begin(answers), std::end(answers)), (std::vector<int>{0, 100, 0, 0}));
    NullAchievementDriver achievements;
    EXPECT_TRUE(achievements.InitAchievements());
    EXPECT_EQ(achievements.GetEarnedCount(), 0);
    EXPECT_EQ(achievements.GetTotalCount(), 0);
}

TEST(NullDrivers, TheApplicationHoldsThemAndItsInitMakesThePads) {
    TempFolder folder;
    AppRun run(folder.Path());
    ASSERT_NE(run.mApp->mGamepadDriver, nullptr);
    ASSERT_NE(run.mApp->mLeaderboardDriver, nullptr);
    ASSERT_NE(run.mApp->mAchievementDriver, nullptr);
    ASSERT_NE(run.mApp->mDiagDriver, nullptr);
    // The driver is there as soon as the run is built, but its pads appear only through Open, so a
    // pad is asked for on both sides of that call.
    EXPECT_EQ(run.mApp->mGamepadDriver->GetGamepad(0), nullptr);
    run.Open();
    ASSERT_NE(run.mApp->mGamepadDriver->GetGamepad(3), nullptr);
    EXPECT_EQ(run.mApp->mGamepadDriver->GetGamepad(3)->GetIndex(), 3);
}

// ---- Diagnostics --------------------------------------------------------------------------------------------------

TEST(Diagnostics, InformationTextsComeFromTheKernelAndUnknownKindsAreEmpty) {
    iPhoneOSDiagDriver driver;
    const utsname name = Uname();
    EXPECT_EQ(driver.GetInfo(99), nullptr);
    EXPECT_STREQ(driver.GetInfoText(99), "");
    EXPECT_STREQ(driver.GetInfo(1), name.machine);
    // Kind 0 joins the system name and the release with one space: Linux and 6.1.0 would give
    // "Linux 6.1.0".
    EXPECT_EQ(std::string(driver.GetInfoText(0)), std::string(name.sysname) + " " + name.release);
    // A shorter text after a longer one reuses the buffer and still ends where it should.
    EXPECT_STREQ(driver.GetInfoText(99), "");
}

TEST(Diagnostics, TheIdentifierIsAStoredRandomUuidThatStaysWithTheUserFolder) {
    // The 4 that opens the third group marks a random UUID, and 8, 9, A or B at the start of the
    // fourth marks the standard variant. Lowercase digits do not match.
    const std::regex uuid4("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    // Each call starts an application on the folder and ends it on return, so only what was stored
    // reaches the next call. The text is copied into a string while its driver still lives, and
    // the preference is read afterwards, in case asking is what stores it.
    auto identifierOf = [](const std::string& folder, std::string* stored) {
        AppRun run(folder);
        iPhoneOSDiagDriver driver;
        std::string identifier = driver.GetInfoText(2);
        *stored = run.mHost->GetPreferences().ReadNarrow(GetBundleIdentifier(), "QlxVendorId").value_or("");
        return identifier;
    };
    TempFolder folder;
    TempFolder fresh;
    std::string stored;
    const std::string first = identifierOf(folder.Path(), &stored);
    EXPECT_TRUE(std::regex_match(first, uuid4)) << first;
    EXPECT_EQ(stored, first);
    // A second run on the same folder must repeat the identifier, while a fresh folder on the same
    // machine must get another, so the value follows the folder and not the hardware.
    EXPECT_EQ(identifierOf(folder.Path(), &stored), first);
    const std::string other = identifierOf(fresh.Path(), &stored);
    EXPECT_TRUE(std::regex_match(other, uuid4)) << other;
    EXPECT_NE(other, first);
}

TEST(Diagnostics, SymbolisedLinesKeepTheNameBetweenParenthesisAndPlus) {
    // Longer than the text a symbolised line may give: of these 3000 characters the last case gets
    // back 2047.
    const std::string longName(3000, 'q');
    struct Case {
        std::string line;
        std::string text;
    };
    // The first line holds a mangled C++ name, which is demangled. A plain C name is kept and
    // gains a pair of parentheses. With nothing before the plus, or no parenthesis at all, the
    // line comes back unchanged.
    const Case cases[] = {
        {"./fenk(_ZN4Kavo11KavoAppBase9UpdateAppEv+0x1c) [0x55d1]", "Kavo::KavoAppBase::UpdateApp()"},
        {"/lib/libc.so.6(__libc_start_main+0x80) [0x7f01]", "__libc_start_main()"},
        {"./fenk(+0x1234) [0x55d2]", "./fenk(+0x1234) [0x55d2]"},
        {"[0x55d3]", "[0x55d3]"},
        {"./fenk(" + longName + "+0x1) [0x1]", std::string(2047, 'q')},
    };
    for (const Case& c : cases) EXPECT_EQ(iPhoneOSDiagDriver::SymbolizeLine(c.line), c.text) << c.line.substr(0, 60);
}

TEST(Diagnostics, AWatchCoversOneTwoOrFourBytesAndEightAsFour) {
    // Each pair is the size asked for and the length watched. Eight is narrowed to four, so the
    // upper half of an eight-byte value goes unwatched; 3, 0 and 16 have no length and give 0.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 1}, {2, 2}, {4, 4}, {8, 4}, {3, 0}, {0, 0}, {16, 0}};
    for (const auto& [size, length] : cases) EXPECT_EQ(iPhoneOSDiagDriver::WatchedLength(size), length) << size;
}

/// Whether the kernel lets this thread open a hardware breakpoint at all.
bool KernelAllowsBreakpoints() {
    static int probe = 0;
    perf_event_attr attr{};
    attr.type = PERF_TYPE_BREAKPOINT;
    // The kernel reads the size to learn which layout of the structure the caller was built with.
    attr.size = sizeof attr;
    attr.bp_type = HW_BREAKPOINT_W;
    attr.bp_addr = reinterpret_cast<uintptr_t>(&probe);
    attr.bp_len = HW_BREAKPOINT_LEN_4;
    // Kernel and hypervisor accesses are left out because an ordinary user is often not permitted
    // to count them, and the open would then fail for that reason alone.
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Called by number because the C library has no wrapper. The arguments mean this thread, any
    // processor, no event group and no flags.
    const int fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd < 0) return false;
    // Closing gives the breakpoint back; left open, it would hold one of the places the watch test
    // needs.
    close(fd);
    return true;
}

TEST(Diagnostics, FourWatchesFitAThreadAndAStoreRaisesItsCount) {
    iPhoneOSDiagDriver driver;
    EXPECT_FALSE(driver.RemoveWatch(nullptr));
    // One element more than the four watches that fit. Without volatile the compiler could merge
    // the two stores below into one, and the count would be 1.
    static volatile int watched[5] = {};
    auto address = [](int i) { return reinterpret_cast<uintptr_t>(&watched[i]); };

    // Both outcomes are valid, since the kernel or a container decides. The probe picks the
    // expectation, and the printed line shows which branch a run has tested.
    if (!KernelAllowsBreakpoints()) {
        std::printf("[ branch   ] the kernel refuses hardware breakpoints: every watch answers none\n");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(driver.AddWatch(WatchKind::Stores, address(i), 4), nullptr);
        return;
    }
    std::printf("[ branch   ] the kernel allows hardware breakpoints\n");
    WatchRequest* requests[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Even slots watch stores and odd slots watch loads as well, so the counts checked below,
        // on 0 and 2, are moved by stores alone.
        requests[i] = driver.AddWatch(i % 2 == 0 ? WatchKind::Stores : WatchKind::LoadsAndStores, address(i), 4);
        ASSERT_NE(requests[i], nullptr) << i;
        EXPECT_EQ(requests[i]->slot, uint32_t(i));
    }
    // With four watches in place the fifth gets null, and the four keep working.
    EXPECT_EQ(driver.AddWatch(WatchKind::Stores, address(4), 4), nullptr);

    EXPECT_EQ(iPhoneOSDiagDriver::GetWatchHitCount(*requests[0]), 0u);
    // Two stores to the first element bring its count from 0 to 2, while the watch on the third
    // element stays at 0: each request counts its own address.
    watched[0] = 1;
    watched[0] = 2;
    EXPECT_EQ(iPhoneOSDiagDriver::GetWatchHitCount(*requests[0]), 2u);
    EXPECT_EQ(iPhoneOSDiagDriver::GetWatchHitCount(*requests[2]), 0u);

    EXPECT_TRUE(driver.RemoveWatch(requests[1]));
    // Removing the second watch frees slot 1, and the next one takes it. Its size of 8 is watched
    // as 4, so it stays within the last element of the array.
    WatchRequest* again = driver.AddWatch(WatchKind::Stores, address(4), 8);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->slot, 1u);
    // The second request is left out because it was removed above and its slot now belongs to the
    // new one.
    for (WatchRequest* request : {requests[0], requests[2], requests[3], again})
        EXPECT_TRUE(driver.RemoveWatch(request));
}

// ---- Device information -------------------------------------------------------------------------------------------

TEST(Device, ModelAndVersionTablesMatchExactTextsOnly) {
    // Near matches do not count: "iPad3,1" is not taken for an iPad 2, and below "4.3.1" is not
    // shortened to "4.3".
    const std::pair<const char*, DeviceModel> models[] = {
        {"i386", DeviceModel::Simulator}, {"x86_64", DeviceModel::Other},       {"iPad3,1", DeviceModel::Other},
        {"iPad2,1", DeviceModel::IPad2},  {"iPod1,1", DeviceModel::IPodTouch1}, {"", DeviceModel::Other}};
    for (const auto& [machine, model] : models) EXPECT_EQ(KavoDevice::ModelForMachine(machine), model) << machine;
    const std::pair<const char*, SystemVersion> versions[] = {{"4.3.1", SystemVersion::Other},
                                                              {"4.3", SystemVersion::V4_3},
                                                              {"3.1.3", SystemVersion::V3_1_3},
                                                              {"5.0", SystemVersion::V5_0},
                                                              {"7.0", SystemVersion::Other}};
    for (const auto& [text, version] : versions) EXPECT_EQ(KavoDevice::VersionForText(text), version) << text;
}

TEST(Device, TheAnswersComeFromThisMachineAndTheHostsVersion) {
    // The expected model goes through the same table as the answer, so the test holds on whatever
    // machine runs it.
    EXPECT_EQ(KavoDevice::getDeviceModel(), int(KavoDevice::ModelForMachine(Uname().machine)));
    EXPECT_EQ(KavoDevice::getSystemVersion(), int(SystemVersion::Other));  // the host says "7.0"
    EXPECT_EQ(KavoDevice::getDeviceUDID(), nullptr);
    EXPECT_EQ(&KavoDevice::sharedInstance(), &KavoDevice::sharedInstance());
}

TEST(Device, OnlyADefaultRouteThatIsUpCountsAsReachable) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // The rows follow the kernel's route table. A zero destination is the default route, and the
    // lowest flag bit means up: 0003 has it, 0002 does not. A row that is up but leads elsewhere,
    // flags that are not hexadecimal and a row cut short do not count either.
    const std::pair<std::string, bool> cases[] = {
        {header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\n", true},
        {header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", false},
        {header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\n", false},
        {header + "eth0\t00000000\t0102A8C0\tzz\t0\t0\t0\t00000000\n", false},
        {header + "eth0\t00000000\n", false},
        {header, false},
        {"", false},
    };
    for (const auto& [table, reachable] : cases) EXPECT_EQ(KavoDevice::HasDefaultRoute(table), reachable) << table;
}

TEST(Device, WithDefaultSettingsTheNetworkCheckSendsNothingAndReadsTheRoutes) {
    // Non-blocking, so that accept below returns at once when nobody has connected instead of
    // hanging the test.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    const std::optional<std::string> table = KavoDevice::ReadRouteTable();
    ASSERT_TRUE(table.has_value());
    // The machine may or may not have a default route, so the answer is compared with the table
    // just read and not with a fixed value.
    EXPECT_EQ(KavoDevice::connectedToNetwork(), KavoDevice::HasDefaultRoute(*table));
    EXPECT_LT(accept(listener, nullptr, nullptr), 0);
    // EAGAIN means that no connection was waiting, which tells this apart from other failures of
    // accept.
    EXPECT_EQ(errno, EAGAIN);
    close(listener);
}

}  // namespace

// Outside the unnamed namespace: only functions with external linkage are in the exported symbol table.
TEST(Diagnostics, ABacktraceNamesTheTestsOwnFunctionDemangled) {
    iPhoneOSDiagDriver driver;
    uintptr_t addresses[8] = {};
    const int count = driver.CaptureBacktrace(addresses, 8);
    ASSERT_GT(count, 0);
    // Sized from the count, as one text is written for each captured address.
    std::vector<std::string> texts(static_cast<size_t>(count));
    ASSERT_TRUE(driver.SymbolizeBacktrace(addresses, count, texts.data()));
    // Under the sanitizers the C library's backtrace is wrapped, and the capture sees itself once more.
    const auto caller = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("iPhoneOSDiagDriver::CaptureBacktrace") == std::string::npos;
    });
    ASSERT_NE(caller, texts.end());
    // The TEST macro makes a class from the suite and test names, and the body is its TestBody
    // method. Renaming the test therefore changes this text.
    EXPECT_EQ(*caller, "Kavo::testing::Diagnostics_ABacktraceNamesTheTestsOwnFunctionDemangled_Test::TestBody()")
        << ::testing::PrintToString(texts);
    // A null buffer still yields the depth, equal to the first count because both calls come from
    // this same function. A capacity of 0 yields 0.
    EXPECT_EQ(driver.CaptureBacktrace(nullptr, 8), count);
    EXPECT_EQ(driver.CaptureBacktrace(addresses, 0), 0);
    EXPECT_FALSE(driver.SymbolizeBacktrace(nullptr, 0, nullptr));
}

}  // namespace Kavo::testing
