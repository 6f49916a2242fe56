// Base64 both ways over any bytes: decoding any text never writes past the room given, and encoding then decoding
// gives the bytes back, in either alphabet.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/readers/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    for (Kavo::Base64Kind kind : {Kavo::Base64Kind::Standard, Kavo::Base64Kind::UrlSafe}) {
        const Kavo::Base64 codec(kind);
        // Rooms from none to more than enough; the vector is exactly the room, so ASan sees any write past it.
        for (size_t room : {size_t{0}, size / 2, size}) {
            std::vector<uint8_t> decoded(room);
            if (codec.Decode(decoded.data(), decoded.size(), text, size) > room) abort();
        }
        Kavo::Buffer buffer;
        codec.DecodeToBuffer(buffer, text, size);

        std::vector<char> encoded(Kavo::Base64::EncodedLength(size));
        const size_t written = codec.Encode(encoded.data(), encoded.size(), data, size);
        std::vector<uint8_t> back(size);
        if (codec.Decode(back.data(), back.size(), encoded.data(), written) != size) abort();
        if (size > 0 && std::memcmp(back.data(), data, size) != 0) abort();
        std::vector<char> cut(size / 3);
        if (codec.Encode(cut.data(), cut.size(), data, size) > cut.size()) abort();
    }
    return 0;
}
