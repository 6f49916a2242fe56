#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/effects/PIEffect.h"
#include "framework/graphics/Graphics.h"
#include "framework/resources/ResourceManager.h"
#include "tests/framework/effects/anim/AnimFixture.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace Kavo::Testing {
namespace {

/// An effect that reports, when the widget deletes it, how many updates it had.
struct CountedEffect : PIEffect {
    explicit CountedEffect(int* updates) : updates(updates) {}
    ~CountedEffect() override { *updates = mUpdateCount; }
    int* updates;
};

/// Makes counted effects for "addparticleeffect" and records the samples asked for.
struct EffectListener : PassingListener {
    void PlaySample(const std::string& name, int32_t, double, double) override { samples.push_back(name); }
    PIEffect* CreateParticleEffect(const std::string& name) override {
        asked.push_back(name);
        return new CountedEffect(&updates);
    }

    int updates = -1;
    std::vector<std::string> asked;
    std::vector<std::string> samples;
};

using AttachedEffects = AnimTest;

TEST_F(AttachedEffects, APreloadedChildPreSimulatesItsEffectAndAnEndedEffectGoesThatUpdate) {
    EffectListener listener;
    ZubFile f = MinimalFile();
    f.sprites = {SpriteOf(4)};
    f.sprites[0].frames[0].commands = {{"addparticleeffect", " Smoke , x=10,y = -4,behind"}};
    ZubAddRecord child = AddSprite(0, 0);
    child.hasPreload = true;
    child.preload = 3;
    f.mainSprite = SpriteOf(4);
    // On frame 1: a child shown from frame 0 on counts as already there, so only a child that arrives runs its
    // frame-0 commands.
    f.mainSprite.frames[1].adds = {child};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    anim->listener = &listener;
    anim->playing = true;
    for (int i = 0; i < 4; ++i) anim->Update();  // 1.2 frames: the child comes in
    EXPECT_EQ(listener.asked, (std::vector<std::string>{"Smoke"}));
    // 3 frames at 30 a second are 10 updates of pre-simulation; the update's own step makes 11. An effect that
    // plays nothing is no longer active and is deleted in the same update.
    EXPECT_EQ(listener.updates, 11);
    EXPECT_TRUE(anim->mainSpriteInst->objectStates[0].childInst->effects.empty());
}

TEST_F(AttachedEffects, OnceEndsTheFramesCommandsWhileTheEffectIsAttached) {
    EffectListener listener;
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    f.mainSprite.frames[0].commands = {
        {"addparticleeffect", "Smoke,once"}, {"addparticleeffect", "Smoke,once"}, {"playsample", "after"}};
    auto anim = Load(f);
    anim->listener = &listener;
    ASSERT_TRUE(anim->SelectMainSprite(""));
    VASpriteInst* main = anim->mainSpriteInst;
    anim->RunFrameCommand(main, main->CurrentFrame(), nullptr);
    ASSERT_EQ(main->effects.size(), 1u);
    EXPECT_EQ(main->effects[0].name, "Smoke");
    EXPECT_TRUE(listener.samples.empty());
    anim->Clear();
    EXPECT_EQ(listener.updates, 0) << "clearing deletes the attached effect";
}

TEST_F(AttachedEffects, TheBatchedPathAddsOneQuadThroughTheCelsUnitSquare) {
    ZubMoveRecord m = MoveTo(0, 10, 20);
    m.hasMatrix = true;
    m.matrix[0] = 2 * 65536;
    m.matrix[3] = 3 * 65536;
    m.hasColor = true;
    m.color = 0xFF204060;
    ZubFile f = MinimalFile();
    f.mainSprite.frames[0].adds = {AddImage(0)};
    f.mainSprite.frames[0].moves = {m};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded);
    anim->animData->usesAtlas = true;  // the white pixel stands in for an atlas cel
    Recording3D drawing;
    anim->Draw(&drawing.g);
    ASSERT_EQ(drawing.device.mPrimitives.size(), 1u);
    const std::vector<TriVertex>& v = drawing.device.mPrimitives[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 2.0f);  // top-right
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, 3.0f);  // bottom-left
    EXPECT_FLOAT_EQ(v[5].x - v[0].x, 2.0f);  // bottom-right
    EXPECT_FLOAT_EQ(v[5].y - v[0].y, 3.0f);
    EXPECT_EQ(v[0].color, 0xFF204060u);

    // A tinted widget colours its objects once, as the Graphics path does; a caller's multiplier comes on top, and
    // the widget's own multiplier is gone again after the draw.
    struct Case {
        Color widget;
        Color outer;  // white: the caller pushes nothing
        uint32_t expected;
    };
    for (const Case& c : {Case{Color(255, 255, 255, 128), Color::White, 0x80204060u},
                          Case{Color(255, 128, 255, 255), Color::White, 0xFF202060u},
                          Case{Color(255, 255, 255, 255), Color(255, 255, 255, 128), 0x80204060u}}) {
        Recording3D tinted;
        const bool outer = !(c.outer == Color::White);
        if (outer) {
            tinted.g.SetColor(c.outer);
            tinted.g.PushColorMult();
        }
        anim->color = c.widget;
        anim->Draw(&tinted.g);
        ASSERT_EQ(tinted.device.mPrimitives.size(), 1u);
        EXPECT_EQ(tinted.device.mPrimitives[0].vertices[0].color, c.expected) << std::hex << c.expected;
        tinted.g.SetColor(Color::White);
        EXPECT_EQ(tinted.g.GetFinalColor(), outer ? c.outer : Color::White);
    }
}

/// An animation in "anims" whose first frame attaches "Smoke", the baked particle effects beside it, and the
/// application's resource manager, made afresh for each manifest.
class EffectLookup : public AnimTest {
protected:
    static void SetUpTestSuite() { BakeEffectFixtures(); }

    EffectLookup() : appResources(app.mResourceManager) {}
    ~EffectLookup() override {
        anim.reset();
        app.mResourceManager = appResources;
        for (const char* file : kFiles) fs::remove(Res(file));
    }

    static fs::path Res(const std::string& relative) { return AppTestEnvironment::ResourceFolder() / relative; }

    /// Copies a baked effect of fx/, with its pictures, to a place where the command may find it.
    static void Place(const std::string& relative) {
        Place(relative.ends_with(".ip3") ? "fx/sparks.ip3" : "fx/plain.ppf", relative);
    }
    static void Place(const std::string& baked, const std::string& relative) {
        const fs::path to = Res(relative);
        fs::create_directories(to.parent_path());
        fs::copy_file(Res(baked), to, fs::copy_options::overwrite_existing);
        for (const char* picture : {"dot.png", "sheet.png"}) {
            fs::copy_file(Res("fx") / picture, to.parent_path() / picture, fs::copy_options::overwrite_existing);
        }
    }

    /// A resource manager of one group holding the given PIEffect records, as the application's.
    void UseManifest(const std::wstring& records) {
        anim.reset();
        resources = std::make_unique<ResourceManager>(&app);
        ASSERT_TRUE(resources->ParseResourcesText(L"<ResourceManifest version=\"2\"><Resources id=\"Fx\">" + records +
                                                  L"</Resources></ResourceManifest>"));
        app.mResourceManager = resources.get();
    }

    /// Runs the first frame's commands of a fresh load; the one effect attached, or null.
    const VAAttachedEffect* Attach() {
        anim = Load(file, "anims/smoke.zub");
        EXPECT_TRUE(anim->SelectMainSprite(""));
        VASpriteInst* main = anim->mainSpriteInst;
        anim->RunFrameCommand(main, main->CurrentFrame(), nullptr);
        return main->effects.empty() ? nullptr : &main->effects.front();
    }

    // The command's step 7, in order: beside the animation, beside its folder, then by the image folders.
    static constexpr const char* kFiles[] = {"anims/Smoke/Smoke.ppf", "Smoke/Smoke.ppf", "anims/Smoke/Smoke.ip3",
                                             "images/Smoke.ip3", "Smoke.ip3"};

    ResourceManager* appResources;
    std::unique_ptr<ResourceManager> resources;
    ZubFile file = [] {
        ZubFile f = MinimalFile();
        f.mainSprite.frames[0].commands = {{"addparticleeffect", "Smoke,x=10,y=-4,behind"}};
        return f;
    }();
    std::unique_ptr<VornAnim> anim;
};

TEST_F(EffectLookup, ResourcesByPathThenByIdThenTheFilesInTheirOrder) {
    for (const char* file : kFiles) Place(file);
    const std::wstring byMainPath = L"<PIEffect id=\"A\" path=\"anims/Smoke/Smoke.ppf\"/>";
    const std::wstring byAltPath = L"<PIEffect id=\"B\" path=\"Smoke/Smoke.ppf\"/>";
    const std::wstring byId = L"<PIEffect id=\"PIEFFECT_SMOKE\" path=\"fx/plain.ppf\"/>";
    // Each manifest holds the records from one place of the order on: the first of them is the one taken, loaded
    // when asked for, and the effect is a copy sharing its definition.
    struct Case {
        std::wstring records;
        const char* taken;
    };
    for (const Case& c :
         {Case{byMainPath + byAltPath + byId, "A"}, Case{byAltPath + byId, "B"}, Case{byId, "PIEFFECT_SMOKE"}}) {
        SCOPED_TRACE(c.taken);
        UseManifest(c.records);
        const VAAttachedEffect* attached = Attach();
        ASSERT_NE(attached, nullptr);
        PIEffect* source = resources->GetPIEffectChecked(c.taken);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(attached->resource.GetPIEffect(), source);
        EXPECT_NE(attached->effect, source);
        EXPECT_EQ(attached->effect->mDef, source->mDef);
        EXPECT_EQ(attached->name, "Smoke");
        EXPECT_EQ(attached->x, 10.0);
        EXPECT_EQ(attached->y, -4.0);
        EXPECT_TRUE(attached->behind);
    }
    // Without resources, the files, each while the ones before it are gone.
    UseManifest(L"");
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const VAAttachedEffect* attached = Attach();
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(attached->resource.GetPIEffect(), nullptr);
        EXPECT_TRUE(attached->effect->mLoaded);
        std::string loaded = attached->effect->mFileName;
        std::replace(loaded.begin(), loaded.end(), '\\', '/');
        EXPECT_EQ(loaded, file);
        fs::remove(Res(file));
    }
    EXPECT_EQ(Attach(), nullptr) << "found nowhere: nothing is attached";
}

TEST_F(EffectLookup, EffectsMarkedBehindDrawBeforeTheObjectsAndTheOthersAfter) {
    // Each effect puts its particles down on its first update.
    Place("fx/gl.ppf", "anims/Front/Front.ppf");
    Place("fx/gl.ppf", "anims/Back/Back.ppf");
    UseManifest(L"");
    file.mainSprite.frames[0].adds = {AddImage(0)};
    file.mainSprite.frames[0].commands = {{"addparticleeffect", "Front"}, {"addparticleeffect", "Back,behind"}};
    ASSERT_NE(Attach(), nullptr);
    anim->Update();
    ASSERT_EQ(anim->mainSpriteInst->effects.size(), 2u);

    KavoTest::RecordingRenderDevice device;
    KavoTest::TestDriverDevices devices{nullptr, &device};
    Image destination;
    destination.mWidth = 1024;
    destination.mHeight = 768;
    {
        Graphics g(&destination);
        anim->Draw(&g);
    }
    std::string order;  // E for a draw of particles, I for the image object
    for (const std::string& line : device.mLog) {
        if (line.starts_with("BltTrianglesTex")) {
            if (order.empty() || order.back() != 'E') order += 'E';
        } else if (line.starts_with("Blt")) {
            order += 'I';
        }
    }
    EXPECT_EQ(order, "EIE") << "the effect marked behind, the object, the other effect";
}

}  // namespace
}  // namespace Kavo::Testing
