#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/readers/EncodingParser.h"

namespace Kavo {

/// What an XMLElement is.
enum class XMLElementType : int {
    None = 0,
    Start = 1,
    End = 2,
    Text = 3,
    Instruction = 4,
    Comment = 5,
};

/// The order of std::less on wide strings (character by character, then the shorter first), compared inline:
/// attribute names are short and mostly differ in their first character.
struct XMLNameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) return a[i] < b[i];
        }
        return a.size() < b.size();
    }
};

/// One element of a document as XMLParser::NextElement hands it back: a start tag with its attributes, an end tag,
/// a run of text, or a processing instruction. Values and attributes come entity-decoded and as written ("raw").
struct XMLElement {
    using AttributeMap = std::map<std::wstring, std::wstring, XMLNameLess>;

    XMLElement() = default;
    XMLElement(const XMLElement& other);
    XMLElement& operator=(const XMLElement& other);
    XMLElement(XMLElement&&) = default;
    XMLElement& operator=(XMLElement&&) = default;

    /// Missing gives the default; an empty value, "true" or "1" true; "false" or "0" false (case ignored); any
    /// other value the default.
    bool GetAttributeBool(const std::wstring& name, bool defaultValue) const;
    /// The decoded value, or the default when the attribute is missing.
    std::wstring GetAttribute(const std::wstring& name, const std::wstring& defaultValue = std::wstring()) const;

    XMLElementType type = XMLElementType::None;
    /// The open start tags when the element began, outermost first, joined by '/'. For an end tag it still ends
    /// with the tag it closes.
    std::wstring section;
    /// The tag name, the text, an instruction's target, "!--" for a comment.
    std::wstring value;
    std::wstring rawValue;
    /// Everything of an instruction after its target up to "?>", starting with the white space that ended the
    /// target; a comment's text. Never decoded.
    std::wstring instruction;
    AttributeMap attributes;
    AttributeMap rawAttributes;
    /// The names in order of first appearance, as positions in the maps above.
    std::vector<AttributeMap::iterator> attributeOrder;
    std::vector<AttributeMap::iterator> rawAttributeOrder;
};

/// The framework's pull reader for XML: each NextElement reads characters until one element is complete. It is a
/// small, lenient reader that the resource manifest and the properties files rely on as it stands: no document
/// type, no CDATA, no namespaces, no check of names; attribute values may go unquoted, only double quotes quote,
/// white space in text collapses to single spaces, and comments ("<!--" followed by white space) are dropped. It
/// keeps the path of open start tags and fails on an end tag that does not close the innermost one, and on a start
/// tag that would open more than 4096 at once.
///
/// The first failure is kept for GetErrorText as "FILE:LINE: MESSAGE" for a file, "line N: MESSAGE" for a text,
/// and "Unable to open file PATH" as it stands. A failed reader stays failed until it is given a new file or text.
class XMLParser : public EncodingParser {
public:
    XMLParser();
    ~XMLParser() override;

    /// A file without a byte-order mark is read byte by byte; callers holding UTF-8 text without a mark decode it
    /// themselves and use SetStringSource.
    bool OpenFile(const std::string& path) override;
    void SetStringSource(const std::wstring& text) override;
    /// Starts a document: top level, line 1, not failed, no error text.
    void Init();

    /// True with the next element; false at the end of the input or after an error (HasFailed tells them apart).
    virtual bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNumber; }
    const std::string& GetFileName() const { return mFileName; }
    /// The message placed where the reader stands, as the error text would give it.
    std::wstring LocateMessage(const std::wstring& message) const;

    /// Sets has-failed and keeps the first message since the document began.
    void Fail(const std::wstring& message);
    /// A new name joins the attribute order (except "/"); a known one takes the new value and keeps its place.
    XMLElement::AttributeMap::iterator AddAttribute(XMLElement* element, const std::wstring& name,
                                                    const std::wstring& value);
    XMLElement::AttributeMap::iterator AddRawAttribute(XMLElement* element, const std::wstring& name,
                                                       const std::wstring& value);

private:
    using AttributeMap = XMLElement::AttributeMap;

    /// What a tag has seen so far; kept between elements so that its texts keep their storage.
    struct TagState {
        bool inQuotes = false;
        bool quoted = false;  // the attribute value being read was closed by a quote
        bool spacePending = false;
        bool attributesBegun = false;
        bool inValue = false;
        std::wstring name;  // the attribute being read
        std::wstring value;
    };

    /// Takes the run of characters ahead that the element's state would only append one by one (a comment's text,
    /// a quoted value, a name or a word of text), straight from the file's bytes where they can be read so.
    void TakeRun(XMLElement* element);
    /// Inside a start tag, straight from the file's bytes: white space, and each attribute written NAME="VALUE"
    /// after it, as the character loop would take them.
    void TakeAttributes(XMLElement* element, DirectBytes next);
    /// "!--": the tag name that white space turns into a comment.
    static bool IsCommentOpening(const std::wstring& value);
    void ResetElement(XMLElement* element);
    bool ReadElement(XMLElement* element);
    bool FinishElement(XMLElement* element);
    void TakeCharacter(XMLElement* element, wchar_t c);
    /// Adds the pending attribute to both maps; the positions of its decoded and raw entries.
    std::pair<XMLElement::AttributeMap::iterator, XMLElement::AttributeMap::iterator>
    FlushAttribute(XMLElement* element);
    /// False, failing, when the tag would open one level more than a document may have.
    bool EndStartTag(XMLElement* element);
    bool EndEndTag(XMLElement* element);

    AttributeMap::iterator InsertAttribute(AttributeMap* map, std::vector<AttributeMap::iterator>* order,
                                           const std::wstring& name, const std::wstring& value);
    AttributeMap::node_type TakeSpareNode();
    /// Empties the map, keeping its nodes (with their strings' storage) for the attributes of later elements.
    void KeepSpareNodes(AttributeMap* map);

    std::string mFileName;
    std::wstring mErrorText;
    int mLineNumber = 0;
    bool mHasFailed = false;
    bool mAllowComments = false;  // never set in this system: comments are dropped
    bool mReadingText = false;    // the document came from SetStringSource, so errors name a line, not a file
    std::wstring mSection;
    int mDepth = 0;  // start tags open in the section
    TagState mTag;
    std::vector<AttributeMap::node_type>
        mSpareNodes;       // the attribute maps of a document allocate for the first tags only
    std::wstring mEndTag;  // pushed back for a self-closing tag
};

}  // namespace Kavo
