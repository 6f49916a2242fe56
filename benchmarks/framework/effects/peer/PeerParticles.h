#pragma once

#include <cstdint>

// The benchmark's peer: a particle scene node with a box emitter, gravity and fade-out affectors on the peer
// engine's null driver and console device, stepped by hand.

namespace bench {

class PeerParticles {
public:
    /// `perSecond` births a second, each living `lifeMs`; false from Ok when the device cannot be made.
    PeerParticles(int32_t perSecond, int32_t lifeMs);
    ~PeerParticles();
    PeerParticles(const PeerParticles&) = delete;
    PeerParticles& operator=(const PeerParticles&) = delete;

    bool Ok() const { return mDevice != nullptr; }
    /// Animates the node by `stepMs` and renders it into the null driver; answers the particles it drew, read from
    /// the driver's count of triangles (two a particle).
    int32_t Step(int32_t stepMs);

private:
    void* mDevice = nullptr;
    void* mNode = nullptr;
    uint32_t mNow = 0;
};

}  // namespace bench
