/*
 * Checks the compiled form of reanimations, particle effects and trails, from the bytes up to
 * loading through the application. The first tests encode a definition, read it back and compare.
 * The next ones feed the reader damaged or hand-written bytes and expect a refusal with a telling
 * reason, and expect the encoder to refuse the same kind of content. The last group writes
 * compiled files as application resources, then loads them by reanimation type to check name
 * lookup, the behaviour after a failed load, and two threads asking for one row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game/engine/CompiledEffects.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTables.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/game/engine/effects/EffectFixtures.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace {

using namespace effects_test;

/// A definition that uses every part of the format: two tracks, images, a font, a text, hidden frames and
/// fields that change or repeat from frame to frame.
ReanimDefinition Sample() {
    ReanimDefinition definition;
    definition.fps = 12.0f;
    definition.frameCount = 3;
    definition.imageNames = {"IMAGE_TITLESCREEN", "IMAGE_LOADBAR_DIRT"};
    definition.fontNames = {"FONT_ONDRELVOSK16"};
    definition.texts = {"Hello, w\xC3\xB6rld"};
    definition.tracks.push_back(Label("anim_idle", 3, 0, 3));
    ReanimTrackDefinition part;
    part.name = "Part_One";
    // Each frame exercises something different: kx and sx repeat while x and ky change, the image
    // index runs 0, 1, 0, frame 1 is hidden by -1, and the font and text appear on the last frame
    // alone, with kReanimNoIndex before it.
    for (int32_t i = 0; i < 3; ++i) {
        ReanimTransform t = Shown(1.5f * float(i), -2.0f);
        t.kx = 10.0f;
        t.ky = 12.5f * float(i);
        t.sx = 0.5f;
        t.alpha = i == 2 ? 0.25f : 1.0f;
        t.image = static_cast<uint16_t>(i % 2);
        t.frame = i == 1 ? -1 : 0;
        t.font = i == 2 ? 0 : kReanimNoIndex;
        t.text = i == 2 ? 0 : kReanimNoIndex;
        part.frames.push_back(t);
    }
    definition.tracks.push_back(part);
    return definition;
}

// Compares floats exactly on purpose: the format has to keep each value bit for bit, and a
// tolerance would hide lost precision.
bool SameFrames(const ReanimTransform& a, const ReanimTransform& b) {
    return a.x == b.x && a.y == b.y && a.kx == b.kx && a.ky == b.ky && a.sx == b.sx && a.sy == b.sy &&
           a.alpha == b.alpha && a.frame == b.frame && a.image == b.image && a.font == b.font && a.text == b.text;
}

std::vector<uint8_t> Encode(const ReanimDefinition& definition) {
    std::vector<uint8_t> bytes;
    std::string reason;
    // EXPECT, not ASSERT: gtest's fatal checks return without a value and so don't compile in a
    // function that returns one. After a failure the caller still gets whatever bytes there are.
    EXPECT_TRUE(EncodeCompiledReanim(definition, bytes, reason)) << reason;
    return bytes;
}

TEST(CompiledEffectsTest, AReanimationComesBackFieldForField) {
    const ReanimDefinition written = Sample();
    const std::vector<uint8_t> bytes = Encode(written);
    // Has to be fatal, since the comparison below reads eight bytes from the start of the buffer.
    ASSERT_GT(bytes.size(), kCompiledHeaderSize);
    // The expected header holds zero bytes, so it is compared by length with memcmp; a string
    // comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(bytes.data(), "FKFX\x01\x00\x01\x00", 8), 0);
    ReanimDefinition read;
    std::string error;
    ASSERT_TRUE(ReadCompiledReanim(bytes.data(), bytes.size(), "sample", read, error)) << error;
    EXPECT_EQ(read.fps, written.fps);
    EXPECT_EQ(read.frameCount, 3);
    EXPECT_EQ(read.imageNames, written.imageNames);
    EXPECT_EQ(read.fontNames, written.fontNames);
    EXPECT_EQ(read.texts, written.texts);
    ASSERT_EQ(read.tracks.size(), 2u);
    EXPECT_EQ(read.tracks[1].name, "Part_One");
    // The name keeps its capitals, but the id equals that of the lower-case spelling, so track
    // lookups don't depend on case.
    EXPECT_EQ(read.tracks[1].id, ReanimTrackId("part_one"));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameFrames(read.tracks[1].frames[i], written.tracks[1].frames[i])) << i;
    // Encoding the result again catches what the field checks leave out, such as the label track,
    // and shows that equal definitions give equal bytes.
    EXPECT_EQ(Encode(read), bytes);  // and the same bytes again
}

TEST(CompiledEffectsTest, ParticleEffectsAndTrailsComeBack) {
    EmitterDefinition emitter;
    emitter.name = "Splat";
    emitter.imageName = "IMAGE_TITLESCREEN";
    emitter.cols = 4;
    emitter.cel = -1;
    emitter.shape = EmitterShape::BoxEdge;
    emitter.flags = 1u << static_cast<uint32_t>(ParticleFlag::Additive);
    // The last two values of a node are its high end and its curve, so the second node must come
    // back with high 10 and curve 4.
    emitter.tracks[2].nodes = {{0.0f, 40.0f, 40.0f, 1}, {0.5f, 0.0f, 10.0f, 4}};
    emitter.fields.push_back(ParticleField{ParticleFieldType::GroundConstraint, Constant(0), Constant(30)});
    ParticleDefinition particles;
    particles.emitters = {emitter};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCompiledParticles(particles, bytes, error)) << error;
    ParticleDefinition readParticles;
    ASSERT_TRUE(ReadCompiledParticles(bytes.data(), bytes.size(), "p", readParticles, error)) << error;
    const EmitterDefinition& back = readParticles.emitters.at(0);
    EXPECT_EQ(back.name, "Splat");
    EXPECT_EQ(back.cel, -1);
    EXPECT_EQ(back.shape, EmitterShape::BoxEdge);
    EXPECT_EQ(back.tracks[2].nodes.size(), 2u);
    EXPECT_EQ(back.tracks[2].nodes[1].high, 10.0f);
    EXPECT_EQ(back.tracks[2].nodes[1].curve, 4);
    EXPECT_EQ(back.fields.at(0).type, ParticleFieldType::GroundConstraint);

    TrailDefinition trail;
    trail.imageName = "IMAGE_TITLESCREEN";
    trail.maxPoints = 12;
    trail.minPointDistance = 6.0f;
    trail.flags = 1;
    trail.alphaOverTime = Constant(0.5f);
    ASSERT_TRUE(EncodeCompiledTrail(trail, bytes, error)) << error;
    TrailDefinition readTrail;
    ASSERT_TRUE(ReadCompiledTrail(bytes.data(), bytes.size(), "t", readTrail, error)) << error;
    EXPECT_EQ(readTrail.maxPoints, 12);
    EXPECT_EQ(readTrail.minPointDistance, 6.0f);
    EXPECT_EQ(readTrail.alphaOverTime.nodes.at(0).low, 0.5f);
    // A trail file is no particle effect.
    EXPECT_FALSE(ReadCompiledParticles(bytes.data(), bytes.size(), "t", readParticles, error));
    // The header carries the kind of content, so a well-formed file of another kind is refused by
    // that number before its body can be misread as particles.
    EXPECT_NE(error.find("kind 3"), std::string::npos) << error;
}

// ---- damaged files ----------------------------------------------------------------------------------------------

/// The bytes of a body, little-endian, written by hand.
struct Body {
    std::vector<uint8_t> bytes;
    // Each writer returns the body itself, so calls chain in the order in which the bytes are to
    // appear.
    Body& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Body& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    // Copies the float's bits into an integer, then writes the low half first: 1.0f is 0x3F800000
    // and becomes 00 00 80 3F.
    Body& F32(float v) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        return U16(uint16_t(raw)).U16(uint16_t(raw >> 16));
    }
    // One length byte and then the characters, with no terminator; a name must therefore stay
    // within 255 bytes.
    Body& Name(const std::string& name) {
        U8(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
};

/// fps 12, one frame, `tracks` tracks, one image name: the head of a reanimation body.
Body Head(uint16_t tracks) {
    Body body;
    // After the image name come two zero counts, for no fonts and no texts. The tracks must follow
    // directly, so each case appends its own track to this.
    body.F32(12.0f).U16(1).U16(tracks).U16(1).Name("IMAGE_TITLESCREEN").U16(0).U16(0);
    return body;
}

TEST(CompiledEffectsTest, EveryDamageFailsNamingTheFileAndItsReason) {
    const std::vector<uint8_t> good = Encode(Sample());
    // Works on a copy, so every case starts from the same good file and carries just its own
    // damage.
    const auto damaged = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // Puts a matching header around a hand-written body, so that the header checks pass and the
    // refusal has to come from reading the body.
    const auto wrap = [](Body body) { return WrapCompiled(CompiledKind::Reanimation, body.bytes); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // In the hand-written bodies, a track is a name and then, for its one frame, a mask of the
    // fields that follow. Bit 0x01 announces x, so 0x03 with a single float runs out of data. 0x80
    // says that a second mask byte follows, whose 0x02 announces an image index; index 1 is past
    // the end because there is one name. A zero mask completes the frame, which leaves the next
    // byte over.
    const Case cases[] = {
        {"truncated", damaged([](auto& b) { b.resize(b.size() - 3); }), "stored length"},
        {"short header", damaged([](auto& b) { b.resize(12); }), "truncated header"},
        {"wrong magic", damaged([](auto& b) { b[0] = 'X'; }), "wrong magic"},
        {"version 2", damaged([](auto& b) { b[4] = 2; }), "version 2"},
        {"CRC", damaged([](auto& b) { b[16] ^= 1; }), "CRC mismatch"},
        {"300 tracks", wrap(Head(300)), "track count 300 out of range"},
        {"image index", wrap(Head(1).Name("t").U8(0x80).U8(0x02).U16(1)), "image index past the names"},
        {"NaN", wrap(Head(1).Name("t").U8(0x01).F32(std::numeric_limits<float>::quiet_NaN())), "x is not a finite"},
        {"left over", wrap(Head(1).Name("t").U8(0).U8(0)), "bytes left over"},
        {"cut body", wrap(Head(1).Name("t").U8(0x03).F32(1.0f)), "truncated"},
    };
    for (const Case& c : cases) {
        ReanimDefinition out;
        std::string error;
        EXPECT_FALSE(
            ReadCompiledReanim(c.bytes.data(), c.bytes.size(), "compiled/reanim/x.reanim.compiled", out, error))
            << c.what;
        // Both parts are needed in the message: the path tells which file failed, the reason tells
        // which check refused it. Without the second, a case could pass by failing for the wrong
        // cause.
        EXPECT_NE(error.find("compiled/reanim/x.reanim.compiled: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(CompiledEffectsTest, TheBakerCannotWriteWhatTheGameWouldRefuse) {
    ReanimDefinition tooMany = Sample();
    tooMany.tracks.resize(257, tooMany.tracks[0]);
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_FALSE(EncodeCompiledReanim(tooMany, bytes, reason));
    EXPECT_NE(reason.find("track count"), std::string::npos) << reason;
    ReanimDefinition badIndex = Sample();
    // Sample has two image names, so 0 and 1 are the valid indices and 7 points past them.
    badIndex.tracks[1].frames[0].image = 7;
    EXPECT_FALSE(EncodeCompiledReanim(badIndex, bytes, reason));
}

// ---- loading through the application ------------------------------------------------------------------------------

class DefinitionLoadingTest : public ::testing::Test {
protected:
    static void WriteCompiled(const char* file, const std::vector<uint8_t>& bytes) {
        // Building the string from a range keeps the zero bytes inside the file; building it from
        // a C string would cut it at the first one.
        Kavo::Testing::AppTestEnvironment::WriteResource(CompiledPathFor(file),
                                                         std::string(bytes.begin(), bytes.end()));
    }
    Kavo::Testing::TestApp app;
    EffectSystem effects;
};

TEST_F(DefinitionLoadingTest, AGoodFileLoadsWithCatalogueIdsAndABadOneDrawsNothing) {
    constexpr auto kGood = ReanimationType::FINALWAVE;
    constexpr auto kBad = ReanimationType::PEASHOOTERSINGLE;
    WriteCompiled(kReanimationTable[static_cast<size_t>(kGood)].file, Encode(Sample()));
    std::vector<uint8_t> bad = Encode(Sample());
    // Byte 4 belongs to the version, so the file is found and read but then refused.
    bad[4] = 2;
    WriteCompiled(kReanimationTable[static_cast<size_t>(kBad)].file, bad);

    Reanimation* good = effects.mReanimationHolder.AllocReanimation(0, 0, 0, kGood);
    ASSERT_NE(good->GetDefinition(), nullptr);
    // The ids follow the order of the names in the definition. They are the catalogue's own
    // numbers, so a change to the catalogue's numbering has to be matched here. The font below
    // shows that 0 is a real id, not a mark for "none".
    EXPECT_EQ(good->GetDefinition()->imageIds, (std::vector<int32_t>{197, 198}));
    EXPECT_EQ(good->GetDefinition()->fontIds, std::vector<int32_t>{0});
    EXPECT_EQ(good->GetDefinition()->wideTexts.at(0), L"Hello, w\u00F6rld");
    // No rate was given, so the reanimation starts at the definition's 12 fps.
    EXPECT_EQ(good->mAnimRate, 12.0f);

    Reanimation* broken = effects.mReanimationHolder.AllocReanimation(0, 0, 0, kBad);
    // A failed load still yields a reanimation, just one without a definition. Callers don't check
    // for this, so playing, updating and drawing it must all do nothing harmful.
    EXPECT_EQ(broken->GetDefinition(), nullptr);
    broken->PlayAnim("anim_idle", ReanimLoopType::Loop, 0, 0);
    broken->Update();
    broken->Draw(nullptr);  // no definition: nothing to draw, no context touched
    EXPECT_FALSE(IsReanimDefinitionLoaded(kBad));
}

TEST_F(DefinitionLoadingTest, ANameOfAnotherKindFailsTheLoad) {
    ReanimDefinition definition = Sample();
    // This name is in the catalogue but belongs to a font, which is a different failure from the
    // unknown name tried below; each has its own message.
    definition.imageNames[0] = "FONT_ONDRELVOSK16";
    std::string error;
    EXPECT_FALSE(InstallReanimDefinition(ReanimationType::LILYPAD, definition, error));
    EXPECT_NE(error.find("is not an image"), std::string::npos) << error;
    definition.imageNames[0] = "IMAGE_NOT_THERE";
    EXPECT_FALSE(InstallReanimDefinition(ReanimationType::LILYPAD, definition, error));
    EXPECT_NE(error.find("no catalogue id"), std::string::npos) << error;
}

TEST_F(DefinitionLoadingTest, OneRowAskedForOnTwoThreadsLoadsOnce) {
    const std::vector<uint8_t> bytes = Encode(Sample());
    // Every row gets a file, because the loader thread walks the whole table and none of its loads
    // should fail for want of one.
    for (const ReanimationRow& row : kReanimationTable) WriteCompiled(row.file, bytes);
    std::thread loader([] {
        for (int32_t type = 0; type < kReanimationTypeCount; ++type) {
            ReanimEnsureDefinitionLoaded(static_cast<ReanimationType>(type), false);
        }
    });
    // Races with the loader, which reaches the same row at some point of its walk. Whichever
    // thread comes second has to use the first one's result.
    ReanimEnsureDefinitionLoaded(ReanimationType::LOADBAR_SPROUT, true);
    // The checks below need the loader's walk to be complete, and destroying a thread that is
    // still joinable would end the program.
    loader.join();
    // An exact count, so it also relies on no earlier load of this row still being counted.
    EXPECT_EQ(ReanimDefinitionLoadCount(ReanimationType::LOADBAR_SPROUT), 1);
    EXPECT_TRUE(IsReanimDefinitionLoaded(ReanimationType::LOADBAR_SPROUT));
    // The main thread never asks for this row, so it shows that the loader did its share.
    EXPECT_TRUE(IsReanimDefinitionLoaded(ReanimationType::GNOME));
}

}  // namespace
