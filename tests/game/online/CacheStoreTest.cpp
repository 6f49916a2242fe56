// The news and more-games caches on disk: file names of addresses, the marker and picture formats, purges,
// promotions and the file wrappers.

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/online/CacheStore.h"
#include "host/headless/HeadlessHost.h"

namespace Fenk {
namespace {

namespace fs = std::filesystem;

// Runs every test against an empty user directory and a headless host of its own, so files planted
// or saved by one test cannot reach the next.
class CacheStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. The removal below
        // clears what an aborted run with the same id may have left.
        userDir = fs::temp_directory_path() / ("fenk-cache-store-" + std::to_string(::getpid()));
        fs::remove_all(userDir);
        host::Options options;
        options.userDir = userDir.string();
        host = std::make_unique<host::HeadlessHost>(options);
        Kavo::AttachHost(host.get());
        // Read after the host is attached, because the platform glue takes its paths from there.
        caches = Kavo::GetCachesPath();
    }
    void TearDown() override {
        // Detached before the host is destroyed, so the glue does not keep a pointer to a dead
        // object.
        Kavo::AttachHost(nullptr);
        host.reset();
        fs::remove_all(userDir);
    }
    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the bytes are on disk when the helper returns.
    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a test that must tell missing from
    // empty asks fs::exists as well.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Sets access and modification time to a whole second. A failed assertion leaves this helper
    // only; the calling test is marked as failed but goes on.
    static void SetTime(const fs::path& path, time_t seconds) {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }

    fs::path userDir;
    std::unique_ptr<host::HeadlessHost> host;
    std::string caches;
};

TEST_F(CacheStoreTest, AddressesNameFilesDirectlyInsideTheirFolder) {
    ASSERT_FALSE(caches.empty());
    // The expectations below add "/moreinfo/" themselves, so the caches path must come without a
    // closing slash.
    EXPECT_NE(caches.back(), '/');
    struct Case {
        const char* address;
        const char* name;  // null: names no file
    };
    const Case cases[] = {
        {"http://a/b/c.png", "a_b_c.png"},
        {"///x", "x"},
        {"https://h/p", "https:__h_p"},
        {"HTTP://h/p", "HTTP:__h_p"},  // only the exact scheme text goes
        {"finish.ok", "finish.ok"},
        {"https://h/p?q=1:2", "https:__h_p?q=1:2"},
        {"https://h/..\\..\\x", "https:__h_.._.._x"},
        {"http://h/a\nb\x01", "h_a_b_"},
        {"http:", nullptr},
        {"http:///", nullptr},
        {"..", nullptr},
        {"http://.", nullptr},
        {"", nullptr},
    };
    const CacheStore& news = MoreInfoStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The string is input and output at once: it goes in as the address and comes back as the
        // path, or empty when refused.
        std::string path = c.address;
        const bool names = news.ToCachePath(path, false, "en");
        if (c.name == nullptr) {
            EXPECT_FALSE(names);
            EXPECT_TRUE(path.empty());
            continue;
        }
        ASSERT_TRUE(names);
        EXPECT_EQ(path, caches + "/moreinfo/" + c.name);
        // Comparing the parent proves that no separator survived in the name, which the comparison
        // of the whole text would not make obvious.
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(caches + "/moreinfo"));
    }
    // The offline flag selects a second folder with one sub-folder per language. The online paths
    // above were given "en" too and show no trace of it.
    std::string marker = "finish.ok";
    ASSERT_TRUE(news.ToCachePath(marker, true, "en"));
    EXPECT_EQ(marker, caches + "/moreinfo_offline/en/finish.ok");
    std::string picture = "http://host/img/a.png";
    ASSERT_TRUE(MoreGamesStore().ToCachePath(picture, false, "en"));
    EXPECT_EQ(picture, caches + "/moregames/host_img_a.png");
    EXPECT_EQ(MoreGamesStore().GetCacheDir(true, "en"), caches + "/moregames_offline/en/");

    // Saving under an escaping address writes inside the folder and nowhere else.
    Kavo::Buffer bytes;
    bytes.WriteString("x");
    ASSERT_TRUE(news.SaveFile("https://h/..\\..\\escaped", bytes));
    EXPECT_TRUE(fs::exists(caches + "/moreinfo/https:__h_.._.._escaped"));
    EXPECT_FALSE(fs::exists(caches + "/escaped"));
    EXPECT_FALSE(news.SaveFile("..", bytes));
}

// The file holds the two version bytes 00 01, then the time in eight bytes, lowest first:
// 0x0102030405060708 is stored as 08 07 and so on down to 01.
TEST_F(CacheStoreTest, TheMarkerIsTenBytesOfVersionAndTime) {
    Kavo::Buffer marker;
    WriteFinishMarker(&marker, 0x0102030405060708);
    ASSERT_TRUE(MoreInfoStore().SaveFile("finish.ok", marker));
    // The length is spelled out because the text starts with a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(Read(caches + "/moreinfo/finish.ok"), std::string("\x00\x01\x08\x07\x06\x05\x04\x03\x02\x01", 10));
    Kavo::Buffer loaded;
    ASSERT_TRUE(MoreInfoStore().LoadFile("finish.ok", &loaded, false, ""));
    EXPECT_EQ(ReadFinishMarker(loaded), std::optional<int64_t>(0x0102030405060708));

    // A marker with other version bytes, one cut after its first byte and an empty one yield no
    // time at all, rather than a wrong one.
    for (const std::string& bytes :
         {std::string("\xFF\x00\x08\x07\x06\x05\x04\x03\x02\x01", 10), std::string("\x00", 1), std::string()}) {
        Kavo::Buffer other;
        other.SetData(bytes.data(), bytes.size());
        EXPECT_EQ(ReadFinishMarker(other), std::nullopt);
    }
}

// Two four-byte sides come first, then four bytes per pixel: 3 x 2 gives 8 + 24 = 32 bytes. The
// file length must match that sum exactly.
TEST_F(CacheStoreTest, APictureFileMustHoldExactlyThePixelsItsHeaderDeclares) {
    const std::vector<uint32_t> pixels(6, 0xFF102030u);
    Kavo::Buffer good;
    WriteCachedPicture(&good, 3, 2, pixels.data());
    ASSERT_EQ(good.GetDataLen(), 8 + 4 * 6);
    auto picture = ReadCachedPicture(good);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->pixels[0], 0x30);  // ARGB stored low byte first

    // Builds a file whose body length is chosen apart from the declared sides, so the two can be
    // made to disagree.
    const auto header = [](int32_t w, int32_t h, size_t pixelBytes) {
        Kavo::Buffer b;
        b.WriteLong(w);
        b.WriteLong(h);
        const std::vector<uint8_t> body(pixelBytes, 0);
        if (!body.empty()) b.WriteBytes(body.data(), body.size());
        return b;
    };
    // These sides would need 17179869176 bytes, more than 32 bits can hold, so the size must not
    // be worked out in an int.
    EXPECT_FALSE(ReadCachedPicture(header(0x7FFFFFFF, 2, 16)));
    EXPECT_FALSE(ReadCachedPicture(header(3, 2, 23)));  // one byte short
    EXPECT_FALSE(ReadCachedPicture(header(3, 2, 25)));
    EXPECT_FALSE(ReadCachedPicture(header(0, 2, 0)));
    // The product of the sides is 1 and the four bytes fit it, so the signs have to be checked
    // separately.
    EXPECT_FALSE(ReadCachedPicture(header(-1, -1, 4)));
    // The body is as long as declared here, so it is the limit on a side that refuses it: 8192
    // passes and 8193 does not.
    EXPECT_FALSE(ReadCachedPicture(header(8193, 1, 8193 * 4)));
    EXPECT_TRUE(ReadCachedPicture(header(8192, 1, 8192 * 4)));
    Kavo::Buffer text;
    text.WriteString("<html>");
    EXPECT_FALSE(ReadCachedPicture(text));
}

TEST_F(CacheStoreTest, OneBufferLoadsPictureAfterPictureEachWholeAndADamagedOneIsDropped) {
    const CacheStore& store = MoreGamesStore();
    const std::vector<uint32_t> big(12 * 10, 0xFF0000FFu), small(3 * 2, 0xFF00FF00u);
    Kavo::Buffer file;
    WriteCachedPicture(&file, 12, 10, big.data());
    ASSERT_TRUE(store.SaveFile("https://h/big.png", file));
    // The buffer still holds the big picture at this point. The length checked after loading
    // small.png would expose any of its bytes left in the file.
    WriteCachedPicture(&file, 3, 2, small.data());
    ASSERT_TRUE(store.SaveFile("https://h/small.png", file));
    std::string damaged = "https://h/damaged.png";
    ASSERT_TRUE(store.ToCachePath(damaged, false, {}));
    // "damaged.png" has 11 characters, so cutting them off and adding "small.png" gives the good
    // file's path. Its first 31 of 32 bytes become the damaged picture, one byte short of its
    // header's claim.
    Write(damaged, Read(damaged.substr(0, damaged.size() - 11) + "small.png").substr(0, 8 + 4 * 6 - 1));

    Kavo::Buffer reused;
    // Two rounds make the buffer shrink from 488 to 32 bytes and grow again, so leftovers of a
    // longer picture and a buffer that stays too short would both show.
    for (int round = 0; round < 2; ++round) {
        auto picture = store.LoadPicture("https://h/big.png", &reused, false, {});
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 12);
        EXPECT_EQ(reused.GetDataLen(), 8 + 4 * 120);
        EXPECT_EQ(std::memcmp(picture->pixels, big.data(), big.size() * 4), 0);
        picture = store.LoadPicture("https://h/small.png", &reused, false, {});
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->height, 2);
        EXPECT_EQ(reused.GetDataLen(), 8 + 4 * 6);
        EXPECT_EQ(std::memcmp(picture->pixels, small.data(), small.size() * 4), 0);
    }
    EXPECT_FALSE(store.LoadPicture("https://h/damaged.png", &reused, false, {}));
    // A picture that fails its check is deleted by the load itself, so a later look finds it
    // missing instead of damaged.
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_FALSE(store.LoadPicture("https://h/missing.png", &reused, false, {}));
}

// The purge does not descend: a sub-folder stays together with the file inside it.
TEST_F(CacheStoreTest, APurgeTakesEveryPlainFileAndKeepsSubFolders) {
    for (const CacheStore* store : {&MoreInfoStore(), &MoreGamesStore()}) {
        const std::string folder = store->GetCacheDir(false, "");
        // With this many files, a loop that skips entries while it deletes from the folder it is
        // walking would be likely to leave some behind.
        for (int i = 0; i < 50; ++i) Write(folder + "f" + std::to_string(i), "x");
        Write(folder + "kept/inner.png", "y");
        store->DeleteCachedFiles();
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path().string());
        // Directory iteration has no fixed order, so the paths are sorted before they are
        // compared.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{folder + "kept", folder + "kept/inner.png"}));
    }
}

// The first text is longer than the second, so a save that overwrote without truncating would
// leave a tail behind.
TEST_F(CacheStoreTest, StoringTwiceKeepsTheSecondAndAMissingFileLeavesTheBufferAlone) {
    const CacheStore& games = MoreGamesStore();
    Kavo::Buffer first, second;
    first.WriteString("first");
    second.WriteString("2nd");
    ASSERT_TRUE(games.SaveFile("https://h/cat", first));
    ASSERT_TRUE(games.SaveFile("https://h/cat", second));
    Kavo::Buffer loaded;
    ASSERT_TRUE(games.LoadFile("https://h/cat", &loaded, false, ""));
    // Compared with the saved buffer rather than with a literal, so the test does not depend on
    // how WriteString lays out its text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.GetDataPtr()), size_t(loaded.GetDataLen())),
              std::string(reinterpret_cast<const char*>(second.GetDataPtr()), size_t(second.GetDataLen())));
    Kavo::Buffer untouched;
    untouched.WriteString("kept");
    EXPECT_FALSE(games.LoadFile("https://h/none", &untouched, false, ""));
    // "kept" is one character longer than "2nd", so the expected length follows from the other
    // buffer without knowing the layout.
    EXPECT_EQ(untouched.GetDataLen(), second.GetDataLen() + 1);
    EXPECT_FALSE(games.FileExists("https://h/none", false, ""));
    EXPECT_TRUE(games.FileExists("https://h/cat", false, ""));
}

// Promotion replaces a folder as a whole: files found only in the old offline copy disappear
// instead of being merged.
TEST_F(CacheStoreTest, PromotionCopiesTheOnlineFolderAndABundledSetOnlyWhenNewer) {
    const CacheStore& games = MoreGamesStore();
    Write(games.GetCacheDir(false, "") + "catalogue", "online");
    Write(games.GetCacheDir(true, "en") + "stale", "old");
    games.PromoteToOffline("en");
    EXPECT_EQ(Read(games.GetCacheDir(true, "en") + "catalogue"), "online");
    EXPECT_FALSE(fs::exists(games.GetCacheDir(true, "en") + "stale"));

    const fs::path bundle = userDir / "bundle" / "moregames" / "1024x768" / "fr";
    Write(bundle / "finish.ok", "marker");
    Write(bundle / "pic", "bundled");
    // The age of a set is that of its finish.ok. Fixed times decide the comparison, since files
    // written moments apart could carry equal ones.
    SetTime(bundle / "finish.ok", 2000000000);
    const std::string offline = games.GetCacheDir(true, "fr");
    Write(offline + "finish.ok", "offline");
    Write(offline + "only-offline", "x");
    SetTime(offline + "finish.ok", 1900000000);
    games.PromoteResourceSet(bundle.string(), "fr");  // newer: replaces the whole set
    EXPECT_EQ(Read(offline + "pic"), "bundled");
    EXPECT_FALSE(fs::exists(offline + "only-offline"));

    Write(offline + "only-offline", "x");
    // Now the offline marker is later than the bundled one, 2100000000 against 2000000000, so the
    // planted file must survive.
    SetTime(offline + "finish.ok", 2100000000);
    games.PromoteResourceSet(bundle.string(), "fr");  // older: stays
    EXPECT_TRUE(fs::exists(offline + "only-offline"));

    // An unmarked offline set is always replaced, even by a missing source, which leaves it empty.
    fs::remove(offline + "finish.ok");
    games.PromoteResourceSet((userDir / "nowhere").string(), "fr");
    EXPECT_TRUE(fs::is_empty(offline));
}

TEST_F(CacheStoreTest, TheWrappersReadWholeElementsAndNeverClampASeek) {
    const std::string path = (userDir / "36.bin").string();
    std::string bytes(36, '\0');
    // Each byte holds its own offset, so a value that was read tells where it came from.
    for (int i = 0; i < 36; ++i) bytes[size_t(i)] = char(i);
    Write(path, bytes);
    PakFile* file = PakFileOpen(path, "rb", -1);
    ASSERT_NE(file, nullptr);
    // The seek returns the new position, not the zero for success that fseek gives.
    EXPECT_EQ(PakFileSeek(file, 30, 0), 30);
    uint8_t out[40] = {};
    // Six bytes remain after offset 30. They hold one whole element of four, so the count is 1,
    // the position moves to 34 and the last two bytes stay unread.
    EXPECT_EQ(PakFileRead(out, 4, 10, file), 1);
    EXPECT_EQ(PakFileTell(file), 34);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[3], 33);
    // Origin 2 counts from the end: 36 - 4 = 32. Origin 1 on the next line counts from there.
    EXPECT_EQ(PakFileSeek(file, -4, 2), 32);
    EXPECT_EQ(PakFileSeek(file, 10, 1), 42);  // past the end: kept, and reads nothing
    EXPECT_EQ(PakFileRead(out, 1, 4, file), 0);
    // A position before the start is kept as well; reading there gives nothing.
    EXPECT_EQ(PakFileSeek(file, -100, 0), -100);
    EXPECT_EQ(PakFileRead(out, 1, 4, file), 0);
    EXPECT_EQ(PakFileSeek(file, 5, 7), -100);  // an unknown origin leaves it
    EXPECT_EQ(PakFileClose(file), 0);
    EXPECT_EQ(PakFileOpen((userDir / "none").string(), "rb", -1), nullptr);
}

}  // namespace
}  // namespace Fenk
