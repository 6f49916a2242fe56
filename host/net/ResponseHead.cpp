/*
 * Turns the header lines of a transfer into an `HttpHead` and tells the caller, at each blank
 * line, which kind of head has just ended. State lasts from line to line in `head_` and `bytes_`,
 * and a status line resets both, so lines must come in the order received.
 */
#include "host/net/ResponseHead.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host {

namespace {

/// The transfer follows every 3xx reply that names a "Location", whatever its code.
bool IsFollowedRedirect(int status) {
    return status >= 300 && status <= 399;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

ResponseHeadParser::Step ResponseHeadParser::Line(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.substr(0, 5) == "HTTP/") {
        head_ = HttpHead{};
        bytes_ = 0;
        head_.statusLine = std::string(line);
        const size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            // "HTTP/1.1 200 OK" has its first space at 8, so the code is the three characters from
            // 9. If they are no number, `status` stays 0.
            const std::string_view code = line.substr(space + 1, 3);
            int status = 0;
            std::from_chars(code.data(), code.data() + code.size(), status);
            head_.status = status;
        }
    } else if (line.empty()) {
        bytes_ += raw.size();
        const int status = head_.status;
        if (status >= 100 && status < 200) return Step::Interim;
        if (IsFollowedRedirect(status)) {
            for (const auto& [name, value] : head_.fields) {
                if (EqualsIgnoringCase(name, "Location") && !value.empty()) return Step::Redirect;
            }
        }
        return Step::Final;
    } else if (raw.front() == ' ' || raw.front() == '\t') {
        // A line that starts with a blank continues the field before it, joined by one space; with
        // no field yet, its text is dropped.
        if (!head_.fields.empty()) {
            head_.fields.back().second += " ";
            head_.fields.back().second += line;
        }
    } else {
        // The first colon splits, so "Host: a:1" keeps "a:1" as its value. A line without a colon
        // adds no field but still counts in `bytes_`.
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            head_.fields.emplace_back(std::string(Trim(line.substr(0, colon))),
                                      std::string(Trim(line.substr(colon + 1))));
        }
    }
    bytes_ += raw.size();
    return Step::More;
}

int ParseContentLength(std::string_view value) {
    value = Trim(value);
    if (!value.empty() && value.front() == '-') return -1;  // a length is never negative
    int length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // The whole value must be digits: "12" gives 12, while "12, 12", an empty value and a number
    // too large for `int` give -1.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) return -1;
    return length;
}

}  // namespace host
