/*
 * Turns the line-based text of a rig into a reanimation with one transform per track and frame.
 * RigParser reads statements in order into a Rig, where tracks, labels and clips refer back to
 * what was declared earlier, so a name has to be declared above its first use. SampleRig then
 * walks the labels frame by frame, evaluates the keys, chains each part to its parent and splits
 * the resulting matrix into the track's fields. An error in either stage is thrown as a Failure,
 * which the two entry points turn into false and a message.
 */
#include "tools/bake/RigReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "game/engine/Curves.h"

namespace bake {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int32_t kMinFps = 1;
constexpr int32_t kMaxFps = 60;
// Bounds the sum over all labels, not each label alone. The failure messages spell out 1-60, 256
// and 4096 as text, so changing one of these limits means changing its message too.
constexpr int32_t kMaxFrames = 4096;
constexpr int32_t kMaxTracks = 256;
// The outermost file has depth 0, so a file that includes itself ends in a failure at depth 16
// instead of recursing without end.
constexpr int32_t kMaxIncludeDepth = 16;

enum class Channel { X, Y, Rot, Sx, Sy, Alpha, Show, Image, Font, Text };

struct ChannelName {
    const char* name;
    Channel channel;
};
constexpr ChannelName kChannels[] = {
    {"x", Channel::X},       {"y", Channel::Y},         {"rot", Channel::Rot},   {"sx", Channel::Sx},
    {"sy", Channel::Sy},     {"alpha", Channel::Alpha}, {"show", Channel::Show}, {"image", Channel::Image},
    {"font", Channel::Font}, {"text", Channel::Text},
};

// The position of a name here is the number stored in Key::curve and later cast to CurveType, so
// the order has to match that enum. A rig may write the name or the number: "easein" and "2" both
// give 2.
constexpr const char* kCurveNames[] = {
    "constant",  "linear",        "easein", "easeout",      "doublesmoothstep", "smoothstep", "doublefastinout",
    "fastinout", "halffastinout", "updown", "updowneasein", "updowneaseout",    "sinewave",   "smoothsinewave",
};

// One value of one channel. Numeric channels and show fill value, while image, font and text fill
// word.
struct Key {
    float time = 0.0f;  // seconds within the label
    float value = 0.0f;
    std::string word;  // image, font or text
    // Index into kCurveNames, 1 being linear. It shapes the stretch from this key to the next one,
    // so the curve of a channel's last key has no effect.
    int32_t curve = 1;
};

// A track of the output: an image, a bare point that others hang from, or a label's range marker.
// Its position in Rig::parts is its identity, used by parent links and as the output track index.
struct Part {
    std::string name;
    std::string image;  // empty for a point
    // The pin is the pixel of the image that lands on the part's place and about which it turns
    // and scales. The place (atX, atY) is measured in the parent's image pixels, or in the world
    // for a part without parent.
    float pinX = 0.0f;
    float pinY = 0.0f;
    float atX = 0.0f;
    float atY = 0.0f;
    // Where the part's image (or a point's own frame) has its origin in the drawing, when that is known.
    std::optional<std::pair<float, float>> drawnOrigin;
    // Index into Rig::parts, -1 for none. A parent has to exist before its child is added, so this
    // index is lower than the child's own and cycles cannot arise.
    int32_t parent = -1;
    bool isLabel = false;
    bool carriesLabel = false;  // a part named by a label: shown on that label's frames only
    int32_t label = -1;         // for a label track or a part that carries one, its label
    // Keys by label and channel.
    std::map<std::pair<int32_t, Channel>, std::vector<Key>> keys;
};

struct LabelDef {
    std::string name;
    float seconds = 0.0f;
};

// A key of a clip that is not yet tied to a track or label. Its time counts from the moment the
// clip is played, and trackParameter picks the track from the arguments of the play statement.
struct ClipKey {
    float time = 0.0f;
    int32_t trackParameter = 0;  // $1 is 1
    Channel channel = Channel::X;
    Key key;
    std::string where;
};

struct Rig {
    // 0 means that no fps statement was read; a valid one gives at least 1.
    int32_t fps = 0;
    std::vector<Part> parts;
    std::vector<LabelDef> labels;
    std::map<std::string, std::vector<ClipKey>> clips;
};

// Thrown to leave parsing or sampling from any depth; the message already carries its "FILE:LINE:
// " prefix.
struct Failure {
    std::string message;
};

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Holds the state that spans lines and included files: the rig so far, the position for error
// messages and the clip being filled. The catalogue names are kept by reference and have to
// outlive the parser.
class RigParser {
public:
    RigParser(const CatalogueNames& names, bool readIncludes) : mNames(names), mReadIncludes(readIncludes) {}

    void ParseFile(const std::filesystem::path& path, int32_t depth) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Failure{path.string() + ":0: cannot be read"};
        std::stringstream text;
        text << in.rdbuf();
        ParseText(text.str(), path.string(), path.parent_path(), depth);
    }

    void ParseText(const std::string& text, const std::string& file, const std::filesystem::path& folder,
                   int32_t depth) {
        std::istringstream lines(text);
        std::string line;
        int32_t number = 0;
        mWhere = file + ":0";
        while (std::getline(lines, line)) {
            ++number;
            mWhere = file + ":" + std::to_string(number);
            // A '#' starts a comment wherever it stands, so a text value cannot contain one.
            if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::vector<std::string> words = Words(line);
            if (words.empty()) continue;
            Statement(words, line, folder, depth);
        }
        // Checked at the end of each file, so a clip cannot begin in an included file and end in
        // the one that includes it.
        if (!mOpenClip.empty()) Fail("clip \"" + mOpenClip + "\" has no end");
    }

    // Call once, after parsing: it moves the rig out. Both checks wait until here because fps and
    // labels may come from an include or stand anywhere in the rig.
    Rig TakeRig() {
        if (mRig.fps == 0) Fail("no fps statement");
        if (mRig.labels.empty()) Fail("no label");
        return std::move(mRig);
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const { throw Failure{mWhere + ": " + reason}; }

    float Number(const std::string& word, const char* what) const {
        char* end = nullptr;
        const float value = std::strtof(word.c_str(), &end);
        // The whole word has to be consumed, so "12px" fails. The finite check refuses "nan",
        // "inf" and values too large for a float such as "1e99", which keeps later arithmetic and
        // casts from starting with them.
        if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) {
            Fail(std::string(what) + " \"" + word + "\" is not a number");
        }
        return value;
    }

    // Track names match without regard to case, while label names in LabelIndex have to match
    // exactly. Parts are only appended, so an index returned here stays valid.
    int32_t TrackIndex(const std::string& name) const {
        for (size_t i = 0; i < mRig.parts.size(); ++i) {
            if (Lower(mRig.parts[i].name) == Lower(name)) return static_cast<int32_t>(i);
        }
        Fail("unknown track \"" + name + "\"");
    }

    int32_t LabelIndex(const std::string& name) const {
        for (size_t i = 0; i < mRig.labels.size(); ++i) {
            if (mRig.labels[i].name == name) return static_cast<int32_t>(i);
        }
        Fail("unknown label \"" + name + "\"");
    }

    Channel ChannelOf(const std::string& word) const {
        for (const ChannelName& entry : kChannels) {
            if (word == entry.name) return entry.channel;
        }
        Fail("unknown channel \"" + word + "\"");
    }

    int32_t CurveOf(const std::string& word) const {
        const std::string name = Lower(word);
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCurveNames)); ++i) {
            if (name == kCurveNames[i] || name == std::to_string(i)) return i;
        }
        Fail("unknown curve \"" + word + "\"");
    }

    // The single way into Rig::parts, which keeps track names unique across parts, points and
    // labels when case is ignored.
    void AddTrack(Part part) {
        for (const Part& other : mRig.parts) {
            if (Lower(other.name) == Lower(part.name)) Fail("track \"" + part.name + "\" declared twice");
        }
        if (static_cast<int32_t>(mRig.parts.size()) >= kMaxTracks) Fail("more than 256 tracks");
        mRig.parts.push_back(std::move(part));
    }

    /// "at X Y [parent TRACK]" from words[from].
    void Placement(const std::vector<std::string>& words, size_t from, Part& part) const {
        if (words.size() < from + 3 || words[from] != "at") Fail("expected \"at X Y\"");
        part.atX = Number(words[from + 1], "x");
        part.atY = Number(words[from + 2], "y");
        ParentOnly(words, from + 3, part);
    }

    /// "[parent TRACK]" from words[from], the line's end.
    void ParentOnly(const std::vector<std::string>& words, size_t from, Part& part) const {
        if (words.size() == from) return;
        if (words.size() != from + 2 || words[from] != "parent") Fail("expected \"parent TRACK\" or nothing");
        // The part itself is not in the rig yet, so naming itself or a later track as parent fails
        // as unknown. SampleRig depends on this order.
        part.parent = TrackIndex(words[from + 1]);
        if (mRig.parts[static_cast<size_t>(part.parent)].isLabel) Fail("a label cannot be a parent");
    }

    /// CHANNEL VALUE… [ease CURVE] from words[from], for the line.
    Key KeyValue(const std::vector<std::string>& words, size_t from, Channel channel, float time) const {
        Key key;
        key.time = time;
        if (words.size() <= from) Fail("a key needs a value");
        size_t end = words.size();
        // At least one value has to remain before "ease". With from at 5, "key idle 0 sign text
        // hello ease linear" has 8 words and gives "hello" with curve 1, but without "hello" there
        // are 7 words and the text becomes "ease linear".
        if (end >= from + 3 && words[end - 2] == "ease") {
            key.curve = CurveOf(words[end - 1]);
            end -= 2;
        }
        const std::vector<std::string> values(words.begin() + static_cast<std::ptrdiff_t>(from),
                                              words.begin() + static_cast<std::ptrdiff_t>(end));
        switch (channel) {
            case Channel::Image:
            case Channel::Font:
                if (values.size() != 1) Fail("expected one id");
                key.word = values[0];
                if (channel == Channel::Image && !mNames.isImage(key.word)) {
                    Fail("\"" + key.word + "\" is no catalogue image id");
                }
                if (channel == Channel::Font && !mNames.isFont(key.word)) {
                    Fail("\"" + key.word + "\" is no catalogue font id");
                }
                break;
            case Channel::Text:
                // The line was split at white space, so a run of spaces or tabs inside a text
                // comes out as one space.
                for (size_t i = 0; i < values.size(); ++i) key.word += (i > 0 ? " " : "") + values[i];
                break;
            case Channel::Show:
                if (values.size() != 1 || (values[0] != "0" && values[0] != "1")) Fail("show is 0 or 1");
                key.value = values[0] == "1" ? 1.0f : 0.0f;
                break;
            default:
                if (values.size() != 1) Fail("expected one number");
                key.value = Number(values[0], "value");
                break;
        }
        return key;
    }

    void Statement(const std::vector<std::string>& words, const std::string& line, const std::filesystem::path& folder,
                   int32_t depth) {
        const std::string& verb = words[0];
        // While a clip is open, the lines mean something else: only "key" and "end" are accepted,
        // so an include, a label or a nested clip fails here.
        if (!mOpenClip.empty()) {
            if (verb == "end" && words.size() == 1) {
                mOpenClip.clear();
                return;
            }
            // key TIME $N CHANNEL VALUE… [ease CURVE]
            if (verb != "key" || words.size() < 5) Fail("a clip holds \"key TIME $N CHANNEL VALUE\" lines");
            ClipKey clipKey;
            clipKey.time = Number(words[1], "time");
            if (words[2].size() < 2 || words[2][0] != '$') Fail("expected a track parameter such as $1");
            const double parameter = Number(words[2].substr(1), "parameter");
            // The range is checked before the conversion to an integer, since converting a double
            // outside the range of int32_t is undefined.
            if (!(parameter >= 1 && parameter <= 1000000)) Fail("parameters start at $1");
            clipKey.trackParameter = static_cast<int32_t>(parameter);
            clipKey.channel = ChannelOf(words[3]);
            clipKey.key = KeyValue(words, 4, clipKey.channel, clipKey.time);
            clipKey.where = mWhere;
            mRig.clips[mOpenClip].push_back(clipKey);
            return;
        }
        if (verb == "fps") {
            if (words.size() != 2) Fail("expected \"fps N\"");
            const float fps = Number(words[1], "fps");
            if (fps != std::floor(fps) || fps < kMinFps || fps > kMaxFps) Fail("fps must be a whole 1-60");
            mRig.fps = static_cast<int32_t>(fps);
        } else if (verb == "include") {
            if (words.size() != 2) Fail("expected \"include FILE\"");
            // The depth and the form of the statement are checked even when includes are not
            // followed.
            if (depth >= kMaxIncludeDepth) Fail("includes nest too deep");
            if (!mReadIncludes) return;
            const std::string where = mWhere;
            // The path is resolved against the folder of the including file, not the working
            // directory. The included statements go into the same rig, as if they stood at this
            // place.
            ParseFile(folder / words[1], depth + 1);
            // ParseFile leaves the position at the included file's last line; without this, a
            // later failure here would name the wrong file.
            mWhere = where;
        } else if (verb == "part") {
            // part TRACK IMAGE_ID [pin PX PY] [at X Y] [parent TRACK]
            if (words.size() < 3) Fail("expected \"part TRACK IMAGE_ID [pin PX PY] [at X Y] [parent TRACK]\"");
            Part part;
            part.name = words[1];
            part.image = words[2];
            if (!mNames.isImage(part.image)) Fail("\"" + part.image + "\" is no catalogue image id");
            const std::optional<DrawnPiece> drawn =
                mNames.drawnPiece ? mNames.drawnPiece(part.image) : std::optional<DrawnPiece>();
            // Index of the first word not yet read. Each optional clause moves it on, and the
            // closing Placement or ParentOnly refuses leftover words, so the clauses have a fixed
            // order: pin, at, parent.
            size_t next = 3;
            // A pin in the rig takes precedence over the picture's data-pin.
            if (next < words.size() && words[next] == "pin") {
                if (words.size() < next + 3) Fail("expected \"pin PX PY\"");
                part.pinX = Number(words[next + 1], "pin x");
                part.pinY = Number(words[next + 2], "pin y");
                next += 3;
            } else if (drawn && drawn->pin) {
                // The picture's data-pin is a point of the drawing; the rig's pin is a pixel of the image.
                part.pinX = drawn->pin->first - drawn->boxX;
                part.pinY = drawn->pin->second - drawn->boxY;
            } else {
                Fail("track \"" + part.name + "\": " + part.image + (drawn ? " has no data-pin" : " is not staged") +
                     " and the part gives no pin");
            }
            // Kept even when "at" places the part elsewhere, because children without "at" are
            // laid out from where their parent was drawn.
            if (drawn) part.drawnOrigin = std::pair{drawn->boxX, drawn->boxY};
            if (next < words.size() && words[next] == "at") {
                Placement(words, next, part);
            } else {
                ParentOnly(words, next, part);
                // Laid where it was drawn: its pin's place in the drawing, in the parent's image.
                const std::optional<std::pair<float, float>> parentOrigin =
                    part.parent < 0 ? std::pair{0.0f, 0.0f} : mRig.parts[static_cast<size_t>(part.parent)].drawnOrigin;
                if (!drawn || !parentOrigin) {
                    Fail("track \"" + part.name + "\": without \"at X Y\" the part and its parent must be staged");
                }
                // For example, a box at x 300 with pin pixel 40 and a parent drawn from x 250
                // gives atX = 300 + 40 - 250 = 90, the same spot counted in the parent's image
                // pixels.
                part.atX = drawn->boxX + part.pinX - parentOrigin->first;
                part.atY = drawn->boxY + part.pinY - parentOrigin->second;
            }
            AddTrack(std::move(part));
        } else if (verb == "point") {
            if (words.size() < 5 || (words[2] != "at" && words[2] != "drawn"))
                Fail("expected \"point TRACK at X Y\" or \"point TRACK drawn X Y\"");
            Part part;
            part.name = words[1];
            // "drawn" gives the point in drawing coordinates and derives its place in the parent;
            // "at" gives the place and derives the drawing coordinates where the parent's are
            // known.
            const bool drawn = words[2] == "drawn";
            if (drawn) {
                const float x = Number(words[3], "x"), y = Number(words[4], "y");
                ParentOnly(words, 5, part);
                part.drawnOrigin = std::pair{x, y};
            } else {
                Placement(words, 2, part);
            }
            // A point's frame has no pin: its origin lies at its place.
            const std::optional<std::pair<float, float>> parentOrigin =
                part.parent < 0 ? std::pair{0.0f, 0.0f} : mRig.parts[static_cast<size_t>(part.parent)].drawnOrigin;
            if (drawn && !parentOrigin) Fail("track \"" + part.name + "\": \"drawn\" needs a staged parent");
            if (drawn) {
                part.atX = part.drawnOrigin->first - parentOrigin->first;
                part.atY = part.drawnOrigin->second - parentOrigin->second;
            } else if (parentOrigin) {
                // With a parent whose origin is unknown, drawnOrigin stays empty, and children of
                // this point then need an explicit "at".
                part.drawnOrigin = std::pair{parentOrigin->first + part.atX, parentOrigin->second + part.atY};
            }
            AddTrack(std::move(part));
        } else if (verb == "label") {
            if (words.size() != 3) Fail("expected \"label NAME SECONDS\"");
            LabelDef label{words[1], Number(words[2], "length")};
            if (label.seconds < 0.0f) Fail("a label cannot last less than 0 s");
            for (const LabelDef& other : mRig.labels) {
                if (other.name == label.name) Fail("label \"" + label.name + "\" declared twice");
            }
            // A part already named so carries the label itself: its shown frames mark the label's range.
            for (Part& part : mRig.parts) {
                // Label tracks are skipped so that a second label differing only in case reaches
                // AddTrack and fails there. A part has to be declared before the label of the same
                // name to carry it; declared after, it fails as a duplicate track.
                if (Lower(part.name) != Lower(label.name) || part.isLabel) continue;
                if (part.carriesLabel) Fail("track \"" + part.name + "\" carries a label already");
                part.carriesLabel = true;
                // The index is taken before the push, so it is the one the new label gets.
                part.label = static_cast<int32_t>(mRig.labels.size());
                mRig.labels.push_back(label);
                return;
            }
            Part track;
            track.name = label.name;
            track.isLabel = true;
            track.label = static_cast<int32_t>(mRig.labels.size());
            mRig.labels.push_back(label);
            AddTrack(std::move(track));
        } else if (verb == "key") {
            // key LABEL TIME TRACK CHANNEL VALUE… [ease CURVE]
            if (words.size() < 6) Fail("expected \"key LABEL TIME TRACK CHANNEL VALUE\"");
            const int32_t label = LabelIndex(words[1]);
            const float time = Number(words[2], "time");
            const int32_t track = TrackIndex(words[3]);
            if (mRig.parts[static_cast<size_t>(track)].isLabel) Fail("a label track has no channels");
            const Channel channel = ChannelOf(words[4]);
            AddKey(track, label, channel, KeyValue(words, 5, channel, time));
        } else if (verb == "clip") {
            if (words.size() != 2) Fail("expected \"clip NAME\"");
            mOpenClip = words[1];
            // Creates the entry even if no key follows, so that playing an empty clip is not an
            // unknown name. Opening the same name again adds to its keys.
            mRig.clips[mOpenClip];
        } else if (verb == "play") {
            // play CLIP LABEL TIME TRACK…
            if (words.size() < 5) Fail("expected \"play CLIP LABEL TIME TRACK...\"");
            const auto clip = mRig.clips.find(words[1]);
            if (clip == mRig.clips.end()) Fail("unknown clip \"" + words[1] + "\"");
            const int32_t label = LabelIndex(words[2]);
            const float start = Number(words[3], "time");
            for (const ClipKey& clipKey : clip->second) {
                // Words 0 to 3 are play, clip, label and time, so $1 is word 4 and $2 is word 5.
                // In "play blink idle 0.5 eye lid", $2 is "lid".
                const size_t argument = 4 + static_cast<size_t>(clipKey.trackParameter) - 1;
                if (argument >= words.size()) Fail("the clip wants $" + std::to_string(clipKey.trackParameter));
                const int32_t track = TrackIndex(words[argument]);
                // The key is copied before its time is shifted, so one clip can be played several
                // times at different starts: a clip key at 0.25 played at 0.5 lands at 0.75 in the
                // label.
                Key key = clipKey.key;
                key.time += start;
                AddKey(track, label, clipKey.channel, key);
            }
        } else {
            Fail("unknown statement \"" + verb + "\"");
        }
        (void)line;
    }

    void AddKey(int32_t track, int32_t label, Channel channel, const Key& key) {
        // Keys belong to one label as well as one channel, so a pose keyed in one label does not
        // carry over into the next.
        std::vector<Key>& keys = mRig.parts[static_cast<size_t>(track)].keys[{label, channel}];
        keys.push_back(key);
        // Keys stay in time order; equal times keep their written order.
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    const CatalogueNames& mNames;
    bool mReadIncludes;
    Rig mRig;
    std::string mWhere;
    // Name of the clip being filled; empty means that statements are read as usual. A name is a
    // word of a split line and so cannot itself be empty.
    std::string mOpenClip;
};

// ---- sampling ---------------------------------------------------------------------------------------------------

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // [a b tx; c d ty]
    Affine operator*(const Affine& o) const {
        return Affine{a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                      c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
};

Affine Translate(float x, float y) {
    return Affine{1, 0, 0, 1, x, y};
}
Affine Rotate(float degrees) {
    // Clockwise on the screen's y-down axes.
    const float r = degrees * kPi / 180.0f;
    return Affine{std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
}
Affine Scale(float sx, float sy) {
    return Affine{sx, 0, 0, sy, 0, 0};
}

// The value of a channel without keys: factors and visibility rest at 1, offsets and rotation at
// 0, so an unkeyed part stands at its place unchanged.
float RestValue(Channel channel) {
    switch (channel) {
        case Channel::Sx:
        case Channel::Sy:
        case Channel::Alpha:
        case Channel::Show:
            return 1.0f;
        default:
            return 0.0f;
    }
}

/// A numeric channel at `time`: its first key before, its last after, eased between by the earlier key's curve.
float Sample(const std::vector<Key>* keys, Channel channel, float time) {
    if (keys == nullptr || keys->empty()) return RestValue(channel);
    if (time <= keys->front().time) return keys->front().value;
    for (size_t i = 0; i + 1 < keys->size(); ++i) {
        const Key& from = (*keys)[i];
        const Key& to = (*keys)[i + 1];
        // Strictly less, so that past the first key a pair at equal times is skipped and never
        // eased over zero length. With keys 0 s: 0, 1 s: 5 and 1 s: 9, the value nears 5 and is 9
        // at 1 s.
        if (time < to.time) {
            // Show holds its value until the next key and ignores the curve; eased values would
            // make the part switch somewhere between the keys.
            if (channel == Channel::Show) return from.value;
            return CurveValueAtTimeF(from.time, to.time, time, from.value, to.value,
                                     static_cast<CurveType>(from.curve));
        }
    }
    return keys->back().value;
}

/// A word channel (image, font, text): the latest key at or before `time`, else the first.
const std::string* SampleWord(const std::vector<Key>* keys, float time) {
    if (keys == nullptr || keys->empty()) return nullptr;
    const Key* chosen = &keys->front();
    for (const Key& key : *keys) {
        if (key.time <= time) chosen = &key;
    }
    return &chosen->word;
}

// Returns the position of the name in the table, adding it on first use. Tables therefore hold
// each name once, in the order sampling meets them.
uint16_t IndexOf(std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<uint16_t>(it - names.begin());
    names.push_back(name);
    return static_cast<uint16_t>(names.size() - 1);
}

// Shifts the angle by whole turns until it lies within 180 degrees of the previous one. After 170,
// an angle of -170 becomes 190, so blending between the two frames turns by 20 degrees and not
// back by 340.
float Unwrap(float angle, float previous) {
    while (angle - previous > 180.0f) angle -= 360.0f;
    while (angle - previous < -180.0f) angle += 360.0f;
    return angle;
}

ReanimDefinition SampleRig(const Rig& rig, const std::string& file) {
    ReanimDefinition out;
    out.fps = static_cast<float>(rig.fps);
    std::vector<int32_t> labelStart;
    std::vector<int32_t> labelFrames;
    int32_t total = 0;
    for (const LabelDef& label : rig.labels) {
        // Measured before it becomes a count: a label of a vast or negative length must not wrap around.
        const double length = std::round(static_cast<double>(label.seconds) * static_cast<double>(rig.fps));
        if (!(length >= 0.0 && length < static_cast<double>(kMaxFrames))) {
            throw Failure{file + ":0: more than 4096 frames"};
        }
        // Both ends of the label are sampled, hence the extra frame: 0.5 s at 12 fps gives 6 steps
        // and 7 frames, and a label of 0 s gives one frame.
        const int32_t frames = static_cast<int32_t>(length) + 1;
        if (frames > kMaxFrames || total + frames > kMaxFrames) {
            throw Failure{file + ":0: more than 4096 frames"};
        }
        // Labels lie one after the other on a shared timeline: with 7 and 13 frames they start at
        // 0 and 7.
        labelStart.push_back(total);
        labelFrames.push_back(frames);
        total += frames;
    }
    out.frameCount = total;
    out.tracks.resize(rig.parts.size());
    for (size_t t = 0; t < rig.parts.size(); ++t) {
        out.tracks[t].name = rig.parts[t].name;
        out.tracks[t].frames.resize(static_cast<size_t>(total));
    }
    // Results of the current frame for each part, read by its children later in the same frame and
    // overwritten in the next. Entries of label tracks are not filled, which is harmless because a
    // label cannot be a parent.
    std::vector<Affine> world(rig.parts.size());
    std::vector<float> alpha(rig.parts.size());
    std::vector<bool> shown(rig.parts.size());
    for (size_t l = 0; l < rig.labels.size(); ++l) {
        const auto label = static_cast<int32_t>(l);
        for (int32_t k = 0; k < labelFrames[l]; ++k) {
            // Time restarts at 0 in each label, matching the label-relative times of the keys.
            const float time = static_cast<float>(k) / static_cast<float>(rig.fps);
            const auto frame = static_cast<size_t>(labelStart[l] + k);
            for (size_t t = 0; t < rig.parts.size(); ++t) {
                const Part& part = rig.parts[t];
                ReanimTransform& out_frame = out.tracks[t].frames[frame];
                // A label track draws nothing of its own: frame is 0 within its label's range and
                // -1 everywhere else, which marks where the label lies.
                if (part.isLabel) {
                    out_frame =
                        ReanimTransform{0, 0, 0, 0, 1, 1, 1, static_cast<int16_t>(part.label == label ? 0 : -1)};
                    continue;
                }
                const auto keys = [&](Channel channel) -> const std::vector<Key>* {
                    const auto it = part.keys.find({label, channel});
                    return it == part.keys.end() ? nullptr : &it->second;
                };
                // Read from right to left: the pin goes to the origin, then scale, rotation and
                // the move to the place. With pin (10, 0), place (100, 50) and 90 degrees, pixel
                // (20, 0) becomes (10, 0), then (0, 10), then (100, 60). The x and y keys are
                // added to the place and do not replace it.
                const Affine local =
                    Translate(part.atX + Sample(keys(Channel::X), Channel::X, time),
                              part.atY + Sample(keys(Channel::Y), Channel::Y, time)) *
                    Rotate(Sample(keys(Channel::Rot), Channel::Rot, time)) *
                    Scale(Sample(keys(Channel::Sx), Channel::Sx, time), Sample(keys(Channel::Sy), Channel::Sy, time)) *
                    Translate(-part.pinX, -part.pinY);
                float partAlpha = Sample(keys(Channel::Alpha), Channel::Alpha, time);
                // Visibility and alpha pass down the chain: a hidden parent hides its children,
                // and a part that carries a label hides its children outside that label too.
                bool partShown = Sample(keys(Channel::Show), Channel::Show, time) >= 0.5f &&
                                 (!part.carriesLabel || part.label == label);
                // Parents come before their children in the rig, so theirs are done.
                if (part.parent >= 0) {
                    const auto parent = static_cast<size_t>(part.parent);
                    world[t] = world[parent] * local;
                    partAlpha *= alpha[parent];
                    partShown = partShown && shown[parent];
                } else {
                    world[t] = local;
                }
                alpha[t] = partAlpha;
                shown[t] = partShown;

                const Affine& m = world[t];
                ReanimTransform transform;
                transform.x = m.tx;
                transform.y = m.ty;
                // The columns of the matrix are the images of the x and y axes: their lengths are
                // the scales and their directions the two angles. A plain rotation gives kx equal
                // to ky, while a shear from an unevenly scaled parent makes them differ. The
                // lengths cannot be negative, so a mirrored axis shows as a half turn between kx
                // and ky.
                transform.sx = std::hypot(m.a, m.c);
                transform.sy = std::hypot(m.b, m.d);
                transform.kx = std::atan2(m.c, m.a) * 180.0f / kPi;
                transform.ky = std::atan2(-m.b, m.d) * 180.0f / kPi;
                // The previous frame is already unwrapped, so angles go on past 360 over several
                // turns. This also runs across label borders, where the first frame follows on
                // from the last frame of the label before.
                if (frame > 0) {
                    const ReanimTransform& previous = out.tracks[t].frames[frame - 1];
                    transform.kx = Unwrap(transform.kx, previous.kx);
                    transform.ky = Unwrap(transform.ky, previous.ky);
                }
                transform.alpha = partAlpha;
                transform.frame = static_cast<int16_t>(partShown ? 0 : -1);
                const std::string* image = SampleWord(keys(Channel::Image), time);
                // Image keys take precedence over the image the part was declared with. A point
                // has neither unless it is keyed, and then gets kReanimNoIndex.
                if (image == nullptr && !part.image.empty()) image = &part.image;
                transform.image = image != nullptr ? IndexOf(out.imageNames, *image) : kReanimNoIndex;
                const std::string* font = SampleWord(keys(Channel::Font), time);
                transform.font = font != nullptr ? IndexOf(out.fontNames, *font) : kReanimNoIndex;
                const std::string* text = SampleWord(keys(Channel::Text), time);
                transform.text = text != nullptr ? IndexOf(out.texts, *text) : kReanimNoIndex;
                out_frame = transform;
            }
        }
    }
    return out;
}

}  // namespace

bool ReadRig(const std::filesystem::path& path, const CatalogueNames& names, ReanimDefinition* out,
             std::string* error) {
    // Only Failure is caught; other exceptions, such as running out of memory, pass to the caller.
    // The result is assigned after both stages succeed, so a failure in them leaves out unchanged.
    try {
        RigParser parser(names, true);
        parser.ParseFile(path, 0);
        *out = SampleRig(parser.TakeRig(), path.string());
        return true;
    } catch (const Failure& failure) {
        *error = failure.message;
        return false;
    }
}

bool ReadRigText(const std::string& text, const std::string& name, const CatalogueNames& names, ReanimDefinition* out,
                 std::string* error) {
    try {
        RigParser parser(names, false);
        // The folder can be empty because it serves only to resolve includes, which this parser
        // does not follow.
        parser.ParseText(text, name, {}, 0);
        *out = SampleRig(parser.TakeRig(), name);
        return true;
    } catch (const Failure& failure) {
        *error = failure.message;
        return false;
    }
}

}  // namespace bake
