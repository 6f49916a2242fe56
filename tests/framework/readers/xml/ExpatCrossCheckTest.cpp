// Well-formed documents without the reader's quirks read the same under expat: the same start tags with the same
// attributes in order, the same end tags, and the same texts once expat's white space is collapsed.

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"
#include "tests/framework/readers/xml/XmlEvents.h"

namespace {

/// Random documents of the shape the manifest and the properties files have, in UTF-8. Values hold no '=' or '"',
/// no white space but spaces, and never end in '/'; texts hold no '"' or '>'; no entity stands for white space;
/// comments have a blank after "<!--"; attribute names are unique per tag.
class DocumentGenerator {
public:
    // The seed repeats a document only within one build setup: the standard fixes the output of
    // mt19937, but not how uniform_int_distribution maps it to a range.
    explicit DocumentGenerator(uint32_t seed) : mRandom(seed) {}

    std::string Document() {
        std::string doc;
        if (Chance(2)) doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        if (Chance(3)) doc += "<!-- generated -->\n";
        Element(&doc, 0);
        if (Chance(2)) doc += "\n";
        return doc;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
    bool Chance(int oneIn) { return Below(oneIn) == 0; }

    template <size_t N>
    const char* Pick(const char* const (&choices)[N]) {
        return choices[Below(static_cast<int>(N))];
    }

    std::string Name() {
        // An XML name can't start with a digit, "-" or ".", so those appear only among the later
        // pieces.
        static const char* const kFirst[] = {"a", "b", "Group", "Image", "x", "_k", "Res", "z"};
        static const char* const kMore[] = {"a", "Z", "9", "-", ".", "_", "q", "id"};
        std::string name = Pick(kFirst);
        for (int i = Below(4); i > 0; --i) name += Pick(kMore);
        return name;
    }

    std::string Blank() {
        // The single space is listed twice to make it twice as likely as each other blank.
        static const char* const kBlanks[] = {" ", " ", "  ", "\n ", "\t"};
        return Pick(kBlanks);
    }

    std::string Value() {
        // "<" and "&" appear only as entities, because raw ones would be malformed here. Tabs and
        // line breaks are left out because expat turns them into spaces inside attribute values.
        static const char* const kPieces[] = {"images/x.png",     " ",     "1",        "-2.5",  "caf\xC3\xA9",
                                              "\xF0\x9F\x98\x80", "&lt;",  "&gt;",     "&amp;", "&quot;",
                                              "&apos;",           "&#65;", "&#x263A;", ">",     "'",
                                              "IMAGE_ID",         "a b"};
        std::string value;
        // Zero to three pieces, so a value can be empty.
        for (int i = Below(4); i > 0; --i) value += Pick(kPieces);
        return value;
    }

    std::string Text() {
        static const char* const kPieces[] = {"word",  " ",     "  ", "\n",  "\t",           "caf\xC3\xA9", "&lt;",
                                              "&amp;", "&#66;", "'",  "x=y", "\xE2\x82\xAC", "&quot;",      "42"};
        std::string text;
        // One to five pieces, which may all be white space. Such a text leaves no event once it is
        // collapsed.
        for (int i = 1 + Below(5); i > 0; --i) text += Pick(kPieces);
        return text;
    }

    void Element(std::string* doc, int depth) {
        const std::string name = Name();
        *doc += "<" + name;
        std::vector<std::string> used;
        for (int i = Below(4); i > 0; --i) {
            std::string key = Name();
            // A repeated attribute name would make the tag malformed, so it is dropped and the tag
            // gets fewer attributes than drawn.
            if (std::find(used.begin(), used.end(), key) != used.end()) continue;
            used.push_back(key);
            *doc += Blank() + key + (Chance(4) ? " = " : "=") + "\"" + Value() + "\"";
        }
        // The root never closes itself, so each document has a body.
        if (depth > 0 && Chance(4)) {
            *doc += Chance(2) ? "/>" : " />";
            return;
        }
        *doc += ">";
        // The root gets 2 to 7 children, depths 1 to 4 get 0 to 4, and depth 5 gets none, which
        // ends the recursion. Half of the draws below make a child element, the rest a text or a
        // comment.
        for (int i = depth == 0 ? 2 + Below(6) : depth < 5 ? Below(5) : 0; i > 0; --i) {
            switch (Below(4)) {
                case 0:
                    *doc += Text();
                    break;
                case 1:
                    *doc += "<!-- a note -->";
                    break;
                default:
                    Element(doc, depth + 1);
                    break;
            }
        }
        *doc += "</" + name + (Chance(4) ? " >" : ">");
    }

    std::mt19937 mRandom;
};

std::wstring FromUtf8(const char* text, size_t length) {
    std::wstring wide;
    const char* position = text;
    const char* end = text + length;
    while (position < end) {
        uint32_t codePoint = 0;
        // A successful call moves position past the character, which drives the loop. On 0 the
        // loop must end, or it could try the same bytes for ever.
        if (Kavo::DecodeUtf8Char(&position, static_cast<size_t>(end - position), &codePoint) == 0) {
            ADD_FAILURE() << "expat handed back bytes that are not UTF-8";
            break;
        }
        wide += static_cast<wchar_t>(codePoint);
    }
    return wide;
}

std::wstring FromUtf8(const char* text) {
    return FromUtf8(text, std::strlen(text));
}

/// What expat reports, in the form XmlEvents writes ours.
class ExpatEvents {
public:
    static std::vector<std::wstring> Read(const std::string& bytes) {
        ExpatEvents events;
        // The encoding given here takes precedence over the one in the document's declaration.
        XML_Parser parser = XML_ParserCreate("UTF-8");
        // expat hands this pointer to each handler, and Of turns it back into the object, as the
        // handlers are static.
        XML_SetUserData(parser, &events);
        // No handler is set for the XML declaration, so the test has to leave out the reader's
        // Instruction elements.
        XML_SetElementHandler(parser, &ExpatEvents::OnStart, &ExpatEvents::OnEnd);
        XML_SetCharacterDataHandler(parser, &ExpatEvents::OnText);
        XML_SetCommentHandler(parser, &ExpatEvents::OnComment);
        // The final 1 marks this as the last piece of input, so expat also reports elements left
        // open.
        const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
        // A check that doesn't stop the function, so the parser below is freed after a failure
        // too.
        EXPECT_TRUE(parsed) << XML_ErrorString(XML_GetErrorCode(parser));
        XML_ParserFree(parser);
        events.FlushText();
        return events.mEvents;
    }

private:
    static ExpatEvents& Of(void* data) { return *static_cast<ExpatEvents*>(data); }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        ExpatEvents& self = Of(data);
        // Text collected so far comes before this tag, so it must be recorded first to keep the
        // events in document order.
        self.FlushText();
        std::wstring event = L"S " + FromUtf8(name);
        if (attributes[0] != nullptr) {
            event += L"{";
            // Names and values alternate up to a null pointer, hence the step of 2. A tag x with
            // a="1" and b="2" becomes "S x{a=1,b=2}".
            for (int i = 0; attributes[i] != nullptr; i += 2) {
                if (i > 0) event += L",";
                event += FromUtf8(attributes[i]) + L"=" + FromUtf8(attributes[i + 1]);
            }
            event += L"}";
        }
        self.mEvents.push_back(event);
    }

    static void OnEnd(void* data, const XML_Char* name) {
        ExpatEvents& self = Of(data);
        self.FlushText();
        self.mEvents.push_back(L"E " + FromUtf8(name));
    }

    static void OnText(void* data, const XML_Char* text, int length) {
        // expat may deliver one text in several calls and doesn't end it with a zero, so the
        // pieces are joined by length and converted later as a whole.
        Of(data).mText.append(text, static_cast<size_t>(length));
    }

    // The comment itself leaves no event but ends the text before it: "word<!-- a note -->42"
    // gives two texts, not "word42".
    static void OnComment(void* data, const XML_Char*) { Of(data).FlushText(); }

    /// The text since the last tag or comment, its white space collapsed as the reader collapses it.
    void FlushText() {
        const std::wstring text = FromUtf8(mText.data(), mText.size());
        mText.clear();
        std::wstring collapsed;
        bool blank = false;
        for (wchar_t c : text) {
            if (c == L' ' || (c >= L'\t' && c <= L'\r')) {
                // A blank is only remembered, and only after some text, so leading white space
                // disappears. It is written when the next visible character comes, so trailing
                // white space disappears too: "  a \n b " becomes "a b".
                blank = !collapsed.empty();
                continue;
            }
            if (blank) collapsed += L' ';
            blank = false;
            collapsed += c;
        }
        if (!collapsed.empty()) mEvents.push_back(L"T " + collapsed);
    }

    std::vector<std::wstring> mEvents;
    std::string mText;
};

TEST(XMLParserBesideExpat, GeneratedDocumentsReadTheSame) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("generated.xml");
    size_t texts = 0;
    size_t attributes = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const std::string document = DocumentGenerator(seed).Document();
        // Both parsers get the same bytes, including the UTF-8 byte order mark in front.
        const std::string marked = "\xEF\xBB\xBF" + document;
        ReaderTest::WriteText(path, marked);

        Kavo::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path));
        std::vector<std::wstring> ours;
        Kavo::XMLElement element;
        while (parser.NextElement(&element)) {
            if (element.type != Kavo::XMLElementType::Instruction) ours.push_back(XmlEvents::Describe(element));
        }
        // NextElement returning false ends the loop without telling the end of the document from
        // an error, so that is asked separately.
        ASSERT_FALSE(parser.HasFailed()) << "seed " << seed << ": " << Kavo::WStringToString(parser.GetErrorText());
        // Stops at the first difference and prints the seed and the document needed to look into
        // it.
        ASSERT_EQ(ours, ExpatEvents::Read(marked)) << "seed " << seed << "\n" << document;
        for (const std::wstring& event : ours) {
            texts += event[0] == L'T';
            // Counts start tags that have attributes, not the attributes themselves. No generated
            // name, value or text contains "{", so only such a tag can match.
            attributes += event.find(L'{') != std::wstring::npos;
        }
    }
    // The documents must hold enough for the comparison to mean something.
    EXPECT_GT(texts, 300u);
    EXPECT_GT(attributes, 300u);
}

}  // namespace
