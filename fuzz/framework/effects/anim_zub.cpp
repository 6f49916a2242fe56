// Reads untrusted bytes as a ".zub" vector animation. The load answers with an error text, or with a definition the
// player can walk: the target selects the main sprite and runs one update on every file that loads. It passes over
// a file whose pre-roll would run long (a far work area at a slow frame rate, or delays on the way), since the
// pre-roll plays every frame before the work area by design; only this target's time is bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/effects/VornAnim.h"
#include "framework/foundation/StringUtils.h"

namespace {

constexpr double kMaxPreRollUpdates = 10000.0;

bool PreRollIsShort(const Kavo::VAAnimData& data) {
    auto shortFor = [](const Kavo::VASpriteData& sprite) {
        if (sprite.workAreaStart <= 0) return true;
        for (const Kavo::VAFrameData& frame : sprite.frames) {
            for (const Kavo::VACommand& command : frame.commands) {
                if (Kavo::StringToLower(command.command) == "delay") return false;
            }
        }
        const double perUpdate = sprite.frameRate / 100.0;
        return perUpdate <= 0.0 || sprite.workAreaStart / perUpdate <= kMaxPreRollUpdates;
    };
    if (data.mainSprite) return shortFor(*data.mainSprite);
    for (const Kavo::VASpriteData& sprite : data.sprites) {
        if (!shortFor(sprite)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::VornAnim anim(0, nullptr);
    const bool loaded = anim.LoadFileFromBytes("anims/fuzz.zub", data, size);
    if (loaded != anim.errorText.empty()) std::abort();
    if (!loaded || !PreRollIsShort(*anim.animData)) return 0;
    anim.playing = true;
    if (anim.SelectMainSprite("")) anim.Update();
    return 0;
}
