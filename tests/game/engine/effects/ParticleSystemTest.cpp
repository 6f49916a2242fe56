/*
 * Checks the life of particle systems: spawning, motion, pausing, cross-fading, overrides and the
 * release of what has ended. Every test allocates a system from one installed definition with two
 * emitters, and often marks one of them dead so that the other can be counted alone. Time advances
 * by calls to EffectSystem::Update, each a tick of 0.01 s, so the expected counts and positions
 * follow from the number of calls.
 */
#include <gtest/gtest.h>

#include "game/engine/EffectSystem.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using namespace effects_test;

constexpr auto kFountain = ParticleType::PEASPLAT;  // any row with a file: the fixture replaces its definition

void Set(EmitterDefinition& emitter, ParticleTrackKind kind, float value) {
    emitter.tracks[static_cast<size_t>(kind)] = Constant(value);
}

/// A system of 1,000 ticks making 100 particles a second that live 50 ticks and fall at 980 px/s², and a "FadeOut"
/// emitter to cross-fade to.
ParticleDefinition Fountain() {
    EmitterDefinition spray;
    spray.name = "Spray";
    Set(spray, ParticleTrackKind::SystemDuration, 1000.0f);
    // 100 a second at 0.01 s a tick is one new particle per tick, which makes the counts in the
    // tests easy to follow.
    Set(spray, ParticleTrackKind::SpawnRate, 100.0f);
    Set(spray, ParticleTrackKind::ParticleDuration, 50.0f);
    Set(spray, ParticleTrackKind::CrossFadeDuration, 10.0f);
    ParticleField fall;
    fall.type = ParticleFieldType::Acceleration;
    fall.y = Constant(980.0f);
    spray.fields.push_back(fall);
    EmitterDefinition fadeOut;
    fadeOut.name = "FadeOut";
    // No particle duration is set here, so these particles live for the default 100 ticks, on
    // which the last test depends.
    Set(fadeOut, ParticleTrackKind::SystemDuration, 200.0f);
    Set(fadeOut, ParticleTrackKind::SpawnRate, 10.0f);
    ParticleDefinition definition;
    definition.emitters = {spray, fadeOut};
    return definition;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallParticleDefinition(kFountain, Fountain(), error)) << error;
    }
    void TearDown() override { effects.FreeAll(); }

    ParticleEmitter* EmitterNamed(ParticleSystem* system, const char* name) { return system->FindEmitter(name); }

    EffectSystem effects;
};

TEST_F(ParticleSystemTest, AFountainKeepsFiftyLiveAndAParticleFallsAsTheStepsAddUp) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(100.0f, 100.0f, 0, kFountain);
    ASSERT_NE(system, nullptr);
    system->FindEmitter("FadeOut")->mDead = true;  // only the spray here
    effects.Update();
    ParticleEmitter* spray = EmitterNamed(system, "Spray");
    ASSERT_NE(spray, nullptr);
    ASSERT_EQ(spray->particleIds.size(), 1u);
    // Keeps the id and not a pointer: the particle's slot is given back when it dies, and TryGet
    // on the id then shows whether it is still there.
    const PoolId first = spray->particleIds.front();
    // The particle doesn't fall in the tick that spawns it, so these thirty updates are thirty
    // full steps. The result, about 45.57, leaves out the system's own 100, since a particle's y
    // is relative to its emitter.
    for (int32_t step = 0; step < 30; ++step) effects.Update();
    const Particle* particle = effects.mParticleHolder.mParticles.TryGet(first);
    ASSERT_NE(particle, nullptr);
    // v += a × 0.01 then y += v × 0.01, thirty times: 980 × 0.0001 × (1 + 2 + … + 30).
    EXPECT_NEAR(particle->y, 980.0f * 0.0001f * 465.0f, 1e-3f);
    // Brings the total to 1 + 30 + 69 = 100 updates. At one spawn per tick and a life of 50 ticks,
    // half of the particles have gone; the pool's count shows that they were released and not just
    // dropped from the emitter's list.
    for (int32_t step = 31; step < 100; ++step) effects.Update();
    EXPECT_EQ(spray->particleIds.size(), 50u);
    EXPECT_EQ(effects.mParticleHolder.mParticles.LiveCount(), 50u);
}

TEST_F(ParticleSystemTest, APausedSystemDoesNotAge) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(0, 0, 0, kFountain);
    effects.Update();
    const float age = EmitterNamed(system, "Spray")->age;
    system->mPaused = true;
    for (int32_t step = 0; step < 20; ++step) effects.Update();
    // Exact equality: a paused system adds nothing at all to the age. The one particle left from
    // the first update shows that spawning stops too.
    EXPECT_EQ(EmitterNamed(system, "Spray")->age, age);
    EXPECT_EQ(EmitterNamed(system, "Spray")->particleIds.size(), 1u);
}

TEST_F(ParticleSystemTest, ACrossFadeLeavesOnlyTheNewEmitterRunning) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(40.0f, 60.0f, 0, kFountain);
    // Killed in advance, so the FadeOut found at the end must be the one started by the
    // cross-fade.
    system->FindEmitter("FadeOut")->mDead = true;
    for (int32_t step = 0; step < 20; ++step) effects.Update();
    system->MoveEmitters(10.0f, 0.0f);
    system->CrossFade("fadeout");  // names match in any case
    const size_t before = EmitterNamed(system, "Spray")->particleIds.size();
    effects.Update();
    EXPECT_LE(EmitterNamed(system, "Spray")->particleIds.size(), before);  // no longer spawning
    // With the update above this makes 11, one more than the 10 ticks of the cross-fade, so Spray
    // has gone from the list.
    for (int32_t step = 0; step < 10; ++step) effects.Update();
    ASSERT_EQ(system->mEmitterIds.size(), 1u);
    ParticleEmitter* fadeOut = effects.mParticleHolder.mEmitters.TryGet(system->mEmitterIds.front());
    EXPECT_EQ(system->GetDefinition()->emitters[static_cast<size_t>(fadeOut->emitterIndex)].name, "FadeOut");
    // The new emitter starts where the system has moved to, 40 + 10 = 50, not where it was
    // allocated.
    EXPECT_FLOAT_EQ(fadeOut->x, 50.0f);
    EXPECT_FLOAT_EQ(fadeOut->y, 60.0f);
    EXPECT_FALSE(system->mDead);
}

TEST_F(ParticleSystemTest, ACrossFadeToNoEmitterKillsTheSystemAndEmptySystemsAreReaped) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(0, 0, 0, kFountain);
    system->CrossFade("Nowhere");
    EXPECT_TRUE(system->mDead);
    // CrossFade just marks the system dead. The next update gives the system and its emitters back
    // to their pools.
    effects.Update();
    EXPECT_EQ(effects.mParticleHolder.mParticleSystems.LiveCount(), 0u);
    EXPECT_EQ(effects.mParticleHolder.mEmitters.LiveCount(), 0u);
}

TEST_F(ParticleSystemTest, OverridesReachTheNamedEmitterOrAll) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(0, 0, 0, kFountain);
    system->OverrideScale("SPRAY", 3.0f);
    // A null name means all emitters, while a given name matches in any case and reaches that
    // emitter alone.
    system->OverrideColor(nullptr, Kavo::Color(1, 2, 3, 4));
    EXPECT_EQ(EmitterNamed(system, "Spray")->scaleOverride, 3.0f);
    EXPECT_EQ(EmitterNamed(system, "FadeOut")->scaleOverride, 1.0f);
    EXPECT_EQ(EmitterNamed(system, "FadeOut")->colorOverride, Kavo::Color(1, 2, 3, 4));
    system->OverrideScale("Missing", 9.0f);  // logged, nothing changed
    EXPECT_EQ(EmitterNamed(system, "FadeOut")->scaleOverride, 1.0f);
}

TEST_F(ParticleSystemTest, AnEmitterEndsOnceItsTimeIsUpAndItsParticlesAreGone) {
    ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(0, 0, 0, kFountain);
    system->FindEmitter("Spray")->mDead = true;
    // FadeOut: 200 ticks of spawning, particles of 100 ticks.
    for (int32_t step = 0; step < 299; ++step) effects.Update();
    EXPECT_FALSE(system->mDead);
    for (int32_t step = 0; step < 2; ++step) effects.Update();
    // Asks the pool and not the system pointer, because the system has been released by now and
    // must not be read.
    EXPECT_EQ(effects.mParticleHolder.mParticleSystems.LiveCount(), 0u);
}

}  // namespace
