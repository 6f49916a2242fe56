#include "tools/bake/ManifestScan.h"

#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"

namespace bake {

namespace {

/// The baker's attributes: read here, dropped from the written tree.
constexpr wchar_t kCompressAttribute[] = L"compress";
constexpr wchar_t kFormatAttribute[] = L"format";
constexpr size_t kIndent = 2;

std::string Escape(const std::wstring& text) {
    std::string out;
    for (const char c : Kavo::WStringToString(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsBakerAttribute(const std::wstring& element, const std::wstring& attribute) {
    return (element == L"Resources" && attribute == kCompressAttribute) ||
           (element == L"Image" && attribute == kFormatAttribute);
}

std::string StartTag(const Kavo::XMLElement& element) {
    std::string tag = "<" + Kavo::WStringToString(element.value);
    for (const auto& attribute : element.attributeOrder) {
        if (IsBakerAttribute(element.value, attribute->first)) continue;
        tag += " " + Kavo::WStringToString(attribute->first) + "=\"" + Escape(attribute->second) + "\"";
    }
    return tag;
}

/// Writes the elements of the sources as one indented tree. Only the first source's root element is written; the
/// roots of the others are dropped, so that their content joins the first's.
class TreeWriter {
public:
    explicit TreeWriter(ManifestScan* scan) : mScan(scan) {}

    bool Scan(Kavo::XMLParser& parser, bool opensRoot, std::string* error) {
        Kavo::XMLElement element;
        while (parser.NextElement(&element)) {
            switch (element.type) {
                case Kavo::XMLElementType::Start:
                    if (!Start(parser, element, opensRoot, error)) return false;
                    break;
                case Kavo::XMLElementType::End:
                    End(element);
                    break;
                default:
                    break;  // text, instructions and comments: the game's reader says what it thinks of them
            }
        }
        // A damaged file is the game's reader's to report, with its own message.
        Flush(false);
        mDepth = 0;
        return true;
    }

    void Finish() {
        Flush(false);
        mScan->manifest += mRootEnd;
    }

private:
    bool Start(const Kavo::XMLParser& parser, const Kavo::XMLElement& element, bool opensRoot, std::string* error) {
        Flush(false);
        if (element.value == L"Image" &&
            (element.GetAttribute(L"id").empty() || element.GetAttribute(L"path").empty())) {
            const std::wstring name = element.GetAttribute(L"id") + element.GetAttribute(L"path");
            *error =
                Kavo::WStringToString(parser.LocateMessage(L"Image \"" + name + L"\" needs both an id and a path"));
            return false;
        }
        if (element.value == L"Resources" && !element.GetAttributeBool(kCompressAttribute, true)) {
            mScan->uncompressedGroups.insert(Kavo::WStringToString(element.GetAttribute(L"id")));
        }
        ++mDepth;
        if (mDepth > 1) {
            mPendingStart = StartTag(element);
        } else if (opensRoot) {
            mPendingStart = StartTag(element);
            mRootEnd = "</" + Kavo::WStringToString(element.value) + ">\n";
            Flush(false);
        }
        return true;
    }

    void End(const Kavo::XMLElement& element) {
        if (mDepth == 0) return;
        if (mDepth == 1) {
            mDepth = 0;  // the root's end: written once, after the last source
        } else if (!mPendingStart.empty()) {
            Flush(true);
        } else {
            --mDepth;
            mScan->manifest += std::string(mDepth * kIndent, ' ') + "</" + Kavo::WStringToString(element.value) + ">\n";
        }
    }

    /// Writes a start tag that was not yet known to be empty.
    void Flush(bool empty) {
        if (mPendingStart.empty()) return;
        mScan->manifest += std::string((mDepth - 1) * kIndent, ' ') + mPendingStart + (empty ? "/>\n" : ">\n");
        mPendingStart.clear();
        if (empty) --mDepth;
    }

    ManifestScan* mScan;
    std::string mPendingStart;
    std::string mRootEnd;
    size_t mDepth = 0;
};

}  // namespace

bool ScanManifest(const std::vector<ManifestSource>& sources, ManifestScan* scan, std::string* error) {
    TreeWriter writer(scan);
    for (size_t i = 0; i < sources.size(); ++i) {
        const ManifestSource& source = sources[i];
        Kavo::XMLParser parser;
        if (source.text) {
            parser.SetStringSource(*source.text);
        } else if (!parser.OpenFile(source.path)) {
            *error = source.path + ": cannot be read";
            return false;
        }
        if (!writer.Scan(parser, i == 0, error)) return false;
    }
    writer.Finish();
    return true;
}

}  // namespace bake
