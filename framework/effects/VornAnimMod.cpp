/*
 * Applies a mod file to an animation by reading it twice around the load of the definition. The
 * first pass collects the definition's file name and the remaps; the second changes pictures and
 * command parameters, which exist only after the load. HandleCommand skips commands that belong to
 * the other pass, so each one takes effect once. Errors are logged at once, and the last message
 * is kept for ApplyModFile to store in errorText.
 */
#include "framework/effects/VornAnimMod.h"

#include <algorithm>
#include <cctype>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

bool StartsNoCase(const std::string& text, const std::string& part) {
    return text.size() >= part.size() && StringToLower(text.substr(0, part.size())) == StringToLower(part);
}

bool EndsNoCase(const std::string& text, const std::string& part) {
    // The size test must come first, since the unsigned subtraction would wrap around for a text
    // shorter than the part.
    return text.size() >= part.size() && StringToLower(text.substr(text.size() - part.size())) == StringToLower(part);
}

}  // namespace

// A star counts only at the start or end, and only patterns with one there ignore case. "Glow*"
// matches "glow01", but "glow" does not match "Glow", and "a*b" matches just that literal name. An
// empty pattern matches nothing.
bool WildcardMatch(const std::string& name, const std::string& pattern) {
    const size_t n = pattern.size();
    if (n == 0) return false;
    if (pattern == "*") return true;
    const bool leading = pattern.front() == '*';
    const bool trailing = pattern.back() == '*';
    if (leading && trailing)
        return StringToLower(name).find(StringToLower(pattern.substr(1, n - 2))) != std::string::npos;
    if (leading) return EndsNoCase(name, pattern.substr(1));
    if (trailing) return StartsNoCase(name, pattern.substr(0, n - 1));
    return name == pattern;
}

VornAnimModParser::VornAnimModParser() {
    SetCommandOptions(static_cast<int>(CommandOption::LineStartEndsCommand));
}

// The result is false in every case, so a handler can report and refuse in one return statement.
// Callers that ignore it log the error and carry on.
bool VornAnimModParser::Error(const std::wstring& message) {
    mLastMessage = WStringToString(message);
    LogLine(errorHeading + mLastMessage);
    return false;
}

// A parameter of the wrong kind is logged and read as empty text. As a pattern, that matches
// nothing in WildcardMatch.
std::string VornAnimModParser::Text(const DataElement& element) {
    std::wstring text;
    if (!ElementToString(element, &text)) {
        Error(L"Invalid Paramater Type");
        return {};
    }
    return WStringToString(text);
}

bool VornAnimModParser::HandleCommand(const ListDataElement& params) {
    mLastMessage.clear();
    std::wstring wideName;
    if (params.mElements.empty() || !ElementToString(*params.mElements.front(), &wideName)) {
        return Error(L"Unknown Command");
    }
    const std::string name = WStringToString(wideName);
    // Element 0 is the command name, so n counts only the parameters: Remap with two of them has
    // three elements. param(i) does no range check, so i must be below n.
    const size_t n = params.mElements.size() - 1;
    auto param = [&](size_t i) -> const DataElement& { return *params.mElements[i + 1]; };

    if (name == "SetZubFile") {
        if (pass != 1) return true;
        if (n != 1) return Error(L"Invalid Number of Parameters");
        // The first name wins: a later SetZubFile, or any when the name was set beforehand, is
        // accepted without effect.
        if (anim->zubFileName.empty()) anim->SetZubFileName(Text(param(0)));
        return true;
    }
    if (name == "Remap") {
        if (pass != 1) return true;
        if (n != 2) return Error(L"Invalid Number of Parameters");
        const std::string pattern = Text(param(0));
        const std::string replacement = Text(param(1));
        anim->AddRemap(pattern, replacement);
        return true;
    }
    if (name == "Colorize" || name == "HueShift") {
        if (pass != 2) return true;
        // These two take no count check: a pattern or value left out reads as one of the wrong kind would.
        std::string pattern;
        if (n >= 1) {
            pattern = Text(param(0));
        } else {
            Error(L"Invalid Paramater Type");
        }
        // Set by a picture, not by a record: a matching record without pictures still ends in the
        // error below.
        bool found = false;
        for (VAImageData& record : anim->images) {
            if (!WildcardMatch(record.name, pattern)) continue;
            for (SharedImageHandle& handle : record.imageHandles) {
                Image* image = handle.GetImage();
                if (image == nullptr) continue;
                found = true;
                if (name == "Colorize") {
                    std::vector<int> channels;
                    // The count is tested first because param(1) exists only with two or more
                    // parameters.
                    if (n < 2 || !ElementToIntList(param(1), &channels) ||
                        (channels.size() != 3 && channels.size() != 4)) {
                        Error(L"Invalid Paramater Type");
                    }
                    if (channels.size() == 3) {
                        gAppBase->ColorizeImage(image, Color(channels[0], channels[1], channels[2]));
                    } else if (channels.size() >= 4) {
                        gAppBase->ColorizeImage(image, Color(channels[0], channels[1], channels[2], channels[3]));
                    }
                } else {
                    int delta = 0;
                    // A missing or unreadable amount refuses the command at the first matching
                    // picture, before any hue is changed.
                    if (n < 2 || !ElementToInt(param(1), &delta)) return false;
                    if (MemoryImage* memory = image->AsMemoryImage()) gAppBase->RotateImageHue(memory, delta);
                }
            }
        }
        if (!found) return Error(L"Unable to locate specified element");
        return true;
    }
    if (name == "SetParam") {
        if (pass != 2) return true;
        if (n != 2) return Error(L"Invalid Number of Parameters");
        std::string pattern = Text(param(0));
        const std::string value = Text(param(1));
        // -1 means every match. A number after '[' picks a single match instead, and the bracket
        // part is cut off so that the pattern holds only the command name.
        int count = -1;
        if (const size_t bracket = pattern.find('['); bracket != std::string::npos) {
            count = StrToInt(StringToWString(pattern.substr(bracket + 1)));
            pattern = pattern.substr(0, bracket);
        }
        if (anim->animData != nullptr) {
            // The same count runs on through all sprites, the main sprite first, so the number
            // refers to matches in the whole definition and not in each sprite.
            if (anim->animData->mainSprite) SetParamInSprite(*anim->animData->mainSprite, pattern, count, value);
            for (VASpriteData& sprite : anim->animData->sprites) SetParamInSprite(sprite, pattern, count, value);
        }
        return true;
    }
    return Error(L"Unknown Command");
}

void VornAnimModParser::SetParamInSprite(VASpriteData& sprite, const std::string& pattern, int& count,
                                         const std::string& value) {
    if (count == 0) return;
    for (VAFrameData& frame : sprite.frames) {
        for (VACommand& command : frame.commands) {
            if (!WildcardMatch(command.command, pattern)) continue;
            // With a count of 2, the first match only lowers it to 1; the second is written and
            // lowers it to 0, which ends the search here and in the sprites that follow. A
            // negative count writes to each match and never changes.
            if (count < 2) command.param = value;
            if (count >= 0) {
                --count;
                if (count == 0) return;
            }
        }
    }
}

bool VornAnim::ApplyModFile(const std::string& path) {
    VornAnimModParser parser;
    parser.anim = this;
    parser.pass = 1;
    parser.errorHeading = "VornAnim Mod File Error in " + path + "\r\n";
    // An error text that is already set is kept, since it was recorded closer to the cause.
    auto failPass = [&] {
        if (errorText.empty()) errorText = parser.LastMessage();
        return false;
    };
    if (!parser.LoadFile(path)) return failPass();
    if (zubFileName.empty()) return Fail("No Zub file specified");
    // A relative name is resolved from the mod file's own folder.
    const std::string zubPath = ResolveRelativePath(zubFileName, GetFileDir(path));
    if (!LoadFile(zubPath)) {
        // Built before errorText is replaced, so the loader's own reason stays in the message that
        // is both logged and stored.
        const std::string message = "Failed to load Zub: " + zubFileName + "\r\n\r\n" + errorText;
        parser.Error(StringToWString(message));
        errorText = message;
        return false;
    }
    parser.pass = 2;
    if (!parser.LoadFile(path)) return failPass();
    return true;
}

}  // namespace Kavo
