/*
 * Accepts whatever technique name it is given and reports one pass, so a caller's pass loop runs
 * once.
 */
#include "framework/render/gles/iPhoneOSGL11RenderEffect.h"

namespace Kavo {

namespace {

constexpr int32_t kOnePass = 1;

}  // namespace

bool iPhoneOSGL11RenderEffect::SetCurrentTechnique(const std::string& name, bool) {
    mTechniqueName = name;
    return true;
}

int32_t iPhoneOSGL11RenderEffect::Begin(RenderContextHandle&, const RenderContextHandle&) {
    return kOnePass;
}

}  // namespace Kavo
