// Parses any text as a URL and asks it for every part. The first line names the query parameter to look up; the
// rest is the URL. A part that does not lie inside the text, or a decoded value longer than its source, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/foundation/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view name = newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);

    const KavoURL url{std::string(text)};
    size_t total = 0;
    for (int32_t c = 0; c <= static_cast<int32_t>(UrlComponent::Fragment); ++c) {
        const std::string part = url.GetComponent(static_cast<UrlComponent>(c));
        if (text.find(part) == std::string_view::npos) std::abort();
        if (c != static_cast<int32_t>(UrlComponent::User) && c != static_cast<int32_t>(UrlComponent::Password)) {
            total += part.size();
        }
    }
    if (total > text.size()) std::abort();
    if (url.GetScheme().size() + url.GetHost().size() > text.size()) std::abort();
    if (url.GetQueryParameter(name).size() > text.size()) std::abort();
    if (KavoURL::PercentDecode(text).size() > text.size()) std::abort();
    return 0;
}
