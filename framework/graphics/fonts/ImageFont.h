#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/fonts/ActiveFontLayer.h"
#include "framework/graphics/fonts/FontData.h"

namespace Kavo {

class Graphics;
class Image;
class KavoAppBase;

/// How a compiled font body read back.
enum class CompiledBodyRead {
    Read,          // every field read and checked, every layer image found
    ImageMissing,  // read whole, but some layer's image was found nowhere: that layer draws nothing
    Damaged,       // cut short, or a count, length or kerning run that does not fit: throw the font's data away
};

/// The bitmap font: glyphs cut from the layer images of a FontData, which several fonts may share. The font adds
/// what belongs to one use of that data: point size, scale, the tags that pick layers, and the active layers
/// prepared for them.
///
/// Made empty (for the compiled-font reader), from a description file (through its compiled ".cfw2" twin when one is
/// current), from one image (the caller fills its single layer), as a copy, or from an image and a width list.
class ImageFont : public Font {
public:
    static constexpr const char* kCompiledExtension = ".cfw2";
    static constexpr const char* kCacheFolder = "cached/";  // beside the description and in the user data folder
    static constexpr size_t kDigestBytes = 16;              // an MD5 digest of the description heads a compiled file

    FontData* mFontData = nullptr;  // one count held
    int32_t mPointSize = 0;
    std::vector<std::string> mTags;  // upper-case
    bool mIgnoreTags = false;        // use every layer in the point range whatever its tag rules
    bool mLayersValid = false;       // the active layers match the point size, scale and tags
    std::list<ActiveFontLayer> mActiveLayers;
    double mScale = 1.0;
    bool mWhiten = false;           // rescaled layer images are made white, alpha kept
    Image* mSourceImage = nullptr;  // not owned; drawn in place of an unscaled layer's image

    ImageFont();
    /// Reads the description at `path`; `imageFolder` goes before layer image paths loaded by path.
    ImageFont(KavoAppBase* app, const std::string& path, const std::string& imageFolder);
    /// One empty-named layer over `image` (not owned), its glyphs left to the caller.
    explicit ImageFont(Image* image);
    /// Shares the FontData, and the active layers when they are valid.
    ImageFont(const ImageFont& other);
    /// The one-layer font of a glyph row image (not owned) and its width-list file.
    ImageFont(Image* image, const std::string& widthListPath);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    ImageFont* AsImageFont() override { return this; }
    int32_t StringWidth(const std::wstring& text) override;
    int32_t CharWidth(wchar_t character) override;
    int32_t CharWidthKern(wchar_t character, wchar_t previous) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                    const TRect<int32_t>& clipRect) override;
    /// A copy owned by the caller.
    Font* Duplicate() override;

    /// Rebuilds the active layers and the four metrics for the point size, scale and tags.
    virtual void RebuildActiveLayers();
    /// Draws the text with its baseline at (x, y); `areas` receives each placed glyph's rectangle, `widthOut` the
    /// advance drawn.
    virtual void DrawStringLayered(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                                   const TRect<int32_t>& clipRect, std::list<TRect<int32_t>>* areas, int32_t* widthOut);
    virtual void SetPointSize(int32_t pointSize);
    virtual int32_t GetPointSize() const { return mPointSize; }
    virtual void SetScale(double scale);
    virtual int32_t GetDefaultPointSize() const;
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    /// The display text of a name defined in the description, or empty.
    virtual std::wstring GetDefine(const std::wstring& name);
    /// Rebuilds the active layers when they are not valid.
    virtual void Prepare();
    /// Stores the compiled body in the data cache under "ImageFontWide2:" + name.
    virtual void WriteToDataCache(const std::string& sourcePath, const std::string& name);

    /// The character whose glyphs draw `character`.
    wchar_t MapChar(wchar_t character) const;

    /// The compiled body's size; with a buffer (of that size) also writes it. A size below 1 is computed.
    int32_t WriteCompiledBody(uint8_t* buffer, int32_t size);
    /// Reads a body into this font, which must hold an empty FontData; never reads past data + length.
    CompiledBodyRead ReadCompiledBody(const uint8_t* data, size_t length);
    /// A font read from the data cache, owned by the caller, or null.
    static ImageFont* ReadFromDataCache(const std::string& sourcePath, const std::string& name);

private:
    /// Gives the font an empty FontData of its own, one count taken.
    void AttachFreshFontData();
    /// Drops everything a damaged compiled body left in the font: the FontData (for a fresh one, keeping the image
    /// folder), the metrics, tags, flags and scale.
    void DiscardCompiledBody();
    /// False when a layer that the point size and scale rescale would pass the memory image's pixel cap or the
    /// filtered stretch's grid bound; a body that reads so is damaged.
    bool RescaledLayersFit() const;
    /// Reads the body of the first compiled twin of the description that is current; true when the font is read.
    bool ReadCompiledTwin(KavoAppBase* app, const std::string& path);
    /// Whether a twin's digest may be trusted: always with the bundle open, else when it matches the description.
    static bool TwinIsCurrent(KavoAppBase* app, const std::string& path, const uint8_t* digest);
    /// Parses the description and prepares the layers; when the app keeps compiled fonts, writes the twin.
    void ParseDescription(KavoAppBase* app, const std::string& path);
};

}  // namespace Kavo
