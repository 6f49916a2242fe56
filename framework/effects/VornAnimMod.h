#pragma once

#include <string>

#include "framework/effects/VornAnim.h"
#include "framework/readers/DescParser.h"

namespace Kavo {

/// Reads an animation mod file in two passes: the first names the ".zub" file and adds remap rules before it
/// loads, the second tints, hue-shifts and re-parameterises what loaded. Commands of the other pass are accepted
/// unchecked. Command names match exactly, letter case included.
class VornAnimModParser : public DescParser {
public:
    VornAnimModParser();

    bool HandleCommand(const ListDataElement& params) override;
    /// Logs the message under the heading and keeps it as the last message; false.
    bool Error(const std::wstring& message) override;
    /// Changes the parameters of matching commands: all with count -1, else only the count-th match, counting on
    /// across calls through `count`.
    void SetParamInSprite(VASpriteData& sprite, const std::string& pattern, int& count, const std::string& value);

    /// The message of the latest failure, empty when the failing command gave none.
    const std::string& LastMessage() const { return mLastMessage; }

    int pass = 1;
    VornAnim* anim = nullptr;
    std::string errorHeading;

private:
    /// A parameter as text; a parameter of another kind is reported and read as empty.
    std::string Text(const DataElement& element);

    std::string mLastMessage;
};

}  // namespace Kavo
