#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/app/AppDrivers.h"

namespace Kavo {

/// What every platform's diagnostics driver shares: one reusable text buffer, which each information query
/// overwrites, and a text query that never answers none.
class BaseDiagDriver : public IDiagDriver {
public:
    const char* GetInfoText(int kind) override;

protected:
    /// Makes room for `length` characters and a terminator; the old text is lost when it grows.
    char* GrowBuffer(uint32_t length);
    /// The text, copied into the buffer.
    const char* StoreText(std::string_view text);

private:
    std::unique_ptr<char[]> mText;
    uint32_t mCapacity = 0;  // characters, not counting the terminator
};

}  // namespace Kavo
