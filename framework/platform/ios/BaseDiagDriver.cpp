/*
 * Hands out diagnostic text that is never null: GetInfoText passes a GetInfo answer straight
 * through and otherwise has StoreText leave an empty string in the shared buffer.
 */
#include "framework/platform/ios/BaseDiagDriver.h"

#include <cstring>

namespace Kavo {

char* BaseDiagDriver::GrowBuffer(uint32_t length) {
    // The null test is needed for length 0, where the capacity test alone would allocate nothing
    // for the terminator.
    if (mText == nullptr || mCapacity < length) {
        mCapacity = length;
        mText = std::make_unique<char[]>(size_t(length) + 1);
    }
    return mText.get();
}

const char* BaseDiagDriver::StoreText(std::string_view text) {
    char* buffer = GrowBuffer(uint32_t(text.size()));
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return buffer;
}

const char* BaseDiagDriver::GetInfoText(int kind) {
    if (const char* info = GetInfo(kind)) return info;
    return StoreText({});
}

}  // namespace Kavo
