/*
 * Composes pictures out of staged ones and queues them, as encoded PNGs, to be written beside the
 * drawn ones. Run parses and checks the rules, Compose decides which ids to stage, and Write
 * stages them only after every one has succeeded. For each id, KeyOf digests what the picture
 * depends on, and Produce takes the cached bytes under that key or calls Make. Make recurses
 * through Apply and Source until it reaches PNGs that Load decodes, keeping each result in mMade
 * so that shared sources are built once. The staged PNGs, the staged fonts and the picture stage's
 * boxes and keys must therefore exist before this runs.
 */
#include "tools/bake/ComposeStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageLib.h"
#include "tools/bake/ComposeRules.h"
#include "tools/bake/FontStage.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kComposeFile[] = "pictures/compose.txt";
constexpr char kGlowSuffix[] = "_GLOW";
constexpr char kImagePrefix[] = "IMAGE_";
constexpr uint32_t kGlowColour = 0xFBF3DF;  // paper
constexpr double kGlowAlpha = 0.8;
constexpr double kGlowBlur = 1.0;  // units: the deviation of the blur
// Pixels per 1024 unit, indexed like Picture::art and catalogue::kArtSizes. The three must keep
// the same order, smaller art first.
constexpr int kScales[] = {1, 2};

/// A picture at both art sizes and its place in 1024 units.
struct Picture {
    // Held by shared pointer so that Grid can draw a piece that needs no scaling without copying
    // it. The pixels belong to every user of the picture and must not be edited in place; From
    // works on a copy.
    std::shared_ptr<ImageLib::Image> art[2];
    PictureBox box;
    int cols = 1;
    int rows = 1;
};

// Folds both decoder failures, no image and an image without pixels, into null, so that Load has
// one thing to test.
std::shared_ptr<ImageLib::Image> DecodePng(const std::vector<uint8_t>& bytes) {
    Kavo::Buffer buffer;
    buffer.WriteBytes(bytes.data(), bytes.size());
    std::shared_ptr<ImageLib::Image> image = ImageLib::GetPNGImageFromBuffer(buffer);
    return image != nullptr && image->GetBits() != nullptr ? image : nullptr;
}

std::shared_ptr<ImageLib::Image> Blank(int w, int h) {
    return std::make_shared<ImageLib::Image>(std::max(1, w), std::max(1, h));
}

// Pixels are packed as alpha at shift 24, red at 16, green at 8 and blue at 0, with the colour not
// multiplied by alpha. That is why the averaging code below weights by alpha and divides it out
// again.
uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

/// Area-weighted resampling in premultiplied colour, so that a transparent edge brings no dark fringe.
std::shared_ptr<ImageLib::Image> Resample(const ImageLib::Image& from, int w, int h) {
    // The caller must pass w and h of at least 1: Blank raises smaller values, but the divisions
    // and the row stride use them as given.
    auto to = Blank(w, h);
    const double sx = static_cast<double>(from.mWidth) / w;
    const double sy = static_cast<double>(from.mHeight) / h;
    for (int y = 0; y < h; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            for (int v = static_cast<int>(y0); v < std::min<double>(std::ceil(y1), from.mHeight); ++v) {
                // Each source pixel counts by the part of it that the target pixel covers. Going
                // from 3 columns to 2, sx is 1.5, so target column 0 spans 0 to 1.5 and takes
                // column 0 with weight 1 and column 1 with weight 0.5. When enlarging, a span can
                // lie inside one source pixel, which is then simply repeated.
                const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = static_cast<int>(x0); u < std::min<double>(std::ceil(x1), from.mWidth); ++u) {
                    const double wx = std::min<double>(u + 1, x1) - std::max<double>(u, x0);
                    const double weight = wx * wy;
                    const uint32_t p = from.GetBits()[static_cast<size_t>(v) * from.mWidth + u];
                    const double a = Channel(p, 24) / 255.0;
                    sum[0] += weight * a;
                    sum[1] += weight * a * Channel(p, 16);
                    sum[2] += weight * a * Channel(p, 8);
                    sum[3] += weight * a * Channel(p, 0);
                    area += weight;
                }
            }
            // A fully transparent result has no colour to recover, and dividing by sum[0] would
            // fail, so the pixel stays as Blank made it.
            if (area <= 0 || sum[0] <= 0) continue;
            const double a = sum[0] / area;
            auto c = [&](double s) { return static_cast<uint32_t>(std::clamp(std::lround(s / sum[0]), 0L, 255L)); };
            to->GetBits()[static_cast<size_t>(y) * w + x] =
                (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (c(sum[1]) << 16) | (c(sum[2]) << 8) | c(sum[3]);
        }
    }
    return to;
}

/// Draws `piece` over `canvas` at (x, y), source over.
void Over(const ImageLib::Image& piece, int x, int y, ImageLib::Image* canvas) {
    for (int row = 0; row < piece.mHeight; ++row) {
        const int cy = y + row;
        // Rows and columns outside the canvas are skipped, so a piece may be placed partly or
        // wholly outside it, at negative positions too.
        if (cy < 0 || cy >= canvas->mHeight) continue;
        for (int col = 0; col < piece.mWidth; ++col) {
            const int cx = x + col;
            if (cx < 0 || cx >= canvas->mWidth) continue;
            const uint32_t s = piece.GetBits()[static_cast<size_t>(row) * piece.mWidth + col];
            uint32_t& d = canvas->GetBits()[static_cast<size_t>(cy) * canvas->mWidth + cx];
            const double sa = Channel(s, 24) / 255.0, da = Channel(d, 24) / 255.0;
            // The combined alpha. The colours are divided by it in mix because the canvas stores
            // unmultiplied colour. A piece value of 100 at alpha 128 over an opaque 200 gives
            // 0.502 * 100 + 0.498 * 200, about 150, with the alpha staying 255.
            const double oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            auto mix = [&](int shift) {
                const double v = (Channel(s, shift) * sa + Channel(d, shift) * da * (1 - sa)) / oa;
                return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
            };
            d = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

std::shared_ptr<ImageLib::Image> Copy(const ImageLib::Image& from) {
    auto to = Blank(from.mWidth, from.mHeight);
    std::copy(from.GetBits(), from.GetBits() + from.GetPixelCount(), to->GetBits());
    return to;
}

/// The silhouette in paper at 80 % of its alpha, blurred with a deviation of `sigma` pixels, in the same box.
std::shared_ptr<ImageLib::Image> Glow(const ImageLib::Image& base, double sigma) {
    // Three deviations on each side hold nearly all of the bell curve: a sigma of 1 gives radius 3
    // and 7 weights, a sigma of 2 gives radius 6 and 13. Sigma must be above zero, as the weights
    // divide by it.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t>(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    // With the weights summing to 1, the inside of a large opaque shape keeps its full 255 * 0.8 =
    // 204.
    for (double& k : kernel) k /= total;
    const int w = base.mWidth, h = base.mHeight;
    std::vector<double> alpha(static_cast<size_t>(w) * h), pass(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = Channel(base.GetBits()[i], 24) * kGlowAlpha;
    // The blur runs along rows into `pass`, then along columns, which equals a square kernel at
    // far less cost. Samples beyond the edge count as transparent and the weights are not
    // rescaled, so the glow fades near the border and whatever would fall outside the box is cut
    // off.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int u = x + i;
                if (u >= 0 && u < w)
                    sum += kernel[static_cast<size_t>(i + radius)] * alpha[static_cast<size_t>(y) * w + u];
            }
            pass[static_cast<size_t>(y) * w + x] = sum;
        }
    }
    auto glow = Blank(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int v = y + i;
                if (v >= 0 && v < h)
                    sum += kernel[static_cast<size_t>(i + radius)] * pass[static_cast<size_t>(v) * w + x];
            }
            const auto a = static_cast<uint32_t>(std::clamp(std::lround(sum), 0L, 255L));
            // A pixel without alpha is written as plain 0 rather than as invisible paper colour.
            glow->GetBits()[static_cast<size_t>(y) * w + x] = a == 0 ? 0 : (a << 24) | kGlowColour;
        }
    }
    return glow;
}

// Holds the state of one bake and is meant for a single Run: the maps and the entry list are never
// cleared. The input, report and output are borrowed and must outlive it.
class Composer {
public:
    Composer(const ComposeStageInput& input, StageReport* report, PictureStageOutput* pictures)
        : mIn(input), mReport(report), mPictures(pictures) {}

    bool Run(std::string* error) {
        std::vector<ComposeRule> rules;
        // A content folder without the rule file is no fault. The rules stay empty and the glows
        // are still made.
        if (fs::is_regular_file(mIn.content / kComposeFile)) {
            std::string reason;
            if (!ParseComposeRules(ReadTextFile(mIn.content / kComposeFile), &rules, &reason)) {
                *error = std::string(kComposeFile) + ":" + reason;
                return false;
            }
        }
        std::set<std::string> images;
        for (const catalogue::IdRow& row : mIn.table->ids) {
            if (row.kind == catalogue::IdKind::Image) images.insert(row.name);
        }
        for (const ComposeRule& rule : rules) {
            // Only ids that would be staged must be in the catalogue; a step's id is free.
            // Checking every rule here stops a misspelt id before any picture is made.
            if (rule.id.starts_with(kImagePrefix) && images.count(rule.id) == 0) {
                *error = std::string(kComposeFile) + ":" + std::to_string(rule.line) + ": " + rule.id +
                         " is no image of the catalogue";
                return false;
            }
            mRules[rule.id] = rule;
        }
        // Compose must finish before Write starts. Until then mPictures->boxes holds only drawn
        // pictures, which is what the tests for a drawing in Compose and Make rely on, and a
        // failed rule leaves no composed PNG staged.
        return Compose(images, error) && Write(error);
    }

    bool Compose(const std::set<std::string>& images, std::string* error) {
        // Staged ids first, in id order, then the glows their bases give.
        for (const auto& [id, rule] : mRules) {
            // Steps are passed over here and get made only when a staged picture asks for them
            // through Make.
            if (!id.starts_with(kImagePrefix) || mPictures->boxes.count(id) != 0) continue;  // a drawing wins
            const std::string source = std::string(kComposeFile) + ":" + std::to_string(rule.line);
            const std::string ruled = id;
            // Missing cels are reported here and not in Grid, because a grid taken from the cache
            // never reaches Grid and its gaps would go unreported. KeyOf gives a digest for a
            // known id and "missing ..." for an unknown one.
            for (size_t cel = 0; rule.kind == ComposeKind::Grid && cel < rule.cels.size(); ++cel) {
                if (rule.cels[cel] != "-" && KeyOf(rule.cels[cel]).starts_with("missing ")) {
                    mReport->missing.push_back({"cel", id + "#" + std::to_string(cel) + " " + rule.cels[cel], 0, ""});
                }
            }
            if (!Produce(
                    id, KeyOf(id), source, [&](std::string* e) { return Make(ruled, e); }, error))
                return false;
        }
        // A glow is derived only when the id is neither drawn nor ruled and its base is one or the
        // other. With no base the id is passed over without a message.
        for (const std::string& id : images) {
            if (!id.ends_with(kGlowSuffix) || mPictures->boxes.count(id) != 0 || mRules.count(id) != 0) continue;
            const std::string base = id.substr(0, id.size() - std::char_traits<char>::length(kGlowSuffix));
            if (mPictures->boxes.count(base) == 0 && mRules.count(base) == 0) continue;
            // Lives outside the lambda because make returns a pointer to it, which Produce still
            // reads while encoding. Glows do not enter mMade.
            Picture glow;
            auto make = [&](std::string* e) -> const Picture* {
                const Picture* source = Make(base, e);
                if (source == nullptr) return nullptr;
                glow.box = source->box;
                // The deviation grows with the art size, so the blur is equally wide in units: 1
                // pixel in the small art and 2 in the large.
                for (int s = 0; s < 2; ++s) glow.art[s] = Glow(*source->art[s], kGlowBlur * kScales[s]);
                return &glow;
            };
            // The key covers the base but not the glow's colour, alpha or blur. A change to those,
            // or to the drawing code, reaches cached pictures only when kStageToolVersion changes
            // too.
            if (!Produce(id, DigestOf({kStageToolVersion, "glow", KeyOf(base)}), "glow:" + base, make, error))
                return false;
        }
        return true;
    }

    /// A picture by id: staged by the picture stage or made by its rule; null with the reason when it is neither.
    const Picture* Make(const std::string& id, std::string* error) {
        if (const auto done = mMade.find(id); done != mMade.end()) return &done->second;
        if (mPictures->boxes.count(id) != 0) return Load(id, error);
        const auto rule = mRules.find(id);
        if (rule == mRules.end()) return nullptr;
        // An id already in mBusy is being made further up the call chain. With A from B and B from
        // A, the second request for A stops here instead of recursing without end.
        if (!mBusy.insert(id).second) {
            *error = std::string(kComposeFile) + ":" + std::to_string(rule->second.line) + ": " + id +
                     " is made from itself";
            return nullptr;
        }
        Picture picture;
        const bool made = Apply(rule->second, &picture, error);
        mBusy.erase(id);
        if (!made) return nullptr;
        // Pointers into mMade stay valid while others are added, since a std::map does not move
        // its elements. From and Grid depend on this when they hold one picture and make the next.
        return &(mMade[id] = std::move(picture));
    }

    // Takes the unit box from the picture stage and the pixels from its staged PNGs. Both sizes
    // must decode, since later code dereferences both without a test.
    const Picture* Load(const std::string& id, std::string* error) {
        Picture picture;
        picture.box = mPictures->boxes.at(id);
        for (int s = 0; s < 2; ++s) {
            const fs::path path = mIn.stage / "images" / std::to_string(catalogue::kArtSizes[s]) / (id + ".png");
            picture.art[s] = DecodePng(ReadBinaryFile(path));
            if (!picture.art[s]) {
                *error = path.string() + ": cannot be read";
                return nullptr;
            }
        }
        return &(mMade[id] = std::move(picture));
    }

    const Picture* Source(const ComposeRule& rule, const std::string& id, std::string* error) {
        // The error must be empty on entry: an empty string after a null result is what marks the
        // source as missing. A fault found deeper keeps its own message.
        const Picture* picture = Make(id, error);
        if (picture == nullptr && error->empty()) {
            *error = std::string(kComposeFile) + ":" + std::to_string(rule.line) + ": the source " + id + " of " +
                     rule.id + " is missing";
        }
        return picture;
    }

    bool Apply(const ComposeRule& rule, Picture* out, std::string* error) {
        switch (rule.kind) {
            case ComposeKind::From:
                return From(rule, out, error);
            case ComposeKind::Grid:
                return Grid(rule, out, error);
            case ComposeKind::Sheet:
                return Sheet(rule, out, error);
        }
        return false;
    }

    bool From(const ComposeRule& rule, Picture* out, std::string* error) {
        const Picture* source = Source(rule, rule.source, error);
        if (source == nullptr) return false;
        // Rounded in units first and multiplied by the art scale afterwards, so the scaled art is
        // exactly twice as large at the second size. A width of 51 at scale 0.5 becomes 26 units,
        // then 26 and 52 pixels, where rounding each size by itself would give 26 and 51.
        const int w = std::max(1, static_cast<int>(std::lround(source->box.w * rule.scale)));
        const int h = std::max(1, static_cast<int>(std::lround(source->box.h * rule.scale)));
        out->box = {rule.at ? (*rule.at)[0] : source->box.x, rule.at ? (*rule.at)[1] : source->box.y, w, h};
        for (int s = 0; s < 2; ++s) {
            const ImageLib::Image& from = *source->art[s];
            // Even an unscaled picture is copied, because the loop below rewrites pixels and the
            // source is shared through mMade.
            auto image = rule.scale == 1.0 ? Copy(from) : Resample(from, w * kScales[s], h * kScales[s]);
            for (int y = 0; y < image->mHeight; ++y) {
                uint32_t* row = image->GetBits() + static_cast<size_t>(y) * image->mWidth;
                if (rule.mirror) std::reverse(row, row + image->mWidth);
                for (int x = 0; x < image->mWidth; ++x) {
                    uint32_t& p = row[x];
                    uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
                    // Grey comes before tint, so a rule with both gives shades of the tint colour.
                    if (rule.grey) r = g = b = static_cast<uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
                    if (rule.tint) {
                        // Multiplies with rounding: 255 keeps a channel, 0 clears it, and 200
                        // tinted by 128 gives (25600 + 127) / 255 = 100. Alpha is left alone.
                        r = (r * static_cast<uint32_t>((*rule.tint)[0]) + 127) / 255;
                        g = (g * static_cast<uint32_t>((*rule.tint)[1]) + 127) / 255;
                        b = (b * static_cast<uint32_t>((*rule.tint)[2]) + 127) / 255;
                    }
                    p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
                }
            }
            out->art[s] = image;
        }
        return true;
    }

    bool Grid(const ComposeRule& rule, Picture* out, std::string* error) {
        const Picture* frame = rule.frame.empty() ? nullptr : Source(rule, rule.frame, error);
        if (!rule.frame.empty() && frame == nullptr) return false;
        out->box = {0, 0, rule.cols * rule.celWidth, rule.rows * rule.celHeight};
        out->cols = rule.cols;
        out->rows = rule.rows;
        // The part of a cel that a picture may fill, as x, y, width and height from the cel's
        // corner. Without an inset it is the whole cel.
        const std::array<int, 4> area = rule.inset.value_or(std::array<int, 4>{0, 0, rule.celWidth, rule.celHeight});
        for (int s = 0; s < 2; ++s) {
            const int k = kScales[s];
            out->art[s] = Blank(out->box.w * k, out->box.h * k);
        }
        for (int cel = 0; cel < rule.cols * rule.rows; ++cel) {
            // Cels run left to right, then down: in a grid 4 wide, cel 5 stands in column 1 of row
            // 1. Places past the end of the list count as "-", and names beyond cols * rows are
            // not drawn.
            const int cx = (cel % rule.cols) * rule.celWidth, cy = (cel / rule.cols) * rule.celHeight;
            const std::string name =
                static_cast<size_t>(cel) < rule.cels.size() ? rule.cels[static_cast<size_t>(cel)] : "-";
            const Picture* piece = nullptr;
            if (name != "-") {
                // A string of its own, so that a missing picture, null with no reason, can pass
                // while a real fault still ends the bake.
                std::string reason;
                piece = Make(name, &reason);
                if (!reason.empty()) {
                    *error = reason;
                    return false;
                }
                // A cel whose picture is missing keeps the bare frame (it is counted by Compose).
            }
            // Fitted into the cel's area, never enlarged, and centred there.
            double fit = 1.0;
            // The tighter side decides. A 120 by 60 piece in an 80 by 80 area gets min(1, 0.667,
            // 1.333) and becomes 80 by 40, placed 20 units down.
            if (piece != nullptr)
                fit = std::min(
                    {1.0, static_cast<double>(area[2]) / piece->box.w, static_cast<double>(area[3]) / piece->box.h});
            for (int s = 0; s < 2; ++s) {
                const int k = kScales[s];
                // The frame goes under the piece and is drawn for empty cels too. It is not
                // scaled, and Over clips at the edge of the whole grid, not of the cel.
                if (frame != nullptr) Over(*frame->art[s], cx * k, cy * k, out->art[s].get());
                if (piece == nullptr) continue;
                const int w = std::max(1, static_cast<int>(std::lround(piece->box.w * fit))) * k;
                const int h = std::max(1, static_cast<int>(std::lround(piece->box.h * fit))) * k;
                auto scaled = fit == 1.0 ? piece->art[s] : Resample(*piece->art[s], w, h);
                // Centred by the real pixel size and not by w and h, because an unscaled font
                // sheet need not measure exactly its box times k.
                Over(*scaled, (cx + area[0]) * k + (area[2] * k - scaled->mWidth) / 2,
                     (cy + area[1]) * k + (area[3] * k - scaled->mHeight) / 2, out->art[s].get());
            }
        }
        return true;
    }

    // Renders the layer from the staged font of each size, so the fonts must be staged first. The
    // box comes from the smaller sheet, where one pixel is one unit.
    bool Sheet(const ComposeRule& rule, Picture* out, std::string* error) {
        for (int s = 0; s < 2; ++s) {
            const fs::path font = mIn.stage / "fonts" / std::to_string(catalogue::kArtSizes[s]) / (rule.font + ".font");
            if (!fs::is_regular_file(font)) {
                *error = std::string(kComposeFile) + ":" + std::to_string(rule.line) + ": the source " + rule.font +
                         " of " + rule.id + " is missing";
                return false;
            }
            std::string reason;
            std::unique_ptr<ImageLib::Image> sheet = RenderFontSheet(font, rule.layer, &reason);
            if (!sheet) {
                *error = std::string(kComposeFile) + ":" + std::to_string(rule.line) + ": " + reason;
                return false;
            }
            out->art[s] = std::shared_ptr<ImageLib::Image>(std::move(sheet));
        }
        // The sheets of the two sizes are drawn apart and need not be exactly twice each other.
        out->box = {0, 0, out->art[0]->mWidth, out->art[0]->mHeight};
        return true;
    }

    /// The digest of everything a picture is made from: a drawn one's own key, a rule's text with its sources'.
    std::string KeyOf(const std::string& id) {
        // Drawn pictures come first here as in Make, so that the key describes the picture Make
        // would really use.
        if (const auto key = mPictures->keys.find(id); key != mPictures->keys.end()) return key->second;
        if (const auto known = mKeys.find(id); known != mKeys.end()) return known->second;
        const auto rule = mRules.find(id);
        // An unknown id still gives the key a definite part, so when that picture appears later
        // the key changes and the grid is made again. A rule that leads back to itself also ends
        // here; Make then reports the loop. Sharing mBusy with Make works because a key is
        // finished before making begins.
        if (rule == mRules.end() || !mBusy.insert(id).second) return "missing " + id;
        std::vector<std::string> parts = {kStageToolVersion, "compose", rule->second.text};
        const ComposeRule& r = rule->second;
        if (r.kind == ComposeKind::From) parts.push_back(KeyOf(r.source));
        if (r.kind == ComposeKind::Grid) {
            parts.push_back(KeyOf(r.frame));
            for (const std::string& cel : r.cels) parts.push_back(cel == "-" ? cel : KeyOf(cel));
        }
        if (r.kind == ComposeKind::Sheet) {
            // The font's contents go into the key, since the rule's text only names the font and
            // would not change with it.
            for (const char* art : {"1024", "2048"})
                parts.push_back(ReadTextFile(mIn.stage / "fonts" / art / (r.font + ".font")));
        }
        mBusy.erase(id);
        // The views point into `parts`, so it must not grow after this.
        const std::vector<std::string_view> views(parts.begin(), parts.end());
        return mKeys[id] = DigestOf(views);
    }

    /// A composed picture from the cache, or made and kept there.
    bool Produce(const std::string& id, const std::string& key, const std::string& source,
                 const std::function<const Picture*(std::string*)>& make, std::string* error) {
        std::vector<Entry> cached;
        // An entry that does not unpack to exactly one picture counts as a miss and is made
        // afresh. A hit does not fill mMade, so a later rule that needs this picture builds it
        // from its sources.
        if (const auto bytes = mIn.cache->Find(key); bytes && Unpack(*bytes, &cached) && cached.size() == 1) {
            mEntries.push_back(std::move(cached.front()));
            ++mReport->fromCache;
            return true;
        }
        const Picture* picture = make(error);
        if (picture == nullptr) return false;
        Entry entry{id, source, picture->box, picture->cols, picture->rows, {}};
        for (int s = 0; s < 2; ++s) {
            entry.png[s] = ImageLib::EncodePNGImage(*picture->art[s]);
            if (entry.png[s].empty()) {
                *error = id + ": its PNG cannot be written";
                return false;
            }
        }
        // Kept at once, so the work is saved for the next run even if a later picture fails. Pack
        // must come before the move below, which empties the entry.
        mIn.cache->Keep(key, Pack({entry}));
        mEntries.push_back(std::move(entry));
        ++mReport->rendered;
        return true;
    }

    /// One composed picture as staged and as the cache keeps it.
    struct Entry {
        std::string id;
        std::string source;
        PictureBox box;
        int cols = 1;
        int rows = 1;
        std::vector<uint8_t> png[2];
    };

    bool Write(std::string* error) {
        for (const Entry& entry : mEntries) {
            for (int s = 0; s < 2; ++s) {
                const int art = catalogue::kArtSizes[s];
                const fs::path path = mIn.stage / "images" / std::to_string(art) / (entry.id + ".png");
                if (!WriteIfChanged(path, entry.png[s].data(), entry.png[s].size(), FileSync::Unsynced)) {
                    *error = path.string() + ": cannot be written";
                    return false;
                }
                // The caller hands this set to RemoveStalePictures, so every composed path has to
                // be in it.
                mPictures->written.insert(path);
                mPictures->list +=
                    PictureListLine(entry.id, art, "", entry.source, entry.box, entry.cols, entry.rows, "");
            }
            mPictures->boxes[entry.id] = entry.box;
        }
        return true;
    }

    // Writes three text lines, id, source and numbers, followed by the raw bytes of both PNGs. An
    // id or source must hold no newline; the PNGs may, as their lengths stand in the third line.
    // Unpack reads the same order, so the two change together.
    static std::vector<uint8_t> Pack(const std::vector<Entry>& entries) {
        std::vector<uint8_t> bytes;
        for (const Entry& e : entries) {
            const std::string head = e.id + "\n" + e.source + "\n" + std::to_string(e.box.x) + " " +
                                     std::to_string(e.box.y) + " " + std::to_string(e.box.w) + " " +
                                     std::to_string(e.box.h) + " " + std::to_string(e.cols) + " " +
                                     std::to_string(e.rows) + " " + std::to_string(e.png[0].size()) + " " +
                                     std::to_string(e.png[1].size()) + "\n";
            bytes.insert(bytes.end(), head.begin(), head.end());
            for (const auto& png : e.png) bytes.insert(bytes.end(), png.begin(), png.end());
        }
        return bytes;
    }

    static bool Unpack(const std::vector<uint8_t>& bytes, std::vector<Entry>* entries) {
        size_t at = 0;
        auto line = [&](std::string* out) {
            const auto end = std::find(bytes.begin() + static_cast<long>(at), bytes.end(), '\n');
            if (end == bytes.end()) return false;
            out->assign(bytes.begin() + static_cast<long>(at), end);
            at = static_cast<size_t>(end - bytes.begin()) + 1;
            return true;
        };
        // Empty bytes give true with no entries, which is why Produce also checks the count.
        while (at < bytes.size()) {
            Entry e;
            std::string numbers;
            if (!line(&e.id) || !line(&e.source) || !line(&numbers)) return false;
            size_t sizes[2] = {0, 0};
            if (std::sscanf(numbers.c_str(), "%d %d %d %d %d %d %zu %zu", &e.box.x, &e.box.y, &e.box.w, &e.box.h,
                            &e.cols, &e.rows, &sizes[0], &sizes[1]) != 8)
                return false;
            for (int s = 0; s < 2; ++s) {
                // `at` never passes the end, so the subtraction cannot wrap, and a truncated entry
                // is refused before anything is copied.
                if (bytes.size() - at < sizes[s]) return false;
                e.png[s].assign(bytes.begin() + static_cast<long>(at),
                                bytes.begin() + static_cast<long>(at + sizes[s]));
                at += sizes[s];
            }
            entries->push_back(std::move(e));
        }
        return true;
    }

    const ComposeStageInput& mIn;
    StageReport* mReport;
    PictureStageOutput* mPictures;
    std::map<std::string, ComposeRule> mRules;
    std::map<std::string, Picture> mMade;
    // The ids now being worked on, either by KeyOf or by Make; each removes its own id when done.
    std::set<std::string> mBusy;
    std::vector<Entry> mEntries;
    std::map<std::string, std::string> mKeys;
};

}  // namespace

bool BakeComposed(const ComposeStageInput& input, StageReport* report, PictureStageOutput* pictures,
                  std::string* error) {
    return Composer(input, report, pictures).Run(error);
}

}  // namespace bake
