#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "tests/game/engine/effects/EffectFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace fenk_test {

/// A lawn whose zombies get real bodies from definitions built in memory.
class KindsFixture : public ObjectsFixture {
public:
    static constexpr int32_t kLabelFrames = 10;

    KindsFixture() {
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        carry.addParticleSystem = [this](float, float, int32_t, ParticleType type) -> ParticleSystem* {
            particles.push_back(type);
            return nullptr;
        };
    }
    bool Emitted(ParticleType type) const {
        for (const ParticleType made : particles) {
            if (made == type) return true;
        }
        return false;
    }

    /// A body of the given labels, ten frames each and one after another, and tracks shown throughout.
    static ReanimDefinition Body(std::initializer_list<const char*> labels,
                                 std::initializer_list<const char*> tracks = {}) {
        ReanimDefinition body;
        body.fps = 12.0f;
        body.frameCount = static_cast<int32_t>(labels.size()) * kLabelFrames;
        int32_t first = 0;
        for (const char* label : labels) {
            body.tracks.push_back(effects_test::Label(label, body.frameCount, first, kLabelFrames));
            first += kLabelFrames;
        }
        for (const char* track : tracks) body.tracks.push_back(effects_test::Moving(track, body.frameCount, 0.0f));
        return body;
    }

    /// Plays one update and one frame step, as the board's tick and frame pass do.
    static void Step(Zombie& zombie) {
        zombie.Update();
        zombie.UpdateReanim(1);
    }
    /// Steps until the phase differs from `phase`, at most `limit` updates; the count of updates.
    static int32_t StepWhile(Zombie& zombie, ZombiePhase phase, int32_t limit = 2000) {
        int32_t count = 0;
        while (zombie.phase == phase && count < limit && !zombie.mDead) {
            Step(zombie);
            ++count;
        }
        return count;
    }
    static bool Hidden(Zombie& zombie, const char* track) {
        Reanimation* body = zombie.BodyReanim();
        return body != nullptr && body->HasTrack(track) && body->GetTrackInstance(track)->renderGroup == -1;
    }
    Zombie& At(Board& on, ZombieType type, int32_t row, float x) {
        Zombie& zombie = ZombieIn(on, type, row);
        zombie.posX = x;
        zombie.x = static_cast<int32_t>(x);
        return zombie;
    }

    EffectSystem effects;
    std::vector<ParticleType> particles;
};

}  // namespace fenk_test
