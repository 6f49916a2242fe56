#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/EffectTypes.h"
#include "game/engine/ReanimTrackId.h"

// The loaded forms of the three kinds of effect definition: a reanimation's sampled tracks, a particle effect's
// emitters and a trail. Lengths are in screen units once loaded (the loader multiplies the compiled 1024-art pixels
// by the art scale); images and fonts are catalogue ids, whose handles are read when drawing.

/// "Not given" for every value of a transform built in memory; the compiled reader fills each frame.
constexpr float kReanimUnset = -10000.0f;
/// An image, font or text index of a frame that shows none.
constexpr uint16_t kReanimNoIndex = 0xFFFF;

/// One frame of one track: where its image sits, how it is skewed and scaled, whether it shows.
struct ReanimTransform {
    float x = kReanimUnset;
    float y = kReanimUnset;
    float kx = kReanimUnset;  // skew of the x axis, degrees clockwise on screen
    float ky = kReanimUnset;  // skew of the y axis, degrees clockwise on screen
    float sx = kReanimUnset;
    float sy = kReanimUnset;
    float alpha = kReanimUnset;       // 0-1
    int16_t frame = -1;               // -1 hidden, 0 shown
    uint16_t image = kReanimNoIndex;  // index into the definition's images
    uint16_t font = kReanimNoIndex;
    uint16_t text = kReanimNoIndex;

    /// m00 = sx cos kx, m10 = sx sin kx, m01 = -sy sin ky, m11 = sy cos ky, m02 = x, m12 = y.
    void ToMatrix(class KavoMatrix3& matrix) const;
};

struct ReanimTrackDefinition {
    std::string name;  // as compiled
    ReanimTrackId id;
    std::vector<ReanimTransform> frames;  // the definition's frame count
};

struct ReanimDefinition {
    float fps = 12.0f;
    int32_t frameCount = 0;
    std::vector<ReanimTrackDefinition> tracks;
    std::vector<std::string> imageNames;  // catalogue ids by name
    std::vector<std::string> fontNames;
    std::vector<std::string> texts;  // UTF-8
    // Filled when the definition is loaded into the game (one per name), -1 where unresolved.
    std::vector<int32_t> imageIds;
    std::vector<int32_t> fontIds;
    std::vector<std::wstring> wideTexts;

    /// Frees the loaded definition of a type; it waits until no reanimation of the type lives.
    static void Free(ReanimationType type);
};

/// One node of a particle or trail track: at `time` (0-1 of its clock) the value lies between low and high, at a
/// fraction drawn per emitter, launch or particle; it runs to the next node along this node's curve.
struct ParticleTrackNode {
    float time = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    uint8_t curve = 1;
};

struct ParticleTrack {
    std::vector<ParticleTrackNode> nodes;  // ascending times; none: the track's default
};

/// The 35 tracks of an emitter, in compiled order.
enum class ParticleTrackKind : int32_t {
    SystemDuration = 0,
    CrossFadeDuration = 1,
    SpawnRate = 2,
    SpawnMinActive = 3,
    SpawnMaxActive = 4,
    SpawnMaxLaunched = 5,
    EmitterRadius = 6,
    EmitterOffsetX = 7,
    EmitterOffsetY = 8,
    EmitterBoxX = 9,
    EmitterBoxY = 10,
    LaunchSpeed = 11,
    LaunchAngle = 12,
    SystemRed = 13,
    SystemGreen = 14,
    SystemBlue = 15,
    SystemAlpha = 16,
    SystemBrightness = 17,
    ParticleDuration = 18,
    ParticleRed = 19,
    ParticleGreen = 20,
    ParticleBlue = 21,
    ParticleAlpha = 22,
    ParticleBrightness = 23,
    SpinAngle = 24,
    SpinSpeed = 25,
    Scale = 26,
    Stretch = 27,
    CollisionReflect = 28,
    CollisionSpin = 29,
    ClipTop = 30,
    ClipBottom = 31,
    ClipLeft = 32,
    ClipRight = 33,
    AnimationRate = 34,
};
constexpr int32_t kParticleTrackCount = 35;
/// The first track that runs on the particle's own clock.
constexpr int32_t kFirstParticleTrack = static_cast<int32_t>(ParticleTrackKind::ParticleDuration);

/// The names of the tracks as the descriptions write them, in compiled order.
extern const std::array<const char*, kParticleTrackCount> kParticleTrackNames;
/// A track's value without nodes.
float ParticleTrackDefault(ParticleTrackKind kind);

enum class ParticleFieldType : uint8_t {
    Friction = 0,
    Acceleration = 1,
    Attractor = 2,
    MaxVelocity = 3,
    Velocity = 4,
    Position = 5,
    SystemPosition = 6,
    GroundConstraint = 7,
    Shake = 8,
};
constexpr int32_t kParticleFieldTypeCount = 9;
extern const std::array<const char*, kParticleFieldTypeCount> kParticleFieldNames;

struct ParticleField {
    ParticleFieldType type = ParticleFieldType::Friction;
    ParticleTrack x;
    ParticleTrack y;
};

enum class EmitterShape : uint8_t { Disc = 0, Box = 1, CircleEdge = 2, BoxEdge = 3 };
constexpr int32_t kEmitterShapeCount = 4;

/// Emitter flag bits.
enum class ParticleFlag : uint32_t {
    Additive = 0,
    ParticlesDontFollow = 1,
    SystemLoops = 2,
    ParticleLoops = 3,
    RandomLaunchSpin = 4,
    AlignLaunchSpin = 5,
    RandomStartTime = 6,
    DieIfOverloaded = 7,
    FullScreen = 8,
};
constexpr int32_t kParticleFlagCount = 9;
extern const std::array<const char*, kParticleFlagCount> kParticleFlagNames;

constexpr bool HasFlag(uint32_t flags, ParticleFlag flag) {
    return (flags >> static_cast<uint32_t>(flag) & 1u) != 0;
}

struct EmitterDefinition {
    std::string name;
    std::string imageName;  // catalogue id, or empty
    uint8_t cols = 1;
    uint8_t rows = 1;
    int16_t cel = 0;  // -1: a random cel per particle
    bool animated = false;
    EmitterShape shape = EmitterShape::Disc;
    uint32_t flags = 0;
    std::array<ParticleTrack, kParticleTrackCount> tracks;
    std::vector<ParticleField> fields;
    int32_t imageId = -1;  // resolved at load

    const ParticleTrack& Track(ParticleTrackKind kind) const { return tracks[static_cast<size_t>(kind)]; }
};

struct ParticleDefinition {
    std::vector<EmitterDefinition> emitters;
};

/// Trail flag bits.
enum class TrailFlag : uint32_t { Loops = 0 };

struct TrailDefinition {
    std::string imageName;
    uint8_t maxPoints = 2;
    float minPointDistance = 1.0f;
    uint32_t duration = 0;  // ticks; 0 lives until killed
    uint32_t flags = 0;
    ParticleTrack widthOverLength;  // 0 at the newest point
    ParticleTrack alphaOverLength;
    ParticleTrack widthOverTime;
    ParticleTrack alphaOverTime;
    int32_t imageId = -1;
};
