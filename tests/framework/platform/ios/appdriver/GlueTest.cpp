// The platform glue over the host: its clock, the screen and the small answers of the system.

#include <ctime>
#include <string>
#include <thread>

#include "framework/effects/PIEffect.h"
#include "framework/foundation/FileDriver.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"

namespace Kavo::testing {
namespace {

// Drives the glue functions, most of them over a HeadlessHost whose virtual clock the tests move
// by hand, so that expected times are exact. The functions take no host argument: they answer for
// the one last given to AttachHost. Each host here is a local object, so a test detaches it with
// nullptr before it is destroyed. The batch flag, the identifier prefix and the attached host
// outlive a test, which is why tests put them back. Platform strings are different: they belong to
// autorelease pools, kept per thread.
TEST(PlatformGlue, EveryFrameworkClockReadsTheHostsClock) {
    host::HeadlessHost headless;
    AttachHost(&headless);
    const uint64_t before = GetTickMs();
    EXPECT_EQ(before, headless.GetClock().NowMs());
    // The clock counts nanoseconds: 1234 * 1,000,000 is 1234 ms, which the framework's tick must
    // show to the millisecond.
    headless.Clock().SleepNs(1234 * 1'000'000ull);
    EXPECT_EQ(GetTickMs() - before, 1234u);
    AttachHost(nullptr);
}

TEST(PlatformGlue, TheStartingDriverSendsAtlasParticleEffectsThroughTheSharedBatch) {
    // Cleared first, so that a true flag further down can only come from starting the run.
    PIBatchDrawEnabled = false;
    {
        // The run is declared after the folder and is therefore destroyed before it. The block
        // ends both before the flag is cleared again for later tests.
        TempFolder folder;
        AppRun run(folder.Path());
        EXPECT_TRUE(PIBatchDrawEnabled);
    }
    PIBatchDrawEnabled = false;
}

TEST(PlatformGlue, TheScreenFollowsTheArtAndTheInterfaceStartsInLandscapeRight) {
    struct Case {
        int art;
        int pixelWidth;
        int pixelHeight;
    };
    for (const Case& c : {Case{1024, 768, 1024}, Case{2048, 1536, 2048}}) {
        SCOPED_TRACE(c.art);
        host::Options options;
        options.art = c.art;
        host::HeadlessHost headless(options);
        AttachHost(&headless);
        int width = 0;
        int height = 0;
        GetScreenPixelSize(&width, &height);
        EXPECT_EQ(width, c.pixelWidth);
        EXPECT_EQ(height, c.pixelHeight);
        // Points do not depend on the art: at 2048 a point is two pixels wide, and 1536 / 2 is
        // again 768.
        GetScreenPointSize(&width, &height);
        EXPECT_EQ(width, 768);
        EXPECT_EQ(height, 1024);
        // The framework counts orientations as integers and the host has an enum; 3 and
        // LandscapeRight must name the same one.
        EXPECT_EQ(GetInitialInterfaceOrientation(), 3);
        EXPECT_EQ(headless.StatusBarOrientation(), host::Orientation::LandscapeRight);
        AttachHost(nullptr);
    }
}

TEST(PlatformGlue, SystemVersionsCompareNumericallyPartByPart) {
    host::HeadlessHost headless;  // reports "7.0"
    AttachHost(&headless);
    struct Case {
        const char* version;
        bool atLeast;
    };
    // Against "7.0", text order would go wrong twice. "10.0" sorts before "7.0" as text, yet 10 >
    // 7 makes it false. "6.10" is true because 6 < 7 decides before the 10 is looked at. "7.0.1"
    // has a third part that exceeds the one "7.0" lacks.
    const Case cases[] = {{"4.0", true}, {"7", true}, {"7.0", true}, {"6.10", true}, {"7.0.1", false}, {"10.0", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSystemVersionAtLeast(c.version), c.atLeast) << c.version;
    AttachHost(nullptr);
}

TEST(PlatformGlue, Md5HexStringGivesTheStandardDigestInLowerCase) {
    EXPECT_EQ(Md5HexString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5HexString("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PlatformGlue, WithoutAProvisioningProfileTheAnswersAreTheTabletsDefaults) {
    EXPECT_EQ(ReadProvisioningPlist(), nullptr);
    EXPECT_EQ(GetApsEnvironment(), "production");
    EXPECT_EQ(GetDefaultAppIdentifierPrefix(), "");
    // With no profile to read a prefix from, the default set here becomes the prefix in use, and
    // the application identifier is built from it, a dot and the bundle identifier.
    SetDefaultAppIdentifierPrefix("ABCDE12345");
    EXPECT_EQ(GetAppIdentifierPrefix(), "ABCDE12345");
    EXPECT_EQ(GetApplicationIdentifier(), "ABCDE12345." + GetBundleIdentifier());
    // The default is process-wide, and the check above expects it empty if this test is repeated.
    SetDefaultAppIdentifierPrefix("");
}

TEST(PlatformGlue, TheApplicationNameIsTheBundleNameInUtf16) {
    EXPECT_EQ(KavoConstants::applicationName(), u"Fenk");
    // Two calls must answer the same object, so a caller may keep the reference.
    EXPECT_EQ(&KavoConstants::applicationName(), &KavoConstants::applicationName());
}

TEST(PlatformGlue, PlatformStringsWidenEachByteWithItsSign) {
    // The strings come back as plain pointers that the pool owns; nothing here deletes them.
    ScopedAutoreleasePool pool;
    EXPECT_EQ(*MakePlatformString("http://a.b/?q=1"), u"http://a.b/?q=1");
    // A byte is widened as a signed one: 0x80 is -128, which is 0xFF80 in 16 bits, while 0x7F
    // stays as it is. ASCII text is therefore unchanged.
    EXPECT_EQ(*MakePlatformString(std::string("\x7f\x80\xff", 3)), (PlatformString{0x7F, 0xFF80, 0xFFFF}));
    EXPECT_EQ(*MakePlatformString(""), u"");
}

// The sanitizer build turns a string freed too early into a use-after-free and one never freed into a leak.
TEST(PlatformGlue, AStringLivesUntilItsPoolIsDrainedAndInnerPoolsCloseWithTheOuter) {
    AutoreleasePool* outer = CreateAutoreleasePool();
    const PlatformString* kept = MakePlatformString("outer");
    AutoreleasePool* inner = CreateAutoreleasePool();
    // The result can be dropped, since the string belongs to the innermost pool open on this
    // thread.
    MakePlatformString("inner");
    CreateAutoreleasePool();  // left open: draining the outer pool closes it
    MakePlatformString("innermost");
    // Closes this pool and the one opened after it, which frees "inner" and "innermost" but not
    // "outer".
    DrainAutoreleasePool(inner);
    EXPECT_EQ(*kept, u"outer");  // the outer pool still holds it

    DrainAutoreleasePool(inner);  // already drained: left alone
    const PlatformString* later = MakePlatformString("later");
    EXPECT_EQ(*later, u"later");  // went to the outer pool: both inner ones are closed
    DrainAutoreleasePool(outer);
}

TEST(PlatformGlue, EachThreadHasItsOwnPoolsAndAStringMadeWithoutOneGoesWithItsThread) {
    AutoreleasePool* mainPool = CreateAutoreleasePool();
    std::thread worker([mainPool] {
        DrainAutoreleasePool(mainPool);  // not this thread's: left alone
        AutoreleasePool* own = CreateAutoreleasePool();
        EXPECT_EQ(*MakePlatformString("loading"), u"loading");
        DrainAutoreleasePool(own);
        EXPECT_EQ(*MakePlatformString("no pool"), u"no pool");  // freed when the thread ends
    });
    // Strings that go with the thread are freed by the time join returns. The string made next
    // shows that the main pool is still open after the worker tried to drain it.
    worker.join();
    const PlatformString* text = MakePlatformString("main");
    EXPECT_EQ(*text, u"main");
    DrainAutoreleasePool(mainPool);
}

TEST(PlatformGlue, AHeadlessWallClockStartsWhereTheRunSetsItAndMovesWithTheVirtualClock) {
    {
        host::HeadlessHost headless;
        AttachHost(&headless);
        EXPECT_EQ(GetWallClockSeconds(), kDefaultHeadlessWallClockStart);
        // 90.5 seconds: the wall clock answers whole seconds and drops the half, hence + 90 and
        // not + 91.
        headless.Clock().SleepNs(90'500'000'000ull);
        EXPECT_EQ(GetWallClockSeconds(), kDefaultHeadlessWallClockStart + 90);
        ShiftHeadlessWallClock(-3600);  // set back by hand: the wall clock alone moves
        EXPECT_EQ(GetWallClockSeconds(), kDefaultHeadlessWallClockStart + 90 - 3600);
        AttachHost(nullptr);
    }
    {
        // Local dates at an hour east of UTC: 23:30 UTC on 1 January is already the 2nd.
        host::Options options;
        options.settings.emplace_back("host.utc_offset_minutes", "60");
        host::HeadlessHost headless(options);
        AttachHost(&headless);
        EXPECT_EQ(GetWallClockSeconds(), kDefaultHeadlessWallClockStart) << "a new host starts its clock afresh";
        int year = 0;
        // Days count from 0, so -1 shows an output that was never written.
        int day = -1;
        // 84600 is 23:30 UTC; an hour more gives 88200, past 86400, so day 1. The next case is one
        // second short of local midnight: 82799 + 3600 = 86399, still day 0.
        GetLocalDate(86400 - 1800, &year, &day);
        EXPECT_EQ(day, 1);
        GetLocalDate(86400 - 3601, &year, &day);
        EXPECT_EQ(day, 0);
        AttachHost(nullptr);
    }
    host::Options options;
    options.settings.emplace_back("host.wall_clock_start", "86399");
    host::HeadlessHost headless(options);
    AttachHost(&headless);
    EXPECT_EQ(GetWallClockSeconds(), 86399);
    // Headless dates are UTC: 86399 is the last second of 1 January 1970, 86400 the first of the 2nd.
    int year = 0;
    int day = -1;
    GetLocalDate(86399, &year, &day);
    EXPECT_EQ(year, 1970);
    EXPECT_EQ(day, 0);
    // 1970 has 365 days, so 365 * 86400 is the start of 1971 and the extra 86400 leads to its
    // second day, number 1.
    GetLocalDate(86400 + 365 * 86400, &year, &day);
    EXPECT_EQ(year, 1971);
    EXPECT_EQ(day, 1);
    AttachHost(nullptr);
    // With no host attached the answer follows the system's clock. The reference is read first, so
    // the answer cannot be smaller; five seconds allow for a slow machine.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t now = GetWallClockSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

}  // namespace
}  // namespace Kavo::testing
