// Reads untrusted text as an animation mod file, both passes, over a small animation with two sprites and frame
// commands. Whatever the text, the parser answers and the animation stays one the player can walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/effects/VornAnimMod.h"
#include "framework/effects/ZubFile.h"
#include "framework/foundation/StringUtils.h"

namespace {

std::vector<uint8_t> BaseAnimation() {
    Kavo::ZubFile file;
    Kavo::ZubSpriteRecord sprite;
    sprite.frameRate = 30 << 16;
    sprite.frames.resize(2);
    sprite.frames[0].commands = {{"playsample", "a"}, {"delay", "1"}};
    sprite.frames[1].commands = {{"playsample", "b"}};
    file.sprites = {sprite};
    file.mainSprite = sprite;
    std::vector<uint8_t> bytes;
    std::string error;
    Kavo::WriteZubFile(file, bytes, error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> base = BaseAnimation();
    Kavo::VornAnim anim(0, nullptr);
    const std::wstring text = Kavo::StringToWString(std::string(reinterpret_cast<const char*>(data), size));
    Kavo::VornAnimModParser parser;
    parser.anim = &anim;
    parser.pass = 1;
    parser.LoadText(text);
    if (!anim.LoadFileFromBytes("anims/base.zub", base.data(), base.size())) std::abort();
    parser.pass = 2;
    parser.LoadText(text);
    anim.playing = true;
    if (anim.SelectMainSprite("")) anim.Update();
    return 0;
}
