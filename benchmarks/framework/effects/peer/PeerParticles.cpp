/*
 * Builds an Irrlicht scene with one particle system and advances it frame by frame on a
 * hand-driven clock. The constructor keeps the device and node as untyped pointers and leaves the
 * clock stopped; each Step moves it on and draws the scene once. If device creation fails both
 * pointers stay null, and Step may not be called because it uses the device unchecked.
 */
#include "benchmarks/framework/effects/peer/PeerParticles.h"

#include <fcntl.h>
#include <irrlicht.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

using namespace irr;

namespace {

/// Standard output goes nowhere while it lives: the console device greets and resets the terminal there as it
/// starts and stops, which would break the benchmark's JSON report.
class QuietOutput {
public:
    QuietOutput() {
        // Text already buffered must leave before the switch, or it would end up in the sink.
        std::fflush(stdout);
        mSaved = ::dup(STDOUT_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink >= 0) {
            ::dup2(sink, STDOUT_FILENO);
            ::close(sink);
        }
    }
    ~QuietOutput() {
        // Flushed while still redirected, so what the device printed is discarded and not written
        // to the restored output.
        std::fflush(stdout);
        if (mSaved >= 0) {
            ::dup2(mSaved, STDOUT_FILENO);
            ::close(mSaved);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int mSaved = -1;
};

}  // namespace

PeerParticles::PeerParticles(int32_t perSecond, int32_t lifeMs) {
    SIrrlichtCreationParameters parameters;
    parameters.DeviceType = EIDT_CONSOLE;
    parameters.DriverType = video::EDT_NULL;
    parameters.WindowSize = core::dimension2d<u32>(640, 480);
    parameters.LoggingLevel = ELL_NONE;
    // Declared before the device is created, so it covers the early return too.
    const QuietOutput quiet;
    IrrlichtDevice* device = createDeviceEx(parameters);
    if (device == nullptr) return;
    scene::ISceneManager* scene = device->getSceneManager();
    scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -300), core::vector3df(0, 0, 0));
    scene::IParticleSystemSceneNode* node = scene->addParticleSystemSceneNode(false);
    scene::IParticleEmitter* emitter =
        node->createBoxEmitter(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1), core::vector3df(0.0f, 0.06f, 0.0f), perSecond,
                               perSecond, video::SColor(255, 255, 192, 64), video::SColor(255, 255, 192, 64), lifeMs,
                               lifeMs, 360, core::dimension2df(8.0f, 8.0f), core::dimension2df(8.0f, 8.0f));
    emitter->setMaxParticlesPerSecond(perSecond);
    node->setEmitter(emitter);
    // The node holds its own reference, so the one from creation is released here, as for both
    // affectors below.
    emitter->drop();
    scene::IParticleAffector* gravity = node->createGravityAffector(core::vector3df(0.0f, -0.03f, 0.0f), lifeMs);
    node->addAffector(gravity);
    gravity->drop();
    scene::IParticleAffector* fade = node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), lifeMs);
    node->addAffector(fade);
    fade->drop();
    // The node steps by the device's clock, which the benchmark drives itself.
    device->getTimer()->stop();
    // Matches the initial mNow, so the first Step advances by exactly stepMs.
    device->getTimer()->setTime(0);
    mDevice = device;
    mNode = node;
}

PeerParticles::~PeerParticles() {
    const QuietOutput quiet;
    // The scene owns the node, so dropping the device frees both.
    if (mDevice != nullptr) static_cast<IrrlichtDevice*>(mDevice)->drop();
}

int32_t PeerParticles::Step(int32_t stepMs) {
    auto* device = static_cast<IrrlichtDevice*>(mDevice);
    auto* node = static_cast<scene::IParticleSystemSceneNode*>(mNode);
    mNow += static_cast<uint32_t>(stepMs);
    device->getTimer()->setTime(mNow);
    // The scene's whole pass: animation, registration (where the node steps its particles) and rendering.
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true);
    device->getSceneManager()->drawAll();
    driver->endScene();
    (void)node;
    // The driver publishes a frame's count in endScene, so it is read afterwards: 20,000 triangles
    // give 10,000 particles.
    return static_cast<int32_t>(driver->getPrimitiveCountDrawn(0) / 2);
}

}  // namespace bench
