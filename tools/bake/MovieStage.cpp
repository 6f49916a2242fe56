/*
 * Turns each movie script in the movies folder into an MP4 among the resource files. BakeMovies
 * parses a script and its tune, lays out the texts and digests what the result depends on; a cache
 * hit under that digest ends the work there. Otherwise MakeMovie loads the staged pictures, plays
 * the tune into samples, draws frames in parallel batches and hands them in order to MovieWriter,
 * which encodes into a scratch file that is read back and removed. Layers are composed back to
 * front from premultiplied colours. Reasons made in the helpers start with a line number, so that
 * BakeMovies can put the file's name before them.
 */
#include "tools/bake/MovieStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageLib.h"
#include "tools/bake/FontRaster.h"
#include "tools/bake/FontSpec.h"
#include "tools/bake/SoundShaping.h"
#include "tools/bake/ToyBand.h"
#include "tools/bake/TuneNotes.h"
#include "tools/bake/TuneStage.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace bake {

namespace fs = std::filesystem;

namespace {

// Part of every movie's cache key: a change to the drawing or encoding that no source shows must
// change this text, or old movies would still be found in the cache.
constexpr char kMovieCacheVersion[] = "movie 1";
constexpr char kFontsFolder[] = "fonts";
constexpr char kFontExtension[] = ".font";
// A backdrop pixel is one frame pixel, since the backdrop is copied without scaling; actors come
// from the larger art and are halved by kActorArtScale.
constexpr char kBackdropArt[] = "images/1024";
constexpr char kActorArt[] = "images/2048";
constexpr double kActorArtScale = 0.5;  // a 2048 picture's pixels in frame pixels at scale 1
constexpr int kMostSide = 4096;
constexpr int kMostRate = 60;
constexpr double kMostSeconds = 120;
constexpr double kRaiseSeconds = 0.6;  // an actor's rise onto the scene
constexpr int kShadowX = 3;            // the letters' paper shadow, in pixels
constexpr int kShadowY = 5;
constexpr double kShadowAlpha = 0.35;
constexpr double kTextFadeSeconds = 0.8;
// The encoders: a fixed thread count keeps the bytes the same on every machine with the same libraries.
constexpr int kEncoderThreads = 2;
constexpr char kPicturePreset[] = "veryfast";
constexpr char kPictureQuality[] = "24";  // x264's constant rate factor
constexpr int64_t kSoundBitRate = 128000;
// The encoder runs at the tune's own rate, so the samples need no resampling on the way.
constexpr int kSoundRate = kTuneRate;
// The bound is on memory: at 1920x1080 a canvas of three floats a pixel takes about 25 MB, so
// eight take about 200 MB.
constexpr size_t kMostFramesAtOnce = 8;  // frames drawn ahead of the encoder, each a canvas of its own

/// Straight colour premultiplied by its alpha, as floats 0..1.
struct Premultiplied {
    int width = 0;
    int height = 0;
    std::vector<std::array<float, 4>> pixels;

    // Positions are in picture pixels with centres at the halves. At x = 10.5, fx is 10 and ax is
    // 0, so column 10 counts fully; at x = 11, ax is 0.5 and columns 10 and 11 count half each.
    std::array<float, 4> Sample(double x, double y) const {
        // Bilinear, transparent outside.
        const double fx = x - 0.5;
        const double fy = y - 0.5;
        const int x0 = int(std::floor(fx));
        const int y0 = int(std::floor(fy));
        const float ax = float(fx - x0);
        const float ay = float(fy - y0);
        std::array<float, 4> out{};
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const int px = x0 + i;
                const int py = y0 + j;
                // A neighbour outside adds neither colour nor alpha, so the border fades out: at x
                // = 0 half the weight falls on column -1 and is lost. Because the colour is
                // premultiplied, both shrink together and no dark fringe appears.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const float w = (i == 0 ? 1 - ax : ax) * (j == 0 ? 1 - ay : ay);
                const auto& p = pixels[size_t(py) * size_t(width) + size_t(px)];
                for (int c = 0; c < 4; ++c) out[c] += p[c] * w;
            }
        }
        return out;
    }
};

// The fields stand in the order ParseScene's braces fill them. The pin (x, y) is the picture's
// bottom middle in the frame; swing is in degrees, lift in frame pixels, phase in beats and enter
// in seconds. The line is kept for messages about a missing picture.
struct Actor {
    std::string id;
    double x = 0, y = 0, scale = 1, swing = 0, lift = 0, phase = 0, enter = 0;
    int line = 0;
};

// The words are centred on x and stand on the baseline, both in frame pixels; from is the second
// at which they begin to fade in.
struct Text {
    double from = 0;
    std::string font;
    int size = 0;
    double x = 0, baseline = 0;
    std::array<uint8_t, 3> colour{};
    std::string words;
    int line = 0;
};

// Zero in width, rate or seconds and an empty tune mean that the script has not given them, which
// ParseScene checks at its end. An empty backdrop is allowed and gives black; fade is the length
// of both the opening and the closing fade.
struct Scene {
    int width = 0, height = 0, rate = 0;
    double seconds = 0, fade = 0;
    std::string tune;
    std::string backdrop;
    // The backdrop pixel that lies at the frame's top left corner, so a larger X shows a part
    // further right.
    int backdropX = 0, backdropY = 0;
    int backdropLine = 0;
    std::vector<Actor> actors;
    std::vector<Text> texts;
};

std::string Where(int line, const std::string& reason) {
    return std::to_string(line) + ": " + reason;
}

/// The words of a line, a quoted text one word; a '#' word starts a comment.
bool SplitLine(const std::string& line, std::vector<std::string>* words) {
    words->clear();
    size_t at = 0;
    while (at < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
            continue;
        }
        // This is reached only where a word begins, so "a#b" stays one word and a '#' inside a
        // quoted text is kept.
        if (line[at] == '#') break;
        if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos) return false;
            // The quotes are dropped and there is no escape, so a text cannot itself hold a quote
            // character.
            words->push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        words->push_back(line.substr(at, end - at));
        at = end;
    }
    return true;
}

// The whole word must be one finite number: "12px" fails because 'p' is left over. The fail bit is
// tested before peek, since peek at the end of the stream sets it.
bool Number(const std::string& word, double* value) {
    std::istringstream in(word);
    in >> *value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(*value);
}

// Reads one statement a line, chosen by its first word and its word count. A repeated size, rate
// or other single setting replaces the earlier one, while actors and texts add up in script order,
// which is also the order they are drawn in.
bool ParseScene(const std::string& text, Scene* scene, std::string* error) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> w;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!SplitLine(line, &w)) {
            *error = Where(number, "a text without its closing quote");
            return false;
        }
        if (w.empty()) continue;
        std::vector<double> n;
        // Reads `count` words from w[from] on into n. Each caller tests the word count first, and
        // the && keeps this from running on a shorter line, so the index stays within w.
        auto numbers = [&](size_t from, size_t count) {
            n.assign(count, 0);
            for (size_t i = 0; i < count; ++i) {
                if (!Number(w[from + i], &n[i])) return false;
            }
            return true;
        };
        const std::string& key = w[0];
        double value = 0;
        bool ok = true;
        if (key == "size" && w.size() == 3 && numbers(1, 2)) {
            scene->width = int(n[0]);
            scene->height = int(n[1]);
            // Comparing the double with its int refuses fractions such as 640.5. Both sides must
            // be even because a chroma sample covers a 2x2 block.
            ok = n[0] == scene->width && n[1] == scene->height && scene->width >= 16 && scene->height >= 16 &&
                 scene->width <= kMostSide && scene->height <= kMostSide && scene->width % 2 == 0 &&
                 scene->height % 2 == 0;
        } else if (key == "rate" && w.size() == 2 && numbers(1, 1)) {
            scene->rate = int(n[0]);
            ok = n[0] == scene->rate && scene->rate >= 1 && scene->rate <= kMostRate;
        } else if (key == "seconds" && w.size() == 2 && numbers(1, 1)) {
            scene->seconds = n[0];
            ok = n[0] > 0 && n[0] <= kMostSeconds;
        } else if (key == "fade" && w.size() == 2 && numbers(1, 1)) {
            scene->fade = n[0];
            ok = n[0] >= 0;
        } else if (key == "tune" && w.size() == 2) {
            scene->tune = w[1];
            // A name equal to its own filename has no folder part, so "../a.notes" is refused and
            // the tune comes from the movies folder itself.
            ok = fs::path(w[1]).filename() == w[1] && fs::path(w[1]).extension() == ".notes";
        } else if (key == "backdrop" && w.size() == 4 && numbers(2, 2)) {
            scene->backdrop = w[1];
            scene->backdropX = int(n[0]);
            scene->backdropY = int(n[1]);
            scene->backdropLine = number;
        } else if (key == "actor" && (w.size() == 8 || w.size() == 9) && numbers(2, w.size() - 2)) {
            // Eight words give six numbers, n[0] to n[5]; a ninth gives n[6], the second of entry.
            // Without it the actor is there from the first frame.
            Actor a{w[1], n[0], n[1], n[2], n[3], n[4], n[5], w.size() == 9 ? n[6] : 0, number};
            ok = a.scale > 0 && a.scale <= 8 && a.enter >= 0;
            scene->actors.push_back(a);
        } else if (key == "text" && w.size() == 10 && numbers(3, 6) && Number(w[1], &value)) {
            // text FROM FONT SIZE X BASELINE R G B "WORDS"
            Text t;
            t.from = value;
            t.font = w[2];
            t.size = int(n[0]);
            t.x = n[1];
            t.baseline = n[2];
            for (int c = 0; c < 3; ++c) {
                ok = ok && n[3 + c] >= 0 && n[3 + c] <= 255 && n[3 + c] == std::floor(n[3 + c]);
                // The clamp comes before the cast because converting a double outside the byte's
                // range is undefined; such a line is still refused through `ok`.
                t.colour[c] = uint8_t(std::clamp(n[3 + c], 0.0, 255.0));
            }
            t.words = w[9];
            t.line = number;
            // The words must not be empty, the size must be a whole number of pixels from 4 to
            // 512, and the font must be a bare name, as it is joined to the fonts folder.
            ok = ok && t.size >= 4 && t.size <= 512 && n[0] == t.size && t.from >= 0 && !t.words.empty() &&
                 fs::path(t.font).filename() == t.font;
            scene->texts.push_back(t);
        } else {
            ok = false;
        }
        if (!ok) {
            *error = Where(number, "not a movie line: " + line);
            return false;
        }
    }
    if (scene->width == 0 || scene->rate == 0 || scene->seconds == 0 || scene->tune.empty()) {
        *error = "1: a movie needs its size, rate, seconds and tune";
        return false;
    }
    return true;
}

// Gives nothing when the file is empty, cannot be read or is no picture the PNG reader takes; the
// caller knows the script line to blame.
std::optional<Premultiplied> LoadPicture(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBinaryFile(path);
    if (bytes.empty()) return std::nullopt;
    Kavo::Buffer buffer;
    buffer.WriteBytes(bytes.data(), bytes.size());
    std::unique_ptr<ImageLib::Image> image = ImageLib::GetPNGImageFromBuffer(buffer);
    if (image == nullptr || image->GetBits() == nullptr) return std::nullopt;
    Premultiplied p;
    p.width = image->GetWidth();
    p.height = image->GetHeight();
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    const uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const uint32_t argb = bits[i];
        const float a = float(argb >> 24) / 255.0f;
        // Colour is multiplied by alpha once here, so that sampling and composing need not.
        // 0x80FF0000 has alpha 128/255, about 0.502, and its red becomes 0.502 too.
        p.pixels[i] = {float((argb >> 16) & 0xFF) / 255.0f * a, float((argb >> 8) & 0xFF) / 255.0f * a,
                       float(argb & 0xFF) / 255.0f * a, a};
    }
    return p;
}

/// The text's characters as code points (the source is UTF-8).
std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // A9, extra is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives 233, the letter U+00E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        ++i;
        // The test against the text's end stops a character cut short from reading past it.
        for (; extra > 0 && i < text.size(); --extra, ++i) code = code << 6 | (text[i] & 0x3F);
        out.push_back(code);
    }
    return out;
}

/// A text's letters, laid out on one line: coverage 0..1 over a box whose left edge is at `left` from the centre
/// line and whose top is `top` above the baseline.
struct Letters {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<float> coverage;
};

// Of the font's description only the face is used; the size comes from the script. The face's path
// is handed back so that BakeMovies can put the font file itself into the cache key.
std::optional<Letters> SetLetters(const Text& text, const fs::path& fonts, std::string* facePath, std::string* error) {
    const fs::path file = fonts / (text.font + kFontExtension);
    const std::string source = ReadTextFile(file);
    std::string reason;
    const std::optional<FontSpec> spec = source.empty() ? std::nullopt : ParseFontSpec(source, &reason);
    if (!spec) {
        *error = Where(text.line, "no font " + text.font + (reason.empty() ? "" : ": " + reason));
        return std::nullopt;
    }
    const auto face = FindFace(spec->face, fonts);
    if (!face) {
        *error = Where(text.line, "no face " + spec->face);
        return std::nullopt;
    }
    *facePath = face->string();
    std::vector<uint32_t> codes = CodePoints(text.words);
    // Sorted and made unique, so that a letter used several times is rasterised once; `codes`
    // keeps the order of the words.
    std::vector<uint32_t> wanted = codes;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::optional<RasterFont> font = RasteriseFont(*face, text.size, wanted, &reason);
    if (!font) {
        *error = Where(text.line, reason);
        return std::nullopt;
    }
    auto glyphOf = [&](uint32_t code) -> const RasterGlyph* {
        for (const RasterGlyph& g : font->glyphs) {
            if (g.code == code) return &g;
        }
        return nullptr;
    };
    // The pen's places, kerning included.
    std::vector<int> pens;
    int pen = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const RasterGlyph* g = glyphOf(codes[i]);
        if (g == nullptr) {
            *error = Where(text.line, "the face has no letter U+" + std::to_string(codes[i]));
            return std::nullopt;
        }
        pens.push_back(pen);
        pen += g->advance;
        // Kerning belongs to a letter and its successor, so the last letter gets none. The offset
        // moves the pen before the next place is stored.
        if (i + 1 < codes.size()) {
            for (const KerningPair& k : font->kerning) {
                if (k.first == codes[i] && k.second == codes[i + 1]) pen += k.offset;
            }
        }
    }
    Letters l;
    l.height = font->ascent + font->descent;
    l.top = font->ascent;
    // At least one pixel wide, even when the advances and kerning add up to nothing or less, so
    // the size below cannot turn negative.
    l.width = std::max(1, pen);
    // Half the width to the left centres the line on the text's x: 101 pixels give -50.
    l.left = -l.width / 2;
    l.coverage.assign(size_t(l.width) * size_t(l.height), 0);
    for (size_t i = 0; i < codes.size(); ++i) {
        // Not null here, because the loop that placed the pens returned on the first letter the
        // face lacks.
        const RasterGlyph* g = glyphOf(codes[i]);
        for (int y = 0; y < g->rows; ++y) {
            // Row 0 of the box lies the ascent above the baseline. With an ascent of 20 and a
            // glyph top of 15 the glyph starts at row 5; what sticks out of the box is cut off.
            const int row = font->ascent - g->top + y;
            if (row < 0 || row >= l.height) continue;
            for (int x = 0; x < g->width; ++x) {
                const int col = pens[i] + g->left + x;
                if (col < 0 || col >= l.width) continue;
                float& c = l.coverage[size_t(row) * size_t(l.width) + size_t(col)];
                // The larger coverage wins where kerned neighbours overlap; a sum could pass 1 and
                // break the blend.
                c = std::max(c, float(g->coverage[size_t(y) * size_t(g->width) + size_t(x)]) / 255.0f);
            }
        }
    }
    return l;
}

/// The frame being drawn: linear floats 0..1, RGB.
struct Canvas {
    int width = 0, height = 0;
    std::vector<float> rgb;

    // Source over an opaque ground: p is premultiplied, so it is added as it is. White at alpha
    // 0.5 is (0.5, 0.5, 0.5, 0.5) and turns a ground of 0.2 into 0.5 + 0.2 * 0.5 = 0.6. Pixels
    // outside the canvas are dropped, so callers need not clip.
    void Over(int x, int y, const std::array<float, 4>& p) {
        if (x < 0 || y < 0 || x >= width || y >= height || p[3] <= 0) return;
        float* d = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        for (int c = 0; c < 3; ++c) d[c] = p[c] + d[c] * (1 - p[3]);
    }
};

/// The backdrop's part under the frame, black where it does not reach; each frame starts as a copy of it.
void CutBackdrop(const Premultiplied* backdrop, int offsetX, int offsetY, Canvas* canvas) {
    for (int y = 0; y < canvas->height; ++y) {
        for (int x = 0; x < canvas->width; ++x) {
            float* d = &canvas->rgb[(size_t(y) * size_t(canvas->width) + size_t(x)) * 3];
            const int sx = x + offsetX;
            const int sy = y + offsetY;
            if (backdrop == nullptr || sx < 0 || sy < 0 || sx >= backdrop->width || sy >= backdrop->height) {
                d[0] = d[1] = d[2] = 0;
                continue;
            }
            const auto& p = backdrop->pixels[size_t(sy) * size_t(backdrop->width) + size_t(sx)];
            // The colour is premultiplied already, so a translucent backdrop pixel comes out as if
            // laid over black.
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
}

/// A picture turned by `angle` (radians) about its bottom middle, which lies at (pinX, pinY), at `scale` frame
/// pixels a picture pixel.
void DrawTurned(const Premultiplied& picture, double pinX, double pinY, double scale, double angle, Canvas* canvas) {
    // Works backwards: each frame pixel in the turned box is traced to its place in the picture
    // and sampled there. Going forwards from picture to frame would leave gaps when the picture is
    // enlarged.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double w = picture.width * scale;
    const double h = picture.height * scale;
    // The turned box's corners bound what is drawn.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    // The pin is the origin and y grows downwards, so the picture spans -h to 0 in height and -w/2
    // to w/2 across.
    for (const auto& [u, v] : {std::pair{-w / 2, -h}, {w / 2, -h}, {-w / 2, 0.0}, {w / 2, 0.0}}) {
        const double x = pinX + u * c - v * s;
        const double y = pinY + u * s + v * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The extra pixel on each side leaves room for the soft bilinear border. The range is also cut
    // to the canvas, so a picture wholly outside gives empty loops.
    const int x0 = std::max(0, int(std::floor(minX)) - 1);
    const int x1 = std::min(canvas->width, int(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, int(std::floor(minY)) - 1);
    const int y1 = std::min(canvas->height, int(std::ceil(maxY)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The half takes the pixel's centre, the same convention Sample uses.
            const double dx = x + 0.5 - pinX;
            const double dy = y + 0.5 - pinY;
            // Back into the picture: turn by -angle, then from frame to picture pixels.
            const double u = (dx * c + dy * s) / scale;
            // With angle 0, scale 0.5 and the pin at (100, 200), pixel (100, 199) has dx 0.5 and
            // dy -0.5, so u is 1 and v is -1. Adding half the width and the height below moves the
            // origin from the bottom middle to the picture's top left corner.
            const double v = (-dx * s + dy * c) / scale;
            const auto p = picture.Sample(u + picture.width / 2.0, v + picture.height);
            canvas->Over(x, y, p);
        }
    }
}

void DrawLetters(const Letters& letters, const Text& text, double opacity, Canvas* canvas) {
    // Whole pixels keep the letters as the rasteriser made them; a fraction would call for
    // resampling and blur them.
    const int left = int(std::lround(text.x)) + letters.left;
    const int top = int(std::lround(text.baseline)) - letters.top;
    const std::array<float, 3> colour = {text.colour[0] / 255.0f, text.colour[1] / 255.0f, text.colour[2] / 255.0f};
    // The shadow of the whole text is drawn before any letter. Letter by letter, the shadow of one
    // would darken the letter before it.
    for (int pass = 0; pass < 2; ++pass) {
        const int ox = pass == 0 ? kShadowX : 0;
        const int oy = pass == 0 ? kShadowY : 0;
        for (int y = 0; y < letters.height; ++y) {
            for (int x = 0; x < letters.width; ++x) {
                const float cover = letters.coverage[size_t(y) * size_t(letters.width) + size_t(x)];
                if (cover <= 0) continue;
                const float a = cover * float(opacity) * (pass == 0 ? float(kShadowAlpha) : 1.0f);
                const std::array<float, 4> p =
                    pass == 0 ? std::array<float, 4>{0, 0, 0, a}
                              : std::array<float, 4>{colour[0] * a, colour[1] * a, colour[2] * a, a};
                canvas->Over(left + x + ox, top + y + oy, p);
            }
        }
    }
}

// An ease with a level start and end: 0 gives 0, 0.25 gives 0.0625 * 2.5 = 0.15625, and 1 gives 1.
// Times outside 0..1 are clamped, so callers may pass a time long past the end.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

/// One frame of the scene at `seconds`.
void DrawFrame(const Scene& scene, double seconds, double beatsPerSecond, const Canvas& backdrop,
               const std::vector<const Premultiplied*>& actors, const std::vector<Letters>& letters, Canvas* canvas) {
    // Overwrites everything an earlier batch left on the canvas, which must have the backdrop's
    // size. A frame therefore does not depend on the one drawn there before.
    std::copy(backdrop.rgb.begin(), backdrop.rgb.end(), canvas->rgb.begin());
    const double beats = seconds * beatsPerSecond;
    for (size_t i = 0; i < scene.actors.size(); ++i) {
        const Actor& a = scene.actors[i];
        if (seconds < a.enter) continue;
        // Raised from below its pin, overshooting a little and settling.
        const double rise = (seconds - a.enter) / kRaiseSeconds;
        // At rise 0.9 the ease gives 0.972 and the sine term 1.037, together about 1.008, so the
        // picture stands a little above its pin before it settles at 1.
        const double raised = rise >= 1 ? 1 : Smooth(rise) * (1 + 0.12 * std::sin(rise * std::numbers::pi));
        const double beat = beats + a.phase;
        // A sway to one side on each beat and back through the middle, a hop at each change of side.
        const double angle = a.swing * std::numbers::pi / 180 * std::sin(beat * std::numbers::pi);
        // At beat 0 the actor is upright and the hop is at its full lift; at 0.5 the sway is full
        // and the hop zero; at 1 it is upright and lifted again, and then sways to the other side.
        const double hop = a.lift * std::fabs(std::cos(beat * std::numbers::pi));
        const double height = actors[i]->height * a.scale * kActorArtScale;
        // At the start of the rise the pin is lowered by the picture's height and 20 pixels, which
        // puts its top 20 pixels under the final pin, apart from the hop.
        const double y = a.y - hop + (1 - raised) * (height + 20);
        DrawTurned(*actors[i], a.x, y, a.scale * kActorArtScale, angle, canvas);
    }
    // Texts come after every actor and so lie in front; letters[i] was set from texts[i], and the
    // two lists must keep the same order.
    for (size_t i = 0; i < scene.texts.size(); ++i) {
        const Text& t = scene.texts[i];
        if (seconds < t.from) continue;
        DrawLetters(letters[i], t, Smooth((seconds - t.from) / kTextFadeSeconds), canvas);
    }
    if (scene.fade > 0) {
        // The nearer end of the movie decides the light. With a fade of 1 second in a movie of 10,
        // second 9.75 is 0.25 from the end and gets 0.156; frame 0 is black. This comes last so
        // that it dims actors and texts too.
        const double light = Smooth(std::min(seconds, scene.seconds - seconds) / scene.fade);
        if (light < 1) {
            for (float& v : canvas->rgb) v *= float(light);
        }
    }
}

/// The frame as 8-bit BT.601 video-range planes, chroma averaged over each 2x2 block.
void ToYuv420(const Canvas& canvas, AVFrame* frame) {
    // Reads the canvas at twice the chroma position, so the sides must be even, which ParseScene
    // has made sure of; the frame's planes must be allocated already.
    const int w = canvas.width;
    const int h = canvas.height;
    auto at = [&](int x, int y, int c) { return canvas.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]; };
    for (int y = 0; y < h; ++y) {
        // Rows are found by linesize, which can exceed the width because the library pads rows for
        // alignment.
        uint8_t* row = frame->data[0] + size_t(y) * size_t(frame->linesize[0]);
        for (int x = 0; x < w; ++x) {
            const double luma = 0.299 * at(x, y, 0) + 0.587 * at(x, y, 1) + 0.114 * at(x, y, 2);
            // Video range puts black at 16 and white at 16 + 219 = 235. The limits are long
            // because lround returns long and clamp needs one type.
            row[x] = uint8_t(std::clamp(std::lround(16 + 219 * luma), 16L, 235L));
        }
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* cb = frame->data[1] + size_t(y) * size_t(frame->linesize[1]);
        uint8_t* cr = frame->data[2] + size_t(y) * size_t(frame->linesize[2]);
        for (int x = 0; x < w / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    r += at(2 * x + i, 2 * y + j, 0) / 4;
                    g += at(2 * x + i, 2 * y + j, 1) / 4;
                    b += at(2 * x + i, 2 * y + j, 2) / 4;
                }
            }
            // Each row of factors adds up to zero, so a grey gives 128 in both planes; pure blue
            // gives u = 0.5 and 128 + 112 = 240, the top of the range.
            const double u = -0.168736 * r - 0.331264 * g + 0.5 * b;
            const double v = 0.5 * r - 0.418688 * g - 0.081312 * b;
            cb[x] = uint8_t(std::clamp(std::lround(128 + 224 * u), 16L, 240L));
            cr[x] = uint8_t(std::clamp(std::lround(128 + 224 * v), 16L, 240L));
        }
    }
}

/// The muxer and its two encoders.
class MovieWriter {
public:
    // Also runs after an Open that stopped halfway: the free functions accept a null pointer, and
    // the container is tested first. Closing pb flushes the file, so it can be read only once the
    // writer is gone.
    ~MovieWriter() {
        avcodec_free_context(&mPicture);
        avcodec_free_context(&mSound);
        av_frame_free(&mFrame);
        av_packet_free(&mPacket);
        if (mFormat != nullptr) {
            if (mFormat->pb != nullptr) avio_closep(&mFormat->pb);
            avformat_free_context(mFormat);
        }
    }

    // The order matters: the encoders open first because the streams copy their parameters, setup
    // data included, and the header needs both streams. After a failure the writer is only good
    // for destruction.
    bool Open(const std::string& path, const Scene& scene, std::string* error) {
        av_log_set_level(AV_LOG_ERROR);  // no encoder statistics among the bake's lines
        if (avformat_alloc_output_context2(&mFormat, nullptr, "mp4", path.c_str()) < 0 || mFormat == nullptr) {
            return Fail(error, "no MPEG-4 muxer");
        }
        // Keeps things such as the library's version out of the file, so that equal input gives
        // equal bytes with the same libraries.
        mFormat->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (h264 == nullptr) return Fail(error, "no H.264 encoder");
        mPicture = avcodec_alloc_context3(h264);
        mPicture->width = scene.width;
        mPicture->height = scene.height;
        // One tick is one frame, so a picture's timestamp is simply its index.
        mPicture->time_base = {1, scene.rate};
        mPicture->framerate = {scene.rate, 1};
        mPicture->pix_fmt = AV_PIX_FMT_YUV420P;
        // At most four seconds between key frames: 120 pictures at rate 30.
        mPicture->gop_size = scene.rate * 4;
        mPicture->thread_count = kEncoderThreads;
        mPicture->color_range = AVCOL_RANGE_MPEG;
        // These tags, with the range above, must agree with the matrix in ToYuv420; a player
        // trusting other tags would show shifted colours.
        mPicture->colorspace = AVCOL_SPC_SMPTE170M;
        mPicture->color_primaries = AVCOL_PRI_SMPTE170M;
        mPicture->color_trc = AVCOL_TRC_SMPTE170M;
        mPicture->flags |= AV_CODEC_FLAG_BITEXACT;
        // MP4 holds the codec's setup once in its own header, so the encoder must hand it over
        // separately instead of repeating it in the stream.
        if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) mPicture->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(mPicture->priv_data, "preset", kPicturePreset, 0);
        av_opt_set(mPicture->priv_data, "tune", "animation", 0);
        av_opt_set(mPicture->priv_data, "crf", kPictureQuality, 0);
        if (avcodec_open2(mPicture, h264, nullptr) < 0) return Fail(error, "the H.264 encoder does not open");

        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (aac == nullptr) return Fail(error, "no AAC encoder");
        mSound = avcodec_alloc_context3(aac);
        mSound->sample_rate = kSoundRate;
        mSound->sample_fmt = AV_SAMPLE_FMT_FLTP;
        mSound->bit_rate = kSoundBitRate;
        mSound->time_base = {1, kSoundRate};
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&mSound->ch_layout, &stereo);
        mSound->flags |= AV_CODEC_FLAG_BITEXACT;
        if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) mSound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(mSound, aac, nullptr) < 0) return Fail(error, "the AAC encoder does not open");

        // Creates stream 0 for the pictures and stream 1 for the sound; SendPicture and SendSound
        // rely on these indices.
        for (AVCodecContext* codec : {mPicture, mSound}) {
            AVStream* stream = avformat_new_stream(mFormat, nullptr);
            if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
                return Fail(error, "no stream");
            }
            // Only a wish: the muxer may choose another base when the header is written, which is
            // why Send rescales each packet.
            stream->time_base = codec->time_base;
        }
        mFrame = av_frame_alloc();
        mPacket = av_packet_alloc();
        if (avio_open(&mFormat->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, path + ": cannot be opened");
        if (avformat_write_header(mFormat, nullptr) < 0) return Fail(error, "the header cannot be written");
        return true;
    }

    /// Gives `frame` fresh planes for picture `index`, to be filled with `ToYuv420`.
    bool PreparePicture(AVFrame* frame, int64_t index, std::string* error) {
        // The encoder may still hold the slot's previous picture for its look-ahead. Dropping our
        // reference and taking a new buffer keeps the next drawing from overwriting it.
        av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = mPicture->width;
        frame->height = mPicture->height;
        if (av_frame_get_buffer(frame, 0) < 0) return Fail(error, "out of memory");
        frame->pts = index;
        return true;
    }

    // Pictures must come in rising index order, since the timestamps set by PreparePicture have to
    // grow.
    bool SendPicture(AVFrame* frame, std::string* error) { return Send(mPicture, 0, frame, error); }

    /// Interleaved stereo, in the encoder's frame size but for the last.
    bool SendSound(const std::vector<float>& stereo, std::string* error) {
        // A frame size of 0 means the encoder takes any length. With a block of 1024, 2500 sample
        // pairs go out as 1024, 1024 and 452.
        const int block = mSound->frame_size > 0 ? mSound->frame_size : 1024;
        const int64_t total = int64_t(stereo.size() / 2);
        for (int64_t at = 0; at < total; at += block) {
            const int n = int(std::min<int64_t>(block, total - at));
            av_frame_unref(mFrame);
            mFrame->format = AV_SAMPLE_FMT_FLTP;
            mFrame->nb_samples = n;
            mFrame->sample_rate = kSoundRate;
            av_channel_layout_copy(&mFrame->ch_layout, &mSound->ch_layout);
            if (av_frame_get_buffer(mFrame, 0) < 0) return Fail(error, "out of memory");
            // The encoder wants each channel in a plane of its own, so the interleaved pairs are
            // split here.
            auto* left = reinterpret_cast<float*>(mFrame->data[0]);
            auto* right = reinterpret_cast<float*>(mFrame->data[1]);
            for (int i = 0; i < n; ++i) {
                left[i] = stereo[size_t(at + i) * 2];
                right[i] = stereo[size_t(at + i) * 2 + 1];
            }
            // Counted in samples, to match the time base of one over the sound rate.
            mFrame->pts = at;
            if (!Send(mSound, 1, mFrame, error)) return false;
        }
        // A null frame ends the stream and brings out the packets the encoder still holds, so this
        // method can be called only once.
        return Send(mSound, 1, nullptr, error);
    }

    // Drains the pictures and then writes the trailer, which must follow the last packet of both
    // streams. SendSound has to run before this, as it drains the sound.
    bool Finish(std::string* error) {
        if (!Send(mPicture, 0, nullptr, error)) return false;
        if (av_write_trailer(mFormat) < 0) return Fail(error, "the index cannot be written");
        return true;
    }

private:
    static bool Fail(std::string* error, const std::string& reason) {
        *error = "1: " + reason;
        return false;
    }

    // One frame may yield no packet, one or several, so packets are taken until the encoder wants
    // more input (EAGAIN) or has been drained (EOF). Both are a normal end.
    bool Send(AVCodecContext* codec, int streamIndex, AVFrame* frame, std::string* error) {
        if (avcodec_send_frame(codec, frame) < 0) return Fail(error, "the encoder refuses a frame");
        while (true) {
            const int rc = avcodec_receive_packet(codec, mPacket);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return Fail(error, "the encoder fails");
            AVStream* stream = mFormat->streams[streamIndex];
            // Every picture lasts one frame, the last one too, which the index would otherwise cut off.
            if (codec == mPicture && mPacket->duration <= 0) mPacket->duration = 1;
            // From encoder ticks to stream ticks: picture 30 at base 1/30 becomes 15360 if the
            // muxer chose 1/15360.
            av_packet_rescale_ts(mPacket, codec->time_base, stream->time_base);
            mPacket->stream_index = streamIndex;
            // The muxer takes over the packet's data and leaves mPacket blank, ready for the next
            // round.
            if (av_interleaved_write_frame(mFormat, mPacket) < 0) return Fail(error, "a packet cannot be written");
        }
    }

    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mPicture = nullptr;
    AVCodecContext* mSound = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
};

/// The tune cut or padded to the movie's length, its last half second faded where it is cut.
std::vector<float> FitSound(std::vector<float> stereo, double seconds) {
    // A frame here is one left and right pair, hence the factors of 2 below.
    const size_t frames = size_t(std::llround(seconds * kSoundRate));
    if (stereo.size() / 2 > frames) {
        stereo.resize(frames * 2);
        // Not longer than the sound itself when the movie lasts under half a second.
        const size_t fade = std::min(frames, size_t(kSoundRate / 2));
        for (size_t i = 0; i < fade; ++i) {
            // Counts back from the end: the last pair gets gain 0, and the gain climbs towards 1
            // at the start of the fade, so the cut makes no click.
            const float gain = float(i) / float(fade);
            stereo[(frames - 1 - i) * 2] *= gain;
            stereo[(frames - 1 - i) * 2 + 1] *= gain;
        }
    }
    // Pads a short tune with silence; after a cut the length is right already and nothing changes.
    stereo.resize(frames * 2, 0.0f);
    return stereo;
}

// Loads and plays everything before the encoder opens, so a missing picture or a faulty tune
// leaves no half-written file.
bool MakeMovie(const Scene& scene, const Tune& tune, const fs::path& stage, const std::vector<Letters>& letters,
               const fs::path& scratch, unsigned jobs, std::vector<uint8_t>* bytes, std::string* error) {
    std::optional<Premultiplied> backdrop;
    if (!scene.backdrop.empty()) {
        backdrop = LoadPicture(stage / kBackdropArt / (scene.backdrop + ".png"));
        if (!backdrop) {
            *error = Where(scene.backdropLine, "no staged picture " + scene.backdrop);
            return false;
        }
    }
    // Actors with the same id share one picture. A map keeps its values in place as it grows, so
    // the pointers gathered below stay valid; a vector would not.
    std::map<std::string, Premultiplied> pictures;
    std::vector<const Premultiplied*> actors;
    for (const Actor& a : scene.actors) {
        auto found = pictures.find(a.id);
        if (found == pictures.end()) {
            std::optional<Premultiplied> p = LoadPicture(stage / kActorArt / (a.id + ".png"));
            if (!p) {
                *error = Where(a.line, "no staged picture " + a.id);
                return false;
            }
            found = pictures.emplace(a.id, std::move(*p)).first;
        }
        actors.push_back(&found->second);
    }
    std::vector<float> sound;
    if (!PlayTune(tune, &sound, error)) return false;
    sound = FitSound(std::move(sound), scene.seconds);

    fs::create_directories(scratch.parent_path());
    bool written = false;
    {
        // The inner block ends the writer's life, and with it closes the file, before the bytes
        // are read back.
        MovieWriter writer;
        if (!writer.Open(scratch.string(), scene, error)) return false;
        Canvas cut{scene.width, scene.height, std::vector<float>(size_t(scene.width) * size_t(scene.height) * 3)};
        // Cut once for the whole movie, since the backdrop does not move; each frame starts by
        // copying it.
        CutBackdrop(backdrop ? &*backdrop : nullptr, scene.backdropX, scene.backdropY, &cut);
        // The tempo counts quarter notes and the beat may be another note: 120 with a beat value
        // of 8 gives 2 * 2 = 4 beats a second, with 4 it gives 2.
        const double beatsPerSecond = tune.tempo / 60.0 * (tune.beatValue / 4.0);
        const int64_t frames = std::llround(scene.seconds * scene.rate);
        // A batch of frames is drawn on the workers, then encoded in order.
        const size_t batch = std::clamp<size_t>(size_t(jobs), 1, kMostFramesAtOnce);
        // One canvas for each frame of a batch: 16 jobs give eight and 0 jobs one.
        std::vector<Canvas> canvases(batch, cut);
        std::vector<std::unique_ptr<AVFrame, void (*)(AVFrame*)>> slots;
        for (size_t k = 0; k < batch; ++k) {
            slots.emplace_back(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
            if (slots.back() == nullptr) {
                *error = "1: out of memory";
                return false;
            }
        }
        for (int64_t first = 0; first < frames; first += int64_t(batch)) {
            // The last batch may be short: 100 frames in batches of eight end with four.
            const size_t count = size_t(std::min<int64_t>(int64_t(batch), frames - first));
            for (size_t k = 0; k < count; ++k) {
                // Done before the workers start, because it can fail and report, which is simpler
                // in sequence.
                if (!writer.PreparePicture(slots[k].get(), first + int64_t(k), error)) return false;
            }
            ParallelFor(count, jobs, [&](size_t k) {
                // The time comes from the frame's index and not from a running sum, so no rounding
                // piles up. Each worker writes only its own canvas and slot; the scene, pictures
                // and letters are just read.
                DrawFrame(scene, double(first + int64_t(k)) / scene.rate, beatsPerSecond, cut, actors, letters,
                          &canvases[k]);
                ToYuv420(canvases[k], slots[k].get());
            });
            // In index order whatever order the workers finished in, as the encoder needs.
            for (size_t k = 0; k < count; ++k) {
                if (!writer.SendPicture(slots[k].get(), error)) return false;
            }
        }
        written = writer.SendSound(sound, error) && writer.Finish(error);
    }
    if (written) *bytes = ReadBinaryFile(scratch);
    // Removed after a failed encoding too; the bytes are in memory by now.
    fs::remove(scratch);
    return written && !bytes->empty();
}

}  // namespace

// Having no movies folder is no error. The first script that fails ends the stage, and movies
// finished before it stay in `resources`.
bool BakeMovies(const MovieStageInput& input, ResourceFiles* resources, StageReport* report, std::string* error) {
    const fs::path folder = input.content / kMoviesFolder;
    if (!fs::is_directory(folder)) return true;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == kMovieExtension) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the first failure reported the same on each
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string text = ReadTextFile(file);
        Scene scene;
        std::string reason;
        if (!ParseScene(text, &scene, &reason)) {
            *error = file.string() + ":" + reason;
            return false;
        }
        const fs::path tuneFile = folder / scene.tune;
        const std::string tuneText = ReadTextFile(tuneFile);
        Tune tune;
        if (!ParseTune(tuneText, &tune, &reason)) {
            *error = tuneFile.string() + ":" + reason;
            return false;
        }
        // Everything the bytes depend on: the sources, the pictures' own digests, the faces and the encoders.
        std::vector<std::string> parts = {kStageToolVersion,
                                          kMovieCacheVersion,
                                          text,
                                          tuneText,
                                          SoundFontDigest(),
                                          avcodec_configuration(),
                                          std::to_string(avcodec_version())};
        // Each picture with the line that names it.
        std::vector<std::pair<std::string, int>> ids;
        if (!scene.backdrop.empty()) ids.emplace_back(scene.backdrop, scene.backdropLine);
        for (const Actor& a : scene.actors) ids.emplace_back(a.id, a.line);
        for (const auto& [id, line] : ids) {
            // The picture stage must have filled these keys before. Using its digests means that a
            // changed picture changes the movie's key without being loaded here.
            const auto key = input.pictureKeys->find(id);
            if (key == input.pictureKeys->end()) {
                *error = file.string() + ":" + Where(line, "the picture stage drew no " + id);
                return false;
            }
            parts.push_back(id + " " + key->second);
        }
        // Letters are set even when the movie turns out to be cached, because this is what finds
        // the face whose contents belong in the key.
        std::vector<Letters> letters;
        for (const Text& t : scene.texts) {
            std::string face;
            std::optional<Letters> l = SetLetters(t, input.content / kFontsFolder, &face, &reason);
            if (!l) {
                *error = file.string() + ":" + reason;
                return false;
            }
            letters.push_back(std::move(*l));
            parts.push_back(face);
            // The contents count as well as the path, so a font file replaced under the same name
            // makes a new movie.
            parts.push_back(DigestOf({ReadTextFile(face)}));
        }
        // The views point into the strings of `parts`, so they are made after the last push_back;
        // a growing vector would move the strings and leave the views dangling.
        std::vector<std::string_view> views(parts.begin(), parts.end());
        const std::string key = DigestOf(views);
        const std::string output = std::string(kMovieOutputFolder) + "/" + file.stem().string() + ".mp4";
        if (auto cached = input.cache->Find(key)) {
            (*resources)[output] = std::move(*cached);
            ++report->fromCache;
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!MakeMovie(scene, tune, input.stage, letters, input.scratch / ("movie-" + file.stem().string() + ".mp4"),
                       input.jobs, &bytes, &reason)) {
            *error = file.string() + ":" + reason;
            return false;
        }
        // Kept before the move below, which takes the contents out of `bytes`.
        input.cache->Keep(key, bytes);
        (*resources)[output] = std::move(bytes);
        ++report->rendered;
    }
    return true;
}

}  // namespace bake
