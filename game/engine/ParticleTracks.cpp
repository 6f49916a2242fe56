/*
 * Samples a keyframed track at a given time: the fraction fixes a value within each node's
 * low-high range, then the curve blends neighbouring nodes.
 */
#include "game/engine/ParticleTracks.h"

#include "game/engine/Curves.h"

namespace {
// Low 2, high 6 and fraction 0.25 give 3.
float NodeValue(const ParticleTrackNode& node, float fraction) {
    return node.low + (node.high - node.low) * fraction;
}
}  // namespace

float EvaluateParticleTrack(const ParticleTrack& track, float time, float fraction, float defaultValue) {
    const std::vector<ParticleTrackNode>& nodes = track.nodes;
    if (nodes.empty()) return defaultValue;
    if (time <= nodes.front().time) return NodeValue(nodes.front(), fraction);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const ParticleTrackNode& from = nodes[i];
        const ParticleTrackNode& to = nodes[i + 1];
        // Strict comparison: with nodes in ascending time, two sharing a time make a step, and no
        // zero-length span reaches the curve.
        if (time < to.time) {
            return CurveValueAtTimeF(from.time, to.time, time, NodeValue(from, fraction), NodeValue(to, fraction),
                                     static_cast<CurveType>(from.curve));
        }
    }
    return NodeValue(nodes.back(), fraction);
}
