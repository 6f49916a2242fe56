/*
 * Turns the XML text of a particle effect or a trail into its definition record, checking names,
 * counts and ranges on the way. A Description pulls tags from the parser one at a time, and a
 * child element is read through its own end tag before the next is asked for, so an end tag seen
 * by an outer loop closes that loop's element. A failed check throws a Failure with file and line,
 * which the two public readers turn into false and an error text. They fill the caller's record
 * only after their reading loop has finished.
 */
#include "tools/bake/EffectXmlReader.h"

#include <strings.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"

namespace bake {
namespace {

// Going past one of these limits is an error; nothing is cut to fit. Several messages spell the
// numbers out (16 emitters, 8 fields, 32 nodes, 1-63 characters), so a change here must be made
// there too.
constexpr int32_t kMaxEmitters = 16;
constexpr int32_t kMaxFields = 8;
constexpr int32_t kMaxNodes = 32;
constexpr int32_t kMaxCurve = 13;
constexpr int32_t kMaxCels = 64;
constexpr int32_t kMaxNameLength = 63;
constexpr int32_t kMaxImageLength = 127;

// A name's index is cast to EmitterShape, so the order must follow that enum.
constexpr const char* kShapeNames[] = {"disc", "box", "circleedge", "boxedge"};

// Must stay in step with the tracks array in ReadTrailDescription, which is indexed by a name's
// place in this list.
constexpr const char* kTrailTrackNames[] = {"WidthOverLength", "AlphaOverLength", "WidthOverTime", "AlphaOverTime"};

// Carries a finished error text out of nested reading. Description::Fail throws it and the two
// public readers catch it, so callers of those see only false and the text.
struct Failure {
    std::string message;
};

std::string Narrow(const std::wstring& text) {
    return Kavo::WStringToString(text);
}

/// Walks one description's elements, keeping the line for errors.
class Description {
public:
    Description(const std::string& text, const std::string& file) : mFile(file) {
        std::wstring wide;
        wide.reserve(text.size());
        // Each byte becomes one wide character with no UTF-8 decoding, so a two-byte letter
        // arrives as two characters. Going through unsigned char keeps bytes from 0x80 up from
        // being sign-extended.
        for (unsigned char c : text) wide.push_back(static_cast<wchar_t>(c));
        mParser.SetStringSource(wide);
    }

    /// The next start or end tag; false at the end of the document.
    bool Next(Kavo::XMLElement& element) {
        // Text is not returned but kept in mText, which is where TextUntilEnd finds it. Other
        // kinds of element are passed over.
        while (mParser.NextElement(&element)) {
            if (element.type == Kavo::XMLElementType::Start || element.type == Kavo::XMLElementType::End) return true;
            if (element.type == Kavo::XMLElementType::Text) {
                mText = element.value;
            }
        }
        // The loop ends both at the end of the text and on bad XML. This tells them apart: the
        // first returns false, the second throws.
        if (mParser.HasFailed()) Fail(Narrow(mParser.GetErrorText()));
        return false;
    }

    /// The text inside the element just opened, up to its end tag.
    std::string TextUntilEnd(const std::wstring& tag) {
        // Cleared first, or an element without text would yield the text of an earlier one.
        mText.clear();
        Kavo::XMLElement element;
        if (!Next(element) || element.type != Kavo::XMLElementType::End || element.value != tag) {
            Fail("<" + Narrow(tag) + "> holds only its nodes");
        }
        return Narrow(mText);
    }

    /// Skips to the end tag of the element just opened (a self-closed one ends at once).
    void ExpectEnd(const std::wstring& tag) {
        Kavo::XMLElement element;
        if (!Next(element) || element.type != Kavo::XMLElementType::End || element.value != tag) {
            Fail("<" + Narrow(tag) + "> must be empty");
        }
    }

    // The line is the one the parser stands on now, so call this before reading further. As it
    // never returns, callers need no return after it.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw Failure{mFile + ":" + std::to_string(mParser.GetCurrentLineNum()) + ": " + reason};
    }

    // strtof stops at the first character it cannot use, so the word counts only if it stopped at
    // the very end: "1.5x" is refused. Infinity and NaN do parse, hence the isfinite test.
    float Number(const std::string& word, const char* what) const {
        char* end = nullptr;
        const float value = std::strtof(word.c_str(), &end);
        if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) {
            Fail(std::string(what) + " \"" + word + "\" is not a number");
        }
        return value;
    }

    // An absent attribute gives the fallback, which is not itself checked against low and high.
    // The text is parsed as a float, so "4.0" passes as 4 while "4.5" is refused.
    int32_t Whole(const Kavo::XMLElement& element, const wchar_t* name, int32_t fallback, int32_t low,
                  int32_t high) const {
        const auto it = element.attributes.find(name);
        if (it == element.attributes.end()) return fallback;
        const std::string text = Narrow(it->second);
        const float value = Number(text, Narrow(name).c_str());
        if (value != std::floor(value) || value < static_cast<float>(low) || value > static_cast<float>(high)) {
            Fail(Narrow(name) + " " + text + " is out of range");
        }
        return static_cast<int32_t>(value);
    }

    /// "TIME:VALUE" or "TIME:LOW..HIGH", each with an optional "/CURVE"; a bare number is a constant.
    ParticleTrack Track(const std::string& text) const {
        // Empty text gives a track without nodes, which is not an error here.
        ParticleTrack track;
        std::istringstream in(text);
        // The words are gathered first because a node may leave out its time only when it is the
        // sole one.
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        float previous = 0.0f;
        for (const std::string& word : words) {
            if (static_cast<int32_t>(track.nodes.size()) >= kMaxNodes) Fail("more than 32 nodes");
            ParticleTrackNode node;
            std::string value = word;
            // The parts are cut away in turn: the curve from the back, then the time from the
            // front, and what is left is split at the dots. "0.25:10..20/3" gives curve 3, time
            // 0.25, low 10 and high 20.
            if (const size_t slash = value.find('/'); slash != std::string::npos) {
                const float curve = Number(value.substr(slash + 1), "curve");
                if (curve != std::floor(curve) || curve < 0 || curve > kMaxCurve)
                    Fail("curve " + value + " out of range");
                node.curve = static_cast<uint8_t>(curve);
                value.erase(slash);
            }
            if (const size_t colon = value.find(':'); colon != std::string::npos) {
                node.time = Number(value.substr(0, colon), "time");
                value.erase(0, colon + 1);
            } else if (words.size() != 1) {
                Fail("node \"" + word + "\" has no time");
            }
            if (node.time < 0.0f || node.time > 1.0f) Fail("node time " + word + " outside 0-1");
            // Only a step backwards is refused; two nodes may share a time.
            if (node.time < previous) Fail("node times must ascend");
            previous = node.time;
            if (const size_t range = value.find(".."); range != std::string::npos) {
                node.low = Number(value.substr(0, range), "low");
                node.high = Number(value.substr(range + 2), "high");
            } else {
                // A single value is stored as a range of no width.
                node.low = node.high = Number(value, "value");
            }
            track.nodes.push_back(node);
        }
        return track;
    }

    /// Names go into the compiled file as printable ASCII.
    void RequirePrintable(const std::string& text, const char* what) const {
        // Where char is signed, bytes from 0x80 up are negative and fall to the first test; where
        // it is unsigned, the second catches them.
        for (char c : text) {
            if (c < 0x20 || c > 0x7E) Fail(std::string(what) + " is not printable ASCII");
        }
    }

    std::string Image(const Kavo::XMLElement& element, const CatalogueNames& names) const {
        const std::string image = Narrow(element.GetAttribute(L"image"));
        RequirePrintable(image, "the image id");
        if (image.size() > static_cast<size_t>(kMaxImageLength)) Fail("image id too long");
        // An empty image id is allowed. One that is given must be known to the catalogue, so a
        // misspelt id fails here.
        if (!image.empty() && !names.isImage(image)) Fail("\"" + image + "\" is no catalogue image id");
        return image;
    }

    template <size_t N>
    uint32_t Flags(const std::string& text, const std::array<const char*, N>& flagNames) const {
        // A flag's bit is its place in the list: the first name sets 1, the second 2, the third 4.
        // Reordering the names therefore changes the compiled values. Upper and lower case match
        // alike, a repeated flag changes nothing, and empty text gives 0.
        uint32_t flags = 0;
        std::string spaced = text;
        // Both separators become blanks, so "a|b", "a, b" and "a b" read the same.
        for (char& c : spaced) {
            if (c == '|' || c == ',') c = ' ';
        }
        std::istringstream words(spaced);
        std::string word;
        while (words >> word) {
            bool known = false;
            for (size_t i = 0; i < N; ++i) {
                if (strcasecmp(word.c_str(), flagNames[i]) == 0) {
                    flags |= 1u << i;
                    known = true;
                }
            }
            if (!known) Fail("unknown flag \"" + word + "\"");
        }
        return flags;
    }

private:
    Kavo::XMLParser mParser;
    std::string mFile;
    std::wstring mText;
};

// Reads one emitter. The parser must stand just past its start tag on entry, and stands just past
// its end tag on return.
void ReadEmitter(Description& d, const Kavo::XMLElement& start, const CatalogueNames& names,
                 EmitterDefinition& emitter) {
    emitter.name = Narrow(start.GetAttribute(L"name"));
    if (emitter.name.empty() || emitter.name.size() > static_cast<size_t>(kMaxNameLength)) {
        d.Fail("an emitter needs a name of 1-63 characters");
    }
    d.RequirePrintable(emitter.name, "the emitter name");
    emitter.imageName = d.Image(start, names);
    emitter.cols = static_cast<uint8_t>(d.Whole(start, L"cols", 1, 1, kMaxCels));
    emitter.rows = static_cast<uint8_t>(d.Whole(start, L"rows", 1, 1, kMaxCels));
    // cols and rows must be read first, as they set the upper limit: 4 by 2 allows cels up to 7.
    // The largest sheet, 64 by 64, gives 4095, which still fits an int16_t. -1 is accepted as
    // well.
    emitter.cel = static_cast<int16_t>(d.Whole(start, L"cel", 0, -1, emitter.cols * emitter.rows - 1));
    emitter.animated = start.GetAttributeBool(L"animated", false);
    const std::string shape = Narrow(start.GetAttribute(L"shape", L"disc"));
    bool knownShape = false;
    for (size_t i = 0; i < std::size(kShapeNames); ++i) {
        if (strcasecmp(shape.c_str(), kShapeNames[i]) == 0) {
            emitter.shape = static_cast<EmitterShape>(i);
            knownShape = true;
        }
    }
    if (!knownShape) d.Fail("unknown shape \"" + shape + "\"");
    emitter.flags = d.Flags(Narrow(start.GetAttribute(L"flags")), kParticleFlagNames);

    Kavo::XMLElement element;
    while (d.Next(element)) {
        // Both branches below consume their child's end tag, so an end tag met here is the
        // emitter's own.
        if (element.type == Kavo::XMLElementType::End) return;  // </Emitter>
        const std::string tag = Narrow(element.value);
        if (tag == "Field") {
            if (static_cast<int32_t>(emitter.fields.size()) >= kMaxFields) d.Fail("more than 8 fields");
            ParticleField field;
            const std::string type = Narrow(element.GetAttribute(L"type"));
            bool known = false;
            for (size_t i = 0; i < kParticleFieldNames.size(); ++i) {
                // The index is the enum value, so kParticleFieldNames must follow
                // ParticleFieldType. Unlike shapes and flags, field types and track names must
                // match in case.
                if (type == kParticleFieldNames[i]) {
                    field.type = static_cast<ParticleFieldType>(i);
                    known = true;
                }
            }
            if (!known) d.Fail("unknown field type \"" + type + "\"");
            field.x = d.Track(Narrow(element.GetAttribute(L"x")));
            field.y = d.Track(Narrow(element.GetAttribute(L"y")));
            emitter.fields.push_back(std::move(field));
            d.ExpectEnd(element.value);
            continue;
        }
        // The size of the list stands for "not found", since no valid index reaches it.
        size_t track = kParticleTrackNames.size();
        for (size_t i = 0; i < kParticleTrackNames.size(); ++i) {
            if (tag == kParticleTrackNames[i]) track = i;
        }
        if (track == kParticleTrackNames.size()) d.Fail("unknown track \"" + tag + "\"");
        // A track given twice keeps the later nodes.
        emitter.tracks[track] = d.Track(d.TextUntilEnd(element.value));
    }
    // Reached when the text ends before the emitter's end tag and the parser itself reports no
    // error.
    d.Fail("<Emitter> has no end");
}

}  // namespace

bool ReadParticleDescription(const std::string& text, const std::string& file, const CatalogueNames& names,
                             ParticleDefinition* out, std::string* error) {
    try {
        Description d(text, file);
        Kavo::XMLElement element;
        if (!d.Next(element) || element.type != Kavo::XMLElementType::Start || element.value != L"ParticleEffect") {
            d.Fail("expected <ParticleEffect>");
        }
        // Built in a local, so a failure part way leaves the caller's record untouched.
        ParticleDefinition definition;
        while (d.Next(element)) {
            if (element.type == Kavo::XMLElementType::End) break;  // </ParticleEffect>
            if (element.value != L"Emitter") d.Fail("unknown element <" + Narrow(element.value) + ">");
            if (static_cast<int32_t>(definition.emitters.size()) >= kMaxEmitters) d.Fail("more than 16 emitters");
            // Added first and filled in place. The reference stays valid because nothing is added
            // to the list while ReadEmitter runs.
            definition.emitters.emplace_back();
            ReadEmitter(d, element, names, definition.emitters.back());
        }
        if (definition.emitters.empty()) d.Fail("no emitter");
        *out = std::move(definition);
        return true;
    } catch (const Failure& failure) {
        *error = failure.message;
        return false;
    }
}

bool ReadTrailDescription(const std::string& text, const std::string& file, const CatalogueNames& names,
                          TrailDefinition* out, std::string* error) {
    try {
        Description d(text, file);
        Kavo::XMLElement element;
        if (!d.Next(element) || element.type != Kavo::XMLElementType::Start || element.value != L"Trail") {
            d.Fail("expected <Trail>");
        }
        TrailDefinition trail;
        trail.imageName = d.Image(element, names);
        trail.maxPoints = static_cast<uint8_t>(d.Whole(element, L"points", 2, 2, 20));
        const std::string distance = Narrow(element.GetAttribute(L"mindistance", L"1"));
        // Parsed with Number, not Whole, so fractions are allowed; the lower bound then needs its
        // own test.
        trail.minPointDistance = d.Number(distance, "mindistance");
        if (trail.minPointDistance < 0.0f) d.Fail("mindistance below 0");
        trail.duration = static_cast<uint32_t>(d.Whole(element, L"duration", 0, 0, 1 << 30));
        // With a single name, the flags come out as 0 or 1.
        static constexpr std::array<const char*, 1> kTrailFlagNames = {"Loops"};
        trail.flags = d.Flags(Narrow(element.GetAttribute(L"flags")), kTrailFlagNames);
        // These point into the local record, so they must not be used once it has been moved to
        // the caller.
        ParticleTrack* tracks[] = {&trail.widthOverLength, &trail.alphaOverLength, &trail.widthOverTime,
                                   &trail.alphaOverTime};
        while (d.Next(element)) {
            if (element.type == Kavo::XMLElementType::End) break;  // </Trail>
            const std::string tag = Narrow(element.value);
            size_t index = std::size(kTrailTrackNames);
            for (size_t i = 0; i < std::size(kTrailTrackNames); ++i) {
                if (tag == kTrailTrackNames[i]) index = i;
            }
            if (index == std::size(kTrailTrackNames)) d.Fail("unknown track \"" + tag + "\"");
            *tracks[index] = d.Track(d.TextUntilEnd(element.value));
        }
        *out = std::move(trail);
        return true;
    } catch (const Failure& failure) {
        *error = failure.message;
        return false;
    }
}

bool ReadTextFile(const std::filesystem::path& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ":0: cannot be read";
        return false;
    }
    std::stringstream bytes;
    // An empty file gives empty text and true; the description readers then refuse it for want of
    // a root element.
    bytes << in.rdbuf();
    *text = bytes.str();
    return true;
}

}  // namespace bake
