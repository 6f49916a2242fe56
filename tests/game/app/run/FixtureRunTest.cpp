#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/app/FenkApp.h"
#include "game/app/GameResourceGroups.h"
#include "game/app/LastStandLevels.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/title/TitleScreen.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The real application over the placeholder fixture, which holds something under every id of the catalogue, in
// both forms the resource manager reads: "main.rsb" with the loose files beside it, and the loose files alone.

namespace fs = std::filesystem;

namespace {

/// The loading procedure's groups, in its order.
constexpr const char* kStartUpGroups[] = {"LoadingBar",    "LoadingBarFonts",       "Qlx_Logo",
                                          "LoadingImages", "QuickPlay_Backgrounds", "Selector_Backgrounds",
                                          "LoadingFonts",  "LoadingSounds"};

/// A picture of the first game-object group, which the loading binds.
constexpr const char* kDroppedImage = "IMAGE_BLANK";
/// Its neighbour in the same group, bound after it.
constexpr const char* kNeighbourImage = "IMAGE_BRAIN";

/// What the run's binder was asked to bind, in order, and what the run logged: filled on the loading thread and the
/// main thread alike.
struct RunRecord {
    std::mutex lock;
    std::vector<std::string> bound;
    std::vector<std::string> logged;
};
RunRecord& Record() {
    static RunRecord record;
    return record;
}

bool RecordingBinder(Kavo::ResourceManager* manager, const char* group) {
    {
        const std::lock_guard lock(Record().lock);
        Record().bound.emplace_back(group);
    }
    return ExtractResourcesByName(manager, group);
}

/// The application with its binds, its loading's completion and its message boxes recorded.
class FixtureApp : public FenkApp {
public:
    FixtureApp() { mResourceGroups = std::make_unique<GameResourceGroups>(mResourceManager, &RecordingBinder); }
    void LoadingThreadCompleted() override {
        ++completions;
        FenkApp::LoadingThreadCompleted();
    }
    void UpdateApp() override {
        if (!mLoaded) progress.push_back(ComputeLoadingThreadProgress());
        FenkApp::UpdateApp();
    }
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        boxes.emplace_back(caption, text);
        return FenkApp::MessageBox(text, caption, flags);
    }
    int completions = 0;
    std::vector<double> progress;                            // at each update until loading is done
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
};

Kavo::Image* ImageHandle(const char* name) {
    const int32_t id = GetIdByName(name);
    EXPECT_GE(id, 0) << name;
    if (id < 0) return nullptr;
    return *static_cast<Kavo::Image**>(ResourceHandleTable[static_cast<size_t>(id)].address);
}

/// How many logged lines name `word`.
size_t LinesNaming(const std::string& word) {
    const std::lock_guard lock(Record().lock);
    return static_cast<size_t>(
        std::count_if(Record().logged.begin(), Record().logged.end(),
                      [&](const std::string& line) { return line.find(word) != std::string::npos; }));
}

enum class Form { Bundle, Loose };

class FixtureRunning : public RunningGame<FixtureApp> {
protected:
    /// A copy of the fixture's folder of the form, its files linked rather than copied.
    fs::path CopyOfFixture(Form form) {
        const fs::path folder = root / "resources";
        fs::copy(fs::path(FENK_APP_FIXTURE) / (form == Form::Bundle ? "bundle" : "loose"), folder,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        return folder;
    }

    /// The fixture baked again without the 1024 picture of `name`, in the form asked for.
    fs::path FixtureWithout(const std::string& name, Form form) {
        const fs::path content = root / "content";
        fs::copy(fs::path(FENK_APP_FIXTURE) / "content", content,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        EXPECT_TRUE(fs::remove(content / "images" / "1024" / (name + ".png")));
        const fs::path folder = root / "resources";
        const std::string bake = std::string("'") + FENK_BAKE + "' --catalogue '" + FENK_CATALOGUE + "' '" +
                                 content.string() + "' '" + folder.string() + "' > /dev/null";
        EXPECT_EQ(std::system(bake.c_str()), 0) << bake;
        // The definitions, strings and tunes are not the catalogue's: the fixture adds them after its bake.
        for (const char* kept : {"compiled", "lang", "music"}) {
            fs::copy(fs::path(FENK_APP_FIXTURE) / "bundle" / kept, folder / kept,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links);
        }
        if (form == Form::Loose) fs::remove(folder / "main.rsb");
        return folder;
    }

    /// Runs the game over `resources` until its loading has finished, then `check`, with every logged line kept.
    int RunOver(const fs::path& resources, const std::function<void(FixtureApp&)>& check) {
        options.resources = resources.string() + "/";
        return RunChild([&check](host::HeadlessHost& headless, FixtureApp*& app) {
            host::SetLogSink([](std::string_view line) {
                const std::lock_guard lock(Record().lock);
                Record().logged.emplace_back(line);
            });
            WhenLoaded(headless, app, RunningGameTiming::kFirstLookMs, [&app, &check] { check(*app); });
        });
    }
};

class FixtureRun : public FixtureRunning, public ::testing::WithParamInterface<Form> {};
class LevelFileRun : public FixtureRunning {};
class TitleRun : public FixtureRunning {};

INSTANTIATE_TEST_SUITE_P(Forms, FixtureRun, ::testing::Values(Form::Bundle, Form::Loose),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return info.param == Form::Bundle ? std::string("Bundle") : std::string("Loose");
                         });

TEST_P(FixtureRun, TheStartUpGroupsLoadInTheProcedureOrderAndLoadingEndsOnceAtItsTotal) {
    const int status = RunOver(CopyOfFixture(GetParam()), [](FixtureApp& app) {
        EXPECT_EQ(app.completions, 1);
        EXPECT_GT(app.mNumLoadingThreadTasks, 0);
        EXPECT_EQ(app.mCompletedLoadingThreadTasks, app.mNumLoadingThreadTasks);
        EXPECT_EQ(app.ComputeLoadingThreadProgress(), 1.0);
        // Seen from the title's updates, the bar only grows and never passes its end.
        EXPECT_FALSE(app.progress.empty());
        EXPECT_TRUE(std::is_sorted(app.progress.begin(), app.progress.end()));
        EXPECT_TRUE(std::all_of(app.progress.begin(), app.progress.end(), [](double p) { return p <= 1.0; }));
        // The fixture lacks nothing the loading reads: no box, no resource or tune logged as missing.
        EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().first << ": " << app.boxes.front().second;
        for (const char* missing : {"not found", "Failed to load", "not loaded"}) {
            EXPECT_EQ(LinesNaming(missing), 0u) << missing;
        }
        std::vector<std::string> expected;
        std::set<std::string> members;
        for (const char* group : kStartUpGroups) {
            EXPECT_TRUE(app.IsGameResourceGroupLoaded(group)) << group;
            for (const std::string& member : GameResourceGroups::Expand(group)) {
                if (members.insert(member).second) expected.push_back(member);
            }
        }
        std::vector<std::string> bound;
        {
            const std::lock_guard lock(Record().lock);
            for (const std::string& group : Record().bound) {
                if (members.count(group) != 0) bound.push_back(group);
            }
        }
        EXPECT_EQ(bound, expected);
        EXPECT_NE(ImageHandle(kDroppedImage), nullptr);
        EXPECT_EQ(LinesNaming(kDroppedImage), 0u);
    });
    ASSERT_EQ(status, 0);
}

TEST_P(FixtureRun, APictureTheContentLacksIsLoggedOnceAndLeavesItsHandleNullAndLoadingComplete) {
    const int status = RunOver(FixtureWithout(kDroppedImage, GetParam()), [](FixtureApp& app) {
        EXPECT_EQ(app.completions, 1);
        EXPECT_EQ(app.mCompletedLoadingThreadTasks, app.mNumLoadingThreadTasks);
        EXPECT_TRUE(app.IsGameResourceGroupLoaded("LoadingImages"));
        EXPECT_EQ(ImageHandle(kDroppedImage), nullptr);
        EXPECT_NE(ImageHandle(kNeighbourImage), nullptr);
        // Bound again, the group tells nothing more.
        app.UnloadGameResourceGroup("LoadingImages");
        EXPECT_TRUE(app.LoadGameResourceGroup("LoadingImages"));
        EXPECT_EQ(ImageHandle(kDroppedImage), nullptr);
        EXPECT_EQ(LinesNaming(kDroppedImage), 1u);
    });
    ASSERT_EQ(status, 0);
}

TEST_F(TitleRun, ATitleWithoutItsDirtPictureDrawsTheRestAndStillHandsOverOnATap) {
    const int status = RunOver(FixtureWithout("IMAGE_LOADBAR_DIRT", Form::Bundle), [](FixtureApp& app) {
        TitleScreen* title = app.mTitleScreen;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(IMAGE_LOADBAR_DIRT, nullptr);
        EXPECT_NE(IMAGE_LOADBAR_GRASS, nullptr);
        for (int i = 0; i < 600 && !title->mLoadingFinished; ++i) title->Update();
        ASSERT_TRUE(title->mLoadingFinished);
        Kavo::MemoryImage canvas;
        canvas.Reset(app.mWidth, app.mHeight);
        Kavo::Graphics g(&canvas);
        for (int i = 0; i < 3; ++i) {
            title->Update();
            title->Draw(&g);
        }
        EXPECT_EQ(LinesNaming("IMAGE_LOADBAR_DIRT"), 1u);
        title->MouseDown(10, 10, 1);
        EXPECT_EQ(app.mTitleScreen, nullptr);
        EXPECT_NE(app.mGameSelector, nullptr);
    });
    ASSERT_EQ(status, 0);
}

TEST_F(LevelFileRun, ARefusedLevelFileLeavesNoLastStandLevelAndNamesItsLineInTheErrorBox) {
    const fs::path resources = CopyOfFixture(Form::Loose);
    std::ofstream(resources / LastStandLevels::kFileName, std::ios::trunc)
        << "level 122\nendless 0\nbackground 0\nsun 1\nstages 1\nflags 1\nwavesperflag 1\ninterval 1\n"
           "points 1 1\nflagfactor 1\nzombie 40 0 1 1 1 1 1 1\n";
    const int status = RunOver(resources, [](FixtureApp& app) {
        app.mGameMode = GameMode::LastStandFirst;
        EXPECT_FALSE(app.IsLastStandLevelMode());
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].first, "Error");
        EXPECT_EQ(app.boxes[0].second, "laststand.dat:11: zombie type 40 unknown");
    });
    ASSERT_EQ(status, 0);
}

}  // namespace
