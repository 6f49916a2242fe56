#pragma once

#include <ostream>
#include <string>

#include "framework/foundation/Buffer.h"
#include "framework/readers/JsonDocument.h"

namespace Kavo {

/// Writes a JsonDocument node and its subtree as JSON text: compact for request bodies, indented (three spaces a
/// level, " : " after names) for diagnostic output. Strings are escaped as JSON needs and otherwise passed as
/// bytes; doubles take the shortest text that reads back to the same value, and infinity and NaN, which JSON
/// cannot hold, are written null. Any depth is written without recursion.
class JsonWriter {
public:
    explicit JsonWriter(bool indented = false) { SetIndented(indented); }
    ~JsonWriter() = default;

    void SetIndented(bool indented);

    /// The node without its name, then one line break (none in compact style).
    void WriteValue(std::ostream& stream, const JsonNode& node) const;
    /// The same text replaces the buffer's contents.
    void Write(Buffer& buffer, const JsonNode& node) const;
    /// The same text appended to a string.
    void WriteText(std::string& text, const JsonNode& node) const;

    /// Appends a string's JSON form, quotes included.
    static void WriteString(std::string& text, const char* value);
    /// Appends a double's JSON form: the shortest round-trip text in the general notation (3 for 3.0, 1234567,
    /// 0.1, 1e+20), "null" for infinity and NaN.
    static void WriteDouble(std::string& text, double value);

private:
    void WriteIndent(std::string& text, size_t level) const;
    /// Indent, name when asked for, and either a whole scalar or a container's opening; true for a container.
    bool WriteNodeStart(std::string& text, const JsonNode& node, size_t level, bool withName) const;

    std::string mNameSeparator;
    std::string mLineBreak;
    std::string mIndentUnit;
};

}  // namespace Kavo
