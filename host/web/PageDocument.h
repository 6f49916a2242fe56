#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// A BGRA picture, four bytes a pixel (blue first), rows top down with no padding; alpha premultiplied.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y) as 0xAARRGGBB; 0 outside.
    uint32_t At(int x, int y) const;
};

/// Turns a picture file's bytes into a picture; false when they are no picture it knows.
using PictureDecoder = std::function<bool(const std::string& bytes, Picture* picture)>;
/// PNG through cairo's own reader: the decoder the page engine has without any other.
bool DecodePng(const std::string& bytes, Picture* picture);

/// What one page may take in: it is laid out with no scripts, and every limit holds before the bytes reach the
/// layout engine.
struct PageLimits {
    static constexpr size_t kMaxPageBytes = size_t(2) * 1024 * 1024;
    static constexpr int kMaxNesting = 256;
    static constexpr int kMaxSubresources = 64;
    static constexpr size_t kMaxSubresourceBytes = size_t(16) * 1024 * 1024;
    static constexpr int kMaxImportDepth = 4;
    static constexpr int kMaxPictureSide = 4096;
    static constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;
};

/// The failure text of a page past its limits.
inline constexpr const char* kPageTooComplexText = "Page too complex.";

/// Whether a page's bytes pass the size limit and their elements nest at most `kMaxNesting` deep, counted by a
/// plain scan of the tags (comments, declarations, void elements and self-closed tags open nothing).
bool IsPageWithinLimits(std::string_view html);

/// `reference` (a link's address) resolved against `base`, whatever its scheme; "" for one with control bytes.
std::string ResolveAddress(const std::string& base, const std::string& reference);
/// `reference` resolved against `base`; "" when the result is not an https address (no other scheme is ever
/// loaded for a page).
std::string ResolveHttpsAddress(const std::string& base, const std::string& reference);

/// Style sheets and pictures of a page by their absolute address, and the addresses the page asked for that are
/// not here yet. The view fetches those and lays the page out again.
class PageResources {
public:
    const std::string* Find(const std::string& url) const;
    void Add(const std::string& url, std::string bytes);
    /// An address that will not come (failed, refused or past the limits): asked for again it is not missing.
    void MarkUnavailable(const std::string& url) { unavailable_.insert(url); }
    /// Records a wanted address; false when it is known already or the page's count of subresources is spent.
    bool Want(const std::string& url);
    std::vector<std::string> TakeMissing();
    size_t Bytes() const { return bytes_; }
    int Count() const { return count_; }

private:
    std::map<std::string, std::string> entries_;
    std::set<std::string> unavailable_;
    std::set<std::string> wanted_;
    std::vector<std::string> missing_;
    size_t bytes_ = 0;
    int count_ = 0;
};

class PageContainer;

/// One page laid out at a width: litehtml's document over our own drawing container (cairo, FreeType with the
/// Liberation faces). It draws into a BGRA picture and answers which link lies under a point.
class PageDocument {
public:
    /// `html` must have passed `IsPageWithinLimits`. Pictures and style sheets come from `resources`; those it
    /// lacks are recorded there as missing.
    PageDocument(const std::string& html, const std::string& baseUrl, int width, int viewportHeight,
                 PageResources& resources, PictureDecoder decoder);
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    int Width() const { return width_; }
    /// The laid-out height, at least one pixel.
    int Height() const;
    /// Draws the page scrolled down by `scrollY` pixels into `picture`, which keeps its size (white first).
    void Draw(Picture& picture, int scrollY) const;
    /// The absolute address of the link under the page point (x, y), or "".
    std::string LinkAt(int x, int y) const;

private:
    std::unique_ptr<PageContainer> container_;
    int width_;
};

}  // namespace host
