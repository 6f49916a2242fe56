#pragma once

#include <string_view>

#include "host/net/HttpClient.h"

namespace host {

/// Reads a response head line by line as the transfer delivers it. Every status line starts a new head, so that
/// of a redirect chain only the last response's head is kept.
class ResponseHeadParser {
public:
    enum class Step {
        More,      // a line of the head
        Interim,   // the end of a 1xx head: another follows
        Redirect,  // the end of a head the transfer follows elsewhere
        Final,     // the end of the head to report
    };
    /// One line with its line break.
    Step Line(std::string_view line);
    const HttpHead& Head() const { return head_; }
    /// Bytes of the head under way.
    size_t Bytes() const { return bytes_; }

private:
    HttpHead head_;
    size_t bytes_ = 0;
};

/// A "Content-Length" value as a whole number; -1 when it is not one or does not fit.
int ParseContentLength(std::string_view value);

}  // namespace host
