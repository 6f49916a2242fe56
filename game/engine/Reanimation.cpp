/*
 * Plays a reanimation: a clock running from 0 to 1 over a range of frames is turned into a pose
 * for each track, which is then drawn or used to place attached effects. The shared definition
 * holds the frames and is only read here; what belongs to one reanimation sits in mTrackInstances,
 * which runs parallel to the definition's tracks, so one index serves both. InitializeType or
 * BindDefinitionAfterLoad has to come first, then PlayAnim or SetFramesForAnim picks the range and
 * Update moves the clock. Reading a pose goes from GetFramePosition through FrameAt and
 * TrackTransformAt to GetCurrentTrackTransform, which adds blending and shake. A missing track or
 * label is logged once and answered with a harmless stand-by value or no change.
 */
#include "game/engine/Reanimation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "game/engine/Attachment.h"
#include "game/engine/ContentLog.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectRandom.h"
#include "game/engine/EffectResources.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

// The length of one Update step. Rates count frames per second, so rate times this is the frames
// passed in a step.
constexpr float kStepSeconds = 0.01f;
/// Room for a missing track's log keys and line built on the stack; longer ones are simply built on the heap.
constexpr size_t kMissingKeyChars = 160;
constexpr size_t kMissingLineChars = 256;
// Where a negative rate starts: just inside the label's end, so the first frame drawn is its last.
constexpr float kReverseStartTime = 0.9999999f;

// `t` is not clamped here; the callers keep it between 0 and 1.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Kavo::Color WithAlpha(Kavo::Color color, float alpha) {
    // The product is cut to a whole number, not rounded: 255 at alpha 0.5 gives 127.
    color.mAlpha = static_cast<int32_t>(static_cast<float>(color.mAlpha) * alpha);
    return color;
}

ReanimatorTrackInstance& ScratchInstance() {
    // Handed out for a missing track so that callers can write to it; it belongs to no reanimation and is never
    // drawn. One per thread, as each thread may ask.
    thread_local ReanimatorTrackInstance scratch;
    // Wiped on each request, so what was written for one missing track does not show up for the
    // next. A pointer handed out earlier on the same thread points at this same object.
    scratch = ReanimatorTrackInstance{};
    return scratch;
}

}  // namespace

KavoMatrix3 Reanimation::Identity() {
    KavoMatrix3 matrix;
    matrix.LoadIdentity();
    return matrix;
}

// Starts over with the given type at the given position. When the definition cannot be loaded the
// frame count stays 0, which makes Update return at once, and there are no track instances to
// walk.
void Reanimation::InitializeType(float x, float y, ReanimationType type) {
    mReanimationType = type;
    mDefinition = ReanimDefinitionRef(type);
    // Reset before the position is written, so a scale set for an earlier use does not carry over.
    mOverlayMatrix = Identity();
    mOverlayMatrix.m02 = x;
    mOverlayMatrix.m12 = y;
    mAnimTime = 0.0f;
    mLastAnimTime = 0.0f;
    mLoopCount = 0;
    mTrackInstances.clear();
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr) {
        mFrameStart = 0;
        mFrameCount = 0;
        return;
    }
    mAnimRate = definition->fps;
    mFrameStart = 0;
    // Until a label is chosen the whole definition plays, from its first frame at its own fps.
    mFrameCount = definition->frameCount;
    mTrackInstances.assign(definition->tracks.size(), ReanimatorTrackInstance{});
}

// Unlike InitializeType, this keeps the clock, rate, frame range and overlay matrix as they stand.
// The track instances are made anew in their default state, so per-track values have to be put
// back after this call, not before it.
bool Reanimation::BindDefinitionAfterLoad(ReanimationType type) {
    mReanimationType = type;
    mDefinition = type == ReanimationType::NONE ? ReanimDefinitionRef() : ReanimDefinitionRef(type);
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr) {
        mTrackInstances.clear();
        return false;
    }
    mTrackInstances.assign(definition->tracks.size(), ReanimatorTrackInstance{});
    return true;
}

// Lets go of the definition but keeps mReanimationType, so the type is still known while nothing
// is bound.
void Reanimation::ClearDefinitionAfterLoad() {
    mDefinition = ReanimDefinitionRef();
    mTrackInstances.clear();
}

void Reanimation::LogMissing(const char* what, const char* name) const {
    // A gap met every frame is logged once; its keys and line are built on the stack, so that neither asking
    // again nor the first report takes from the heap.
    const int32_t type = static_cast<int32_t>(mReanimationType);
    if (name == nullptr) name = "";
    std::array<char, kMissingKeyChars> topicKey{};
    std::array<char, kMissingKeyChars> nameKey{};
    const int topicLength = std::snprintf(topicKey.data(), topicKey.size(), "reanimation %s", what);
    // The type is part of the key, so the same name missing from two types is reported for each;
    // `what` is in the topic, which keeps a missing track apart from a missing label of that name.
    const int nameLength = std::snprintf(nameKey.data(), nameKey.size(), "%d/%s", type, name);
    // snprintf answers the length the full text needs, or a negative number on failure. A length
    // equal to the room therefore means the text was cut, as the closing zero takes one place: 159
    // characters fit in 160.
    const auto fits = [](int length, size_t room) { return length >= 0 && static_cast<size_t>(length) < room; };
    if (fits(topicLength, topicKey.size()) && fits(nameLength, nameKey.size())) {
        const std::string_view topic(topicKey.data(), static_cast<size_t>(topicLength));
        const std::string_view key(nameKey.data(), static_cast<size_t>(nameLength));
        // Asked before the line is formatted, so a gap met again costs only the two keys.
        if (IsContentErrorLogged(topic, key)) return;
        std::array<char, kMissingLineChars> line{};
        const int lineLength =
            std::snprintf(line.data(), line.size(), "reanimation %d: no %s \"%s\"", type, what, name);
        if (fits(lineLength, line.size())) {
            LogContentErrorOnce(topic, key, std::string_view(line.data(), static_cast<size_t>(lineLength)));
            return;
        }
    }
    // The keys have the same text as those built on the stack, so a gap whose keys fit but whose
    // line did not is caught by the check above the next time.
    const std::string typeText = std::to_string(type);
    LogContentErrorOnce(std::string("reanimation ") + what, typeText + "/" + name,
                        "reanimation " + typeText + ": no " + what + " \"" + name + "\"");
}

// A walk over the tracks in order, comparing interned ids; with two tracks of one name the first
// wins. An index of 0 or more also proves that a definition is loaded, which callers rely on when
// they use mDefinition.Get() unchecked.
int32_t Reanimation::TrackIndexOrMissing(ReanimTrackId track) const {
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr || track.IsNone()) return -1;
    for (size_t i = 0; i < definition->tracks.size(); ++i) {
        if (definition->tracks[i].id == track) return static_cast<int32_t>(i);
    }
    return -1;
}

bool Reanimation::HasTrack(ReanimTrackId track) const {
    return TrackIndexOrMissing(track) >= 0;
}

// A missing track gives 0, which the result alone cannot tell from the first track; HasTrack
// answers that question.
int32_t Reanimation::FindTrackIndex(ReanimTrackId track) const {
    const int32_t index = TrackIndexOrMissing(track);
    if (index >= 0) return index;
    LogMissing("track", track.Name());
    return 0;
}

// The pointer leads into mTrackInstances, so it must not be kept across a call that rebuilds that
// array, such as InitializeType or BindDefinitionAfterLoad.
ReanimatorTrackInstance* Reanimation::GetTrackInstance(ReanimTrackId track) {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0 || static_cast<size_t>(index) >= mTrackInstances.size()) {
        LogMissing("track", track.Name());
        return &ScratchInstance();
    }
    return &mTrackInstances[static_cast<size_t>(index)];
}

// A label is a track whose shown frames mark the span to play. Frames of -1, -1, 0, 0, 0, -1 give
// start 2 and count 3; a second run of shown frames further on is ignored.
Reanimation::LabelRange Reanimation::FindLabel(ReanimTrackId label) const {
    LabelRange range;
    const int32_t index = TrackIndexOrMissing(label);
    if (index < 0) return range;
    const std::vector<ReanimTransform>& frames = mDefinition.Get()->tracks[static_cast<size_t>(index)].frames;
    // The first run of shown frames.
    size_t first = 0;
    while (first < frames.size() && frames[first].frame < 0) ++first;
    // A track without a shown frame counts as no label, so a found range has at least one frame.
    if (first == frames.size()) return range;
    size_t end = first;
    while (end < frames.size() && frames[end].frame >= 0) ++end;
    range.start = static_cast<int32_t>(first);
    range.count = static_cast<int32_t>(end - first);
    range.found = true;
    return range;
}

// Jumps to the label at once: the rate and loop type stay, the clock restarts, and blends under
// way are dropped. PlayAnim is the one that can blend and change the rate.
void Reanimation::SetFramesForAnim(ReanimTrackId label) {
    const LabelRange range = FindLabel(label);
    if (!range.found) {
        LogMissing("label", label.Name());
        return;
    }
    mFrameStart = range.start;
    mFrameCount = range.count;
    // The sign of the rate decides at which end of the range the clock starts.
    mAnimTime = mAnimRate < 0.0f ? kReverseStartTime : 0.0f;
    mLastAnimTime = mAnimTime;
    mLoopCount = 0;
    for (ReanimatorTrackInstance& instance : mTrackInstances) {
        instance.blendCounter = 0.0f;
        instance.blendTime = 0.0f;
    }
}

void Reanimation::PlayAnim(ReanimTrackId label, ReanimLoopType loopType, int32_t blendFrames, float rate) {
    // Tested before anything changes, so an unknown label leaves the current animation running as
    // it was.
    if (!FindLabel(label).found) {
        LogMissing("label", label.Name());
        return;
    }
    // Has to come before the range and clock change, because it captures the pose of the animation
    // being left.
    if (blendFrames > 0) StartBlend(blendFrames);
    // A rate of 0 means keep the present one. It is set before the start time is chosen below,
    // which depends on its sign.
    if (rate != 0.0f) mAnimRate = rate;
    mLoopType = loopType;
    const LabelRange range = FindLabel(label);
    mFrameStart = range.start;
    mFrameCount = range.count;
    mAnimTime = mAnimRate < 0.0f ? kReverseStartTime : 0.0f;
    // With both times equal, ShouldTriggerTimedEvent sees an empty span and fires nothing until
    // the next step.
    mLastAnimTime = mAnimTime;
    mLoopCount = 0;
}

void Reanimation::SetBasePoseFromAnim(ReanimTrackId label) {
    const LabelRange range = FindLabel(label);
    if (!range.found) {
        LogMissing("label", label.Name());
        return;
    }
    // Only the label's first shown frame is used; GetTrackMatrix measures tracks against it.
    mFrameBasePose = range.start;
}

// Freezes each track's present pose and fades it out over `blendFrames` frames of animation, not
// steps: at a rate of 10 a step takes off 0.1, so a blend of 20 lasts about 200 steps.
void Reanimation::StartBlend(int32_t blendFrames) {
    for (size_t i = 0; i < mTrackInstances.size(); ++i) {
        ReanimatorTrackInstance& instance = mTrackInstances[i];
        ReanimTransform held;
        // Read with any running blend and shake included, so a blend begun in the middle of
        // another goes on from the pose on display without a jump.
        GetCurrentTrackTransform(static_cast<int32_t>(i), held);
        instance.blendFrom = held;
        instance.blendCounter = static_cast<float>(blendFrames);
        instance.blendTime = static_cast<float>(blendFrames);
    }
}

bool Reanimation::HasFullLastFrame() const {
    return mLoopType == ReanimLoopType::LoopFullLastFrame || mLoopType == ReanimLoopType::PlayOnceFullLastFrame ||
           mLoopType == ReanimLoopType::PlayOnceFullLastFrameAndHold;
}

void Reanimation::Update(int32_t steps) {
    // The count divides the clock's step below, so a range without frames must stop here.
    if (mFrameCount <= 0 || mDead) return;
    // Loop types that neither loop nor die stay on their final pose once they end.
    const bool loops = mLoopType == ReanimLoopType::Loop || mLoopType == ReanimLoopType::LoopFullLastFrame;
    const bool dies = mLoopType == ReanimLoopType::PlayOnce || mLoopType == ReanimLoopType::PlayOnceFullLastFrame;
    for (int32_t step = 0; step < steps && !mDead; ++step) {
        // Kept for ShouldTriggerTimedEvent, which looks at the span between this and the new time.
        mLastAnimTime = mAnimTime;
        // At a rate of 12 over 24 frames a step adds 0.01 × 12 / 24 = 0.005, so the range takes
        // 200 steps, or two seconds.
        mAnimTime += kStepSeconds * mAnimRate / static_cast<float>(mFrameCount);
        const float blendStep = kStepSeconds * mAnimRate;
        for (ReanimatorTrackInstance& instance : mTrackInstances) {
            if (instance.blendCounter > 0.0f) instance.blendCounter = std::max(0.0f, instance.blendCounter - blendStep);
            // A new offset each step, from the effect engine's random numbers rather than the
            // generator the game's rules draw from.
            if (instance.shakeAmount > 0.0f) {
                instance.shakeX = EffectRandomRange(-instance.shakeAmount, instance.shakeAmount);
                instance.shakeY = EffectRandomRange(-instance.shakeAmount, instance.shakeAmount);
            }
        }
        if (loops) {
            // Back into [0, 1) at once, a loop counted for each whole step, as stepping by one would; a time read back
            // far outside, or a count kept looping long, neither spins nor wraps the count, which stops at its largest.
            if (mAnimTime >= 1.0f || mAnimTime < 0.0f) {
                // A time of 2.25 has a floor of 2, leaving 0.25 and two loops counted. Running
                // backwards, -0.25 has a floor of -1, leaving 0.75 and one loop.
                const float wraps = std::floor(mAnimTime);
                mAnimTime -= wraps;
                // Summed as a double, which holds every int32_t exactly, so the limit is tested
                // before the cast and the cast stays in range.
                const double count = static_cast<double>(mLoopCount) + std::fabs(static_cast<double>(wraps));
                mLoopCount = count < static_cast<double>(std::numeric_limits<int32_t>::max())
                                 ? static_cast<int32_t>(count)
                                 : std::numeric_limits<int32_t>::max();
            }
            continue;
        }
        // At a rate of 0 neither end is ever reached, so a paused animation does not finish.
        const bool ended = mAnimRate > 0.0f ? mAnimTime >= 1.0f : mAnimRate < 0.0f && mAnimTime <= 0.0f;
        if (!ended) continue;
        mAnimTime = mAnimRate > 0.0f ? 1.0f : 0.0f;
        // Set rather than added to, because an animation that holds its last pose comes through
        // here on every later step.
        mLoopCount = 1;
        if (dies) Die();
    }
    // Done once per call, after the last step, so attachments are placed by the final pose.
    UpdateTrackAttachments();
}

// Compares frame ranges only: two labels over the same span cannot be told apart, and an animation
// that has ended and holds its pose still counts.
bool Reanimation::IsAnimPlaying(ReanimTrackId label) const {
    const LabelRange range = FindLabel(label);
    return range.found && range.start == mFrameStart && range.count == mFrameCount;
}

// True when the clock passed `fraction` in the last step. mEventCounter limits how often: 0 means
// no more, and a positive count drops with each firing, so asking changes state.
bool Reanimation::ShouldTriggerTimedEvent(float fraction) {
    if (mFrameCount <= 0 || mAnimRate <= 0.0f || mEventCounter == 0) return false;
    bool fires;
    if (mAnimTime >= mLastAnimTime) {
        // Open at the old time and closed at the new one, so an event on the border of two steps
        // fires once: going from 0.25 to 0.5 fires 0.5, and the next step from 0.5 does not.
        fires = fraction > mLastAnimTime && fraction <= mAnimTime;
    } else {
        // It wrapped since the last step.
        fires = fraction > mLastAnimTime || fraction <= mAnimTime;
    }
    // A negative count is left alone and so sets no limit.
    if (fires && mEventCounter > 0) --mEventCounter;
    return fires;
}

// Attached effects die along with the reanimation. The definition and the track instances stay in
// place.
void Reanimation::Die() {
    mDead = true;
    for (ReanimatorTrackInstance& instance : mTrackInstances) Attachment::DieById(instance.attachmentId);
}

// Maps the clock to a frame position. For 10 frames from 20, time 0.5 gives 24.5 in the plain
// types, which reach frame 29 only at time 1. The full-last-frame types give 25 and reach 29 at
// 0.9, where the cap holds it for the remaining tenth.
float Reanimation::GetFramePosition() const {
    if (mFrameCount <= 0) return static_cast<float>(mFrameStart);
    const int32_t last = mFrameStart + mFrameCount - 1;
    if (HasFullLastFrame()) {
        return std::min(static_cast<float>(mFrameStart) + mAnimTime * static_cast<float>(mFrameCount),
                        static_cast<float>(last));
    }
    return static_cast<float>(mFrameStart) + mAnimTime * static_cast<float>(mFrameCount - 1);
}

// Splits a position into the two frames around it: 24.25 becomes 24, 25 and 0.25. Both stay inside
// the playing range, so the last frame does not mix with the frames of whatever label follows it.
void Reanimation::FrameAt(float position, int32_t& before, int32_t& after, float& fraction) const {
    // With a count of 0 the last frame would lie before the first, and std::clamp needs its bounds
    // in order.
    const int32_t last = std::max(mFrameStart, mFrameStart + mFrameCount - 1);
    before = std::clamp(static_cast<int32_t>(std::floor(position)), mFrameStart, last);
    after = std::min(before + 1, last);
    fraction = std::clamp(position - static_cast<float>(before), 0.0f, 1.0f);
    if (after == before) fraction = 0.0f;
}

// The pose from the definition's frames alone, without blend or shake. A bad index, an empty track
// or no definition leaves `out` at its defaults.
void Reanimation::TrackTransformAt(int32_t trackIndex, ReanimTransform& out) const {
    const ReanimDefinition* definition = mDefinition.Get();
    out = ReanimTransform{};
    if (definition == nullptr || trackIndex < 0 || static_cast<size_t>(trackIndex) >= definition->tracks.size()) return;
    const std::vector<ReanimTransform>& frames = definition->tracks[static_cast<size_t>(trackIndex)].frames;
    if (frames.empty()) return;
    int32_t before;
    int32_t after;
    float t;
    FrameAt(GetFramePosition(), before, after, t);
    // The playing range belongs to the reanimation, so a track with fewer frames is held at its
    // own last one.
    before = std::min(before, static_cast<int32_t>(frames.size()) - 1);
    after = std::min(after, static_cast<int32_t>(frames.size()) - 1);
    const ReanimTransform& a = frames[static_cast<size_t>(before)];
    const ReanimTransform& b = frames[static_cast<size_t>(after)];
    out.x = Lerp(a.x, b.x, t);
    out.y = Lerp(a.y, b.y, t);
    out.kx = Lerp(a.kx, b.kx, t);
    out.ky = Lerp(a.ky, b.ky, t);
    out.sx = Lerp(a.sx, b.sx, t);
    out.sy = Lerp(a.sy, b.sy, t);
    out.alpha = Lerp(a.alpha, b.alpha, t);
    // These are indices and a shown mark, which cannot be mixed; they switch when the position
    // reaches the next frame.
    out.frame = a.frame;
    out.image = a.image;
    out.font = a.font;
    out.text = a.text;
    const bool hideSpan = static_cast<size_t>(trackIndex) < mTrackInstances.size()
                              ? mTrackInstances[static_cast<size_t>(trackIndex)].hideWhenNextFrameHidden
                              : true;
    // When a shown frame is followed by a hidden one, the whole span between them is hidden, so
    // the piece does not slide towards the hidden frame's values. With frame 4 shown and 5 hidden,
    // positions from 4 up to 5 show nothing, unless 4 ends the range.
    if (hideSpan && a.frame >= 0 && b.frame < 0 && after != before) out.frame = -1;
}

void Reanimation::GetCurrentTrackTransform(int32_t trackIndex, ReanimTransform& out) const {
    TrackTransformAt(trackIndex, out);
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= mTrackInstances.size()) return;
    const ReanimatorTrackInstance& instance = mTrackInstances[static_cast<size_t>(trackIndex)];
    if (instance.blendCounter > 0.0f && instance.blendTime > 0.0f) {
        // The share of the old pose, falling from 1 to 0: with 5 of 20 frames left it is 0.25.
        // Image, font, text and the shown mark come from the new animation from the start.
        const float held = instance.blendCounter / instance.blendTime;
        const ReanimTransform& from = instance.blendFrom;
        out.x = Lerp(out.x, from.x, held);
        out.y = Lerp(out.y, from.y, held);
        out.kx = Lerp(out.kx, from.kx, held);
        out.ky = Lerp(out.ky, from.ky, held);
        out.sx = Lerp(out.sx, from.sx, held);
        out.sy = Lerp(out.sy, from.sy, held);
        out.alpha = Lerp(out.alpha, from.alpha, held);
    }
    // Added after the blend, so the shake keeps its full strength while a pose fades.
    out.x += instance.shakeX;
    out.y += instance.shakeY;
}

namespace {

KavoMatrix3 Inverse(const KavoMatrix3& m) {
    // The affine inverse: the linear part inverted, the translation taken back through it.
    const float det = m.m00 * m.m11 - m.m01 * m.m10;
    KavoMatrix3 out;
    out.LoadIdentity();
    // A matrix squashed flat has no inverse. The identity makes the caller's product come out as
    // if there were no base pose.
    if (det == 0.0f) return out;
    const float inv = 1.0f / det;
    out.m00 = m.m11 * inv;
    out.m01 = -m.m01 * inv;
    out.m10 = -m.m10 * inv;
    out.m11 = m.m00 * inv;
    // Uses the inverted linear part, so it must follow the four lines above. A scale of 2 with a
    // move of 10 inverts to a scale of 0.5 with a move of -5.
    out.m02 = -(out.m00 * m.m02 + out.m01 * m.m12);
    out.m12 = -(out.m10 * m.m02 + out.m11 * m.m12);
    return out;
}

KavoMatrix3 Translation(float x, float y) {
    KavoMatrix3 m;
    m.LoadIdentity();
    m.m02 = x;
    m.m12 = y;
    return m;
}

}  // namespace

// Products apply from the right: the inverse base pose first, then the track, then the overlay. A
// track standing exactly in its base pose therefore comes out as the overlay matrix alone, and
// what is attached moves only by the difference from that pose.
KavoMatrix3 Reanimation::GetTrackMatrix(int32_t trackIndex) const {
    ReanimTransform transform;
    GetCurrentTrackTransform(trackIndex, transform);
    KavoMatrix3 track;
    transform.ToMatrix(track);
    KavoMatrix3 result = mOverlayMatrix * track;
    const ReanimDefinition* definition = mDefinition.Get();
    // A negative base frame means none is set.
    if (mFrameBasePose >= 0 && definition != nullptr && trackIndex >= 0 &&
        static_cast<size_t>(trackIndex) < definition->tracks.size()) {
        const std::vector<ReanimTransform>& frames = definition->tracks[static_cast<size_t>(trackIndex)].frames;
        if (static_cast<size_t>(mFrameBasePose) < frames.size()) {
            KavoMatrix3 basePose;
            frames[static_cast<size_t>(mFrameBasePose)].ToMatrix(basePose);
            result = result * Inverse(basePose);
        }
    }
    return result;
}

KavoMatrix3 Reanimation::GetTrackImageCentreMatrix(int32_t trackIndex) const {
    KavoMatrix3 matrix = GetTrackMatrix(trackIndex);
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr || trackIndex < 0 || static_cast<size_t>(trackIndex) >= definition->tracks.size()) {
        return matrix;
    }
    Kavo::Image* image = GetTrackImage(definition->tracks[static_cast<size_t>(trackIndex)].id);
    if (image == nullptr) return matrix;
    // On the right of the product, so half the cel size is in the image's own units and is scaled
    // and turned with the track: a 40 by 60 cel moves 20 and 30 before the track applies.
    return matrix * Translation(static_cast<float>(image->GetCelWidth()) / 2.0f,
                                static_cast<float>(image->GetCelHeight()) / 2.0f);
}

Kavo::Image* Reanimation::GetTrackImage(ReanimTrackId track) const {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0) return nullptr;
    const ReanimatorTrackInstance& instance = mTrackInstances[static_cast<size_t>(index)];
    // An override wins whatever the frame holds; neither it nor the frame's own image depends on
    // the track being shown.
    if (instance.imageOverride != nullptr) return instance.imageOverride;
    ReanimTransform transform;
    TrackTransformAt(index, transform);
    const ReanimDefinition* definition = mDefinition.Get();
    if (transform.image == kReanimNoIndex || transform.image >= definition->imageIds.size()) return nullptr;
    return GetResourceById(definition->imageIds[transform.image]);
}

// The track's movement in x per step: 3 units between two frames at a rate of 12 give 3 × 12 ×
// 0.01 = 0.36. It is measured in the definition's units, without the overlay's scale, and is 0 on
// the last frame of the range, where both frames are the same.
float Reanimation::GetTrackVelocity(ReanimTrackId track) const {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0) {
        LogMissing("track", track.Name());
        return 0.0f;
    }
    const std::vector<ReanimTransform>& frames = mDefinition.Get()->tracks[static_cast<size_t>(index)].frames;
    int32_t before;
    int32_t after;
    float t;
    FrameAt(GetFramePosition(), before, after, t);
    // Testing the later frame covers both, as the earlier one does not lie beyond it.
    if (static_cast<size_t>(after) >= frames.size()) return 0.0f;
    const float distance = frames[static_cast<size_t>(after)].x - frames[static_cast<size_t>(before)].x;
    return distance * mAnimRate * kStepSeconds;
}

bool Reanimation::IsTrackShowing(ReanimTrackId track) const {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0) return false;
    ReanimTransform transform;
    TrackTransformAt(index, transform);
    // Goes by the shown mark, including the hidden-span rule; alpha and render group play no part.
    return transform.frame >= 0;
}

// Moves the chosen track to group 0, which Draw draws, and the others to -1, replacing groups
// assigned before. An unknown track changes nothing, so the picture does not vanish.
void Reanimation::ShowOnlyTrack(ReanimTrackId track) {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0) {
        LogMissing("track", track.Name());
        return;
    }
    for (size_t i = 0; i < mTrackInstances.size(); ++i) {
        mTrackInstances[i].renderGroup = static_cast<int32_t>(i) == index ? 0 : -1;
    }
}

void Reanimation::AssignRenderGroupToTrack(ReanimTrackId track, int32_t group) {
    const int32_t index = TrackIndexOrMissing(track);
    if (index < 0) {
        LogMissing("track", track.Name());
        return;
    }
    mTrackInstances[static_cast<size_t>(index)].renderGroup = group;
}

// An empty prefix matches every track, and one that matches none is not logged.
void Reanimation::AssignRenderGroupToPrefix(const char* prefix, int32_t group) {
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr || prefix == nullptr) return;
    // Track names are kept folded to lower case; the prefix is compared folded, character by character.
    const std::string_view wanted(prefix);
    auto startsWithFolded = [wanted](std::string_view name) {
        if (name.size() < wanted.size()) return false;
        for (size_t c = 0; c < wanted.size(); ++c) {
            if (name[c] != static_cast<char>(std::tolower(static_cast<unsigned char>(wanted[c])))) return false;
        }
        return true;
    };
    for (size_t i = 0; i < definition->tracks.size() && i < mTrackInstances.size(); ++i) {
        if (startsWithFolded(definition->tracks[i].id.Name())) mTrackInstances[i].renderGroup = group;
    }
}

// Null takes the override off again, with -1 as its id.
void Reanimation::SetTrackImageOverride(ReanimTrackId track, Kavo::Image* image) {
    ReanimatorTrackInstance* instance = GetTrackInstance(track);
    instance->imageOverride = image;
    instance->imageOverrideId = image != nullptr ? GetIdByImage(image) : -1;
}

Kavo::Image* Reanimation::GetTrackImageOverride(ReanimTrackId track) const {
    const int32_t index = TrackIndexOrMissing(track);
    return index < 0 ? nullptr : mTrackInstances[static_cast<size_t>(index)].imageOverride;
}

void Reanimation::SetTrackShake(ReanimTrackId track, float amount) {
    ReanimatorTrackInstance* instance = GetTrackInstance(track);
    instance->shakeAmount = amount;
    // Update leaves the offsets alone once the amount is 0, so without this the track would stay
    // displaced by its last shake.
    if (amount <= 0.0f) instance->shakeX = instance->shakeY = 0.0f;
}

void Reanimation::SetHideWhenNextFrameHidden(ReanimTrackId track, bool hide) {
    // The empty id stands for every track here, not for a missing one.
    if (track.IsNone()) {
        for (ReanimatorTrackInstance& instance : mTrackInstances) instance.hideWhenNextFrameHidden = hide;
        return;
    }
    GetTrackInstance(track)->hideWhenNextFrameHidden = hide;
}

void Reanimation::AttachToTrackOf(Reanimation* host, ReanimTrackId track) {
    if (host == nullptr) return;
    ReanimatorTrackInstance* instance = host->GetTrackInstance(track);
    const uint32_t id = EffectIdOf(this);
    // The overlay matrix as it stands now is handed over as the placement relative to the host's
    // track. If the attachment is refused, mOwnerDraws keeps its value.
    if (Attachment::AttachEffectTo(instance->attachmentId, id, EffectKind::Reanimation, mOverlayMatrix) == nullptr) {
        return;
    }
    mOwnerDraws = true;
}

int32_t Reanimation::AttachParticleToTrack(ReanimTrackId track, ParticleSystem* system, float offsetX, float offsetY) {
    if (system == nullptr) return -1;
    ReanimatorTrackInstance* instance = GetTrackInstance(track);
    const float scale = GetArtScale();
    // Offsets come in unscaled and are multiplied by the art scale: 10 at a scale of 2 becomes 20.
    const KavoMatrix3 offset = Translation(offsetX * scale, offsetY * scale);
    AttachEffect* entry =
        Attachment::AttachEffectTo(instance->attachmentId, EffectIdOf(system), EffectKind::ParticleSystem, offset);
    if (entry == nullptr) return -1;
    system->mOwnerDraws = true;
    // The distance from the first entry, which is the new effect's index in the attachment.
    return static_cast<int32_t>(entry - Attachment::Resolve(instance->attachmentId)->mEffects.data());
}

void Reanimation::UpdateTrackAttachments() {
    for (size_t i = 0; i < mTrackInstances.size(); ++i) {
        ReanimatorTrackInstance& instance = mTrackInstances[i];
        if (instance.attachmentId == 0) continue;
        // The matrix includes blend, shake and base pose, so attached effects follow the track as
        // it is seen.
        Attachment::PlaceOnTrack(instance.attachmentId, GetTrackMatrix(static_cast<int32_t>(i)), *this);
    }
}

// Replaces the whole linear part, so a rotation or skew in the overlay is lost, while the position
// stays.
void Reanimation::OverrideScale(float scaleX, float scaleY) {
    mOverlayMatrix.m00 = scaleX;
    mOverlayMatrix.m01 = 0.0f;
    mOverlayMatrix.m10 = 0.0f;
    mOverlayMatrix.m11 = scaleY;
}

// Attached effects are not moved here; UpdateTrackAttachments places them.
void Reanimation::SetPosition(float x, float y) {
    mOverlayMatrix.m02 = x;
    mOverlayMatrix.m12 = y;
}

void Reanimation::Draw(Kavo::Graphics* g) {
    DrawRenderGroup(g, 0);
}

void Reanimation::DrawRenderGroup(Kavo::Graphics* g, int32_t group) {
    const ReanimDefinition* definition = mDefinition.Get();
    if (definition == nullptr) {
        // Drawn every frame, so the key and the line are built on the stack.
        std::array<char, kMissingKeyChars> type{};
        std::array<char, kMissingLineChars> line{};
        const int typeLength = std::snprintf(type.data(), type.size(), "%d", static_cast<int32_t>(mReanimationType));
        const int lineLength = std::snprintf(line.data(), line.size(), "reanimation %d: no definition to draw",
                                             static_cast<int32_t>(mReanimationType));
        // The lengths need no check, as an int has at most 11 characters and both buffers have
        // room to spare.
        LogContentErrorOnce("reanimation definition", std::string_view(type.data(), static_cast<size_t>(typeLength)),
                            std::string_view(line.data(), static_cast<size_t>(lineLength)));
        return;
    }
    // Tracks are drawn in the definition's order, later ones on top. Each attachment follows its
    // own track directly, so it lies above that track and below the next.
    for (size_t i = 0; i < mTrackInstances.size() && i < definition->tracks.size(); ++i) {
        ReanimatorTrackInstance& instance = mTrackInstances[i];
        if (instance.renderGroup != group) continue;
        DrawTrack(g, static_cast<int32_t>(i));
        if (instance.attachmentId != 0) {
            // An attachment is still passed on when its track is hidden, with that fact as a flag.
            const bool hidden = !IsTrackShowing(definition->tracks[i].id);
            Attachment::DrawById(instance.attachmentId, g, hidden, false);
        }
    }
}

void Reanimation::DrawTrack(Kavo::Graphics* g, int32_t trackIndex) {
    const ReanimDefinition* definition = mDefinition.Get();
    const ReanimatorTrackInstance& instance = mTrackInstances[static_cast<size_t>(trackIndex)];
    ReanimTransform transform;
    GetCurrentTrackTransform(trackIndex, transform);
    if (transform.frame < 0) return;
    // Capped because a value above 1 would push the colour's alpha past its own full strength in
    // WithAlpha.
    const float alpha = std::min(transform.alpha, 1.0f);
    if (alpha <= 0.0f) return;

    Kavo::Image* image = instance.imageOverride;
    if (image == nullptr && transform.image != kReanimNoIndex && transform.image < definition->imageIds.size()) {
        image = GetResourceById(definition->imageIds[transform.image]);
    }
    // Text needs both a valid string and a valid font; it is drawn only when there is no image.
    const bool hasText = transform.text != kReanimNoIndex && transform.text < definition->wideTexts.size() &&
                         transform.font != kReanimNoIndex && transform.font < definition->fontIds.size();
    if (image == nullptr && !hasText) return;

    Kavo::Color color = instance.trackColor;
    // The track's colour is tinted by that of the whole reanimation, unless the track opts out.
    if (!instance.ignoreColorOverride) color = MultiplyColors(color, mColorOverride);
    color = WithAlpha(color, alpha);

    const bool clipExempt = instance.ignoreClipRect;
    // Draws the same art once in a given colour and mode, so the normal and extra passes line up
    // exactly.
    const auto pass = [&](const Kavo::Color& passColor, Kavo::DrawMode mode) {
        if (image != nullptr) {
            // Drawn without the base pose: that is the space attachments are placed in, not where the paper sits.
            KavoMatrix3 track;
            transform.ToMatrix(track);
            const KavoMatrix3 matrix = mOverlayMatrix * track *
                                       Translation(static_cast<float>(image->GetCelWidth()) / 2.0f,
                                                   static_cast<float>(image->GetCelHeight()) / 2.0f);
            DrawImageMatrix(g, image, matrix, EffectClipRect(g, clipExempt), passColor, mode,
                            Kavo::TRect<int32_t>(0, 0, image->GetCelWidth(), image->GetCelHeight()));
            return;
        }
        Kavo::ImageFont* font = GetFontById(definition->fontIds[transform.font]);
        if (font == nullptr) return;
        KavoMatrix3 track;
        transform.ToMatrix(track);
        // The clip and draw mode belong to the shared Graphics, so both are put back for whatever
        // is drawn next.
        const Kavo::TRect<int32_t> savedClip = g->mClipRect;
        const Kavo::DrawMode savedMode = g->GetDrawMode();
        g->mClipRect = EffectClipRect(g, clipExempt);
        g->SetDrawMode(mode);
        DrawStringMatrix(g, font, definition->wideTexts[transform.text], mOverlayMatrix * track, passColor);
        g->SetDrawMode(savedMode);
        g->mClipRect = savedClip;
    };
    pass(color, Kavo::DrawMode::Normal);
    if (instance.ignoreExtraAdditiveColor) return;
    // The extra passes lie over the normal one and fade with the track's alpha, but take no tint
    // from the track colour or the override.
    if (mEnableExtraAdditiveDraw) pass(WithAlpha(mExtraAdditiveColor, alpha), Kavo::DrawMode::Additive);
    if (mEnableExtraOverlayDraw) pass(WithAlpha(mExtraOverlayColor, alpha), Kavo::DrawMode::Additive);
}
