/*
 * Holds the fixed tables and formulas behind the effect definitions: names looked up by the
 * numeric value of a track, field or flag, the value of a track without nodes, and the matrix of
 * one reanimation frame. It keeps no state between calls.
 */
#include "game/engine/EffectDefinitions.h"

#include <cmath>

#include "framework/foundation/Matrices.h"

namespace {
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
}

// Indexed by ParticleTrackKind, so the order must follow the enum: entry 18 is "ParticleDuration",
// as in ParticleDuration = 18. An entry left out at the end would still compile and leave a null
// pointer.
const std::array<const char*, kParticleTrackCount> kParticleTrackNames = {
    "SystemDuration",   "CrossFadeDuration", "SpawnRate",
    "SpawnMinActive",   "SpawnMaxActive",    "SpawnMaxLaunched",
    "EmitterRadius",    "EmitterOffsetX",    "EmitterOffsetY",
    "EmitterBoxX",      "EmitterBoxY",       "LaunchSpeed",
    "LaunchAngle",      "SystemRed",         "SystemGreen",
    "SystemBlue",       "SystemAlpha",       "SystemBrightness",
    "ParticleDuration", "ParticleRed",       "ParticleGreen",
    "ParticleBlue",     "ParticleAlpha",     "ParticleBrightness",
    "SpinAngle",        "SpinSpeed",         "Scale",
    "Stretch",          "CollisionReflect",  "CollisionSpin",
    "ClipTop",          "ClipBottom",        "ClipLeft",
    "ClipRight",        "AnimationRate",
};

const std::array<const char*, kParticleFieldTypeCount> kParticleFieldNames = {
    "Friction", "Acceleration",   "Attractor",        "MaxVelocity", "Velocity",
    "Position", "SystemPosition", "GroundConstraint", "Shake",
};

// The position is the bit number, not the mask: "RandomLaunchSpin" is entry 4, which HasFlag tests
// as 1 << 4 = 16.
const std::array<const char*, kParticleFlagCount> kParticleFlagNames = {
    "Additive",        "ParticlesDontFollow", "SystemLoops",     "ParticleLoops", "RandomLaunchSpin",
    "AlignLaunchSpin", "RandomStartTime",     "DieIfOverloaded", "FullScreen",
};

float ParticleTrackDefault(ParticleTrackKind kind) {
    switch (kind) {
        case ParticleTrackKind::SystemDuration:
        case ParticleTrackKind::CrossFadeDuration:
        case ParticleTrackKind::ParticleDuration:
            return 100.0f;
        case ParticleTrackKind::SpawnMinActive:
        case ParticleTrackKind::SpawnMaxActive:
        case ParticleTrackKind::SpawnMaxLaunched:
            // A negative number cannot be a real count, so a track without nodes stays distinct
            // from one that gives 0.
            return -1.0f;
        case ParticleTrackKind::SystemRed:
        case ParticleTrackKind::SystemGreen:
        case ParticleTrackKind::SystemBlue:
        case ParticleTrackKind::SystemAlpha:
        case ParticleTrackKind::SystemBrightness:
        case ParticleTrackKind::ParticleRed:
        case ParticleTrackKind::ParticleGreen:
        case ParticleTrackKind::ParticleBlue:
        case ParticleTrackKind::ParticleAlpha:
        case ParticleTrackKind::ParticleBrightness:
        case ParticleTrackKind::Scale:
        case ParticleTrackKind::Stretch:
            return 1.0f;
        default:
            // Takes in the tracks not named above, such as SpawnRate; a newly added kind lands
            // here without a compiler warning.
            return 0.0f;
    }
}

// The first column is where the x axis goes and the second where the y axis goes, so equal kx and
// ky give a plain rotation with scale. With sx = 2 and kx = 90, m00 is about 0 and m10 is 2. The
// six values must be filled in beforehand, since kReanimUnset would be used as the number -10000.
void ReanimTransform::ToMatrix(KavoMatrix3& matrix) const {
    const float skewX = kx * kDegreesToRadians;
    const float skewY = ky * kDegreesToRadians;
    matrix.m00 = sx * std::cos(skewX);
    matrix.m10 = sx * std::sin(skewX);
    matrix.m01 = -sy * std::sin(skewY);
    matrix.m11 = sy * std::cos(skewY);
    matrix.m02 = x;
    matrix.m12 = y;
    matrix.m20 = 0.0f;
    matrix.m21 = 0.0f;
    matrix.m22 = 1.0f;
}
