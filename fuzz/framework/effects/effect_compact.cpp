// Reads untrusted bytes as a particle-effect file of the compact form. Whatever the bytes, the load answers with an
// error text and plays nothing, or with a definition whose every index names a record, and reads nothing outside the
// input.
#include <cstddef>
#include <cstdint>

#include "fuzz/framework/effects/EffectLoadCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_effects::CheckEffectLoad("fx.ppf", data, size);
    return 0;
}
