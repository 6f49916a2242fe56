/*
 * Lays out HTML with litehtml and paints it with cairo into a `Picture`. Building a `PageDocument`
 * parses and lays out the page at once; litehtml calls back into `PageContainer`, which measures
 * text, looks up style sheets and pictures in the shared `PageResources`, and notes there the
 * addresses it lacks. The owner collects those with `TakeMissing`, supplies bytes through `Add`
 * and builds a new document over the same resources to have them used. `Draw` and `LinkAt` then
 * work on the finished layout.
 */
#include "host/web/PageDocument.h"

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host {

namespace {

/// The defaults every page starts from: the block elements, headings, lists, tables and links of plain HTML.
/// Elements that carry no picture of their own (head, scripts, styles) never show.
constexpr const char* kMasterStyle = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6, noframes,
ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, main, aside, figure { display: block; }
head, script, style, title, meta, link, noscript, template { display: none; }
html { background-color: #ffffff; }
body { margin: 8px; color: #000000; font-family: "Liberation Sans"; font-size: 16px; line-height: normal; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 0.83em 0; font-weight: bold; }
h4, h5, h6 { margin: 1.12em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, fieldset, pre { margin: 1em 0; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, code, kbd, samp, tt { font-family: "Liberation Mono"; }
pre { white-space: pre; }
center { text-align: center; }
ul, ol { padding-left: 40px; }
li { display: list-item; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
a { color: #0000ee; text-decoration: underline; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
img { display: inline-block; }
hr { border: 1px solid #808080; margin: 0.5em 0; }
br { display: block; }
)css";

/// Tags that never hold content, so that a scan for nesting opens nothing for them.
constexpr std::string_view kVoidTags[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                          "input", "link", "meta", "param", "source", "track", "wbr"};

// Compares exactly, so `name` must already be in lower case.
bool IsVoidTag(std::string_view name) {
    return std::find(std::begin(kVoidTags), std::end(kVoidTags), name) != std::end(kVoidTags);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    // The cast matters: `tolower` is undefined for a negative `char`, which a byte of 0x80 or more
    // can be.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Feeds cairo's PNG reader from memory. `closure` is a view that shrinks from the front with each
// read, so it marks the position; a request for more than is left fails instead of giving a short
// read.
cairo_status_t ReadFromString(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<std::string_view*>(closure);
    if (cursor->size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->data(), length);
    cursor->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

/// The width and height a PNG's header declares, read before anything is decoded; false for no PNG.
bool PngSize(const std::string& bytes, int64_t* width, int64_t* height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG has 8 signature bytes, then the length and type of its first chunk, 4 bytes each, so
    // the width stands at 16 and the height at 20. Both fit once there are 24 bytes.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    auto word = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // Most significant byte first: 00 00 01 02 gives 258. The 64-bit type keeps a set top bit
        // from turning the value negative.
        return (int64_t(b[0]) << 24) | (int64_t(b[1]) << 16) | (int64_t(b[2]) << 8) | int64_t(b[3]);
    };
    *width = word(16);
    *height = word(20);
    return true;
}

bool WithinPictureLimits(int64_t width, int64_t height) {
    // The sides are tested first, so the product is formed from numbers already known to be within
    // `kMaxPictureSide`.
    return width > 0 && height > 0 && width <= PageLimits::kMaxPictureSide && height <= PageLimits::kMaxPictureSide &&
           width * height <= PageLimits::kMaxPicturePixels;
}

// What a litehtml font handle points at: `create_font` returns the address of one of these as a
// number, and the text methods cast it back.
struct Font {
    cairo_font_face_t* face = nullptr;
    double size = 16.0;
    unsigned int decoration = 0;
    litehtml::font_metrics metrics;
};

/// The Liberation face that stands in for a page's font family.
const char* LiberationFamily(const std::string& families) {
    // The whole list is searched as one string, not family by family, and the order of tests
    // decides: "Courier New, serif" gives Mono, and "Georgia, serif" gives Serif. "sans-serif"
    // also contains "serif", which is why `sans` has to rule the serif face out. A name that
    // matches nothing gives Sans.
    const std::string lower = LowerAscii(families);
    if (lower.find("mono") != std::string::npos || lower.find("courier") != std::string::npos) {
        return "Liberation Mono";
    }
    const size_t serif = lower.find("serif");
    const bool sans = lower.find("sans") != std::string::npos || lower.find("arial") != std::string::npos ||
                      lower.find("helvetica") != std::string::npos;
    if (serif != std::string::npos && !sans) return "Liberation Serif";
    if (lower.find("times") != std::string::npos && !sans) return "Liberation Serif";
    return "Liberation Sans";
}

}  // namespace

uint32_t Picture::At(int x, int y) const {
    // Outside the picture the answer is 0, fully transparent black, so callers need no bounds
    // check of their own.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Pixels lie row after row without padding, four bytes each in the order blue, green, red,
    // alpha. Bytes 10 20 30 FF (hexadecimal) come back as 0xFF302010.
    const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

bool DecodePng(const std::string& bytes, Picture* picture) {
    int64_t width = 0;
    int64_t height = 0;
    // The declared size is checked before cairo decodes, so that a small file cannot make it
    // allocate a huge surface.
    if (!PngSize(bytes, &width, &height) || !WithinPictureLimits(width, height)) return false;
    std::string_view cursor(bytes);
    // `cursor` refers to `bytes` without copying; both outlive the call, which reads everything
    // before it returns.
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromString, &cursor);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // cairo asks for a flush before its pixel memory is read directly.
        cairo_surface_flush(surface);
        picture->width = cairo_image_surface_get_width(surface);
        picture->height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        picture->pixels.resize(size_t(picture->width) * size_t(picture->height) * 4);
        // Copied row by row because a cairo row may be longer than its pixels: `stride` is the
        // step in the surface, `width * 4` the step in `pixels`.
        for (int row = 0; row < picture->height; ++row) {
            std::memcpy(picture->pixels.data() + size_t(row) * size_t(picture->width) * 4,
                        data + size_t(row) * size_t(stride), size_t(picture->width) * 4);
        }
    }
    // cairo returns a surface object even on failure, so it is destroyed on both paths. On failure
    // `picture` has not been touched.
    cairo_surface_destroy(surface);
    return ok;
}

// Walks the raw text from one "<" to the next and estimates nesting without building a tree, so a
// page can be refused before litehtml sees it. Closing tags are not matched by name:
// "<div><p>a</div>" goes to depth 1, 2 and back to 1, so elements left unclosed add to the depth.
bool IsPageWithinLimits(std::string_view html) {
    if (html.size() > PageLimits::kMaxPageBytes) return false;
    int depth = 0;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = html.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            const size_t end = html.find("-->", at + 4);
            // An unclosed comment swallows the rest of the page, so no more tags can follow.
            if (end == std::string_view::npos) break;
            at = end + 3;
            continue;
        }
        if (rest.size() < 2) break;
        const bool closing = rest[1] == '/';
        size_t nameStart = closing ? 2 : 1;
        // The blank stands in when the text ends right after "</", so the test fails without
        // reading past the end.
        if (!std::isalpha(static_cast<unsigned char>(rest.size() > nameStart ? rest[nameStart] : ' '))) {
            ++at;  // "<!DOCTYPE", "<?", or a plain "<" in text
            continue;
        }
        size_t nameEnd = nameStart;
        while (nameEnd < rest.size() && std::isalnum(static_cast<unsigned char>(rest[nameEnd]))) ++nameEnd;
        const std::string name = LowerAscii(rest.substr(nameStart, nameEnd - nameStart));
        const size_t close = rest.find('>', nameEnd);
        const bool selfClosed = close != std::string_view::npos && close > 0 && rest[close - 1] == '/';
        if (closing) {
            // Held at 0, or surplus closing tags would build up credit for deeper nesting later
            // on.
            depth = std::max(0, depth - 1);
        } else if (!IsVoidTag(name) && !selfClosed) {
            // Raised before the test, so a depth of exactly `kMaxNesting` still passes.
            if (++depth > PageLimits::kMaxNesting) return false;
        }
        if (close == std::string_view::npos) break;
        // `close` counts from the start of `rest`, which is `at` in the page, so this lands just
        // behind the ">".
        at += close + 1;
        // The text of a script or style is no markup.
        if (!closing && (name == "script" || name == "style")) {
            const size_t end = LowerAscii(html.substr(at)).find("</" + name);
            if (end == std::string::npos) break;
            // Stops on the "</" itself rather than behind it: the next round then sees the closing
            // tag and takes back the level that the opening tag added.
            at += end;
        }
    }
    return true;
}

/// A path with its "." and ".." segments taken out, as a resolved address must have them.
std::string RemoveDotSegments(const std::string& path) {
    // Segments are kept as a stack that ".." pops: "/a/b/../c" keeps a and b, drops b, adds c and
    // gives "/a/c". A ".." with nothing left to pop is ignored, so the path cannot climb above its
    // root.
    std::vector<std::string> kept;
    size_t at = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    if (absolute) at = 1;
    bool endsInFolder = false;
    // The bound includes `path.size()`, so "/a/" yields a last, empty segment, which gives the
    // joined path its closing slash.
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(at, end - at);
        // Overwritten with each segment, so in the end it speaks for the last one: "/a/b/.." names
        // a folder and becomes "/a/", not "/a".
        endsInFolder = end == path.size() && (segment == "." || segment == "..");
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        at = end + 1;
    }
    std::string joined = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) joined += "/";
        joined += kept[i];
    }
    if (endsInFolder && !joined.empty() && joined.back() != '/') joined += "/";
    return joined;
}

// Makes an absolute address from a reference found in a page. An empty result means there is none:
// the reference holds a control character, or neither it nor the base supplies a scheme.
std::string ResolveAddress(const std::string& base, const std::string& reference) {
    for (unsigned char c : reference) {
        if (c < 0x20 || c == 0x7F) return {};
    }
    const litehtml::url resolved = litehtml::resolve(litehtml::url(base), litehtml::url(reference));
    if (!resolved.has_scheme()) return {};
    // Without an authority, as in "mailto:a", the rest is no folder path, so its dots are left
    // alone.
    if (!resolved.has_authority()) return resolved.string();
    std::string text = resolved.scheme() + "://" + resolved.authority() + RemoveDotSegments(resolved.path());
    if (resolved.has_query()) text += "?" + resolved.query();
    if (resolved.has_fragment()) text += "#" + resolved.fragment();
    return text;
}

// The stricter form, used for all the page loads by itself (pictures, style sheets, a new base).
// `LinkAt` uses `ResolveAddress`, so links with other schemes can still be reported.
std::string ResolveHttpsAddress(const std::string& base, const std::string& reference) {
    const std::string resolved = ResolveAddress(base, reference);
    const litehtml::url parsed(resolved);
    // A failed resolve arrives here as an empty string, has no "https" scheme and so returns empty
    // too.
    if (LowerAscii(parsed.scheme()) != "https" || parsed.authority().empty()) return {};
    return resolved;
}

const std::string* PageResources::Find(const std::string& url) const {
    // The pointer leads into the store itself; use it before the store changes.
    const auto found = entries_.find(url);
    return found != entries_.end() ? &found->second : nullptr;
}

void PageResources::Add(const std::string& url, std::string bytes) {
    bytes_ += bytes.size();
    // Stored under the resolved address, the same key by which `Find` and `Want` look it up.
    entries_[url] = std::move(bytes);
}

bool PageResources::Want(const std::string& url) {
    // An address is turned away if it is empty, already held, marked unavailable or already asked
    // for. Only a new one uses up a place under `kMaxSubresources`, so a picture shown ten times
    // costs one.
    if (url.empty() || entries_.count(url) != 0 || unavailable_.count(url) != 0 || wanted_.count(url) != 0) {
        return false;
    }
    if (count_ >= PageLimits::kMaxSubresources) return false;
    ++count_;
    wanted_.insert(url);
    missing_.push_back(url);
    return true;
}

std::vector<std::string> PageResources::TakeMissing() {
    std::vector<std::string> taken;
    // Empties the list but leaves `wanted_` as it is, so an address handed out here is not queued
    // again by the next layout.
    taken.swap(missing_);
    return taken;
}

/// The drawing container litehtml lays out and draws through. Fonts are cairo toy faces (fontconfig picks the
/// Liberation files, FreeType draws them); pictures are decoded once and kept by address.
class PageContainer final : public litehtml::document_container {
public:
    PageContainer(std::string baseUrl, int viewportWidth, int viewportHeight, PageResources& resources,
                  PictureDecoder decoder)
        : baseUrl_(std::move(baseUrl)), viewportWidth_(viewportWidth), viewportHeight_(viewportHeight),
          resources_(resources), decoder_(std::move(decoder)) {
        // The page itself is level 0, from which `import_css` counts the sheets it reaches.
        importDepth_[baseUrl_] = 0;
        // One surface only for measuring text.
        measureSurface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        // Text extents depend on the font set in the context, not on the size of the surface, so
        // one pixel is enough.
        measure_ = cairo_create(measureSurface_);
    }
    ~PageContainer() {
        // The document goes first: while it is torn down it may still call this container, whose
        // fonts and `context` must exist until then.
        document.reset();
        for (Font* font : fonts_) {
            cairo_font_face_destroy(font->face);
            delete font;
        }
        for (auto& [url, surface] : pictures_) {
            // A null entry stands for a picture that came but could not be used, see `PictureFor`.
            if (surface != nullptr) cairo_surface_destroy(surface);
        }
        cairo_destroy(measure_);
        cairo_surface_destroy(measureSurface_);
    }

    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        auto* font = new Font;
        // `fonts_` owns the font from here on; it is freed in the destructor, as `delete_font`
        // does nothing.
        fonts_.push_back(font);
        // Toy faces come in normal and bold only, so the weights are split at 600.
        font->face = cairo_toy_font_face_create(LiberationFamily(faceName != nullptr ? faceName : ""),
                                                italic == litehtml::fontStyleItalic ? CAIRO_FONT_SLANT_ITALIC
                                                                                    : CAIRO_FONT_SLANT_NORMAL,
                                                weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        // Keeps a page from asking for a zero, negative or enormous size.
        font->size = std::clamp(size, 1, 512);
        font->decoration = decoration;
        Use(measure_, font);
        cairo_font_extents_t extents;
        cairo_font_extents(measure_, &extents);
        cairo_text_extents_t x;
        cairo_text_extents(measure_, "x", &x);
        // Adding 0.5 before the cut to `int` rounds to the nearest pixel: 14.6 becomes 15. The
        // height is the sum of the rounded parts, so ascent and descent fill the line exactly.
        font->metrics.ascent = int(extents.ascent + 0.5);
        font->metrics.descent = int(extents.descent + 0.5);
        font->metrics.height = font->metrics.ascent + font->metrics.descent;
        // cairo's y axis points down, so the top of the "x" has a negative bearing: -8.3 gives a
        // height of 8.
        font->metrics.x_height = int(-x.y_bearing + 0.5);
        // Spaces have to be drawn when there is a decoration, or an underline would break between
        // words.
        font->metrics.draw_spaces = decoration != 0;
        if (fm != nullptr) *fm = font->metrics;
        return reinterpret_cast<litehtml::uint_ptr>(font);
    }
    void delete_font(litehtml::uint_ptr /*font*/) override {}  // kept until the document goes

    int text_width(const char* text, litehtml::uint_ptr font) override {
        Use(measure_, reinterpret_cast<Font*>(font));
        cairo_text_extents_t extents;
        cairo_text_extents(measure_, text, &extents);
        // The advance, not the width of the ink, so that spaces at the end count as well.
        return int(extents.x_advance + 0.5);
    }

    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        const Font* font = reinterpret_cast<Font*>(hFont);
        cairo_save(cr);
        ApplyClip(cr);
        Use(cr, font);
        SetColour(cr, color);
        // litehtml passes the box of the text while cairo wants the baseline: a box from 10 with
        // height 18 ends at 28, and a descent of 3 puts the baseline at 25.
        const double baseline = pos.bottom() - font->metrics.descent;
        cairo_move_to(cr, pos.x, baseline);
        cairo_show_text(cr, text);
        // Measured in the same way as for layout, so that decoration lines are as long as the
        // space the text was given.
        const int width = text_width(text, hFont);
        if ((font->decoration & litehtml::font_decoration_underline) != 0) Line(cr, pos.x, baseline + 1.5, width);
        if ((font->decoration & litehtml::font_decoration_linethrough) != 0) {
            Line(cr, pos.x, baseline - font->metrics.x_height * 0.5, width);
        }
        if ((font->decoration & litehtml::font_decoration_overline) != 0) {
            Line(cr, pos.x, baseline - font->metrics.ascent, width);
        }
        cairo_restore(cr);
    }

    // Multiplied before the division, or whole-number arithmetic would lose the ratio: 12 points
    // give 16 pixels, 10 give 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Liberation Sans"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        cairo_save(cr);
        ApplyClip(cr);
        SetColour(cr, marker.color);
        const litehtml::position& p = marker.pos;
        switch (marker.marker_type) {
            case litehtml::list_style_type_circle:
                // The radius is half a pixel short so that the outline, one pixel wide and centred
                // on the arc, stays within the marker's box.
                cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 6.2831853);
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
                break;
            case litehtml::list_style_type_square:
                cairo_rectangle(cr, p.x, p.y, p.width, p.height);
                cairo_fill(cr);
                break;
            case litehtml::list_style_type_none:
                break;
            default:
                cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 6.2831853);
                cairo_fill(cr);
                break;
        }
        cairo_restore(cr);
    }

    void load_image(const char* src, const char* baseurl, bool /*redrawOnReady*/) override {
        // Nothing is loaded here; the address is just noted for the owner. One that does not
        // resolve to https is empty, and `Want` turns it away.
        resources_.Want(Resolve(src, baseurl));
    }

    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        cairo_surface_t* surface = PictureFor(Resolve(src, baseurl));
        // `sz` is left as litehtml passed it when there is no picture to measure.
        if (surface == nullptr) return;
        sz.width = cairo_image_surface_get_width(surface);
        sz.height = cairo_image_surface_get_height(surface);
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        cairo_save(cr);
        ApplyClip(cr);
        // This clip narrows the one from `ApplyClip`, so the paint calls below fill no more than
        // the background's own box.
        cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(cr);
        if (bg.color.alpha != 0) {
            SetColour(cr, bg.color);
            cairo_paint(cr);
        }
        cairo_surface_t* picture =
            bg.image.empty() ? nullptr : PictureFor(Resolve(bg.image.c_str(), bg.baseurl.c_str()));
        if (picture != nullptr && bg.image_size.width > 0 && bg.image_size.height > 0) {
            // The factor from picture pixels to page pixels: a picture 10 wide shown 20 wide gives
            // 2. The divisor is at least 1, since `PictureFor` admits no empty picture.
            const double sx = double(bg.image_size.width) / cairo_image_surface_get_width(picture);
            const double sy = double(bg.image_size.height) / cairo_image_surface_get_height(picture);
            cairo_translate(cr, bg.position_x, bg.position_y);
            // After the translate and the scale, one unit is one pixel of the picture and its
            // corner is the origin, so the sizes below are the picture's own.
            cairo_scale(cr, sx, sy);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
            // At natural size each pixel is copied as it is; smoothing is for scaled pictures.
            cairo_pattern_set_filter(pattern, sx == 1.0 && sy == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            if (bg.repeat == litehtml::background_repeat_no_repeat) {
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
                cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(picture),
                                cairo_image_surface_get_height(picture));
                cairo_clip(cr);
            } else {
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            }
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_pattern_destroy(pattern);
        }
        cairo_restore(cr);
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& box,
                      bool /*root*/) override {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        cairo_save(cr);
        ApplyClip(cr);
        // Draws one side as a filled rectangle. The sides share their corners, and as left and
        // right come last, their colours win there.
        auto side = [&](const litehtml::border& border, double x, double y, double w, double h) {
            if (border.width <= 0 || border.style == litehtml::border_style_none ||
                border.style == litehtml::border_style_hidden) {
                return;
            }
            SetColour(cr, border.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        side(borders.top, box.x, box.y, box.width, borders.top.width);
        // The bottom and right sides are measured back from the far edge: a box ending at 50 with
        // a border of 2 starts it at 48.
        side(borders.bottom, box.x, box.bottom() - borders.bottom.width, box.width, borders.bottom.width);
        side(borders.left, box.x, box.y, borders.left.width, box.height);
        side(borders.right, box.right() - borders.right.width, box.y, borders.right.width, box.height);
        cairo_restore(cr);
    }

    void set_caption(const char* /*caption*/) override {}
    void set_base_url(const char* baseUrl) override {
        if (baseUrl == nullptr) return;
        // The new base may itself be relative to the current one. If it does not resolve to https,
        // the current base stays.
        const std::string resolved = ResolveHttpsAddress(baseUrl_, baseUrl);
        if (!resolved.empty()) baseUrl_ = resolved;
    }
    void link(const std::shared_ptr<litehtml::document>& /*doc*/, const litehtml::element::ptr& /*el*/) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr& /*el*/) override {
        // The address is recorded as written in the page; `LinkAt` picks it up and resolves it.
        clicked = url != nullptr ? url : "";
    }
    void set_cursor(const char* /*cursor*/) override {}

    void transform_text(std::string& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase) {
            for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        } else if (tt == litehtml::text_transform_lowercase) {
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
        }
    }

    void import_css(std::string& text, const std::string& url, std::string& baseurl) override {
        // `baseurl` is the sheet that holds the import, or empty for the page itself.
        const std::string from = baseurl.empty() ? baseUrl_ : baseurl;
        const std::string address = ResolveHttpsAddress(from, url);
        // Cleared up front, so that every early return below leaves an empty sheet.
        text.clear();
        if (address.empty()) return;
        const auto parent = importDepth_.find(from);
        // One level below the importer: a sheet named by the page is 1, one it imports is 2. An
        // importer not in the map, such as a base set later by `set_base_url`, counts as level 0.
        const int depth = (parent != importDepth_.end() ? parent->second : 0) + 1;
        if (depth > PageLimits::kMaxImportDepth) return;
        importDepth_.emplace(address, depth);
        if (const std::string* sheet = resources_.Find(address)) {
            text = *sheet;
            // Addresses inside the sheet are relative to the sheet, so litehtml must go on with
            // its address as base.
            baseurl = address;
            return;
        }
        resources_.Want(address);
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& /*radius*/, bool /*validX*/,
                  bool /*validY*/) override {
        // No drawing context is passed here, so the box is kept on a stack and each drawing method
        // applies the stack itself through `ApplyClip`.
        clips_.push_back(pos);
    }
    void del_clip() override {
        if (!clips_.empty()) clips_.pop_back();
    }

    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, viewportWidth_, viewportHeight_);
    }

    std::shared_ptr<litehtml::element> create_element(const char* /*tagName*/,
                                                      const litehtml::string_map& /*attributes*/,
                                                      const std::shared_ptr<litehtml::document>& /*doc*/) override {
        // Null lets litehtml build its own element for the tag.
        return nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = viewportWidth_;
        media.height = viewportHeight_;
        media.device_width = viewportWidth_;
        media.device_height = viewportHeight_;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        // The same 96 dots per inch on which `pt_to_px` is based.
        media.resolution = 96;
    }
    void get_language(std::string& language, std::string& culture) const override {
        language = "en";
        culture.clear();
    }

    const std::string& BaseUrl() const { return baseUrl_; }

    std::shared_ptr<litehtml::document> document;
    litehtml::context context;
    std::string clicked;

private:
    std::string Resolve(const char* src, const char* baseurl) const {
        if (src == nullptr) return {};
        // A base given by litehtml, such as that of an imported sheet, goes before the page's own.
        const std::string base = baseurl != nullptr && *baseurl != 0 ? std::string(baseurl) : baseUrl_;
        return ResolveHttpsAddress(base, src);
    }

    // Returns the surface for an address, decoding it on first use. The container keeps ownership,
    // so callers must not destroy it. Null means that the bytes are not there yet or could not be
    // used.
    cairo_surface_t* PictureFor(const std::string& url) {
        if (url.empty()) return nullptr;
        const auto kept = pictures_.find(url);
        if (kept != pictures_.end()) return kept->second;
        cairo_surface_t* surface = nullptr;
        const std::string* bytes = resources_.Find(url);
        Picture picture;
        // The decoder is supplied from outside, so its result is checked again: the row copy below
        // reads exactly `width * height * 4` bytes from `pixels`.
        if (bytes != nullptr && decoder_ && decoder_(*bytes, &picture) &&
            WithinPictureLimits(picture.width, picture.height) &&
            picture.pixels.size() == size_t(picture.width) * size_t(picture.height) * 4) {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
            cairo_surface_flush(surface);
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int row = 0; row < picture.height; ++row) {
                std::memcpy(data + size_t(row) * size_t(stride),
                            picture.pixels.data() + size_t(row) * size_t(picture.width) * 4, size_t(picture.width) * 4);
            }
            // Tells cairo that the pixels were changed behind its back, so it drops anything it
            // cached.
            cairo_surface_mark_dirty(surface);
        }
        // Only a picture that came is kept: one still missing may come with the next layout.
        if (bytes != nullptr) pictures_[url] = surface;
        return surface;
    }

    // Narrows the clip to the overlap of the boxes on the stack. cairo can only shrink a clip, so
    // the callers wrap this in `cairo_save` and `cairo_restore`.
    void ApplyClip(cairo_t* cr) const {
        for (const litehtml::position& clip : clips_) {
            cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            cairo_clip(cr);
        }
    }

    static void Use(cairo_t* cr, const Font* font) {
        cairo_set_font_face(cr, font->face);
        cairo_set_font_size(cr, font->size);
    }
    static void SetColour(cairo_t* cr, const litehtml::web_color& colour) {
        cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0);
    }
    static void Line(cairo_t* cr, double x, double y, int width) {
        cairo_rectangle(cr, x, y, width, 1.0);
        cairo_fill(cr);
    }

    std::string baseUrl_;
    int viewportWidth_;
    int viewportHeight_;
    // Held by reference: the resources must outlive the container and can serve several documents
    // in turn.
    PageResources& resources_;
    PictureDecoder decoder_;
    std::vector<Font*> fonts_;
    std::map<std::string, cairo_surface_t*> pictures_;
    std::map<std::string, int> importDepth_;
    std::vector<litehtml::position> clips_;
    cairo_surface_t* measureSurface_ = nullptr;
    cairo_t* measure_ = nullptr;
};

PageDocument::PageDocument(const std::string& html, const std::string& baseUrl, int width, int viewportHeight,
                           PageResources& resources, PictureDecoder decoder)
    : container_(std::make_unique<PageContainer>(baseUrl, width, viewportHeight, resources, std::move(decoder))),
      width_(std::max(1, width)) {
    // The style sheet must be in the context before the document is created, because the styles
    // are applied while it is being built.
    container_->context.load_master_stylesheet(kMasterStyle);
    container_->document = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &container_->context);
    // litehtml gives no document when it cannot build one; the other methods test for that as
    // well.
    if (container_->document) container_->document->render(width_);
}

// Defined here, where `PageContainer` is a complete type, as its `unique_ptr` needs that to delete
// it.
PageDocument::~PageDocument() = default;

int PageDocument::Height() const {
    // At least 1, so that a picture made to this height is not empty on that account.
    return container_->document ? std::max(1, container_->document->height()) : 1;
}

void PageDocument::Draw(Picture& picture, int scrollY) const {
    if (picture.Empty()) return;
    // Every byte 0xFF is opaque white, the ground on which the page is painted.
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height) * 4, 0xFF);
    // The surface draws straight into `pixels` without copying, so the vector must not be resized
    // before the surface is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(picture.pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                   picture.width, picture.height, picture.width * 4);
    cairo_t* cr = cairo_create(surface);
    if (container_->document) {
        litehtml::position clip(0, 0, picture.width, picture.height);
        // The page is shifted up by the scroll offset: with `scrollY` 100, something at 130 lands
        // on row 30. Whatever falls outside `clip` need not be drawn.
        container_->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -scrollY, &clip);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

// Finds a link by playing a full click through litehtml and seeing whether `on_anchor_click` is
// called. The same numbers serve as page and window position, so `x` and `y` are page coordinates
// with the scroll offset already added.
std::string PageDocument::LinkAt(int x, int y) const {
    if (!container_->document) return {};
    litehtml::position::vector redraw;
    // Cleared first, or a place without a link would report the link found before.
    container_->clicked.clear();
    // The order matters: litehtml presses and releases on the element that the pointer was last
    // moved over. The leave at the end undoes the hover state, and the areas to redraw are not
    // used.
    container_->document->on_mouse_over(x, y, x, y, redraw);
    container_->document->on_lbutton_down(x, y, x, y, redraw);
    container_->document->on_lbutton_up(x, y, x, y, redraw);
    container_->document->on_mouse_leave(redraw);
    if (container_->clicked.empty()) return {};
    return ResolveAddress(container_->BaseUrl(), container_->clicked);
}

}  // namespace host
