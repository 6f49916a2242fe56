/*
 * Draws the staged pictures onto PNG sheets for looking over. `DrawSheets` has `DrawSections`
 * paint the wanted sections onto an unbounded recording, because the height is known only once
 * everything is laid out, and `WriteScaled` then replays it at a size that fits. When a resource
 * folder is given, `DrawPages` adds sheets with one card for each image id of the catalogue. Both
 * paint through `Painter`, which loads files from the stage folder, and the sections take their
 * positions from `Flow`. A picture that can't be loaded leaves a gap or a hatched card and doesn't
 * stop the run; an unreadable catalogue or an unwritable sheet does.
 */
#include "tools/sheet/Sheet.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "framework/foundation/Matrices.h"
#include "game/engine/CompiledEffects.h"
#include "game/engine/EffectDefinitions.h"
#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/StageSupport.h"

namespace sheet {

namespace fs = std::filesystem;

namespace {

// Also the width that sections are laid out in, so `WriteScaled` shrinks a sheet only for its
// height.
constexpr double kSide = 4096;  // the largest sheet
constexpr double kMargin = 24;
constexpr double kGap = 16;
constexpr double kTitleHeight = 56;
constexpr double kLabelHeight = 18;
constexpr double kSilhouetteHeight = 50;
constexpr double kCardSide = 72;
constexpr double kGroundWidth = 640;
// Each is also a folder name under images/1024, and the lettering section draws them in this
// order.
constexpr const char* kLocales[] = {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"};
/// Subject folders that hold no characters.
constexpr const char* kNotCharacters[] = {"pictures/fields/", "pictures/board/", "pictures/ui/", "pictures/lettered/"};
constexpr double kRigCell = 160;
// `DrawSheets` accepts these names and `DrawSections` tests for the same ones, so a new section
// needs an entry here and a branch there.
constexpr const char* kSections[] = {"cast", "silhouettes", "states", "grounds", "lettering"};

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0x2b / 255.0, 0x21 / 255.0, 0x40 / 255.0};
constexpr Rgb kPaper{0xfb / 255.0, 0xf3 / 255.0, 0xdf / 255.0};
constexpr Rgb kTurf{0xdf / 255.0, 0xe3 / 255.0, 0xa4 / 255.0};
constexpr Rgb kBackdrop{0xef / 255.0, 0xdc / 255.0, 0xae / 255.0};

/// One row of pictures.txt.
struct Row {
    std::string id;
    int art = 0;
    // "-" for a picture that is the same in each language, otherwise the language it is drawn for.
    std::string locale;
    std::string source;
    int x = 0, y = 0, w = 0, h = 0;
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface LoadPng(const fs::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo hands back an error surface and not null when a file can't be read, so the status must
    // be asked. The null returned instead lets callers test the result as a bool.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {nullptr, cairo_surface_destroy};
    }
    return {surface, cairo_surface_destroy};
}

std::vector<Row> ReadRows(const fs::path& list) {
    std::vector<Row> rows;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Row row;
        // A row counts only when all eight fields read; a shorter or malformed line is passed
        // over.
        if (words >> row.id >> row.art >> row.locale >> row.source >> row.x >> row.y >> row.w >> row.h)
            rows.push_back(row);
    }
    return rows;
}

/// "LABEL: ID ID ..." lines of a sheets/ file.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadSeries(const fs::path& file) {
    std::vector<std::pair<std::string, std::vector<std::string>>> series;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        const size_t colon = line.find(':');
        // A line without a colon, blank ones included, is no series.
        if (colon == std::string::npos) continue;
        std::istringstream words(line.substr(colon + 1));
        std::vector<std::string> ids;
        for (std::string w; words >> w;) ids.push_back(w);
        std::string label = line.substr(0, colon);
        // Drops the indent: "  Sun: A B" gives the label "Sun" with the ids A and B. A label of
        // blanks alone becomes empty, as the search then returns npos and erase takes it all.
        label.erase(0, label.find_first_not_of(" \t"));
        series.emplace_back(label, ids);
    }
    return series;
}

/// Lays boxes left to right in rows across the sheet's width.
class Flow {
public:
    explicit Flow(double top) : mY(top) {}
    // Returns the top left corner for a box and moves on past it. The first test lets a box wider
    // than the sheet stand alone at the start of a row and not break for ever smaller gain. Boxes
    // of 640 start at 24, 680 and so on; the seventh would end at 4600, past 4072, so it opens a
    // new row.
    std::pair<double, double> Place(double w, double h) {
        if (mX > kMargin && mX + w > kSide - kMargin) Break();
        const std::pair<double, double> at{mX, mY};
        mX += w + kGap;
        // The tallest box of the row decides how far `Break` moves down.
        mRow = std::max(mRow, h);
        return at;
    }
    void Break() {
        mY += mRow + kGap;
        mX = kMargin;
        mRow = 0;
    }
    // The lower edge of the current row without a gap, so callers add their own.
    double Bottom() const { return mY + mRow; }

private:
    double mX = kMargin;
    double mY;
    double mRow = 0;
};

// Paints on a context that it borrows and never destroys. `Picture`, `Hatched` and `Pose` put clip
// and transform back, while `Text` and `Patch` leave their colour set, so each drawing call sets
// its own source first.
class Painter {
public:
    Painter(cairo_t* cr, const fs::path& stage) : mCr(cr), mStage(stage) {}

    /// Draws `text` with its top left at (x, y); a positive `width` shortens a longer text in its middle, keeping
    /// the start and the end, which tell ids of one family apart.
    void Text(const std::string& text, double x, double y, double size, const char* family = "Andika",
              double width = 0) {
        PangoLayout* layout = pango_cairo_create_layout(mCr);
        if (width > 0) {
            // Pango measures in units of 1/PANGO_SCALE. Without a width the layout has no limit
            // and nothing is shortened.
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        }
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, family);
        // An absolute size is in the surface's units, so the lettering doesn't depend on a screen
        // resolution.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), -1);
        cairo_set_source_rgb(mCr, kInk.r, kInk.g, kInk.b);
        cairo_move_to(mCr, x, y);
        pango_cairo_show_layout(mCr, layout);
        // The layout keeps its own copy of the description, so both are released here.
        pango_font_description_free(font);
        g_object_unref(layout);
    }

    /// The staged picture, scaled to the box's height (or width), at (x, y); its size drawn, or (0, 0).
    std::pair<double, double> Picture(const std::string& id, const std::string& locale, double x, double y,
                                      double height, bool silhouette = false) {
        const Surface picture = Load(id, locale);
        // Returns before the count, so a missing picture isn't reported as drawn.
        if (!picture) return {0, 0};
        ++mDrawn;
        const double w = cairo_image_surface_get_width(picture.get());
        const double h = cairo_image_surface_get_height(picture.get());
        // A height of 0 asks for the picture's own size. At a height of 50, a picture of 100x200
        // is scaled by 0.25 and returns (25, 50).
        const double scale = height > 0 ? height / h : 1.0;
        cairo_save(mCr);
        cairo_translate(mCr, x, y);
        cairo_scale(mCr, scale, scale);
        if (silhouette) {
            cairo_set_source_rgb(mCr, kInk.r, kInk.g, kInk.b);
            // The picture's alpha serves as a stencil for the ink, so its colours don't show.
            cairo_mask_surface(mCr, picture.get(), 0, 0);
        } else {
            cairo_set_source_surface(mCr, picture.get(), 0, 0);
            cairo_paint(mCr);
        }
        cairo_restore(mCr);
        return {w * scale, h * scale};
    }

    /// How many pictures have been drawn so far.
    size_t Drawn() const { return mDrawn; }

    // Decodes the file just to measure it, without drawing or counting; (0, 0) tells the caller
    // that it is missing.
    std::pair<double, double> SizeOf(const std::string& id, const std::string& locale = "") {
        const Surface picture = Load(id, locale);
        if (!picture) return {0, 0};
        return {static_cast<double>(cairo_image_surface_get_width(picture.get())),
                static_cast<double>(cairo_image_surface_get_height(picture.get()))};
    }

    void Patch(double x, double y, double w, double h, const Rgb& colour) {
        cairo_set_source_rgb(mCr, colour.r, colour.g, colour.b);
        cairo_rectangle(mCr, x, y, w, h);
        cairo_fill(mCr);
    }

    /// A missing picture's card: paper, hatched in ink.
    void Hatched(double x, double y, double side) {
        Patch(x, y, side, side, kPaper);
        cairo_save(mCr);
        cairo_rectangle(mCr, x, y, side, side);
        // The strokes start and end outside the square, so without the clip they would run over
        // the neighbours.
        cairo_clip(mCr);
        cairo_set_source_rgb(mCr, kInk.r, kInk.g, kInk.b);
        cairo_set_line_width(mCr, 2);
        // Each stroke climbs from the bottom edge to the top one. Starting a full side to the left
        // covers the upper left corner; a side of 72 takes 18 strokes.
        for (double d = -side; d < side; d += 8) {
            cairo_move_to(mCr, x + d, y + side);
            cairo_line_to(mCr, x + d + side, y);
        }
        cairo_stroke(mCr);
        cairo_restore(mCr);
    }

private:
    Surface Load(const std::string& id, const std::string& locale) {
        fs::path path = mStage / "images" / "1024";
        // Pictures with lettering lie one folder deeper, under their language.
        if (!locale.empty()) path /= locale;
        return LoadPng(path / (id + ".png"));
    }

public:
    /// One frame of a compiled rig, its tracks in order through their matrices, fitted into the square at (x, y):
    /// moved (and shrunk when larger) so that all it draws lies inside, as the rig's own origin may lie anywhere.
    void Pose(const ReanimDefinition& rig, int32_t frame, double x, double y, double side) {
        struct Piece {
            Surface picture;
            cairo_matrix_t matrix;
            double alpha;
        };
        std::vector<Piece> pieces;
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const ReanimTrackDefinition& track : rig.tracks) {
            // Tracks may differ in length; one that ends before this frame has nothing to show.
            if (frame < 0 || static_cast<size_t>(frame) >= track.frames.size()) continue;
            const ReanimTransform& pose = track.frames[static_cast<size_t>(frame)];
            // A negative `frame` marks a hidden pose. The index is checked against the name list
            // before it is used below.
            if (pose.frame < 0 || pose.image == kReanimNoIndex || pose.image >= rig.imageNames.size()) continue;
            // A lettered picture is staged per language: the English one stands for it.
            Surface picture = Load(rig.imageNames[pose.image], "");
            if (!picture) picture = Load(rig.imageNames[pose.image], "ENUS");
            // Fully transparent pieces are left out here, so they can't widen the box and shrink
            // what is seen.
            if (!picture || pose.alpha <= 0.0f) continue;
            KavoMatrix3 m;
            pose.ToMatrix(m);
            Piece piece{std::move(picture), {}, std::clamp(static_cast<double>(pose.alpha), 0.0, 1.0)};
            // Cairo takes the matrix column by column: the two x factors, the two y factors, then
            // the offset.
            cairo_matrix_init(&piece.matrix, m.m00, m.m10, m.m01, m.m11, m.m02, m.m12);
            const double w = cairo_image_surface_get_width(piece.picture.get());
            const double h = cairo_image_surface_get_height(piece.picture.get());
            // A turned or skewed picture can have its extremes at any corner, so all four are
            // measured.
            for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
                double px = cx, py = cy;
                cairo_matrix_transform_point(&piece.matrix, &px, &py);
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
            pieces.push_back(std::move(piece));
        }
        // With no piece the box still has its starting values of 1e9 and -1e9, which must not
        // reach the scale.
        if (pieces.empty()) return;
        // Capped at 1, so small rigs keep their size. A box of 288x200 in a square of 144 gets
        // 0.5.
        const double scale = std::min(1.0, side / std::max(right - left, bottom - top));
        cairo_save(mCr);
        cairo_rectangle(mCr, x, y, side, side);
        cairo_clip(mCr);
        // Transforms act on the drawing in reverse order: the box's corner is first moved to the
        // origin, then scaled, then centred. For the 288x200 box at 0.5 that leaves 0 across and
        // 22 above and below.
        cairo_translate(mCr, x + (side - (right - left) * scale) / 2, y + (side - (bottom - top) * scale) / 2);
        cairo_scale(mCr, scale, scale);
        cairo_translate(mCr, -left, -top);
        for (const Piece& piece : pieces) {
            // Saved for each piece, or its matrix would carry over into the next one.
            cairo_save(mCr);
            cairo_transform(mCr, &piece.matrix);
            cairo_set_source_surface(mCr, piece.picture.get(), 0, 0);
            cairo_paint_with_alpha(mCr, piece.alpha);
            cairo_restore(mCr);
        }
        cairo_restore(mCr);
    }

private:
    cairo_t* mCr;
    // A reference, so the path passed in must outlive the painter; a temporary would dangle.
    const fs::path& mStage;
    // Raised by `Picture` alone, so posed rigs and hatched cards add nothing to a section's count.
    size_t mDrawn = 0;
};

/// A compiled rig's labels: each track with no picture and no place in any frame (an attach point has one), by its
/// first run of shown frames.
struct LabelSpan {
    std::string name;
    int32_t start = 0;
    int32_t count = 0;
};

std::vector<LabelSpan> LabelsOf(const ReanimDefinition& definition) {
    std::vector<LabelSpan> labels;
    for (const ReanimTrackDefinition& track : definition.tracks) {
        const auto& frames = track.frames;
        // One frame with a picture, a text, an offset or a skew is enough to rule the whole track
        // out as a label.
        if (std::any_of(frames.begin(), frames.end(), [](const ReanimTransform& f) {
                return f.image != kReanimNoIndex || f.text != kReanimNoIndex || f.x != 0.0f || f.y != 0.0f ||
                       f.kx != 0.0f || f.ky != 0.0f;
            }))
            continue;
        // Frame values of -1, -1, 0, 0, 0, -1 give a start of 2 and a count of 3. Later runs are
        // ignored, and a track that is never shown gives no label.
        size_t first = 0;
        while (first < frames.size() && frames[first].frame < 0) ++first;
        size_t end = first;
        while (end < frames.size() && frames[end].frame >= 0) ++end;
        if (end > first) labels.push_back({track.name, static_cast<int32_t>(first), static_cast<int32_t>(end - first)});
    }
    return labels;
}

/// Every compiled rig of the folder, by file name.
std::map<std::string, ReanimDefinition> ReadRigs(const fs::path& folder) {
    std::map<std::string, ReanimDefinition> rigs;
    if (folder.empty() || !fs::is_directory(folder)) return rigs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with(".reanim.compiled")) continue;
        const std::vector<uint8_t> bytes = bake::ReadBinaryFile(entry.path());
        ReanimDefinition definition;
        std::string error;
        // A file that can't be read as a rig is left out and the others are still drawn.
        if (ReadCompiledReanim(bytes.data(), bytes.size(), name, definition, error))
            rigs.emplace(name.substr(0, name.size() - std::string(".reanim.compiled").size()), std::move(definition));
    }
    return rigs;
}

bool IsCharacterSource(const std::string& source) {
    return source.starts_with("pictures/") && source.ends_with(".svg") &&
           std::none_of(std::begin(kNotCharacters), std::end(kNotCharacters),
                        [&](const char* folder) { return source.starts_with(folder); });
}

/// Draws the sections onto `cr` from `top`, each named in `sections` with the pictures it holds; the bottom reached.
double DrawSections(cairo_t* cr, const SheetOptions& options, const std::vector<Row>& rows,
                    std::vector<SheetSection>* sections) {
    Painter paint(cr, options.stage);
    double top = kMargin;
    size_t drawnBefore = 0;
    // Stores how many pictures the open section drew, as the difference between two readings of
    // the painter's count: 12 before and 20 after give 8.
    auto closeSection = [&] {
        if (!sections->empty()) sections->back().pictures = paint.Drawn() - drawnBefore;
        drawnBefore = paint.Drawn();
    };
    auto wanted = [&](const char* section) { return options.section.empty() || options.section == section; };
    // Has to run before a section draws anything, since it closes the count of the section before
    // and moves `top` below the heading.
    auto title = [&](const std::string& text) {
        closeSection();
        sections->push_back({text, 0});
        paint.Text(text, kMargin, top, 36, "League Spartan");
        top += kTitleHeight;
    };
    std::vector<Row> small;
    for (const Row& row : rows) {
        // `Painter` loads from images/1024, so rows for other art sizes would name files it
        // doesn't look for.
        if (row.art == 1024) small.push_back(row);
    }
    if (wanted("cast")) {
        title("cast");
        // Pieces are grouped by the drawing they were cut from. The map orders the characters by
        // path, while each vector keeps the order of the list.
        std::map<std::string, std::vector<Row>> characters;
        for (const Row& row : small) {
            if (row.locale == "-" && IsCharacterSource(row.source)) characters[row.source].push_back(row);
        }
        Flow flow(top);
        for (const auto& [source, pieces] : characters) {
            // The box around all pieces in the drawing's own coordinates; subtracting its corner
            // below puts the pieces back together as they were drawn.
            int left = pieces[0].x, upper = pieces[0].y, right = left, lower = upper;
            for (const Row& p : pieces) {
                left = std::min(left, p.x), upper = std::min(upper, p.y);
                right = std::max(right, p.x + p.w), lower = std::max(lower, p.y + p.h);
            }
            const double w = right - left + 2 * kGap, h = lower - upper + 2 * kGap;
            // At least 160 wide, to leave room for the name beneath. Pieces spanning 100 need 132
            // with their margins and so get 160.
            const auto [x, y] = flow.Place(std::max(w, 160.0), h + kLabelHeight);
            paint.Patch(x, y, std::max(w, 160.0), h, kTurf);
            // The pieces in file order: the order they are drawn in.
            for (const Row& p : pieces) paint.Picture(p.id, "", x + kGap + p.x - left, y + kGap + p.y - upper, 0);
            paint.Text(fs::path(source).stem().string(), x, y + h, 12);
        }
        // Each rig posed as the game plays it: every label at its first and its middle frame, fitted on a cell of 160.
        for (const auto& [name, rig] : ReadRigs(options.rigs)) {
            for (const LabelSpan& label : LabelsOf(rig)) {
                for (const int32_t frame : {label.start, label.start + label.count / 2}) {
                    const auto [x, y] = flow.Place(kRigCell, kRigCell + kLabelHeight);
                    paint.Patch(x, y, kRigCell, kRigCell, kTurf);
                    // Inset by 8 on each side, which leaves a square of 144 in the cell.
                    paint.Pose(rig, frame, x + 8, y + 8, kRigCell - 16);
                    paint.Text(name + " " + label.name + " " + std::to_string(frame - label.start), x, y + kRigCell,
                               10);
                }
            }
            // The next rig starts on a row of its own.
            flow.Break();
        }
        top = flow.Bottom() + kGap;
    }
    if (wanted("silhouettes")) {
        title("silhouettes");
        Flow flow(top);
        for (const Row& row : small) {
            if (!row.id.starts_with("IMAGE_CACHED_") || row.locale != "-") continue;
            const auto [w, h] = paint.SizeOf(row.id);
            // Skips a missing picture, and keeps the division below from dividing by zero.
            if (h <= 0) continue;
            const auto [x, y] = flow.Place(w * kSilhouetteHeight / h, kSilhouetteHeight);
            paint.Picture(row.id, "", x, y, kSilhouetteHeight, true);
        }
        top = flow.Bottom() + kGap;
    }
    if (wanted("states")) {
        title("states");
        for (const auto& [label, ids] : ReadSeries(options.stage / "sheets/states.txt")) {
            paint.Text(label, kMargin, top, 14);
            // A fresh flow for each series keeps its pictures together under their label.
            Flow flow(top + kLabelHeight);
            for (const std::string& id : ids) {
                const auto [w, h] = paint.SizeOf(id);
                // A missing picture still takes a slot of 8 by 8, so the gap shows in the series.
                const auto [x, y] = flow.Place(std::max(w, 8.0), std::max(h, 8.0));
                if (w > 0) paint.Picture(id, "", x, y, 0);
            }
            top = flow.Bottom() + kGap;
        }
    }
    if (wanted("grounds")) {
        title("grounds");
        Flow flow(top);
        for (const auto& [field, items] : ReadSeries(options.stage / "sheets/grounds.txt")) {
            const auto [fw, fh] = paint.SizeOf(field);
            // Fields are brought to a width of 640: one of 1280x600 is scaled by 0.5 to a height
            // of 300. A missing one gets a height of 200 and a hatched square of that side.
            const double scale = fw > 0 ? kGroundWidth / fw : 1.0;
            const double h = fh > 0 ? fh * scale : 200;
            const auto [x, y] = flow.Place(kGroundWidth, h + kLabelHeight);
            if (fw > 0) {
                paint.Picture(field, "", x, y, h);
            } else {
                paint.Hatched(x, y, std::min(kGroundWidth, h));
            }
            // The shots, sun and coins spread across the middle of the field.
            double ix = x + kGap;
            for (const std::string& item : items) {
                // Items keep their own size and aren't scaled with the field. A missing one
                // returns a width of 0 and moves the next along by 24.
                const auto [iw, ih] = paint.Picture(item, "", ix, y + h / 2 - 20, 0);
                ix += std::max(iw, 8.0) + kGap;
            }
            paint.Text(field, x, y + h, 12);
        }
        top = flow.Bottom() + kGap;
    }
    if (wanted("lettering")) {
        title("lettering");
        // An id has a row for each language, and the set brings it down to one line on the sheet.
        std::set<std::string> lettered;
        for (const Row& row : small) {
            if (row.locale != "-") lettered.insert(row.id);
        }
        Flow flow(top);
        for (const std::string& id : lettered) {
            double width = 0, height = 0;
            // Measures the line before it is placed. A language without the picture adds just a
            // gap, here and in the drawing loop, so the width reserved matches the width used.
            for (const char* locale : kLocales) {
                const auto [w, h] = paint.SizeOf(id, locale);
                width += w + kGap, height = std::max(height, h);
            }
            const auto [x, y] = flow.Place(width, height + kLabelHeight);
            double at = x;
            for (const char* locale : kLocales) at += paint.Picture(id, locale, at, y, 0).first + kGap;
            paint.Text(id, x, y + height, 12);
        }
        top = flow.Bottom() + kGap;
    }
    // No title follows the last section, so its count is stored here.
    closeSection();
    return top;
}

/// Replays a recording onto a sheet of at most 4096 a side, shrunk when it is larger, and writes it.
bool WriteScaled(cairo_surface_t* recording, double height, const fs::path& path, std::string* error) {
    // One factor for both sides keeps the proportions: a height of 8192 gives 0.5 and a sheet of
    // 2048x4096, and up to 4096 nothing shrinks.
    const double scale = std::min(1.0, kSide / std::max(kSide, height));
    const int w = static_cast<int>(kSide * scale), h = static_cast<int>(std::ceil(height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, std::max(1, h));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, kBackdrop.r, kBackdrop.g, kBackdrop.b);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // Set after the scale, so the recorded drawing is replayed at the final size.
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written) *error = path.string() + ": cannot be written";
    return written;
}

/// The missing list beside a resource folder: the image ids it names.
std::set<std::string> MissingPictures(const fs::path& resources) {
    fs::path folder = fs::absolute(resources).lexically_normal();
    // A path that ends in a slash has an empty file name, so it steps up once: "out/res/" and
    // "out/res" both lead to "out/res-missing.txt".
    if (folder.filename().empty()) folder = folder.parent_path();
    std::ifstream in(folder.parent_path() / (folder.filename().string() + "-missing.txt"));
    std::set<std::string> missing;
    for (std::string line; std::getline(in, line);) {
        // The id runs to the first space, or to the end of the line when there is none. A file
        // that can't be opened yields an empty set.
        const std::string id = line.substr(0, line.find(' '));
        if (id.starts_with("IMAGE_")) missing.insert(id);
    }
    return missing;
}

// Fills sheets of fixed size with catalogue cards, so unlike the sections it can compute each
// position from the card's index. Sheets written before a failure stay in the report.
bool DrawPages(const SheetOptions& options, SheetReport* report, std::string* error) {
    catalogue::Catalogue table;
    if (!catalogue::ReadCatalogueFile(options.catalogue.string(), table, *error)) return false;
    const std::set<std::string> missing = MissingPictures(options.pages);
    std::map<std::string, catalogue::GroupForm> forms;
    for (const catalogue::GroupRow& group : table.groups) forms[group.name] = group.form;
    // Cards in group order, ids ascending within a group.
    std::vector<const catalogue::IdRow*> cards;
    for (const catalogue::GroupRow& group : table.groups) {
        for (const catalogue::IdRow& row : table.ids) {
            if (row.kind == catalogue::IdKind::Image && row.group == group.name) cards.push_back(&row);
        }
    }
    const double cell = kCardSide + kGap;
    const double rowHeight = kCardSide + kLabelHeight + kGap;
    // 4048 / 88 gives 46 cards a row and 4048 / 106 gives 38 rows, so a sheet holds 1748.
    const auto perRow = static_cast<size_t>((kSide - 2 * kMargin) / cell);
    const auto perSheet = perRow * static_cast<size_t>((kSide - 2 * kMargin) / rowHeight);
    for (size_t first = 0, page = 1; first < cards.size(); first += perSheet, ++page) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kSide), static_cast<int>(kSide));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, kBackdrop.r, kBackdrop.g, kBackdrop.b);
        cairo_paint(cr);
        Painter paint(cr, options.stage);
        for (size_t i = first; i < std::min(cards.size(), first + perSheet); ++i) {
            const catalogue::IdRow& row = *cards[i];
            // Card 47 of a sheet, counted from 0, lies in column 1 of row 1, at (112, 130).
            const double x = kMargin + static_cast<double>((i - first) % perRow) * cell;
            const double y = kMargin + static_cast<double>((i - first) / perRow) * rowHeight;
            // Pictures with lettering exist per language only, and the English one stands for
            // them.
            const std::string locale = forms[row.group] == catalogue::GroupForm::ArtLanguage ? "ENUS" : "";
            const auto [w, h] = paint.SizeOf(row.name, locale);
            if (missing.count(row.name) != 0 || w <= 0) {
                paint.Hatched(x, y, kCardSide);
                // Adds 1 for an id on the missing list and 0 for a picture that is merely absent
                // from the stage.
                report->hatched += missing.count(row.name);
            } else {
                // Shrinks to the card but never enlarges: 200x100 gets 0.36 and is drawn 72x36.
                const double scale = std::min(1.0, kCardSide / std::max(w, h));
                paint.Picture(row.name, locale, x, y, h * scale);
            }
            // Cuts the six characters of "IMAGE_" to save room; a name shorter than that would
            // make substr throw. The width of 80 leaves 8 free before the next card.
            paint.Text(row.name.substr(6), x, y + kCardSide, 7, "Andika", kCardSide + kGap / 2);
        }
        cairo_destroy(cr);
        fs::path path = options.output;
        // "cast.png" leads to "cast-pages-1.png" in the same folder.
        path.replace_filename(options.output.stem().string() + "-pages-" + std::to_string(page) + ".png");
        const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!written) {
            *error = path.string() + ": cannot be written";
            return false;
        }
        report->written.push_back(path);
    }
    return true;
}

}  // namespace

bool DrawSheets(const SheetOptions& options, SheetReport* report, std::string* error) {
    // Tested before anything is read or drawn, so a mistyped section writes no file. An empty one
    // means all sections.
    if (!options.section.empty() &&
        std::none_of(std::begin(kSections), std::end(kSections), [&](const char* s) { return options.section == s; })) {
        *error = "no section " + options.section + " (cast, silhouettes, states, grounds, lettering)";
        return false;
    }
    const std::vector<Row> rows = ReadRows(options.stage / "pictures.txt");
    // Null extents make the recording unbounded, so sections can grow downwards freely.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    const double bottom = DrawSections(cr, options, rows, &report->sections);
    cairo_destroy(cr);
    const bool written = WriteScaled(recording, bottom + kMargin, options.output, error);
    cairo_surface_destroy(recording);
    if (!written) return false;
    report->written.push_back(options.output);
    // Pages come only after the main sheet is written, and are skipped when no folder was given.
    return options.pages.empty() || DrawPages(options, report, error);
}

}  // namespace sheet
