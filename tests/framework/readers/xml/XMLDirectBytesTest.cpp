// A file without a mark is read straight from its bytes, runs of plain characters at once; a text goes through the
// put-back stack one character at a time. Both must read every document alike: each element whole (section, values,
// instruction, both attribute maps in order), and the failure with its line.

#include <random>
#include <string>
#include <vector>

#include "framework/readers/XMLParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"

namespace {

using Kavo::XMLElement;
using Kavo::XMLParser;

std::wstring DescribeWhole(const XMLElement& element) {
    std::wstring text = std::to_wstring(static_cast<int>(element.type)) + L"|" + element.section + L"|" +
                        element.value + L"|" + element.rawValue + L"|" + element.instruction + L"|";
    for (const auto& attribute : element.attributeOrder) text += attribute->first + L"=" + attribute->second + L";";
    text += L"|";
    for (const auto& attribute : element.rawAttributeOrder) text += attribute->first + L"=" + attribute->second + L";";
    text += L"|" + std::to_wstring(element.attributes.size()) + L"," + std::to_wstring(element.rawAttributes.size());
    return text;
}

struct Reading {
    std::vector<std::wstring> elements;
    bool failed = false;
    int line = 0;
    std::wstring message;  // the error text after its place
};

Reading ReadWhole(XMLParser& parser) {
    Reading reading;
    XMLElement element;
    while (parser.NextElement(&element)) reading.elements.push_back(DescribeWhole(element));
    reading.failed = parser.HasFailed();
    reading.line = parser.GetCurrentLineNum();
    const std::wstring error = parser.GetErrorText();
    const size_t place = error.find(L": ");
    reading.message = place == std::wstring::npos ? error : error.substr(place + 2);
    return reading;
}

void ExpectSameReading(const std::string& text) {
    const ReaderTest::Bytes bytes(text.begin(), text.end());  // the memory file reads them in place
    XMLParser fromFile;
    ASSERT_TRUE(Kavo::EncodingParserAccess::Open(fromFile, ReaderTest::MemoryFile(bytes)));
    fromFile.Init();
    XMLParser fromText;
    fromText.SetStringSource(std::wstring(bytes.begin(), bytes.end()));
    const Reading file = ReadWhole(fromFile);
    const Reading fromChars = ReadWhole(fromText);
    ASSERT_EQ(file.elements, fromChars.elements) << text;
    EXPECT_EQ(file.failed, fromChars.failed) << text;
    EXPECT_EQ(file.line, fromChars.line) << text;
    EXPECT_EQ(file.message, fromChars.message) << text;
}

TEST(XMLDirectBytes, ReadLikeTheSameCharactersOneByOne) {
    const std::string cases[] = {
        "",
        "<",
        "<a",
        "<a x=\"",
        // A quote, an '=', an entity and a line feed at the last byte of a 16-byte chunk and the first of the next.
        "<abcdefghijklmn x=\"0123456789abcd\" y=\"0123456789abcdef\"/>",
        "<a>0123456789abcde\"quoted text that goes on\"and=more&amp;things\n</a>",
        "<a v=\"012345678901234=5\nline\"/>0123456789012345678901234567890<!-- 0123456789012 > --> -->t",
        "<?xml version=\"1.0\"?><!--\n 0123456789012345678901234567890123456789\n--><r a=1 b = 2 c/>",
        "<r>\xC3\xA9\xFF\x7F text \x01</r>",
        "<r>\ttabs\rand\x0bvertical\x0c</r  ><x/ ><y / >",
        "<a b=\"1\"c=2 d='3'>text</b>",
        // Attributes written NAME="VALUE" after white space, and everything near them that reads otherwise.
        "<a b= c=\"1\" d=\"2\">",
        "<a  x=\"1\"y=\"2\" x=\"3\" \t\r\n z=\"\">",
        "<a x=\"1\" =\"2\" y>",
        "<a x=\"a=b\" y=\"a\nb\nc\"/>\n<b y=\"1\" />",
        "<a x=\"&amp;\" &amp;y=\"&lt;\"  /><a / x=\"1\">",
        "<!-- x=\"1\" --><!--x=\"1\" -->",
        "  \n\n <a x=\"1\"\n/>\n\n  text  \n",
        "<a x=\"\" y=\"1\" z= w=\"2\" v=\"\"  =\"3\">",
        "<a x=\"1\" x",
        "<a x=\"1",
    };
    for (const std::string& bytes : cases) ExpectSameReading(bytes);
}

/// A document of nested elements with attributes, text, comments and instructions, their words drawn from bytes
/// of every kind the reader treats apart, cut or broken at random.
std::string RandomDocument(std::mt19937& random) {
    const std::string wordBytes = "abcdefghij0123456789=/?&;#-!\"'<> \t\n\r\x01\xE9\xFF";
    const auto word = [&](size_t longest, bool plain) {
        std::string text;
        const size_t length = random() % (longest + 1);
        for (size_t i = 0; i < length; ++i) {
            // Plain words mostly stay plain, so that the elements around them hold together.
            text += plain && random() % 8 != 0 ? static_cast<char>('a' + random() % 26)
                                               : wordBytes[random() % wordBytes.size()];
        }
        return text;
    };
    std::string document = random() % 2 == 0 ? "<?xml version=\"1.0\"?>\n" : "";
    std::vector<std::string> open;
    const int elements = static_cast<int>(random() % 30);
    for (int i = 0; i < elements; ++i) {
        switch (random() % 6) {
            case 0:
            case 1: {
                const std::string name = "n" + word(20, true);
                document += "<" + name;
                for (int a = static_cast<int>(random() % 4); a > 0; --a) {
                    document += (random() % 4 == 0 ? "\n" : " ") + word(6, true) + "=";
                    document += random() % 3 == 0 ? word(20, true) : "\"" + word(40, false) + "\"";
                }
                if (random() % 3 == 0) {
                    document += random() % 2 == 0 ? "/>" : " />";
                } else {
                    document += ">";
                    open.push_back(name);
                }
                break;
            }
            case 2:
                if (!open.empty()) {
                    document += "</" + open.back() + (random() % 4 == 0 ? " >" : ">");
                    open.pop_back();
                }
                break;
            case 3:
                document += word(40, true) + (random() % 2 == 0 ? "&amp; " : " \"q=1\" ") + word(30, true);
                break;
            case 4:
                document += "<!-- " + word(50, false) + " -->";
                break;
            default:
                document += "<?pi " + word(30, false) + "?>";
                break;
        }
    }
    while (!open.empty()) {
        document += "</" + open.back() + ">";
        open.pop_back();
    }
    if (random() % 4 == 0 && !document.empty()) document.resize(random() % document.size());
    if (random() % 4 == 0 && !document.empty()) document[random() % document.size()] = wordBytes[random() % 30];
    return document;
}

TEST(XMLDirectBytes, ReadRandomDocumentsLikeTheSameCharacters) {
    std::mt19937 random(403);
    for (int round = 0; round < 3000; ++round) {
        ExpectSameReading(RandomDocument(random));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
