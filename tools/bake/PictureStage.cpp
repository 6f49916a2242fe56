/*
 * Turns the marked elements of the SVG files below the content folder into PNG files at two
 * scales, one set per language where a picture is lettered. A baker first reads the shared styles
 * and definitions, then the sources, and lists one job per picture and language. The jobs run
 * through ParallelFor; each is answered from the stage, from the cache or by rendering, found by a
 * digest of its inputs. Files, list lines and the staged list are then written in job order. The
 * font setup must come before the first text is measured or drawn.
 */
#include "tools/bake/PictureStage.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "framework/foundation/FileDriver.h"
#include "framework/graphics/files/ImageLib.h"
#include "tools/bake/SvgScan.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kPicturesFolder[] = "pictures";
constexpr char kPaperFolder[] = "paper";
constexpr char kPaletteFile[] = "palette.css";
constexpr char kImagePrefix[] = "IMAGE_";
/// The ink rectangle leaves out the "cut" shadow, which reaches 3.8 units (offset 1.4 plus three deviations of 0.8).
constexpr double kInkMargin = 4.0;
/// The measuring document's side. Its view is the identity whatever the size, and the ink rectangle is not cut to
/// it; but librsvg gives each filter a surface of the whole viewport while it measures, so the side is kept small.
constexpr int kMeasureSide = 16;
/// data-fit lowers the size in these steps, down to this share of the written size.
constexpr double kFitStep = 0.5;
constexpr double kFitFloor = 0.7;
// Index s means the same art here, in PictureResult::png and in catalogue::kArtSizes, so the three
// keep one order. The trimming in Make also divides the large drawing's bounds by a plain 2 and
// has to follow a change of the second scale.
constexpr int kArtScales[] = {1, 2};  // 1024 and 2048 art

using Box = PictureBox;

/// One picture to draw: its element, where it came from, and what makes its outputs.
struct PictureJob {
    std::string id;
    std::string source;    // relative to content/
    std::string document;  // the cut-out, lettering still to be filled
    // Points into the scanned files that PictureBaker holds, so it is valid only while those stay
    // in place.
    const SvgElement* element = nullptr;
    std::string locale;  // "" for an image of no language
    // Set from data-box, or for a grid the box of one cel. A picture with a fixed box is neither
    // measured nor trimmed.
    std::optional<Box> fixedBox;
    // A grid larger than 1 by 1 comes only with a fixedBox; Body and Make dereference it on that
    // promise.
    int cols = 1;
    int rows = 1;
    std::string pin;  // data-pin as written, "" for none
};

// What one job hands back to Run. When error is not empty the other fields are not to be used.
struct PictureResult {
    // In the SVG's user units, which are the pixels of the smaller art; the larger art has twice
    // as many each way.
    Box box;
    std::vector<uint8_t> png[2];
    bool fromCache = false;
    bool staged = false;  // the stage folder already holds both drawings of this key: png is empty
    std::string error;
    std::string key;  // the cache's key: every input of the picture
};

constexpr char kStagedListName[] = "pictures-staged.txt";  // beside the stage folder
constexpr char kStagedListHeader[] = "# fenk-bake: the staged pictures by path: key, box, size and time of each art.\n";

/// A staged picture as the last bake left it: the key it was drawn from, its box and each art's file by size and time.
struct StagedPicture {
    std::string key;
    Box box;
    // Compared only as text with a fresh SizeAndTime, never taken apart.
    std::string files[2];
};

// Must not be white space: ReadStagedList reads each stamp with >>, so a blank here would split
// one stamp into two words.
constexpr char kArtStampSeparator = '@';  // between an art's size and time in the staged list

/// The list of the staged pictures; empty when it is missing or not of this form.
std::map<std::string, StagedPicture> ReadStagedList(const fs::path& list) {
    std::map<std::string, StagedPicture> staged;
    std::istringstream in(ReadTextFile(list));
    std::string line;
    // getline drops the newline, so it is put back for the comparison. Changing the header text
    // therefore discards every list written before, and the pictures are looked up in the cache
    // again.
    if (!std::getline(in, line) || line + "\n" != kStagedListHeader) return staged;
    while (std::getline(in, line)) {
        // The path stands last, behind the only tab Run writes before it, so blanks in the path do
        // no harm.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream words(line.substr(0, tab));
        StagedPicture picture;
        // A line with too few words or a bad number is passed over; its picture just counts as not
        // staged.
        if (words >> picture.key >> picture.box.x >> picture.box.y >> picture.box.w >> picture.box.h >>
            picture.files[0] >> picture.files[1])
            staged[line.substr(tab + 1)] = picture;
    }
    return staged;
}

// Takes exactly four whole numbers with a positive width and height. "0 0 64 48" passes; "0 0 64
// 48 px" fails because a fifth word can be read, and "1.5 0 64 48" fails because y would have to
// start at ".5".
std::optional<Box> ParseBox(const std::string& text) {
    std::istringstream in(text);
    Box box;
    std::string rest;
    if (!(in >> box.x >> box.y >> box.w >> box.h) || (in >> rest) || box.w <= 0 || box.h <= 0) return std::nullopt;
    return box;
}

/// The element's first tag with an attribute added in place.
std::string WithAttribute(const std::string& element, const std::string& attribute) {
    // The first '>' is taken as the end of the tag, so the element needs one and no attribute
    // value before it may contain one.
    size_t end = element.find('>');
    // In a self-closing tag the attribute has to go in front of the slash.
    if (end > 0 && element[end - 1] == '/') --end;
    return element.substr(0, end) + " " + attribute + element.substr(end);
}

// With an empty viewBox one user unit is one pixel, which the measuring documents rely on. The
// head goes before the body, so the shared styles and definitions are in the same document as the
// element that refers to them.
std::string Document(const std::string& viewBox, int width, int height, const std::string& head,
                     const std::string& body) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    if (!viewBox.empty()) text += " viewBox=\"" + viewBox + "\"";
    text += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n";
    return text + head + body + "\n</svg>\n";
}

// Owns one parsed document and the last error. Check Ok before Geometry or Draw, since both use
// the handle unchecked. After a failed call make no further one on the same object: GLib expects
// the error it is given to be empty.
class Renderer {
public:
    explicit Renderer(const std::string& document) {
        mHandle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &mError);
    }
    ~Renderer() {
        if (mHandle != nullptr) g_object_unref(mHandle);
        if (mError != nullptr) g_error_free(mError);
    }
    // A copy would release the same handle and error a second time.
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Ok() const { return mHandle != nullptr; }
    std::string Error() const { return mError != nullptr ? mError->message : "the renderer refused the document"; }

    /// The element's ink and logical rectangles in user units of a document without a view box.
    bool Geometry(const std::string& id, RsvgRectangle* ink, RsvgRectangle* logical) {
        const RsvgRectangle viewport{0, 0, kMeasureSide, kMeasureSide};
        // librsvg looks an element up by its fragment, hence the leading '#'.
        return rsvg_handle_get_geometry_for_layer(mHandle, ("#" + id).c_str(), &viewport, ink, logical, &mError) != 0;
    }

    /// Draws the document whole onto a transparent picture of the size; straight alpha, 0xAARRGGBB.
    std::unique_ptr<ImageLib::Image> Draw(int width, int height) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        const bool drawn = rsvg_handle_render_document(mHandle, cr, &viewport, &mError) != 0;
        cairo_destroy(cr);
        // Cairo may hold drawing back; the flush makes the pixels complete before they are read
        // directly.
        cairo_surface_flush(surface);
        std::unique_ptr<ImageLib::Image> image;
        if (drawn) {
            image = std::make_unique<ImageLib::Image>(width, height);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            // Cairo may pad its rows, so each row is found by the stride and not by the width.
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
                for (int x = 0; x < width; ++x) {
                    const uint32_t p = row[x];  // premultiplied
                    const uint32_t a = p >> 24;
                    // Divides the alpha out again, rounding to the nearest value: c = 64 with a =
                    // 128 gives (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and
                    // would divide by zero, so it gives 0; the cap keeps a rounded value from
                    // running into the next channel.
                    auto straight = [&](int shift) -> uint32_t {
                        const uint32_t c = (p >> shift) & 0xFF;
                        return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a);
                    };
                    image->GetBits()[static_cast<size_t>(y) * width + x] =
                        (a << 24) | (straight(16) << 16) | (straight(8) << 8) | straight(0);
                }
            }
        }
        cairo_surface_destroy(surface);
        // Null when the rendering failed; Error then has the reason.
        return image;
    }

private:
    RsvgHandle* mHandle = nullptr;
    GError* mError = nullptr;
};

/// The rectangle of pixels with any alpha; none for a transparent picture.
std::optional<Box> AlphaBounds(const ImageLib::Image& image) {
    // The bounds start inside out, so the first pixel with alpha sets all four and right stays -1
    // when there is none.
    int left = image.mWidth, top = image.mHeight, right = -1, bottom = -1;
    for (int y = 0; y < image.mHeight; ++y) {
        for (int x = 0; x < image.mWidth; ++x) {
            if ((image.GetBits()[static_cast<size_t>(y) * image.mWidth + x] >> 24) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // right and bottom are the last pixels inside, hence the + 1: a single pixel at (3, 5) gives
    // {3, 5, 1, 1}.
    return Box{left, top, right - left + 1, bottom - top + 1};
}

// Checks no bounds: the rectangle must lie wholly inside the image, which Make ensures by limiting
// it to the drawn box.
std::unique_ptr<ImageLib::Image> Crop(const ImageLib::Image& image, int x, int y, int w, int h) {
    auto cropped = std::make_unique<ImageLib::Image>(w, h);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = image.GetBits() + static_cast<size_t>(y + row) * image.mWidth + x;
        std::copy(from, from + w, cropped->GetBits() + static_cast<size_t>(row) * w);
    }
    return cropped;
}

/// Fills each <text data-key> of the element with the locale's value, fitting it to data-fit; false with the
/// reason when a value is missing or needs less than 70 % of its size.
class Letterer {
public:
    // Keeps a reference to the job and a pointer to the values, so both must outlive it. A null
    // values pointer means the locale has no lettering at all.
    Letterer(const PictureJob& job, const std::map<std::string, std::string>* values) : mJob(job), mValues(values) {}

    bool Fill(std::string* element, const std::string& head, std::string* error) {
        size_t at = 0;
        int index = 0;
        while ((at = element->find("<text", at)) != std::string::npos) {
            const size_t tagEnd = element->find('>', at);
            // A search that starts at npos finds nothing, so a missing '>' needs no check of its
            // own before this call.
            const size_t close = element->find("</text>", tagEnd);
            if (tagEnd == std::string::npos || close == std::string::npos) break;
            std::string tag = element->substr(at, tagEnd + 1 - at);
            const std::string key = AttributeOf(tag, "data-key");
            // A text without data-key is fixed lettering: it stays as written and the search goes
            // on behind its tag.
            if (key.empty()) {
                at = tagEnd;
                continue;
            }
            const bool known = mValues != nullptr && mValues->count(key) != 0;
            if (!known) {
                *error = mJob.id + " (" + mJob.locale + "): the lettering " + key + " has no value";
                return false;
            }
            const std::string fit = AttributeOf(tag, "data-fit");
            if (!fit.empty()) {
                // Fit measures by id, so a text without one gets a numbered one that differs from
                // the others given in this element. It stays in the tag and so becomes part of the
                // picture's key.
                const std::string probe = "fenk-fit-" + std::to_string(index++);
                if (AttributeOf(tag, "id").empty()) tag = WithAttribute(tag, "id=\"" + probe + "\"");
                const std::string id = AttributeOf(tag, "id");
                // The value is measured in its escaped form, the same characters that are put into
                // the element below.
                if (!Fit(&tag, id, std::atof(fit.c_str()), EscapeXml(mValues->at(key)), head, error)) return false;
            }
            // Everything between the tag and its closing tag is replaced, placeholder text and
            // child elements alike. Escaping keeps a '<' or '&' in a value from being read as
            // markup.
            const std::string filled = tag + EscapeXml(mValues->at(key));
            element->replace(at, close - at, filled);
            // Moves on to the closing tag, so the inserted value is not searched.
            at += filled.size();
        }
        return true;
    }

private:
    static std::string AttributeOf(const std::string& tag, const std::string& name) {
        // The leading blank keeps a search for id from matching the end of data-id. Only
        // double-quoted values are found, and a missing attribute looks the same as an empty one.
        const std::string needle = " " + name + "=\"";
        const size_t at = tag.find(needle);
        if (at == std::string::npos) return {};
        const size_t start = at + needle.size();
        return tag.substr(start, tag.find('"', start) - start);
    }

    // Changes the value between the quotes, or adds the attribute when the tag lacks it, so the
    // tag does not end up with two of the same name.
    static std::string SetAttribute(const std::string& tag, const std::string& name, const std::string& value) {
        const std::string needle = " " + name + "=\"";
        const size_t at = tag.find(needle);
        if (at == std::string::npos) return WithAttribute(tag, name + "=\"" + value + "\"");
        const size_t start = at + needle.size();
        return tag.substr(0, start) + value + tag.substr(tag.find('"', start));
    }

    // Tries one size after another, each in a small document of its own, and leaves the tag with
    // the first size that fits. On failure the tag is unchanged.
    bool Fit(std::string* tag, const std::string& id, double width, const std::string& text, const std::string& head,
             std::string* error) {
        // atof gives 0 for a missing attribute, so the size must stand on the text tag itself; one
        // set by a style sheet does not count.
        const double written = std::atof(AttributeOf(*tag, "font-size").c_str());
        if (written <= 0 || width <= 0) {
            *error = mJob.id + ": data-fit needs a font-size and a width";
            return false;
        }
        // From 12 the floor is 8.4, so 12, 11.5 and so on down to 8.5 are tried, but not 8. The
        // tiny allowance lets a size equal to the floor pass in spite of rounding.
        for (double size = written; size >= written * kFitFloor - 1e-9; size -= kFitStep) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", size);
            const std::string sized = SetAttribute(*tag, "font-size", number);
            // The text stands alone under the shared head, so nothing that its enclosing groups
            // set, such as a transform, enters the measure.
            Renderer measure(Document("", kMeasureSide, kMeasureSide, head, sized + text + "</text>"));
            RsvgRectangle ink{}, logical{};
            if (!measure.Ok() || !measure.Geometry(id, &ink, &logical)) {
                *error = mJob.id + ": its lettering cannot be measured";
                return false;
            }
            // The logical width leaves strokes out, so an outlined lettering may reach a little
            // past the width it is fitted to.
            if (logical.width <= width) {
                *tag = sized;
                return true;
            }
        }
        *error = mJob.id + " (" + mJob.locale + "): the lettering needs less than 70 % of its size to fit " +
                 std::to_string(static_cast<int>(width)) + " units";
        return false;
    }

    const PictureJob& mJob;
    const std::map<std::string, std::string>* mValues;
};

// Serves one bake. Run fills the members before the parallel part starts, and the jobs only read
// them from then on.
class PictureBaker {
public:
    explicit PictureBaker(const PictureStageInput& input) : mIn(input) {}

    bool Run(StageReport* report, PictureStageOutput* output, std::string* error) {
        // The shared head must be read first, because AddJobs copies it into each job.
        if (!ReadShared(error) || !ReadSources(error)) return false;
        const fs::path stagedList = mIn.stage.parent_path() / kStagedListName;
        mStaged = ReadStagedList(stagedList);
        std::vector<PictureResult> results(mJobs.size());
        // The results have their full size beforehand and each job writes only its own slot, so no
        // lock is needed. Errors travel in the result, as the jobs share no error string.
        ParallelFor(mJobs.size(), mIn.jobs, [&](size_t i) { results[i] = Make(mJobs[i]); });
        std::string staged = kStagedListHeader;
        for (size_t i = 0; i < mJobs.size(); ++i) {
            const PictureJob& job = mJobs[i];
            PictureResult& result = results[i];
            // The first failure in job order is reported, whichever job finished first. Pictures
            // before it are already written, but the staged list stays as it was; keys or stamps
            // that no longer match it send the next bake to the cache.
            if (!result.error.empty()) {
                *error = result.error;
                return false;
            }
            // A picture found untouched in the stage counts as fromCache too.
            ++(result.fromCache ? report->fromCache : report->rendered);
            // Only pictures of no language are entered: a lettered one has several boxes and keys
            // under the same id.
            if (job.locale.empty()) output->boxes[job.id] = result.box, output->keys[job.id] = result.key;
            std::string files[2];
            for (int s = 0; s < 2; ++s) {
                const int art = catalogue::kArtSizes[static_cast<size_t>(s)];
                const fs::path path = StagePath(job, art);
                // A staged result carries no PNG bytes, so writing it would replace a good file
                // with an empty one.
                if (!result.staged &&
                    !WriteIfChanged(path, result.png[s].data(), result.png[s].size(), FileSync::Unsynced)) {
                    *error = path.string() + ": cannot be written";
                    return false;
                }
                // Taken after the write, so the stamp describes the file as it now lies in the
                // stage.
                files[s] = SizeAndTime(path, kArtStampSeparator);
                // Entered for staged pictures as well; a path left out of this set would look
                // stale to RemoveStalePictures.
                output->written.insert(path);
                output->list +=
                    PictureListLine(job.id, art, job.locale, job.source, result.box, job.cols, job.rows, job.pin);
            }
            // The layout ReadStagedList takes apart: key, x, y, w, h and two stamps separated by
            // blanks, then a tab and the smaller art's path. The list is built anew from this
            // bake's jobs, so pictures that are gone drop out of it.
            staged += result.key + " " + std::to_string(result.box.x) + " " + std::to_string(result.box.y) + " " +
                      std::to_string(result.box.w) + " " + std::to_string(result.box.h) + " " + files[0] + " " +
                      files[1] + "\t" + StagePath(job, catalogue::kArtSizes[0]).string() + "\n";
        }
        // A list that cannot be written costs the next bake only time: it then reads the cache again.
        WriteIfChanged(stagedList, staged.data(), staged.size(), FileSync::Unsynced);
        return true;
    }

private:
    // Gives images/1024/ID.png for a picture of no language and images/1024/LOCALE/ID.png for a
    // lettered one.
    fs::path StagePath(const PictureJob& job, int art) const {
        fs::path folder = mIn.stage / "images" / std::to_string(art);
        if (!job.locale.empty()) folder /= job.locale;
        return folder / (job.id + ".png");
    }

    bool ReadShared(std::string* error) {
        const fs::path paper = mIn.content / kPaperFolder;
        std::string head = "<style>\n" + ReadTextFile(paper / kPaletteFile) + "\n</style>\n";
        std::vector<fs::path> files;
        if (fs::is_directory(paper)) {
            for (const auto& entry : fs::directory_iterator(paper)) {
                if (entry.path().extension() == ".svg") files.push_back(entry.path());
            }
        }
        // A directory is listed in no fixed order. The head enters every picture's key, so an
        // unsorted one could make all pictures look changed.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            SvgFile svg;
            if (!ScanSvg(ReadTextFile(file), Relative(file), &svg, error)) return false;
            // Only the shared part of a paper file is used; pictures drawn in it make no jobs.
            head += svg.shared;
        }
        mHead = head;
        return true;
    }

    // Always with '/' separators, so lists and messages do not depend on the platform.
    std::string Relative(const fs::path& file) const { return fs::relative(file, mIn.content).generic_string(); }

    bool ReadSources(std::string* error) {
        std::map<std::string, const catalogue::IdRow*> images;
        std::map<std::string, catalogue::GroupForm> forms;
        for (const catalogue::GroupRow& group : mIn.table->groups) forms[group.name] = group.form;
        for (const catalogue::IdRow& row : mIn.table->ids) {
            if (row.kind == catalogue::IdKind::Image) images[row.name] = &row;
        }
        std::vector<fs::path> files;
        const fs::path pictures = mIn.content / kPicturesFolder;
        if (fs::is_directory(pictures)) {
            for (const auto& entry : fs::recursive_directory_iterator(pictures)) {
                if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
            }
        }
        // Fixes the order of the jobs and of the list lines, and which of two drawings of one id
        // is reported as the second.
        std::sort(files.begin(), files.end());
        std::map<std::string, std::string> where;  // id -> "file:line"
        // Sized once, before any job exists: the jobs keep pointers to elements inside these
        // entries, and growing the vector later could leave them dangling.
        mFiles.resize(files.size());
        for (size_t f = 0; f < files.size(); ++f) {
            const std::string source = Relative(files[f]);
            SvgFile& svg = mFiles[f];
            if (!ScanSvg(ReadTextFile(files[f]), source, &svg, error)) return false;
            for (const SvgElement& element : svg.pictures) {
                // at() throws when the attribute is missing, so this relies on ScanSvg listing
                // only elements with an id.
                const std::string& id = element.attributes.at("id");
                const std::string at = source + ":" + std::to_string(element.line);
                if (!id.starts_with(kImagePrefix)) continue;  // a helper shape of the file's own
                const auto row = images.find(id);
                if (row == images.end()) {
                    *error = at + ": " + id + " is no image of the catalogue";
                    return false;
                }
                // emplace leaves an existing entry alone, so on a duplicate it->second still names
                // the first place. The check spans all files, since two jobs of one id would write
                // the same path.
                if (const auto [it, added] = where.emplace(id, at); !added) {
                    *error = at + ": " + id + " is drawn in " + it->second + " too";
                    return false;
                }
                // Pictures of a group in the ArtLanguage form are made once for each language.
                if (!AddJobs(element, source, svg.shared,
                             forms[row->second->group] == catalogue::GroupForm::ArtLanguage, error))
                    return false;
            }
        }
        return true;
    }

    bool AddJobs(const SvgElement& element, const std::string& source, const std::string& fileDefs, bool lettered,
                 std::string* error) {
        PictureJob job;
        job.id = element.attributes.at("id");
        job.source = source;
        job.element = &element;
        const std::string at = source + ":" + std::to_string(element.line) + ": " + job.id;
        if (const auto box = element.attributes.find("data-box"); box != element.attributes.end()) {
            job.fixedBox = ParseBox(box->second);
            if (!job.fixedBox) {
                *error = at + ": data-box is not \"x y w h\"";
                return false;
            }
        }
        if (const auto cels = element.attributes.find("data-cels"); cels != element.attributes.end()) {
            std::istringstream in(cels->second);
            // A grid needs the box of one cel, so data-box has to be parsed before this.
            if (!(in >> job.cols >> job.rows) || job.cols < 1 || job.rows < 1 || !job.fixedBox) {
                *error = at + ": data-cels needs \"C R\" and a data-box for one cel";
                return false;
            }
        }
        if (const auto pin = element.attributes.find("data-pin"); pin != element.attributes.end())
            job.pin = pin->second;
        // Holds only styles and definitions; the element itself is added by Body, because its text
        // differs by language.
        job.document = mHead + fileDefs;
        if (!lettered) {
            mJobs.push_back(job);
            return true;
        }
        // The copies differ only in the locale, which picks the lettering and the output folder.
        for (const std::string_view locale : catalogue::kLanguages) {
            job.locale = std::string(locale);
            mJobs.push_back(job);
        }
        return true;
    }

    /// The element to draw: as written, its lettering filled, or once per cel on the grid.
    bool Body(const PictureJob& job, std::string* body, std::string* error) const {
        std::string element = job.element->text;
        if (!job.locale.empty()) {
            const auto values = mIn.lettering->find(job.locale);
            // A language without lettering passes null: a picture with a data-key text then fails
            // with a message, while one without any is still made.
            Letterer letterer(job, values == mIn.lettering->end() ? nullptr : &values->second);
            if (!letterer.Fill(&element, job.document, error)) return false;
        }
        // A grid of 1 by 1 is drawn like an ordinary picture, so its data-cel children are not
        // switched.
        if (job.cols * job.rows == 1) {
            *body = element;
            return true;
        }
        // Every cel draws the element with only its own data-cel children shown.
        const Box& cel = *job.fixedBox;
        std::string style = "<style>\n";
        std::string copies;
        // The cels run row by row from 0: with 4 columns, cel 5 is column 1 of row 1.
        for (int n = 0; n < job.cols * job.rows; ++n) {
            const std::string scope = ".fenk-cel-" + std::to_string(n);
            // Both rules weigh the same in CSS, so the one that shows the cel's own children must
            // come second. Parts without data-cel appear in every cel.
            style += scope + " [data-cel] { display: none }\n" + scope + " [data-cel=\"" + std::to_string(n) +
                     "\"] { display: inline }\n";
            // Moves the cel box's corner to its place on the grid. With 4 columns and the box "10
            // 20 64 48", cel 5 is shifted by (64 - 10, 48 - 20) = (54, 28), so (10, 20) lands on
            // (64, 48). The element's id is repeated in each copy, which does not matter because a
            // grid is not measured by id.
            copies += "<g class=\"fenk-cel-" + std::to_string(n) + "\" transform=\"translate(" +
                      std::to_string((n % job.cols) * cel.w - cel.x) + " " +
                      std::to_string((n / job.cols) * cel.h - cel.y) + ")\">" + element + "</g>\n";
        }
        *body = style + "</style>\n" + copies;
        return true;
    }

    // Runs for several jobs at once, hence const; the cache is called from here too and is shared
    // by all of them.
    PictureResult Make(const PictureJob& job) const {
        PictureResult result;
        std::string body;
        if (!Body(job, &body, &result.error)) return result;
        // Taken after the lettering is filled in, so a changed translation, palette or shared
        // definition leads to a new key. A change in how this code draws shows in none of these
        // texts; kStageToolVersion is the one input that can stand for it.
        const std::string key = DigestOf({kStageToolVersion, job.document, body, job.id, job.locale,
                                          job.fixedBox ? "box" : "ink", std::to_string(job.cols)});
        result.key = key;
        // Both drawings already staged from this key, untouched since: nothing to read or write.
        if (const auto staged = mStaged.find(StagePath(job, catalogue::kArtSizes[0]).string());
            staged != mStaged.end() && staged->second.key == key) {
            const StagedPicture& picture = staged->second;
            // Both arts must carry the recorded stamps. If either was changed or deleted, the job
            // goes on to the cache, whose entry holds both.
            if (picture.files[0] == SizeAndTime(StagePath(job, catalogue::kArtSizes[0]), kArtStampSeparator) &&
                picture.files[1] == SizeAndTime(StagePath(job, catalogue::kArtSizes[1]), kArtStampSeparator)) {
                result.box = picture.box;
                result.fromCache = true;
                result.staged = true;
                return result;
            }
        }
        // An entry that Unpack refuses counts as a miss; whatever it left in the result is
        // overwritten when the picture is drawn.
        if (const auto cached = mIn.cache->Find(key); cached && Unpack(*cached, &result)) {
            result.fromCache = true;
            return result;
        }
        Box box;
        if (job.cols * job.rows > 1) {
            // Starts at 0, 0 because Body has already moved the cels there. Two rows of four 64 by
            // 48 cels give 256 by 96.
            box = {0, 0, job.fixedBox->w * job.cols, job.fixedBox->h * job.rows};
        } else if (job.fixedBox) {
            box = *job.fixedBox;
        } else {
            // Measured without a view box, so the ink rectangle comes back in user units and can
            // serve as the view box below.
            Renderer measure(Document("", kMeasureSide, kMeasureSide, job.document, body));
            RsvgRectangle ink{}, logical{};
            if (!measure.Ok() || !measure.Geometry(job.id, &ink, &logical)) {
                result.error = job.source + ": " + job.id + " cannot be measured: " + measure.Error();
                return result;
            }
            // Rounds outwards to whole units. Ink from 10.3 with a width of 20.2 gives left =
            // floor(6.3) = 6 and a right edge of ceil(34.5) = 35, so the box is 29 wide.
            const int left = static_cast<int>(std::floor(ink.x - kInkMargin));
            const int top = static_cast<int>(std::floor(ink.y - kInkMargin));
            box = {left, top, static_cast<int>(std::ceil(ink.x + ink.width + kInkMargin)) - left,
                   static_cast<int>(std::ceil(ink.y + ink.height + kInkMargin)) - top};
        }
        const std::string viewBox = std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.w) +
                                    " " + std::to_string(box.h);
        // Parsed once and drawn twice: the view box stretches to the viewport, so the larger art
        // is rendered from the vectors and not scaled up from the smaller one.
        Renderer renderer(Document(viewBox, box.w, box.h, job.document, body));
        if (!renderer.Ok()) {
            result.error = job.source + ": " + job.id + ": " + renderer.Error();
            return result;
        }
        std::unique_ptr<ImageLib::Image> drawn[2];
        for (int s = 0; s < 2; ++s) {
            drawn[s] = renderer.Draw(box.w * kArtScales[s], box.h * kArtScales[s]);
            if (!drawn[s]) {
                result.error = job.source + ": " + job.id + " cannot be drawn: " + renderer.Error();
                return result;
            }
        }
        // Trim in whole 1024 units, the same at both sizes: the union of both drawings' ink.
        Box keep{0, 0, box.w, box.h};
        // A fixed box keeps its empty margins, so its written size and place hold; only measured
        // boxes are trimmed.
        if (!job.fixedBox) {
            const auto small = AlphaBounds(*drawn[0]);
            const auto large = AlphaBounds(*drawn[1]);
            if (small || large) {
                // Starts inside out, so the bounds come out right when only one of the two
                // drawings shows any ink.
                int l = box.w, t = box.h, r = 0, b = 0;
                if (small) l = small->x, t = small->y, r = small->x + small->w, b = small->y + small->h;
                if (large) {
                    // Pixels of the larger drawing are halved outwards. Ink at pixels 7 to 16 has
                    // x = 7 and w = 10: left is 7 / 2 = 3 and right is 18 / 2 = 9, and units 3 to
                    // 9 cover pixels 6 to 17.
                    l = std::min(l, large->x / 2), t = std::min(t, large->y / 2);
                    r = std::max(r, (large->x + large->w + 1) / 2), b = std::max(b, (large->y + large->h + 1) / 2);
                }
                keep = {l, t, r - l, b - t};
            } else {
                // A picture without ink still gets one transparent unit, so neither PNG has a size
                // of zero.
                keep = {0, 0, 1, 1};
            }
        }
        // keep counts from the corner of the drawn box; adding that corner gives the place in the
        // SVG's own units again.
        result.box = {box.x + keep.x, box.y + keep.y, keep.w, keep.h};
        for (int s = 0; s < 2; ++s) {
            const int k = kArtScales[s];
            // Both crops come from the same whole units, so the larger PNG is exactly twice the
            // smaller each way and one box describes both.
            auto cropped = Crop(*drawn[s], keep.x * k, keep.y * k, keep.w * k, keep.h * k);
            result.png[s] = ImageLib::EncodePNGImage(*cropped);
            if (result.png[s].empty()) {
                result.error = job.id + ": its PNG cannot be written";
                return result;
            }
        }
        // Reached only after both PNGs are encoded, so a failure is not kept and is tried again at
        // the next bake.
        mIn.cache->Keep(key, Pack(result));
        return result;
    }

    // One text line "x y w h n", n being the size of the first PNG, then both PNGs end to end. The
    // second needs no size, as it runs to the end.
    static std::vector<uint8_t> Pack(const PictureResult& result) {
        const std::string head = std::to_string(result.box.x) + " " + std::to_string(result.box.y) + " " +
                                 std::to_string(result.box.w) + " " + std::to_string(result.box.h) + " " +
                                 std::to_string(result.png[0].size()) + "\n";
        std::vector<uint8_t> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), result.png[0].begin(), result.png[0].end());
        bytes.insert(bytes.end(), result.png[1].begin(), result.png[1].end());
        return bytes;
    }

    static bool Unpack(const std::vector<uint8_t>& bytes, PictureResult* result) {
        // The head is only digits, signs and blanks, so the first newline ends it, whatever bytes
        // the PNGs contain.
        const auto end = std::find(bytes.begin(), bytes.end(), '\n');
        if (end == bytes.end()) return false;
        std::istringstream head(std::string(bytes.begin(), end));
        size_t first = 0;
        if (!(head >> result->box.x >> result->box.y >> result->box.w >> result->box.h >> first)) return false;
        const auto pngs = end + 1;
        // Checked before the iterators are moved on by first, which would otherwise run past the
        // end of the entry.
        if (static_cast<size_t>(bytes.end() - pngs) < first) return false;
        result->png[0].assign(pngs, pngs + static_cast<long>(first));
        result->png[1].assign(pngs + static_cast<long>(first), bytes.end());
        return true;
    }

    const PictureStageInput& mIn;
    std::string mHead;
    std::vector<SvgFile> mFiles;
    std::vector<PictureJob> mJobs;
    std::map<std::string, StagedPicture> mStaged;  // by the 1024 art's stage path
};

}  // namespace

// Limits fontconfig to two font folders and a cache of its own, so other fonts installed on the
// machine cannot change the lettering. Call it before other threads start, because it changes the
// process's environment.
bool ConfigurePictureFonts(const fs::path& folder, std::string* error) {
    fs::create_directories(folder / "cache");
    const std::string conf =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        "  <dir>/usr/share/fonts/opentype/league-spartan</dir>\n"
        "  <dir>/usr/share/fonts/truetype/andika</dir>\n"
        "  <cachedir>" +
        EscapeXml((folder / "cache").string()) + "</cachedir>\n</fontconfig>\n";
    const fs::path file = folder / "fonts.conf";
    if (!WriteIfChanged(file, conf.data(), conf.size())) {
        *error = file.string() + ": cannot be written";
        return false;
    }
    // Must precede FcInit, which reads the variable when it loads the configuration and does
    // nothing if one is already loaded. The 1 replaces a value set from outside.
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    if (FcInit() == FcFalse) {
        *error = "the picture fonts cannot be configured";
        return false;
    }
    return true;
}

bool BakePictures(const PictureStageInput& input, StageReport* report, PictureStageOutput* output, std::string* error) {
    return PictureBaker(input).Run(report, output, error);
}

std::string PictureListLine(const std::string& id, int art, const std::string& locale, const std::string& source,
                            const PictureBox& box, int cols, int rows, const std::string& pin) {
    std::string pins = pin.empty() ? "-" : pin;
    std::replace(pins.begin(), pins.end(), ' ', ',');
    return id + " " + std::to_string(art) + " " + (locale.empty() ? "-" : locale) + " " + source + " " +
           std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.w) + " " +
           std::to_string(box.h) + " " + std::to_string(cols) + " " + std::to_string(rows) + " " + pins + "\n";
}

void RemoveStalePictures(const fs::path& stage, const std::set<fs::path>& written) {
    const fs::path images = stage / "images";
    if (!fs::is_directory(images)) return;
    // Collected first and removed afterwards, because deleting entries during the walk could upset
    // the iterator.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(images)) {
        // Paths are compared as written and not resolved, so written must be built from the same
        // stage path, as StagePath does. Folders left empty stay.
        if (entry.is_regular_file() && written.count(entry.path()) == 0) stale.push_back(entry.path());
    }
    for (const fs::path& path : stale) fs::remove(path);
}

}  // namespace bake
