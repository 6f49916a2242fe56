/*
 * Splits an SVG text into its shared definitions and its pictures in one forward pass, refusing
 * outside references and unknown fonts on the way. Run walks from one '<' to the next and follows
 * the nesting by a depth count alone; ReadTag moves the read position past a tag, CheckAttributes
 * judges its attributes, and Keep files each finished child of the root. The elements are cut from
 * the source text unchanged, not rebuilt from parsed parts. The first fault stops the scan with a
 * file and line.
 */
#include "tools/bake/SvgScan.h"

#include <algorithm>
#include <cctype>

namespace bake {

namespace {

class Scanner {
public:
    Scanner(std::string_view text, const std::string& file) : mText(text), mFile(file) {}

    // The depth is the number of elements open before the current tag: 0 at the root, 1 at the
    // root's children. In an svg holding a group that holds an empty path, the group starts a
    // child at depth 1, the path at depth 2 changes nothing, and the group's end brings the depth
    // back to 1, which completes the child.
    bool Run(SvgFile* svg, std::string* error) {
        int depth = 0;
        size_t childStart = 0;
        int childLine = 0;
        SvgElement child;
        bool sawRoot = false;
        while (mAt < mText.size()) {
            if (mText[mAt] != '<') {
                ++mAt;
                continue;
            }
            const size_t tagStart = mAt;
            const int tagLine = Line(tagStart);
            // Comments and CDATA have to be tested before declarations, since they begin with the
            // same "<!". Taken as a declaration, a comment would end at its first '>', and tags
            // inside it would be read as real ones.
            if (Starts("<!--")) {
                if (!SkipPast("-->", tagStart, "a comment", error)) return false;
                continue;
            }
            if (Starts("<![CDATA[")) {
                if (!SkipPast("]]>", tagStart, "a CDATA section", error)) return false;
                continue;
            }
            if (Starts("<?") || Starts("<!")) {
                if (!SkipPast(">", tagStart, "a declaration", error)) return false;
                continue;
            }
            const bool closing = Starts("</");
            std::string name;
            std::map<std::string, std::string> attributes;
            bool empty = false;
            if (!ReadTag(closing, &name, &attributes, &empty, error)) return false;
            // Checked at every depth, so a bad reference deep inside a picture is refused although
            // only the root's children are recorded.
            if (!CheckAttributes(attributes, tagLine, error)) return false;
            if (closing) {
                --depth;
                if (depth < 0) return Fail(tagLine, "</" + name + "> closes nothing", error);
                // Back at depth 1, a child of the root has just closed. The read position is
                // already past its end tag, so the cut takes in both tags and all between them.
                if (depth == 1) {
                    child.text = std::string(mText.substr(childStart, mAt - childStart));
                    Keep(std::move(child), svg);
                    child = {};
                }
                continue;
            }
            if (depth == 0) {
                if (sawRoot || name != "svg") return Fail(tagLine, "the document's root must be one <svg>", error);
                sawRoot = true;
            }
            if (depth == 1) {
                childStart = tagStart;
                childLine = tagLine;
                child = {name, attributes, {}, childLine};
                // A self-closing child has no end tag to complete it, so it is kept at once.
                if (empty) {
                    child.text = std::string(mText.substr(childStart, mAt - childStart));
                    Keep(std::move(child), svg);
                    child = {};
                }
            }
            if (!empty) ++depth;
        }
        if (!sawRoot) return Fail(1, "no <svg> element", error);
        // The scan ran out of text with elements still open; the fault is given at the last line,
        // as the unclosed tag is not remembered.
        if (depth != 0) return Fail(Line(mText.size()), "the file ends inside an element", error);
        return true;
    }

private:
    // The name is tested before the id, so a <defs> with an id is shared and does not become a
    // picture. Other children without an id are dropped.
    void Keep(SvgElement element, SvgFile* svg) {
        if (element.name == "defs" || element.name == "style") {
            svg->shared += element.text + "\n";
        } else if (element.attributes.count("id") != 0) {
            svg->pictures.push_back(std::move(element));
        }
    }

    bool Starts(std::string_view prefix) const { return mText.substr(mAt).starts_with(prefix); }

    bool SkipPast(std::string_view end, size_t start, const char* what, std::string* error) {
        // The search starts after the two opening characters, and a missing end is reported at the
        // line where the construct began.
        const size_t found = mText.find(end, mAt + 2);
        if (found == std::string_view::npos)
            return Fail(Line(start), std::string("the file ends inside ") + what, error);
        mAt = found + end.size();
        return true;
    }

    static bool IsNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' || c == '.';
    }

    void SkipSpace() {
        while (mAt < mText.size() && std::isspace(static_cast<unsigned char>(mText[mAt])) != 0) ++mAt;
    }

    // Reads one tag from its '<' and leaves the read position just after its '>'. Attribute values
    // are kept as written, with entities undecoded. An end tag may hold nothing but its name and
    // white space.
    bool ReadTag(bool closing, std::string* name, std::map<std::string, std::string>* attributes, bool* empty,
                 std::string* error) {
        const size_t start = mAt;
        mAt += closing ? 2 : 1;
        const size_t nameStart = mAt;
        while (mAt < mText.size() && IsNameChar(mText[mAt])) ++mAt;
        *name = std::string(mText.substr(nameStart, mAt - nameStart));
        if (name->empty()) return Fail(Line(start), "a '<' that starts no tag", error);
        for (;;) {
            SkipSpace();
            if (mAt >= mText.size()) return Fail(Line(start), "the file ends inside the tag <" + *name + ">", error);
            if (mText[mAt] == '>') {
                ++mAt;
                return true;
            }
            if (!closing && Starts("/>")) {
                mAt += 2;
                *empty = true;
                return true;
            }
            const size_t attributeStart = mAt;
            while (mAt < mText.size() && IsNameChar(mText[mAt])) ++mAt;
            const std::string attribute(mText.substr(attributeStart, mAt - attributeStart));
            SkipSpace();
            if (attribute.empty() || closing || mAt >= mText.size() || mText[mAt] != '=') {
                if (mAt >= mText.size())
                    return Fail(Line(start), "the file ends inside the tag <" + *name + ">", error);
                return Fail(Line(mAt), "a malformed attribute in <" + *name + ">", error);
            }
            ++mAt;
            SkipSpace();
            if (mAt >= mText.size() || (mText[mAt] != '"' && mText[mAt] != '\'')) {
                return Fail(Line(start), "the file ends inside the tag <" + *name + ">", error);
            }
            const char quote = mText[mAt++];
            // Only the quote that opened the value ends it, so a '>' or the other kind of quote
            // inside is plain text and does not close the tag.
            const size_t end = mText.find(quote, mAt);
            if (end == std::string_view::npos) {
                return Fail(Line(start), "the file ends inside the tag <" + *name + ">", error);
            }
            (*attributes)[attribute] = std::string(mText.substr(mAt, end - mAt));
            mAt = end + 1;
        }
    }

    // Strips white space and quotes from both ends in any mix, so a quoted family name or url
    // target compares like a bare one.
    static std::string Trimmed(std::string_view text) {
        while (!text.empty() &&
               (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '\'' || text.front() == '"'))
            text.remove_prefix(1);
        while (!text.empty() &&
               (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '\'' || text.back() == '"'))
            text.remove_suffix(1);
        return std::string(text);
    }

    static bool KnownFamily(std::string_view families) {
        // A list may name one of the two after the other, but nothing else: a third name would be a fallback.
        size_t at = 0;
        // The `<=` lets the empty part after a trailing comma be tested too, so "Andika," is
        // refused. Without a further comma the part runs to the end, and `at` then steps past the
        // size and ends the loop.
        while (at <= families.size()) {
            const size_t comma = std::min(families.find(',', at), families.size());
            const std::string family = Trimmed(families.substr(at, comma - at));
            const bool known =
                std::any_of(std::begin(kPictureFamilies), std::end(kPictureFamilies), [&](const char* k) {
                    // The form of std::equal with both ends also compares lengths, so a name that
                    // only begins with a known family does not match. Letter case is ignored.
                    return std::equal(family.begin(), family.end(), k, k + std::char_traits<char>::length(k),
                                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
                });
            if (!known) return false;
            at = comma + 1;
        }
        return true;
    }

    bool CheckAttributes(const std::map<std::string, std::string>& attributes, int line, std::string* error) {
        for (const auto& [name, value] : attributes) {
            // The suffix test catches prefixed forms such as xlink:href. Embedded "data:"
            // references are refused as well, since they do not start with '#'.
            if ((name == "href" || name.ends_with(":href")) && !value.starts_with('#')) {
                return Fail(line, "the reference " + value + " leaves the document", error);
            }
            // One value can hold several url() references, so the search goes on after each. In
            // "url(#a)" the ')' is at 6, and 6 - 0 - 4 leaves the two characters "#a"; with no ')'
            // the rest of the value is taken.
            for (size_t url = value.find("url("); url != std::string::npos; url = value.find("url(", url + 4)) {
                const std::string target = Trimmed(value.substr(url + 4, value.find(')', url) - url - 4));
                if (!target.starts_with('#'))
                    return Fail(line, "the reference " + target + " leaves the document", error);
            }
            std::string families;
            if (name == "font-family") families = value;
            if (name == "style") {
                const size_t at = value.find("font-family");
                if (at != std::string::npos) {
                    const size_t colon = value.find(':', at);
                    // For "font-family:Andika;fill:red" the colon is at 11 and the ';' at 18, so
                    // 18 - 11 - 1 gives the six letters of the name. Without a ';' the length is
                    // cut off at the value's end.
                    families = value.substr(colon + 1, value.find(';', colon) - colon - 1);
                }
            }
            if (!families.empty() && !KnownFamily(families)) {
                return Fail(line, "the font family " + Trimmed(families) + " is neither League Spartan nor Andika",
                            error);
            }
        }
        return true;
    }

    /// The line of an offset. The scan asks in rising order, so the count goes on from the last offset asked.
    int Line(size_t offset) const {
        offset = std::min(offset, mText.size());
        // An earlier offset than the last one starts the count afresh: the answer stays right,
        // only slower.
        if (offset < mCountedTo) mCountedTo = 0, mLinesBefore = 0;
        mLinesBefore += static_cast<int>(
            std::count(mText.begin() + static_cast<long>(mCountedTo), mText.begin() + static_cast<long>(offset), '\n'));
        mCountedTo = offset;
        return 1 + mLinesBefore;
    }

    // Returns false so that a caller can report and leave in one statement.
    bool Fail(int line, const std::string& reason, std::string* error) const {
        *error = mFile + ":" + std::to_string(line) + ": " + reason;
        return false;
    }

    // The text and the file name are borrowed, so both must outlive the scanner; ScanSvg uses it
    // within a single expression.
    std::string_view mText;
    const std::string& mFile;
    // The next character to read. It may equal the text's size but not pass it, which Starts
    // relies on, as substr throws beyond the end.
    size_t mAt = 0;
    mutable size_t mCountedTo = 0;  // the newlines before this offset are counted in mLinesBefore
    mutable int mLinesBefore = 0;
};

}  // namespace

// The result is cleared first, but after a failure it can still hold the pictures read before the
// fault, so use it only when this returns true.
bool ScanSvg(std::string_view text, const std::string& file, SvgFile* svg, std::string* error) {
    *svg = {};
    return Scanner(text, file).Run(svg, error);
}

// Works in one pass over the source characters, so the ampersands it adds are not escaped again.
// Text that is already escaped does get escaped a second time. Bytes outside these five
// characters, UTF-8 included, pass through unchanged.
std::string EscapeXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace bake
