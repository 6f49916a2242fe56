#pragma once

#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "tests/framework/resources/support/GlesContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kavo::Testing {

/// A Mesa context of one API, current, with its entry points loaded and the state cache at its start values, as a
/// renderer leaves them when it makes a main context.
class GlesTestContext {
public:
    explicit GlesTestContext(GlesApi api)
        : mContext(api == GlesApi::ES20 ? GlesContext::Api::ES20 : GlesContext::Api::ES11),
          mMissing(GlesEntryPoints::Load(api)) {
        GLStateCache::ReturnToStartValues(api);
    }

    bool IsReady() const { return mContext.IsCurrent() && mMissing.empty(); }
    const std::vector<std::string>& Missing() const { return mMissing; }
    /// The texture's texels as red, green, blue, alpha bytes, drawn 1:1 with nearest filtering (see
    /// GlesContext::ReadTexture). It changes GL state behind the back end's caches.
    std::vector<uint8_t> ReadTexture(uint32_t texture, int width, int height) {
        return mContext.ReadTexture(texture, width, height);
    }

private:
    GlesContext mContext;
    std::vector<std::string> mMissing;
};

inline std::string ApiName(const testing::TestParamInfo<GlesApi>& info) {
    return info.param == GlesApi::ES20 ? "Es20" : "Es11";
}

}  // namespace Kavo::Testing
