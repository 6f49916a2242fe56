#include "host/web/WebView.h"

#include <cctype>

namespace host {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string AddressHost(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const std::string_view rest = url.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find_first_of("/?#")));
}

bool IsAllowedPageAddress(std::string_view url, std::string_view host) {
    if (host.empty() || url.size() < 8 || !EqualsNoCase(url.substr(0, 8), "https://")) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    const std::string named = AddressHost(url);
    if (named.find('@') != std::string::npos) return false;
    return !named.empty() && EqualsNoCase(named, host);
}

}  // namespace host
