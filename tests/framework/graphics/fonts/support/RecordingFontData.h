#pragma once

#include <string>
#include <vector>

#include "framework/graphics/fonts/FontData.h"

namespace KavoTest {

/// A FontData that keeps every message its description reports, in order.
class RecordingFontData : public Kavo::FontData {
public:
    bool Error(const std::wstring& message) override {
        mMessages.push_back(message);
        return Kavo::FontData::Error(message);
    }

    /// Runs the text and answers whether every command succeeded; the messages start empty.
    bool Run(const std::wstring& text) {
        mMessages.clear();
        return LoadText(text);
    }

    Kavo::FontLayer& Layer(const std::string& name) { return *FindLayer(name); }

    std::vector<std::wstring> mMessages;
};

}  // namespace KavoTest
