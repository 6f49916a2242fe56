#include "framework/readers/XMLParser.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/foundation/StringUtils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kavo {

namespace {

/// Tab, line feed, vertical tab, form feed, carriage return and space, whatever the locale.
bool IsXmlSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

/// What ends a run of characters that the reader would append one by one, per state, in one table of the bytes.
enum RunStop : uint8_t {
    kEndsComment = 1,  // '>': a comment may end there
    kEndsQuoted = 2,   // '"' and '=', which a quoted run does not simply append
    kEndsPlain = 4,    // white space, control characters and the marks a tag or text treats apart
};

constexpr std::array<uint8_t, 256> kRunStops = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 0x21; ++c) table[c] = kEndsPlain;
    for (const char c : {'"', '<', '>', '=', '/', '?'}) table[static_cast<uint8_t>(c)] = kEndsPlain;
    table['>'] |= kEndsComment;
    table['"'] |= kEndsQuoted;
    table['='] |= kEndsQuoted;
    return table;
}();

/// The length of the run of bytes before the first one of the stop class, by the table alone.
size_t RunLengthPlain(const uint8_t* bytes, size_t count, uint8_t stop) {
    size_t n = 0;
    while (n < count && (kRunStops[bytes[n]] & stop) == 0) ++n;
    return n;
}

#if defined(__SSE2__)
/// The stop bytes of a class among sixteen, as a bit mask: the same bytes that the table marks.
inline unsigned StopMask(__m128i chunk, uint8_t stop) {
    const auto is = [&](char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
    __m128i hits = _mm_setzero_si128();
    if ((stop & kEndsComment) != 0) hits = _mm_or_si128(hits, is('>'));
    if ((stop & kEndsQuoted) != 0) hits = _mm_or_si128(hits, _mm_or_si128(is('"'), is('=')));
    if ((stop & kEndsPlain) != 0) {
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x20)), chunk);  // 0x00-0x20
        hits = _mm_or_si128(hits, _mm_or_si128(control, _mm_or_si128(is('"'), is('<'))));
        hits = _mm_or_si128(hits, _mm_or_si128(_mm_or_si128(is('>'), is('=')), _mm_or_si128(is('/'), is('?'))));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

/// RunLengthPlain sixteen bytes at a time while sixteen are left, never reading past the count.
size_t RunLength(const uint8_t* bytes, size_t count, uint8_t stop) {
    size_t n = 0;
#if defined(__SSE2__)
    for (; n + 16 <= count; n += 16) {
        const unsigned mask = StopMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n)), stop);
        if (mask != 0) return n + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    return n + RunLengthPlain(bytes + n, count - n, stop);
}

void AppendBytes(std::wstring* text, const uint8_t* bytes, size_t count) {
    const size_t start = text->size();
    text->resize(start + count);
    wchar_t* to = text->data() + start;
    for (size_t i = 0; i < count; ++i) to[i] = bytes[i];
}

int CountLineFeeds(const uint8_t* bytes, size_t count) {
    int lines = 0;
    for (size_t i = 0; i < count; ++i) lines += bytes[i] == '\n' ? 1 : 0;
    return lines;
}

bool HoldsAmpersand(const std::wstring& text) {
    // Inline: names and values are short, and a library search costs more than the loop.
    for (const wchar_t c : text) {
        if (c == L'&') return true;
    }
    return false;
}

/// The text itself when it holds no entity, as most names and values do; else its decoding, kept in `decoded`.
const std::wstring& Decoded(const std::wstring& text, std::wstring* decoded) {
    if (!HoldsAmpersand(text)) return text;
    *decoded = DecodeXmlEntities(text);
    return *decoded;
}

/// Start tags open at once beyond this fail the document: every element carries the path of open tags, so a deeper
/// document would cost the square of its depth to read.
constexpr int kMaxDepth = 4096;

/// Spare map nodes kept beyond this are freed: enough for the attributes of any tag of the manifest or a
/// properties file, in both maps.
constexpr size_t kMaxSpareNodes = 64;

bool IsSlash(const std::wstring& text) {
    return text.size() == 1 && text[0] == L'/';
}

bool EndsWith(const std::wstring& text, const wchar_t* tail, size_t tailLength) {
    return text.size() >= tailLength && text.compare(text.size() - tailLength, tailLength, tail) == 0;
}

/// Drops a trailing '/' (the mark of a self-closing tag); true when there was one.
bool StripSlash(std::wstring* text) {
    if (text->empty() || text->back() != L'/') return false;
    text->pop_back();
    return true;
}

void CopyOrder(const std::vector<XMLElement::AttributeMap::iterator>& from, XMLElement::AttributeMap& map,
               std::vector<XMLElement::AttributeMap::iterator>* to) {
    to->clear();
    to->reserve(from.size());
    for (const auto& position : from) to->push_back(map.find(position->first));
}

}  // namespace

// ---- XMLElement ----

XMLElement::XMLElement(const XMLElement& other)
    : type(other.type), section(other.section), value(other.value), rawValue(other.rawValue),
      instruction(other.instruction), attributes(other.attributes), rawAttributes(other.rawAttributes) {
    CopyOrder(other.attributeOrder, attributes, &attributeOrder);
    CopyOrder(other.rawAttributeOrder, rawAttributes, &rawAttributeOrder);
}

XMLElement& XMLElement::operator=(const XMLElement& other) {
    if (this == &other) return *this;
    XMLElement copy(other);
    *this = std::move(copy);
    return *this;
}

bool XMLElement::GetAttributeBool(const std::wstring& name, bool defaultValue) const {
    auto it = attributes.find(name);
    if (it == attributes.end()) return defaultValue;
    const std::wstring upper = WStringToUpper(it->second);
    if (upper.empty() || upper == L"TRUE" || upper == L"1") return true;
    if (upper == L"FALSE" || upper == L"0") return false;
    return defaultValue;
}

std::wstring XMLElement::GetAttribute(const std::wstring& name, const std::wstring& defaultValue) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? defaultValue : it->second;
}

// ---- XMLParser ----

XMLParser::XMLParser() = default;
XMLParser::~XMLParser() = default;

bool XMLParser::OpenFile(const std::string& path) {
    if (!EncodingParser::OpenFile(path)) {
        mLineNumber = 0;
        mHasFailed = true;
        mErrorText = L"Unable to open file " + StringToWString(path);
        return false;
    }
    mFileName = path;
    mReadingText = false;
    Init();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& text) {
    Init();
    mReadingText = true;
    EncodingParser::SetStringSource(text);
}

void XMLParser::Init() {
    mSection.clear();
    mDepth = 0;
    mLineNumber = 1;
    mHasFailed = false;
    mErrorText.clear();
}

std::wstring XMLParser::LocateMessage(const std::wstring& message) const {
    const std::wstring line = std::to_wstring(mLineNumber);
    if (mReadingText) return L"line " + line + L": " + message;
    return StringToWString(mFileName) + L":" + line + L": " + message;
}

void XMLParser::Fail(const std::wstring& message) {
    if (!mHasFailed) mErrorText = LocateMessage(message);
    mHasFailed = true;
}

XMLElement::AttributeMap::iterator XMLParser::AddAttribute(XMLElement* element, const std::wstring& name,
                                                           const std::wstring& value) {
    return InsertAttribute(&element->attributes, &element->attributeOrder, name, value);
}

XMLElement::AttributeMap::iterator XMLParser::AddRawAttribute(XMLElement* element, const std::wstring& name,
                                                              const std::wstring& value) {
    return InsertAttribute(&element->rawAttributes, &element->rawAttributeOrder, name, value);
}

XMLElement::AttributeMap::iterator XMLParser::InsertAttribute(AttributeMap* map,
                                                              std::vector<AttributeMap::iterator>* order,
                                                              const std::wstring& name, const std::wstring& value) {
    // One descent of the tree finds the place or the attribute already there.
    AttributeMap::node_type node = TakeSpareNode();
    node.key() = name;
    auto inserted = map->insert(std::move(node));
    inserted.position->second = value;
    if (!inserted.inserted) {
        if (mSpareNodes.size() < kMaxSpareNodes) mSpareNodes.push_back(std::move(inserted.node));
        return inserted.position;
    }
    if (!IsSlash(name)) order->push_back(inserted.position);
    return inserted.position;
}

XMLElement::AttributeMap::node_type XMLParser::TakeSpareNode() {
    if (mSpareNodes.empty()) {
        AttributeMap maker;  // nodes come only out of a map
        maker.try_emplace(std::wstring());
        return maker.extract(maker.begin());
    }
    AttributeMap::node_type node = std::move(mSpareNodes.back());
    mSpareNodes.pop_back();
    return node;
}

void XMLParser::KeepSpareNodes(AttributeMap* map) {
    while (!map->empty() && mSpareNodes.size() < kMaxSpareNodes) mSpareNodes.push_back(map->extract(map->begin()));
    map->clear();
}

bool XMLParser::NextElement(XMLElement* element) {
    if (element == nullptr) {
        Fail(L"Internal Error");
        return false;
    }
    for (;;) {
        ResetElement(element);
        if (!ReadElement(element)) return false;
        if (element->type != XMLElementType::Comment || mAllowComments) return true;
    }
}

void XMLParser::ResetElement(XMLElement* element) {
    element->type = XMLElementType::None;
    element->section = mSection;
    element->value.clear();
    element->rawValue.clear();
    element->instruction.clear();
    element->attributeOrder.clear();
    element->rawAttributeOrder.clear();
    KeepSpareNodes(&element->attributes);
    KeepSpareNodes(&element->rawAttributes);

    mTag.inQuotes = false;
    mTag.quoted = false;
    mTag.spacePending = false;
    mTag.attributesBegun = false;
    mTag.inValue = false;
    mTag.name.clear();
    mTag.value.clear();
}

void XMLParser::TakeRun(XMLElement* element) {
    const XMLElementType type = element->type;
    if (type == XMLElementType::Instruction) return;
    const DirectBytes next = PeekDirectBytes();
    if (next.count == 0) return;
    if (type == XMLElementType::None) {
        // White space before anything begins is passed over, its line feeds counted.
        size_t n = 0;
        while (n < next.count && IsXmlSpace(next.bytes[n])) ++n;
        mLineNumber += CountLineFeeds(next.bytes, n);
        SkipDirectBytes(n);
        return;
    }
    if (type == XMLElementType::Start && !mTag.inQuotes && !element->value.empty()) {
        TakeAttributes(element, next);
        return;
    }
    if (type == XMLElementType::Comment) {
        // Everything up to a '>' joins the comment; only there may it end.
        const size_t n = RunLength(next.bytes, next.count, kEndsComment);
        AppendBytes(&element->instruction, next.bytes, n);
        mLineNumber += CountLineFeeds(next.bytes, n);
        SkipDirectBytes(n);
        return;
    }
    // With no space pending, each character of such a run goes to one text as it stands.
    if (mTag.spacePending) return;
    std::wstring* target = &element->value;
    if (type == XMLElementType::Start && mTag.attributesBegun) target = mTag.inValue ? &mTag.value : &mTag.name;
    if (mTag.inQuotes) {
        const size_t n = RunLength(next.bytes, next.count, kEndsQuoted);
        AppendBytes(target, next.bytes, n);
        mLineNumber += CountLineFeeds(next.bytes, n);
        SkipDirectBytes(n);
        return;
    }
    const size_t n = RunLength(next.bytes, next.count, kEndsPlain);
    AppendBytes(target, next.bytes, n);
    SkipDirectBytes(n);
}

bool XMLParser::IsCommentOpening(const std::wstring& value) {
    return value.size() == 3 && value[0] == L'!' && value[1] == L'-' && value[2] == L'-';
}

void XMLParser::TakeAttributes(XMLElement* element, DirectBytes next) {
    // Each step does what the character loop would do with the same characters, in the same order; anything
    // else is left to the loop.
    if (IsCommentOpening(element->value)) return;  // white space now makes the tag a comment
    const uint8_t* at = next.bytes;
    const uint8_t* const end = next.bytes + next.count;
    int lines = 0;
    for (;;) {
        const uint8_t* blanks = at;
        while (at < end && IsXmlSpace(*at)) ++at;
        if (at > blanks) {
            mTag.spacePending = true;
            lines += CountLineFeeds(blanks, static_cast<size_t>(at - blanks));
        }
        if (!mTag.spacePending) break;
        // NAME="VALUE" after white space, the value free of quotes and '='.
        const size_t nameLength = RunLength(at, static_cast<size_t>(end - at), kEndsPlain);
        if (nameLength == 0 || static_cast<size_t>(end - at) < nameLength + 2) break;
        const uint8_t* quoted = at + nameLength + 2;
        if (quoted[-2] != '=' || quoted[-1] != '"') break;
        const size_t valueLength = RunLength(quoted, static_cast<size_t>(end - quoted), kEndsQuoted);
        if (quoted + valueLength >= end || quoted[valueLength] != '"') break;
        // The name's first character after the space: it begins the attributes, or ends the pending one.
        if (!mTag.attributesBegun) {
            mTag.attributesBegun = true;
        } else if (!mTag.inValue || !mTag.value.empty() || mTag.quoted) {
            FlushAttribute(element);
        } else {
            break;  // '<a b= c="1">': the name would join the value still to come
        }
        mTag.spacePending = false;
        AppendBytes(&mTag.name, at, nameLength);
        mTag.inValue = true;  // the '='
        AppendBytes(&mTag.value, quoted, valueLength);
        lines += CountLineFeeds(quoted, valueLength);
        mTag.quoted = true;  // the closing quote
        at = quoted + valueLength + 1;
    }
    mLineNumber += lines;
    SkipDirectBytes(static_cast<size_t>(at - next.bytes));
}

bool XMLParser::ReadElement(XMLElement* element) {
    XMLElementType& type = element->type;
    for (;;) {
        TakeRun(element);
        wchar_t c = 0;
        // A byte that is its own character is taken where it lies; GetChar would deliver the same.
        if (const DirectBytes next = PeekDirectBytes(); next.count > 0) {
            c = next.bytes[0];
            SkipDirectBytes(1);
        } else {
            // Called directly: the reader's own source, and no virtual dispatch for every character of a document.
            switch (EncodingParser::GetChar(&c)) {
                case GetCharResult::Delivered:
                    break;
                case GetCharResult::InvalidCharacter:
                    Fail(L"Illegal Character");
                    return false;
                case GetCharResult::EndOfInput:
                    // Before anything began this is the end of the document, not a failure.
                    if (type != XMLElementType::None) Fail(L"Unexpected End of File");
                    return false;
                default:
                    Fail(L"Internal Error");
                    return false;
            }
        }
        if (c == L'\n') ++mLineNumber;

        if (type == XMLElementType::Comment) {
            element->instruction += c;
            if (c == L'>' && EndsWith(element->instruction, L"-->", 3)) {
                element->instruction.resize(element->instruction.size() - 3);
                return FinishElement(element);
            }
            continue;
        }
        if (type == XMLElementType::Instruction) {
            // Quotes mean nothing here: the first "?>" ends the instruction.
            std::wstring& target =
                !element->instruction.empty() || IsXmlSpace(c) ? element->instruction : element->value;
            target += c;
            if (c == L'>' && target.size() >= 2 && target[target.size() - 2] == L'?') {
                target.resize(target.size() - 2);
                return FinishElement(element);
            }
            continue;
        }

        if (c == L'"') {
            mTag.inQuotes = !mTag.inQuotes;
            if (!mTag.inQuotes) mTag.quoted = true;
            if (type == XMLElementType::None || type == XMLElementType::Text) TakeCharacter(element, c);
            continue;
        }
        if (mTag.inQuotes) {
            TakeCharacter(element, c);
            continue;
        }

        if (c == L'<') {
            if (type == XMLElementType::Text) {
                PutChar(c);  // the text ends where the next tag begins
                return FinishElement(element);
            }
            if (type != XMLElementType::None) {
                Fail(L"Unexpected '<'");
                return false;
            }
            type = XMLElementType::Start;
            continue;
        }
        if (c == L'>') {
            if (type == XMLElementType::Start) return EndStartTag(element) && FinishElement(element);
            if (type == XMLElementType::End) return EndEndTag(element) && FinishElement(element);
            Fail(L"Unexpected '>'");
            return false;
        }
        if (type == XMLElementType::Start && element->value.empty()) {
            if (c == L'/') {
                type = XMLElementType::End;
                continue;
            }
            if (c == L'?') {
                type = XMLElementType::Instruction;
                continue;
            }
        }
        if (IsXmlSpace(c)) {
            if (!element->value.empty()) mTag.spacePending = true;
            if (type == XMLElementType::Start && IsCommentOpening(element->value)) {
                type = XMLElementType::Comment;
            }
            continue;
        }
        if (c < 0x21) {
            Fail(L"Illegal Character");
            return false;
        }
        TakeCharacter(element, c);
    }
}

void XMLParser::TakeCharacter(XMLElement* element, wchar_t c) {
    if (element->type == XMLElementType::None) element->type = XMLElementType::Text;
    if (element->type != XMLElementType::Start) {
        // Text and end tags: a run of white space inside becomes one space, none at either end.
        if (mTag.spacePending) {
            element->value += L' ';
            mTag.spacePending = false;
        }
        element->value += c;
        return;
    }

    if (mTag.spacePending) {
        if (!mTag.attributesBegun) {
            mTag.attributesBegun = true;
            mTag.inValue = false;
        } else if ((!mTag.inValue && c != L'=') || (mTag.inValue && (!mTag.value.empty() || mTag.quoted))) {
            // White space ended the attribute; an '=' after it (or a value still to come) keeps it open.
            FlushAttribute(element);
            mTag.inValue = false;
        }
        mTag.spacePending = false;
    }
    if (!mTag.attributesBegun) {
        element->value += c;
    } else if (c == L'=') {
        mTag.inValue = true;  // dropped, even inside quotes
        mTag.quoted = false;
    } else if (mTag.inValue) {
        mTag.value += c;
    } else {
        mTag.name += c;
    }
}

std::pair<XMLElement::AttributeMap::iterator, XMLElement::AttributeMap::iterator>
XMLParser::FlushAttribute(XMLElement* element) {
    std::wstring decodedName;
    std::wstring decodedValue;
    auto decoded = InsertAttribute(&element->attributes, &element->attributeOrder, Decoded(mTag.name, &decodedName),
                                   Decoded(mTag.value, &decodedValue));
    // The pending texts are done with: the raw entry takes them, and they take its spare node's storage.
    AttributeMap::node_type node = TakeSpareNode();
    node.key().swap(mTag.name);
    auto inserted = element->rawAttributes.insert(std::move(node));
    inserted.position->second.swap(mTag.value);
    if (!inserted.inserted) {
        if (mSpareNodes.size() < kMaxSpareNodes) mSpareNodes.push_back(std::move(inserted.node));
    } else if (!IsSlash(inserted.position->first)) {
        element->rawAttributeOrder.push_back(inserted.position);
    }
    mTag.name.clear();
    mTag.value.clear();
    return {decoded, inserted.position};
}

bool XMLParser::EndStartTag(XMLElement* element) {
    if (mDepth == kMaxDepth) {
        Fail(L"Nesting Deeper Than " + std::to_wstring(kMaxDepth) + L" Levels");
        return false;
    }
    bool selfClosing = false;
    if (IsSlash(mTag.name)) {
        selfClosing = true;  // a slash after white space: '<a />', '<a b="1" />'
    } else if (mTag.name.empty()) {
        selfClosing = StripSlash(&element->value);  // '<a/>': the slash ended the name
    } else {
        // '<a b="1"/>' and '<a b=1/>': the slash ended the last value ('<a b/>' names an attribute "b/").
        auto [decoded, raw] = FlushAttribute(element);
        if (StripSlash(&decoded->second)) selfClosing = true;
        if (StripSlash(&raw->second)) selfClosing = true;
    }
    if (selfClosing) {
        mEndTag.assign(L"</").append(element->value).append(1, L'>');
        PutString(mEndTag);  // the next call delivers the matching end tag
        mTag.name.clear();
    }
    if (!mSection.empty()) mSection += L'/';
    mSection += element->value;
    ++mDepth;
    return true;
}

bool XMLParser::EndEndTag(XMLElement* element) {
    const size_t slash = mSection.rfind(L'/');
    if (slash == std::wstring::npos && mSection.empty()) {
        Fail(L"Unexpected End");
        return false;
    }
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    if (mSection.compare(nameStart, std::wstring::npos, element->value) != 0) {
        Fail(L"End '" + element->value + L"' Doesn't Match Start '" + mSection.substr(nameStart) + L"'");
        return false;
    }
    mSection.resize(slash == std::wstring::npos ? 0 : slash);
    --mDepth;
    return true;
}

bool XMLParser::FinishElement(XMLElement* element) {
    element->rawValue = element->value;
    if (HoldsAmpersand(element->rawValue)) element->value = DecodeXmlEntities(element->rawValue);
    return true;
}

}  // namespace Kavo
