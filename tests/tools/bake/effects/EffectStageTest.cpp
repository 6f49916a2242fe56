/*
 * Runs whole bakes over small content folders and reads back what they leave: compiled rigs,
 * particles and trails, the error text and the report. A test writes its sources under the content
 * folder, calls RunBake with an output folder, checks the exit code and only then decodes the
 * compiled bytes into a definition. Rigs are checked by multiplying pixels through the matrices of
 * their frames, so the expected numbers are positions on screen. Bakes that have to be compared go
 * to sibling output folders under one temporary root, which is deleted with the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game/engine/CompiledEffects.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTables.h"
#include "tests/tools/bake/support/BakeFixture.h"

namespace Kavo::Testing {
namespace {

// A body with a head pinned to it: the head's pin pixel (20, 40) sits at the body's pixel (50, 10), and the head
// turns from 0° to 30° over the one-second walk, linearly.
constexpr char kWalkRig[] = "# a body and its head\n"
                            "fps 12\n"
                            "part body IMAGE_TITLESCREEN pin 0 0 at 300 200\n"
                            "part head IMAGE_LOADBAR_DIRT pin 20 40 at 50 10 parent body\n"
                            "label anim_walk 1\n"
                            "key anim_walk 0 head rot 0 ease 1\n"
                            "key anim_walk 1 head rot 30\n";

constexpr char kSplat[] =
    "<ParticleEffect>\n"
    "  <Emitter name=\"Splat\" image=\"IMAGE_TITLESCREEN\" cols=\"4\" cel=\"-1\" shape=\"disc\" flags=\"Additive\">\n"
    "    <SpawnRate>0:40 0.5:0</SpawnRate>\n"
    "    <LaunchSpeed>0:10..20/4</LaunchSpeed>\n"
    "    <Field type=\"Acceleration\" y=\"0:980\"/>\n"
    "  </Emitter>\n"
    "</ParticleEffect>\n";

constexpr char kTrail[] =
    "<Trail image=\"IMAGE_TITLESCREEN\" points=\"12\" mindistance=\"6\" duration=\"0\" flags=\"Loops\">\n"
    "  <WidthOverLength>0:10 1:2</WidthOverLength>\n"
    "</Trail>\n";

// Gives a test a temporary root of its own with a manifest already in the content folder, since
// the constructor runs before the test body. Whatever a test puts under the root, extra output
// folders included, goes away in the destructor, also after a failed ASSERT, which only returns
// from the body.
class EffectStageTest : public ::testing::Test {
protected:
    EffectStageTest() { WriteText(content / "resources.xml", Manifest("")); }
    ~EffectStageTest() override { fs::remove_all(root); }

    // Takes the source's name, not the compiled one, and lets CompiledPathFor map it. The output
    // folder is a parameter that hides the member of the same name, so a test can read from
    // several bakes.
    static std::vector<uint8_t> Compiled(const fs::path& out, const std::string& file) {
        return ReadBytes(out / CompiledPathFor(file));
    }

    // Members are initialised in the order they are declared, so the root has to stay above the
    // two paths built from it.
    fs::path root = MakeTemporaryFolder("fenk-effects-bake");
    fs::path content = root / "content";
    fs::path out = root / "out";
};

TEST_F(EffectStageTest, ARigOfAPinnedHeadSamplesToFramesWhereThePinStaysOnItsPoint) {
    WriteText(content / "reanim/loadbar_sprout.rig", kWalkRig);
    const BakeResult result = RunBake(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<uint8_t> bytes = Compiled(out, "reanim/loadbar_sprout.reanim");
    ReanimDefinition definition;
    std::string error;
    ASSERT_TRUE(ReadCompiledReanim(bytes.data(), bytes.size(), "walk", definition, error)) << error;
    EXPECT_EQ(definition.frameCount, 13);     // round(1 s × 12) + 1
    ASSERT_EQ(definition.tracks.size(), 3u);  // body, head, the label: declaration order
    EXPECT_EQ(definition.tracks[2].name, "anim_walk");

    // The frames hold placed transforms with the parent already worked in, so both points can be
    // compared directly. The head's position has to move as it turns: at frame 12 the turn is 30°
    // and its origin lies near (352.7, 165.4), while the pin stays at (350, 210).
    for (int32_t frame = 0; frame < 13; ++frame) {
        KavoMatrix3 body;
        KavoMatrix3 head;
        definition.tracks[0].frames[static_cast<size_t>(frame)].ToMatrix(body);
        definition.tracks[1].frames[static_cast<size_t>(frame)].ToMatrix(head);
        const KavoVector2 pin = head * KavoVector2(20.0f, 40.0f);
        const KavoVector2 point = body * KavoVector2(50.0f, 10.0f);
        EXPECT_NEAR(pin.x, point.x, 0.01f) << frame;
        EXPECT_NEAR(pin.y, point.y, 0.01f) << frame;
    }

    EffectSystem effects;
    // AllocReanimation below is given only the type, so the baked definition is installed under
    // that type first.
    ASSERT_TRUE(InstallReanimDefinition(ReanimationType::LOADBAR_SPROUT, definition, error)) << error;
    Reanimation* walk = effects.mReanimationHolder.AllocReanimation(0, 0, 0, ReanimationType::LOADBAR_SPROUT);
    walk->PlayAnim("anim_walk", ReanimLoopType::Loop, 0, 12.0f);
    // Half of the walk is frame 6 of 0 to 12, where the linear turn has reached 30° × 6 / 12 =
    // 15°.
    walk->mAnimTime = 0.5f;
    ReanimTransform transform;
    walk->GetCurrentTrackTransform(walk->FindTrackIndex("head"), transform);
    // Equal kx and ky mean a plain turn without skew.
    EXPECT_NEAR(transform.kx, 15.0f, 1e-4f);
    EXPECT_NEAR(transform.ky, 15.0f, 1e-4f);
    // (300, 200) + (50, 10) - R(15°)·(20, 40), the turn clockwise on screen.
    const double r = 15.0 * 3.14159265358979 / 180.0;
    // The turned pin offset is about (8.97, 43.81), which puts the head's origin near (341.03,
    // 166.19).
    EXPECT_NEAR(transform.x, 350.0 - (20.0 * std::cos(r) - 40.0 * std::sin(r)), 1e-3);
    EXPECT_NEAR(transform.y, 210.0 - (20.0 * std::sin(r) + 40.0 * std::cos(r)), 1e-3);
    effects.FreeAll();
}

TEST_F(EffectStageTest, TwoBakesGiveTheSameBytesAndDescriptionsCompile) {
    WriteText(content / "reanim/loadbar_sprout.rig", kWalkRig);
    WriteText(content / "particles/peasplat.xml", kSplat);
    WriteText(content / "trails/projectile.xml", kTrail);
    ASSERT_EQ(RunBake(content, out).exitCode, 0);
    // The second bake gets an empty folder of its own, so it cannot pick up output of the first,
    // and both results remain for the comparison.
    const fs::path again = root / "again";
    ASSERT_EQ(RunBake(content, again).exitCode, 0);
    for (const char* file : {"reanim/loadbar_sprout.reanim", "particles/peasplat.xml", "trails/projectile.xml"}) {
        // Two empty results would compare equal, so the bytes are first checked to be there.
        EXPECT_FALSE(Compiled(out, file).empty()) << file;
        EXPECT_EQ(Compiled(out, file), Compiled(again, file)) << file;
    }
    const std::vector<uint8_t> bytes = Compiled(out, "particles/peasplat.xml");
    ParticleDefinition particles;
    std::string error;
    ASSERT_TRUE(ReadCompiledParticles(bytes.data(), bytes.size(), "splat", particles, error)) << error;
    const EmitterDefinition& splat = particles.emitters.at(0);
    EXPECT_EQ(splat.name, "Splat");
    EXPECT_EQ(splat.cols, 4);
    EXPECT_EQ(splat.cel, -1);
    EXPECT_EQ(splat.flags, 1u);
    const ParticleTrack& rate = splat.Track(ParticleTrackKind::SpawnRate);
    ASSERT_EQ(rate.nodes.size(), 2u);
    EXPECT_EQ(rate.nodes[1].time, 0.5f);
    // "0:10..20/4" reads as time 0, a range from 10 to 20 and curve 4. A node with a single value,
    // such as the field's "0:980", has that value in low.
    const ParticleTrackNode& speed = splat.Track(ParticleTrackKind::LaunchSpeed).nodes.at(0);
    EXPECT_EQ(speed.low, 10.0f);
    EXPECT_EQ(speed.high, 20.0f);
    EXPECT_EQ(speed.curve, 4);
    ASSERT_EQ(splat.fields.size(), 1u);
    EXPECT_EQ(splat.fields[0].y.nodes.at(0).low, 980.0f);

    const std::vector<uint8_t> trailBytes = Compiled(out, "trails/projectile.xml");
    TrailDefinition trail;
    ASSERT_TRUE(ReadCompiledTrail(trailBytes.data(), trailBytes.size(), "trail", trail, error)) << error;
    EXPECT_EQ(trail.maxPoints, 12);
    EXPECT_EQ(trail.flags, 1u);
    EXPECT_EQ(trail.widthOverLength.nodes.size(), 2u);
}

TEST_F(EffectStageTest, BadSourcesFailTheBakeNamingFileAndLine) {
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"reanim/loadbar_sprout.rig", "fps 12\npart body IMAGE_NOT_THERE pin 0 0 at 0 0\nlabel anim_idle 1\n",
         "reanim/loadbar_sprout.rig:2: \"IMAGE_NOT_THERE\" is no catalogue image id"},
        {"reanim/loadbar_sprout.rig", "fps 12\n\nlabel anim_idle -1\n",
         "reanim/loadbar_sprout.rig:3: a label cannot last less than 0 s"},
        {"reanim/loadbar_sprout.rig", "fps 12\nlabel anim_idle 1\nkey anim_idle 0 nobody x 1\n",
         "reanim/loadbar_sprout.rig:3: unknown track \"nobody\""},
        {"particles/peasplat.xml", "<ParticleEffect>\n<Emitter name=\"A\">\n<SpawnRat>10</SpawnRat>\n",
         "particles/peasplat.xml:3: unknown track \"SpawnRat\""},
        {"particles/peasplat.xml", "<ParticleEffect>\n<Emitter name=\"A\" cols=\"65\">\n",
         "particles/peasplat.xml:2: cols 65 is out of range"},
    };
    for (const Case& c : cases) {
        // The sources of the case before have to go, or their error would fail this bake too and
        // the exit code would prove nothing. On the first pass the folders do not exist yet, which
        // remove_all accepts.
        fs::remove_all(content / "reanim");
        fs::remove_all(content / "particles");
        WriteText(content / c.file, c.text);
        const BakeResult result = RunBake(content, out);
        EXPECT_NE(result.exitCode, 0) << c.file;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
}

// The part is written "zombie_flag" and the label "Zombie_Flag", so the match has to ignore case.
// The pole, which no label names, shows throughout.
TEST_F(EffectStageTest, APartNamedByALabelCarriesItAndShowsOnItsFramesOnly) {
    WriteText(content / "reanim/loadbar_sprout.rig",
              "fps 10\npart zombie_flag IMAGE_TITLESCREEN pin 0 0 at 0 0\npart pole IMAGE_LOADBAR_DIRT pin 0 0 at 0 0\n"
              "label anim_wait 1\nlabel Zombie_Flag 1\n");
    const BakeResult result = RunBake(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<uint8_t> bytes = Compiled(out, "reanim/loadbar_sprout.reanim");
    ReanimDefinition definition;
    std::string error;
    ASSERT_TRUE(ReadCompiledReanim(bytes.data(), bytes.size(), "flag", definition, error)) << error;
    ASSERT_EQ(definition.tracks.size(),
              3u);  // the flag, the pole, "anim_wait": no track of its own for the flag's label
    // Each one-second label takes round(1 × 10) + 1 = 11 frames, laid one after the other: 0 to 10
    // for anim_wait and 11 to 21 for the flag's label.
    ASSERT_EQ(definition.frameCount, 22);
    for (int32_t frame = 0; frame < 22; ++frame) {
        // A frame of -1 hides the part, so the flag is hidden up to frame 10 and appears at 11.
        EXPECT_EQ(definition.tracks[0].frames[static_cast<size_t>(frame)].frame, frame < 11 ? -1 : 0) << frame;
        EXPECT_EQ(definition.tracks[1].frames[static_cast<size_t>(frame)].frame, 0) << frame;
    }
}

TEST_F(EffectStageTest, AMissingRigIsCountedAndTheBakeGoesOn) {
    WriteText(content / "reanim/loadbar_sprout.rig", kWalkRig);
    const std::string catalogue =
        std::string("--catalogue '") + FENK_SOURCE_ROOT + "/generated/resources/catalogue.txt'";
    // This catalogue names many definitions that the content folder lacks, yet the exit code stays
    // 0: a source that is absent is reported, while a faulty one fails the bake.
    const BakeResult result = RunBake(content, out, catalogue);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<uint8_t> bytes = ReadBytes(root / "out-report.txt");
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_NE(report.find("definition reanim/zombie.rig - -\n"), std::string::npos) << report;
    EXPECT_NE(report.find("definition particles/peasplat.xml - -\n"), std::string::npos);
    EXPECT_EQ(report.find("reanim/loadbar_sprout.rig"), std::string::npos);
    // The expected total comes from the engine's own tables, so it follows when rows are added.
    // Particle rows without a file have no source to miss and are left out. One is then taken off
    // for the single rig written above.
    const size_t wanted =
        std::size(kReanimationTable) + std::size(kTrailTable) +
        static_cast<size_t>(std::count_if(std::begin(kParticleTable), std::end(kParticleTable),
                                          [](const ParticleRow& row) { return row.file != nullptr; }));
    EXPECT_NE(
        report.find("missing definitions: " + std::to_string(wanted - 1) + " of " + std::to_string(wanted) + "\n"),
        std::string::npos)
        << report;
    EXPECT_FALSE(fs::exists(root / "out-missing-effects.txt"));
    EXPECT_FALSE(Compiled(out, "reanim/loadbar_sprout.reanim").empty());
}

// The staged pictures as the picture stage lists them: the body drawn with its box at (290, 180) and its pin at
// (300, 200), the head's box at (330, 150) and its pin at (350, 190), the dirt's box without a pin.
constexpr char kStagedPictures[] = "# id art locale source x y w h cols rows pin\n"
                                   "IMAGE_TITLESCREEN 1024 - pictures/a.svg 290 180 40 40 1 1 300,200\n"
                                   "IMAGE_TITLESCREEN 2048 - pictures/a.svg 290 180 40 40 1 1 300,200\n"
                                   "IMAGE_LOADBAR_DIRT 1024 - pictures/a.svg 330 150 30 50 1 1 350,190\n"
                                   "IMAGE_LOADBAR_GRASS 1024 - pictures/a.svg 10 10 5 5 1 1 -\n";

TEST_F(EffectStageTest, PartsWithoutPinOrPlaceTakeThemFromTheStagedPictures) {
    WriteText(content / "pictures.txt", kStagedPictures);
    // The head's pin pixel is (350, 190) - (330, 150); it sits on the body's pixel (350, 190) - (290, 180).
    const std::string tail = "label anim_walk 1\nkey anim_walk 0 head rot 0 ease 1\nkey anim_walk 1 head rot 30\n";
    // The first rig spells out what the pictures imply. The body's pin pixel is (300, 200) - (290,
    // 180) = (10, 20), and its place is the pin's point in the drawing.
    WriteText(content / "reanim/loadbar_sprout.rig", "fps 12\npart body IMAGE_TITLESCREEN pin 10 20 at 300 200\n"
                                                     "part head IMAGE_LOADBAR_DIRT pin 20 40 at 60 10 parent body\n" +
                                                         tail);
    ASSERT_EQ(RunBake(content, out).exitCode, 0);
    const fs::path drawn = root / "drawn";
    WriteText(content / "reanim/loadbar_sprout.rig",
              "fps 12\npart body IMAGE_TITLESCREEN\npart head IMAGE_LOADBAR_DIRT parent body\n" + tail);
    const BakeResult result = RunBake(content, drawn);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Equal bytes show that the derived pins and places give the same compiled rig as the written
    // ones, in every frame of the turn.
    EXPECT_EQ(Compiled(out, "reanim/loadbar_sprout.reanim"), Compiled(drawn, "reanim/loadbar_sprout.reanim"));

    // The rig's own pin wins over the picture's, and the place follows it.
    const fs::path own = root / "own";
    WriteText(content / "reanim/loadbar_sprout.rig", "fps 12\npart body IMAGE_TITLESCREEN pin 0 0 at 290 180\n"
                                                     "part head IMAGE_LOADBAR_DIRT pin 0 0 parent body\n" +
                                                         tail);
    ASSERT_EQ(RunBake(content, own).exitCode, 0);
    const std::vector<uint8_t> bytes = Compiled(own, "reanim/loadbar_sprout.reanim");
    ReanimDefinition definition;
    std::string error;
    ASSERT_TRUE(ReadCompiledReanim(bytes.data(), bytes.size(), "own", definition, error)) << error;
    KavoMatrix3 head;
    // At frame 0 the head is not turned, so its corner shows the place alone. With pin (0, 0) the
    // place on the body is (330, 150) - (290, 180) = (40, -30), which leads back to (330, 150). A
    // place still taken from the picture's pin would put the corner at (350, 190).
    definition.tracks[1].frames[0].ToMatrix(head);
    const KavoVector2 corner = head * KavoVector2(0.0f, 0.0f);
    EXPECT_NEAR(corner.x, 330.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 150.0f, 1e-3f);

    // A point laid at a point of the drawing sits there at rest, whatever its parent's box.
    WriteText(content / "reanim/loadbar_sprout.rig",
              "fps 12\npart body IMAGE_TITLESCREEN\npoint anim_stem drawn 0 0 parent body\nlabel anim_walk 1\n");
    const fs::path stem = root / "stem";
    ASSERT_EQ(RunBake(content, stem).exitCode, 0);
    const std::vector<uint8_t> stemBytes = Compiled(stem, "reanim/loadbar_sprout.reanim");
    ASSERT_TRUE(ReadCompiledReanim(stemBytes.data(), stemBytes.size(), "stem", definition, error)) << error;
    KavoMatrix3 point;
    // Track 1 is the point, declared after the body. The body's box starts at (290, 180), so the
    // point needs the offset (-290, -180) from it to land on (0, 0).
    definition.tracks[1].frames[0].ToMatrix(point);
    EXPECT_NEAR((point * KavoVector2(0.0f, 0.0f)).x, 0.0f, 1e-3f);
    EXPECT_NEAR((point * KavoVector2(0.0f, 0.0f)).y, 0.0f, 1e-3f);
}

// The grass is staged with "-" for its pin, and the sodroll cap is not in the list at all. In the
// last case the cap's written pin and place make it valid by itself, but the head has no place,
// and working one out needs the parent's box as well.
TEST_F(EffectStageTest, APartWithNoPinAnywhereFailsNamingRigAndTrack) {
    WriteText(content / "pictures.txt", kStagedPictures);
    const struct {
        const char* part;
        const char* message;
    } cases[] = {
        {"part grass IMAGE_LOADBAR_GRASS at 0 0",
         "loadbar_sprout.rig:2: track \"grass\": IMAGE_LOADBAR_GRASS has no data-pin"},
        {"part bar IMAGE_REANIM_LOAD_SODROLLCAP at 0 0",
         "loadbar_sprout.rig:2: track \"bar\": IMAGE_REANIM_LOAD_SODROLLCAP is not staged"},
        {"part bar IMAGE_REANIM_LOAD_SODROLLCAP pin 1 1 at 0 0\npart head IMAGE_LOADBAR_DIRT parent bar",
         "loadbar_sprout.rig:3: track \"head\": without \"at X Y\" the part and its parent must be staged"},
    };
    for (const auto& c : cases) {
        WriteText(content / "reanim/loadbar_sprout.rig", std::string("fps 12\n") + c.part + "\nlabel anim_walk 1\n");
        const BakeResult result = RunBake(content, out);
        EXPECT_NE(result.exitCode, 0) << c.part;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
}

}  // namespace
}  // namespace Kavo::Testing
