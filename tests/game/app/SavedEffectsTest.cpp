/*
 * Checks that live effects survive a save and a load, and that damaged images are refused. Each
 * test populates one effect system, turns it into bytes with Image and reads them into a second
 * system with Read; both go through the same SyncEffectParts. Equality is judged by saving again
 * and comparing bytes, and by the text that Playing makes of the visible state. Attachment calls
 * and random draws depend on shared state, so a system is made current and the generator reseeded
 * before effects are stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/SavedEffects.h"
#include "game/app/SavedGameSync.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectRandom.h"
#include "game/engine/EffectSystem.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using namespace effects_test;

constexpr auto kWalk = ReanimationType::SODROLL;  // any rows: the fixture replaces their definitions
constexpr auto kSpray = ParticleType::PEASPLAT;

// Three tracks and 12 frames are the numbers later tests rely on: the loaded reanimation must
// report them, and a frame count of 13 must be refused.
ReanimDefinition TwelveFrames() {
    ReanimDefinition definition;
    definition.fps = 12.0f;
    definition.frameCount = 12;
    definition.tracks.push_back(Label("anim_walk", 12, 0, 12));
    definition.tracks.push_back(Moving("body", 12, 5.0f));
    definition.tracks.push_back(Moving("arm", 12, -2.0f));
    return definition;
}

/// Two emitters spraying falling particles of a 2x2 sheet, each cel at random.
ParticleDefinition Spray() {
    // Two emitters leave 0 and 1 as valid emitter indices, and a 2x2 sheet leaves cels 0 to 3. The
    // damage cases use 2 and 4, the first values past each.
    ParticleDefinition definition;
    for (const char* name : {"Left", "Right"}) {
        EmitterDefinition emitter;
        emitter.name = name;
        emitter.cols = 2;
        emitter.rows = 2;
        emitter.cel = -1;
        // Far longer than a particle's 40, so emitters keep replacing expired particles; the test
        // that plays on for 300 steps still expects more than 20 alive.
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::SystemDuration)] = Constant(5000.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::SpawnRate)] = Constant(60.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::ParticleDuration)] = Constant(40.0f);
        emitter.tracks[static_cast<size_t>(ParticleTrackKind::LaunchSpeed)] = Constant(120.0f);
        ParticleField fall;
        fall.type = ParticleFieldType::Acceleration;
        fall.y = Constant(500.0f);
        emitter.fields.push_back(fall);
        definition.emitters.push_back(emitter);
    }
    return definition;
}

TrailDefinition Ribbon() {
    TrailDefinition definition;
    definition.maxPoints = 12;
    // Populate moves its trail by 4 a step, which is over this distance, so successive points are
    // far enough apart to be kept.
    definition.minPointDistance = 3.0f;
    return definition;
}

// A sync made without bytes writes and one made from bytes reads, so this and Read differ only in
// how the sync is constructed.
std::vector<uint8_t> Image(EffectSystem& effects, int32_t version = CurrentDataVersion()) {
    SavedGameSync sync;
    SyncEffectParts(sync, &effects, version);
    return sync.GetBytes();
}

/// Reads the bytes into the effect system; true when the read did not fail and used every byte.
bool Read(EffectSystem& effects, const std::vector<uint8_t>& bytes, int32_t version = CurrentDataVersion()) {
    SavedGameSync sync(bytes);
    SyncEffectParts(sync, &effects, version);
    // Leftover bytes count as a failure too: they mean that the reader and the writer disagree
    // about the layout.
    return !sync.HasFailed() && sync.BytesLeft() == 0;
}

/// What plays, without the ids: each live effect's clock and place, in slot order.
std::string Playing(EffectSystem& effects) {
    // Floats print with the stream's default six significant digits, so tiny differences do not
    // show here; comparing Image results is the stricter check.
    std::ostringstream out;
    for (Reanimation& r : effects.mReanimationHolder.mReanimations.Live()) {
        out << "r" << static_cast<int32_t>(r.mReanimationType) << " " << r.mAnimTime << " " << r.mLoopCount << " "
            << r.mOverlayMatrix.m02 << "\n";
    }
    for (ParticleSystem& system : effects.mParticleHolder.mParticleSystems.Live()) {
        out << "s" << system.mEmitterIds.size() << "\n";
        for (PoolId id : system.mEmitterIds) {
            // The looked-up pointers are used unchecked, so call this only on a system whose links
            // all resolve, such as one played normally or accepted by Read.
            const ParticleEmitter* emitter = effects.mParticleHolder.mEmitters.TryGet(id);
            out << " e" << emitter->emitterIndex << " " << emitter->age << " " << emitter->particleIds.size() << "\n";
            for (PoolId pid : emitter->particleIds) {
                const Particle* p = effects.mParticleHolder.mParticles.TryGet(pid);
                out << "  p" << p->x << "," << p->y << " " << p->age << " " << p->cel << "\n";
            }
        }
    }
    for (Trail& trail : effects.mTrailHolder.mTrails.Live()) {
        out << "t" << trail.mNumPoints << " " << trail.mPoints[0].x << "\n";
    }
    out << "a" << effects.mAttachments.LiveCount() << "\n";
    return out.str();
}

class SavedEffects : public ::testing::Test {
protected:
    // The definitions have to be installed before any effect is allocated or read. They are not
    // part of the effect systems, so the saved and the loaded system use the same ones.
    void SetUp() override {
        Install(kWalk, TwelveFrames());
        std::string error;
        ASSERT_TRUE(InstallParticleDefinition(kSpray, Spray(), error)) << error;
        ASSERT_TRUE(InstallTrailDefinition(TrailType::PROJECTILE, Ribbon(), error)) << error;
    }

    /// Effects of a level in play: a walking reanimation with a spray on its arm and an image on no track, a free
    /// spray, a trail followed for a while, and an owner's attachment holding a reanimation.
    void Populate(EffectSystem& effects) {
        // Attaching and moving by id take no effect system as an argument, so the right one must
        // be current before the calls below.
        effects.MakeCurrent();
        ReseedEffectRandom();
        Reanimation* walker = effects.mReanimationHolder.AllocReanimation(100.0f, 200.0f, 3, kWalk);
        ASSERT_NE(walker, nullptr);
        walker->PlayAnim(ReanimTrackId("anim_walk"), ReanimLoopType::Loop, 0, 18.0f);
        walker->mColorOverride = Kavo::Color{200, 100, 50, 255};
        ParticleSystem* onArm = effects.mParticleHolder.AllocParticleSystem(0.0f, 0.0f, 4, kSpray);
        ASSERT_NE(onArm, nullptr);
        walker->AttachParticleToTrack(ReanimTrackId("arm"), onArm, 5.0f, -5.0f);
        ASSERT_NE(effects.mParticleHolder.AllocParticleSystem(300.0f, 100.0f, 5, kSpray), nullptr);
        Trail* trail = effects.mTrailHolder.AllocTrail(6, TrailType::PROJECTILE);
        ASSERT_NE(trail, nullptr);
        Reanimation* carried = effects.mReanimationHolder.AllocReanimation(0.0f, 0.0f, 2, kWalk);
        // Stores the new attachment's id in ownerAttachment, which has to be 0 beforehand so that
        // a new attachment is made.
        ASSERT_NE(AttachReanimation(ownerAttachment, carried, 10.0f, 0.0f), nullptr);
        // Stepping before the save gives clocks, particles and trail points values other than
        // their starting ones, so a field lost in the image can show up.
        for (int32_t step = 0; step < 45; ++step) {
            trail->AddPoint(50.0f + 4.0f * static_cast<float>(step), 80.0f);
            effects.Update();
            Attachment::UpdateAndMove(ownerAttachment, 400.0f, 300.0f);
        }
    }

    /// Runs the effects as a level would, from the effect generator's start.
    void Run(EffectSystem& effects, int32_t steps) {
        // Reseeding gives each system the same random sequence. Without it the second system run
        // would continue where the first stopped, and its particles would differ even after a
        // perfect load.
        effects.MakeCurrent();
        ReseedEffectRandom();
        for (int32_t step = 0; step < steps; ++step) {
            effects.Update();
            Attachment::UpdateAndMove(ownerAttachment, 400.0f, 300.0f);
        }
    }

    // The id an owner would keep. It is valid in both the saved and the loaded system because
    // loading restores ids unchanged.
    uint32_t ownerAttachment = 0;
};

TEST_F(SavedEffects, LiveEffectsSavedLoadedAndSavedAgainGiveTheSameBytesAndIdsAndPlayOnAlike) {
    EffectSystem saved;
    Populate(saved);
    // Guards against an empty comparison: with no particles alive, the equality checks below would
    // prove little.
    ASSERT_GT(saved.mParticleHolder.mParticles.LiveCount(), 20u);
    const std::vector<uint8_t> bytes = Image(saved);

    EffectSystem loaded;
    ASSERT_TRUE(Read(loaded, bytes));
    EXPECT_EQ(Image(loaded), bytes);
    EXPECT_EQ(Playing(loaded), Playing(saved));
    // The ids that owners keep resolve to the same effects.
    loaded.MakeCurrent();
    const Attachment* attachment = loaded.mAttachments.TryGet(ownerAttachment);
    ASSERT_NE(attachment, nullptr);
    ASSERT_EQ(attachment->mNumEffects, 1);
    const Reanimation* carried = loaded.mReanimationHolder.mReanimations.TryGet(attachment->mEffects[0].effectId);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetTrackCount(), 3);
    EXPECT_EQ(carried->GetDefinition()->frameCount, 12);

    // The systems run one after the other, not interleaved, since each run makes its own system
    // current and restarts the generator.
    Run(saved, 300);
    Run(loaded, 300);
    EXPECT_EQ(Playing(loaded), Playing(saved));
    EXPECT_GT(loaded.mParticleHolder.mParticles.LiveCount(), 20u);
}

TEST_F(SavedEffects, AReanimationWhoseDefinitionDidNotLoadComesBackWithoutOne) {
    // Content without a zombie's frames still makes its reanimation, which plays as nothing; its owner may set a
    // pose all the same.
    constexpr auto kMissing = ReanimationType::ZOMBIE_POLEVAULTER;
    EffectSystem saved;
    Populate(saved);
    Reanimation* bare = saved.mReanimationHolder.AllocReanimation(20.0f, 30.0f, 1, kMissing);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetDefinition(), nullptr);
    // A value set by hand, so the test can tell a pose that was loaded from one left at its
    // default.
    bare->mFrameBasePose = 6;
    const std::vector<uint8_t> bytes = Image(saved);

    EffectSystem loaded;
    ASSERT_TRUE(Read(loaded, bytes));
    EXPECT_EQ(Image(loaded), bytes);
    // The id is taken from the saved system's object and looked up in the loaded one, which works
    // only if slots and ids are restored exactly.
    const Reanimation* read = loaded.mReanimationHolder.mReanimations.TryGet(EffectIdOf(bare));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mReanimationType, kMissing);
    EXPECT_EQ(read->GetDefinition(), nullptr);
    EXPECT_EQ(read->GetTrackCount(), 0);
    EXPECT_EQ(read->mFrameBasePose, 6);

    // Without a definition the type must still name a row.
    bare->mReanimationType = static_cast<ReanimationType>(kReanimationTypeCount);
    // Rows run from 0 to kReanimationTypeCount - 1, so the count itself is the first value to
    // refuse.
    EffectSystem refused;
    EXPECT_FALSE(Read(refused, Image(saved)));
}

TEST_F(SavedEffects, EveryCutOfTheImageFailsAndALoadWithoutAnEffectSystemReadsAll) {
    EffectSystem saved;
    Populate(saved);
    const std::vector<uint8_t> bytes = Image(saved);
    EffectSystem loaded;
    // Takes every seventh length, starting with an empty image. As 7 is odd, the cuts 0, 7, 14, 21
    // fall at each position within a four-byte value, not only between values.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        SavedGameSync sync(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        // The same system takes all the failed reads in turn, so each read must cope with whatever
        // the one before left behind.
        SyncEffectParts(sync, &loaded, CurrentDataVersion());
        ASSERT_TRUE(sync.HasFailed()) << length;
    }
    // A reader without an effect system reads every part into a scratch one and leaves the current one as it was.
    saved.MakeCurrent();
    SavedGameSync sync(bytes);
    SyncEffectParts(sync, nullptr, CurrentDataVersion());
    EXPECT_FALSE(sync.HasFailed());
    EXPECT_EQ(sync.BytesLeft(), 0u);
    EXPECT_EQ(EffectSystem::Current(), &saved);
}

TEST_F(SavedEffects, DamagedLinksPlacesAndCountsAreRefused) {
    struct Damage {
        const char* name;
        // Runs on the live system before it is saved. The image is therefore complete and well
        // laid out, and only the meaning of one value is wrong, which a check on length alone
        // would miss.
        std::function<void(EffectSystem&)> apply;
    };
    auto firstEmitter = [](EffectSystem& e) -> ParticleEmitter& { return *e.mParticleHolder.mEmitters.Live().begin(); };
    auto firstSystem = [](EffectSystem& e) -> ParticleSystem& {
        return *e.mParticleHolder.mParticleSystems.Live().begin();
    };
    auto firstReanim = [](EffectSystem& e) -> Reanimation& {
        return *e.mReanimationHolder.mReanimations.Live().begin();
    };
    // Numeric cases sit just past a limit where there is one: emitter index 2 of two, cel 4 of
    // four, 13 frames of 12, and point or effect counts one above the maximum. A refusal there
    // shows that the limit is not off by one.
    const std::vector<Damage> damages = {
        {"an emitter index past the definition", [&](EffectSystem& e) { firstEmitter(e).emitterIndex = 2; }},
        {"an emitter claimed by two systems",
         [&](EffectSystem& e) {
             ParticleSystem& first = firstSystem(e);
             for (ParticleSystem& other : e.mParticleHolder.mParticleSystems.Live()) {
                 // The emitter stays in its first system's list as well, so two lists now name it.
                 if (&other != &first) other.mEmitterIds.push_back(first.mEmitterIds.front());
             }
         }},
        {"an emitter of no system", [&](EffectSystem& e) { firstSystem(e).mEmitterIds.pop_back(); }},
        {"a particle id of no particle", [&](EffectSystem& e) { firstEmitter(e).particleIds.push_back(0x00FF0077); }},
        {"a particle cel past its sheet",
         [&](EffectSystem& e) { e.mParticleHolder.mParticles.TryGet(firstEmitter(e).particleIds.front())->cel = 4; }},
        {"a particle at a place play cannot reach",
         [&](EffectSystem& e) {
             // Not-a-number compares false with everything, so a test such as "x < low or x >
             // high" would let it pass; the reader has to reject it all the same.
             e.mParticleHolder.mParticles.TryGet(firstEmitter(e).particleIds.front())->x =
                 std::numeric_limits<float>::quiet_NaN();
         }},
        {"a system of another definition than its type",
         [&](EffectSystem& e) { firstSystem(e).mEffectType = static_cast<ParticleType>(500); }},
        {"reanimation frames past the definition", [&](EffectSystem& e) { firstReanim(e).mFrameCount = 13; }},
        {"a reanimation loop of no kind",
         [&](EffectSystem& e) { firstReanim(e).mLoopType = static_cast<ReanimLoopType>(9); }},
        {"a reanimation of no definition's type",
         [&](EffectSystem& e) { firstReanim(e).mReanimationType = static_cast<ReanimationType>(120); }},
        {"a reanimation carried on its own track",
         [&](EffectSystem& e) {
             // Hanging the walker on its own track makes a loop, and code that follows attachments
             // from effect to effect would never reach an end.
             Reanimation& walker = firstReanim(e);
             AttachEffect* entry = Attachment::AttachEffectTo(
                 walker.mTrackInstances[0].attachmentId, EffectIdOf(&walker), EffectKind::Reanimation, KavoMatrix3{});
             ASSERT_NE(entry, nullptr);
         }},
        {"a trail with more points than it holds",
         [](EffectSystem& e) { e.mTrailHolder.mTrails.Live().begin()->mNumPoints = Trail::kMaxPoints + 1; }},
        {"an attachment with more effects than it holds",
         [](EffectSystem& e) { e.mAttachments.Live().begin()->mNumEffects = Attachment::kMaxEffects + 1; }},
        {"an attached effect of no kind",
         [](EffectSystem& e) { e.mAttachments.Live().begin()->mEffects[3].effectKind = static_cast<EffectKind>(7); }},
    };
    for (const Damage& damage : damages) {
        EffectSystem saved;
        // The id left from the previous round belongs to a system that is already destroyed, so it
        // is cleared before Populate attaches again.
        ownerAttachment = 0;
        Populate(saved);
        damage.apply(saved);
        const std::vector<uint8_t> bytes = Image(saved);
        EffectSystem loaded;
        EXPECT_FALSE(Read(loaded, bytes)) << damage.name;
    }
}

TEST_F(SavedEffects, APoolUsingMoreSlotsThanAPoolMayHoldFailsBeforeAllocating) {
    EffectSystem saved;
    Populate(saved);
    std::vector<uint8_t> bytes = Image(saved);
    // The particle systems' pool comes first: its free-list head, then its used count.
    bytes[4] = 0x01;
    // Bytes 4 to 7 form one little-endian number: 01 00 01 00 is 1 + 65536.
    bytes[5] = 0x00;
    bytes[6] = 0x01;  // 65537
    bytes[7] = 0x00;
    EffectSystem loaded;
    EXPECT_FALSE(Read(loaded, bytes));
    // The count must be refused before the pool takes it over; a used count above 0 here would
    // mean that the pool had already grown.
    EXPECT_EQ(loaded.mParticleHolder.mParticleSystems.UsedCount(), 0u);
}

TEST_F(SavedEffects, TrackImagesSavedByAnotherBuildLoadAsNone) {
    EffectSystem saved;
    Populate(saved);
    Reanimation& walker = *saved.mReanimationHolder.mReanimations.Live().begin();
    // An image id has meaning only within the build that assigned it, so the test plants 5 and
    // expects -1, meaning no override, after a load under a different data version.
    walker.mTrackInstances[1].imageOverrideId = 5;
    // Written and read with the same version constant, so both sides agree on the layout and only
    // the handling of image ids is tested.
    const std::vector<uint8_t> bytes = Image(saved, kDataVersionTutorials);
    EffectSystem loaded;
    ASSERT_TRUE(Read(loaded, bytes, kDataVersionTutorials));
    const Reanimation& read = *loaded.mReanimationHolder.mReanimations.Live().begin();
    EXPECT_EQ(read.mTrackInstances[1].imageOverrideId, -1);
    EXPECT_EQ(read.mTrackInstances[1].imageOverride, nullptr);
    // Shows that the reanimation's other state is still loaded when its image override is dropped.
    EXPECT_FLOAT_EQ(read.mAnimTime, walker.mAnimTime);
}

}  // namespace
