/*
 * Checks the drivers that keep the player list and the saved games as files under the user data
 * folder. The tests put input files straight on disk, call the driver, then look at its answers,
 * at the disk and at the application file driver's record of written files. The profile driver
 * needs a profile manager on the application before it loads or adds anything, so the tests that
 * want profiles set one first. Saved games go through a context that ties an owner's id to a
 * container name and remembers whether an operation failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/FilesystemDrivers.h"
#include "framework/app/ProfileManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/DataSync.h"
#include "framework/foundation/FileDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

class CountingProfile : public FrameworkProfile {
public:
    void Used() override { ++used; }
    void Removed() override { ++removed; }
    int used = 0;
    int removed = 0;
};

// Keeps ownership of the profiles it hands out, so a test can still read one after the driver has
// dropped it. Version 5 is what a list file must carry to be loaded.
class OwnProfiles : public ProfileManager {
public:
    int32_t GetDataVersion() const override { return 5; }
    FrameworkProfile* NewProfile() override { return made.emplace_back(std::make_unique<CountingProfile>()).get(); }
    std::vector<std::unique_ptr<CountingProfile>> made;
};

// Builds a list file in the order the driver reads it: version, row count, then for each row the
// name's length, its characters as one long each, the id and the stamp. The result is copied out
// because the writer's memory ends with this function.
std::vector<uint8_t> ListBytes(int32_t version, const std::vector<std::pair<std::wstring, std::pair<int, int>>>& rows) {
    DataWriter writer;
    writer.OpenMemory();
    writer.WriteLong(static_cast<uint32_t>(version));
    writer.WriteShort(static_cast<uint16_t>(rows.size()));
    for (const auto& [name, idStamp] : rows) {
        writer.WriteShort(static_cast<uint16_t>(name.size()));
        for (wchar_t c : name) writer.WriteLong(static_cast<uint32_t>(c));
        writer.WriteLong(static_cast<uint32_t>(idStamp.first));
        writer.WriteLong(static_cast<uint32_t>(idStamp.second));
    }
    return {writer.GetDataPtr(), writer.GetDataPtr() + writer.GetDataLen()};
}

class Drivers : public ::testing::Test {
protected:
    std::string UserData() { return app.mFileDriver->GetUserDataFolder(); }
    // Goes around the application's file driver, so files placed here do not show up in
    // mWrittenFiles. The temporary stream closes at the end of its statement, which leaves the
    // file complete for the next call.
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(UserData() + relative).parent_path());
        std::ofstream(UserData() + relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Without this, a list or saved game left by one test would be found by the next.
    void TearDown() override { std::filesystem::remove_all(UserData() + "userdata"); }
    TestApp app;
};

TEST_F(Drivers, TheBaseMakesBothAndTheProfileDriverIdlesWithoutAManager) {
    ASSERT_NE(dynamic_cast<FilesystemProfileDriver*>(app.mProfileDriver), nullptr);
    ASSERT_NE(dynamic_cast<FilesystemSaveGameDriver*>(app.mSaveGameDriver), nullptr);
    // The list is well formed and of the version the other tests load, so it is the absent manager
    // that makes Init fail.
    WriteFile("userdata/users.dat", ListBytes(5, {{L"ann", {1, 1}}}));
    EXPECT_FALSE(app.mProfileDriver->Init());
    EXPECT_EQ(app.mProfileDriver->GetNumProfiles(), 0);
    EXPECT_EQ(app.mProfileDriver->AddProfile(L"x"), nullptr);
    EXPECT_TRUE(app.Driver().mWrittenFiles.empty());
}

TEST_F(Drivers, AListWithAManagerLoadsKeepsTheLaterTwinAndRefusesAnotherVersion) {
    auto* manager = new OwnProfiles;
    app.mProfileManager = manager;
    auto& driver = *app.mProfileDriver;
    // Names match without regard to case, so Ann and ann are twins and the later row wins,
    // although its stamp 2 is below 9. The next id is one past the highest, 7 + 1 = 8. The dropped
    // twin's stamp still counts: 9 + 1 = 10 is where stamps go on.
    WriteFile("userdata/users.dat", ListBytes(5, {{L"Ann", {3, 9}}, {L"ann", {4, 2}}, {L"bo", {7, 5}}}));
    ASSERT_TRUE(driver.Init());
    EXPECT_EQ(driver.GetNumProfiles(), 2);
    EXPECT_EQ(driver.GetProfileByName(L"ANN")->GetId(), 4u);
    EXPECT_EQ(driver.GetProfileByIndex(-1)->GetId(), 4u);
    EXPECT_EQ(driver.GetProfileByIndex(3), nullptr);
    auto* fs = static_cast<FilesystemProfileDriver*>(&driver);
    EXPECT_EQ(fs->GetNextId(), 8u);
    EXPECT_EQ(fs->GetNextStamp(), 12u);  // 10, then two lookups

    // A list of another version empties the driver instead of leaving the earlier profiles in
    // place, and ids start again at 1.
    WriteFile("userdata/users.dat", ListBytes(6, {{L"x", {1, 1}}}));
    fs->LoadUsers();
    EXPECT_EQ(driver.GetNumProfiles(), 0);
    EXPECT_EQ(fs->GetNextId(), 1u);
}

TEST_F(Drivers, TheProfileListKeepsTwoHundredAndRenamesWithoutRewritingForCase) {
    auto* manager = new OwnProfiles;
    app.mProfileManager = manager;
    auto& driver = *app.mProfileDriver;
    for (int i = 0; i < 200; ++i) ASSERT_NE(driver.AddProfile(L"p" + std::to_wstring(i)), nullptr);
    // A name already taken is refused even when the list is full, and pushes nobody out. The new
    // name after it does: the count stays at 200 and made[0], which is p0, is told of its removal.
    EXPECT_EQ(driver.AddProfile(L"P0"), nullptr);
    ASSERT_NE(driver.AddProfile(L"new"), nullptr);
    EXPECT_EQ(driver.GetNumProfiles(), 200);
    EXPECT_EQ(manager->made[0]->removed, 1);
    const std::string list = UserData() + "userdata/users.dat";
    ASSERT_EQ(app.Driver().mWrittenFiles.count(list), 1u);
    // Cleared so that the next check sees only what the rename writes; a change of case alone
    // succeeds without a write.
    app.Driver().mWrittenFiles.clear();
    EXPECT_TRUE(driver.RenameProfile(L"new", L"NEW"));
    EXPECT_TRUE(app.Driver().mWrittenFiles.empty());
    EXPECT_FALSE(driver.RenameProfile(L"NEW", L"p1"));
    // Deleting p1 works once, which also shows that the refused rename onto its name left it in
    // the list.
    EXPECT_TRUE(driver.DeleteProfile(L"p1"));
    EXPECT_FALSE(driver.DeleteProfile(L"p1"));
}

TEST_F(Drivers, SavedGamesLiveInTheOwnersContainerAndOnlyPlainNamesAreUsed) {
    auto& games = *static_cast<FilesystemSaveGameDriver*>(app.mSaveGameDriver);
    EXPECT_TRUE(games.Init());
    CountingProfile owner;
    owner.mRecord.id = 7;
    ISaveGameContext* context = games.CreateContext(&owner, "slot", 0, 0);
    EXPECT_EQ(games.ContainerFolder(context), UserData() + "userdata/user7/slot");
    Buffer data;
    data.WriteLong(42);
    ASSERT_TRUE(games.SaveGame(context, "a.dat", data));
    EXPECT_EQ(app.Driver().mWrittenFiles.count(UserData() + "userdata/user7/slot/a.dat"), 1u);
    EXPECT_TRUE(context->HasSucceeded());
    // The return value speaks for one call, the context for all calls so far: b.dat loads with its
    // 3 bytes, yet the context still counts as failed because of missing.dat.
    EXPECT_FALSE(games.LoadGame(context, "missing.dat", false));
    EXPECT_TRUE(context->HasFailed());
    WriteFile("userdata/user7/slot/b.dat", {1, 2, 3});
    EXPECT_TRUE(games.LoadGame(context, "b.dat", false));
    EXPECT_EQ(context->GetData().GetDataLen(), 3);
    EXPECT_FALSE(context->HasSucceeded());  // the failure stays
    EXPECT_TRUE(games.DeleteAllGames(context));
    EXPECT_FALSE(std::filesystem::exists(UserData() + "userdata/user7/slot"));
    context->Release();

    // This file is the bait: from userdata/user7, the container "../x" would lead to it, and so
    // would the file name "../../x" from the slot folder. An empty name or "." would mean the
    // owner's whole folder, and ".." the folder above it.
    WriteFile("userdata/x", {9});
    for (const char* container : {"../x", "", ".", "..", "a/b", "a\\b"}) {
        // Each name gets a context of its own, since a failure kept from the name before would
        // satisfy the HasFailed check.
        ISaveGameContext* escaping = games.CreateContext(&owner, container, 0, 0);
        EXPECT_FALSE(games.SaveGame(escaping, "a.dat", data)) << container;
        EXPECT_FALSE(games.LoadGame(escaping, "a.dat", false)) << container;
        EXPECT_TRUE(escaping->HasFailed());
        EXPECT_FALSE(games.DeleteGame(escaping, "a.dat"));
        EXPECT_FALSE(games.DeleteAllGames(escaping)) << container;
        escaping->Release();
    }
    ISaveGameContext* plain = games.CreateContext(&owner, "slot", 0, 0);
    EXPECT_FALSE(games.SaveGame(plain, "../../x", data));
    plain->Release();
    EXPECT_TRUE(std::filesystem::exists(UserData() + "userdata/x"));
}

}  // namespace
}  // namespace Kavo::Testing
