#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/readers/PropertySink.h"

namespace Kavo {

class Buffer;
class XMLParser;
struct XMLElement;

/// Reads a properties file: an XML document of "Properties" sections whose "String", "StringArray", "Boolean",
/// "Integer" and "Double" elements, each with an "id", set named values in a property sink (the application's
/// property maps). Values go to the sink as soon as each element is complete, so a parse that fails part-way
/// leaves the values before the error set.
///
/// The reader keeps its first failure for GetErrorText ("FILE:LINE: MESSAGE", "line N: MESSAGE" for a buffer) and
/// stays failed: once a parse has failed, every later parse by the same reader answers false.
class PropertiesParser {
public:
    explicit PropertiesParser(IPropertySink& sink);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    /// Reads the file through the text readers' file lookup; a file without a byte-order mark is read byte by byte.
    bool ParsePropertiesFile(const std::string& path);
    /// Reads a file's bytes as UTF-8 (a leading mark dropped). Bytes that are not UTF-8 set nothing and fail with
    /// "Illegal Character" at their line.
    bool ParsePropertiesBuffer(const Buffer& buffer);

    std::wstring GetErrorText() const { return mErrorText; }
    bool HasFailed() const { return mHasFailed; }

private:
    bool DoParse();
    bool ParseProperties();
    bool ParseValue(const XMLElement& start);
    bool ParseStringArray(std::vector<std::string>* list);
    bool ParseSingleElement(std::wstring* text);

    /// Keeps the message, placed where the XML reader stands, unless a failure is kept already.
    void Fail(const std::wstring& message);
    void KeepFailure(const std::wstring& text);

    IPropertySink* mSink;
    std::unique_ptr<XMLParser> mXMLParser;  // one per parse
    std::wstring mErrorText;
    bool mHasFailed = false;
};

}  // namespace Kavo
