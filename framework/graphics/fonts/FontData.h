#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/fonts/GlyphTable.h"
#include "framework/readers/DescParser.h"

namespace Kavo {

class FontData;
class Image;
class KavoAppBase;

/// One kerning pair after the glyph that owns the run: the second character and the advance it adds.
struct KerningEntry {
    uint16_t mSecond = 0;
    int16_t mOffset = 0;

    bool operator==(const KerningEntry&) const = default;
};
static_assert(sizeof(KerningEntry) == 4, "the compiled font body stores kerning tables as 4-byte entries");

/// One layer of a bitmap font: an image of glyphs with their table, the layer's metrics, colours, draw mode and
/// kerning, and the point-size range and tags that decide when a font uses it. Layers live by value in their
/// FontData's list; a font at point size P uses a layer when mMinPointSize <= P, mMaxPointSize is kNoLimit or >= P,
/// and its tags pass the layer's tag rules. A layer whose mPointSize is not 0 is drawn scaled by
/// (P * font scale) / mPointSize, one of point size 0 by the font scale alone.
class FontLayer {
public:
    static constexpr int32_t kKeepDrawMode = -1;  // mDrawMode: draw in the context's own mode
    static constexpr int32_t kNoLimit = -1;       // mMaxPointSize: no upper bound
    static constexpr int32_t kAnySize = 0;        // mPointSize: not tied to a point size

    FontData* mOwner;
    std::map<std::wstring, std::wstring> mExInfo;  // free key/value text; a key keeps its first value
    std::string mName;                             // upper-case, as in the layer map
    std::vector<std::string> mRequiredTags;        // upper-case; a font must have all of them
    std::vector<std::string> mExcludedTags;        // upper-case; a font with any of them skips the layer
    std::vector<KerningEntry> mKerning;            // sorted by first, then second character; runs in CharData
    GlyphTable mGlyphs;
    Color mColorMult{255, 255, 255, 255};  // applied channel by channel to the drawing colour, 255 standing for 1
    Color mColorAdd{0, 0, 0, 0};           // added channel by channel to the drawing colour
    SharedImageHandle mImage;              // the glyph image
    std::shared_ptr<Image> mStrip;         // after a normalisation, the strip mImage points at, shared by its users
    std::string mImageFileName;            // resolved path as the description gave it, without the image folder
    int32_t mDrawMode = kKeepDrawMode;     // else a DrawMode
    TPoint<int32_t> mOffset;               // added to the position of every glyph
    int32_t mSpacing = 0;                  // extra advance between a character and the one before it
    int32_t mMinPointSize = -1;
    int32_t mMaxPointSize = kNoLimit;
    int32_t mPointSize = kAnySize;  // the size the image and metrics are drawn for
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;         // as the description gave it
    int32_t mDefaultHeight = 0;  // from the image map: the tallest glyph's height + offset y
    int32_t mLineSpacingOffset = 0;
    int32_t mBaseOrder = 0;  // added to every glyph's order
    bool mUseAlphaCorrection = true;

    explicit FontLayer(FontData* owner) : mOwner(owner) {}
    /// Copies every field but the image file name, which stays empty; the image is shared, never owned.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;

    /// The drawing colour through the layer's colour rule: multiplied by mColorMult, then mColorAdd added, each
    /// channel capped at 255 and not floored.
    Color ApplyColorRule(const Color& color) const;

    /// The glyph of the code, made (zeroed) when the layer has none. The reference lives until the next glyph is
    /// made in this layer.
    CharData& GetCharData(uint32_t code) { return *mGlyphs.Find(code, true); }
};

/// The loaded form of one font description: the default point size, a character map and the ordered, named layers.
/// It reads description files as a DescParser (the commands are in FontCommands.cpp), or is filled by the width-list
/// loader, the compiled-font reader or the built-in font. Bitmap fonts share one FontData by reference count; the
/// last Release deletes it, so a shared FontData is always made with new.
///
/// Faults of a description go to Error, which shows and keeps nothing: a failed description shows only as a
/// FontData whose mLoaded stays clear, keeping whatever the commands before the failure built.
class FontData : public DescParser {
public:
    bool mLoaded = false;                   // the description or width list was read without fault
    int32_t mRefCount = 0;                  // holders; a plain count, since fonts are built and shared on one thread
    KavoAppBase* mApp = nullptr;            // stored by Load
    int32_t mDefaultPointSize = 0;          // the point size a new bitmap font starts at
    std::map<uint32_t, uint32_t> mCharMap;  // a character drawn and measured with another's glyphs
    std::list<FontLayer> mLayers;           // in creation order: the order fonts consider and draw them
    std::map<std::string, FontLayer*> mLayerMap;  // upper-case name to the first layer of that name
    std::string mSourceFile;                      // the description (or width-list) path
    std::wstring mErrorHeader;                    // "Font Descriptor Error in PATH\r\n"
    std::string mImageFolder;                     // put before layer image paths; set: skip the resource manager

    FontData() = default;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;
    ~FontData() override = default;

    void AddRef() { ++mRefCount; }
    /// Drops one count and deletes this FontData when none is left.
    void Release();

    /// Returns false and keeps nothing.
    bool Error(const std::wstring& message) override;
    /// Runs one font-description command; false stops the reading.
    bool HandleCommand(const ListDataElement& params) override;

    /// Reads a description file into this empty FontData. False only when it was already loaded; whether the file
    /// read without fault is mLoaded.
    bool Load(KavoAppBase* app, const std::string& path);
    /// Builds the one-layer font "MAIN" from a one-row glyph image and a width-list file, opened by the path as
    /// given, else under the resource folder (never from the bundle). False when already loaded or the file does
    /// not open.
    bool LoadWidthList(Image* image, const std::string& path);

    /// The layer a name element names. False for a list (no message) or an unknown name ("Undefined Layer").
    bool GetLayer(const DataElement& element, FontLayer** layer);
    /// A colour from a list of four numbers on a 0-1 scale (each times 255, cut toward zero, unclamped) or from one
    /// packed 0xAARRGGBB literal, alpha 0 meaning 255.
    bool DataToColor(const DataElement& element, Color* color);

    /// The layer registered under the upper-case name, or null.
    FontLayer* FindLayer(const std::string& name);
    /// Appends a layer (a copy of `source` when given), names it, gives it its list position as base order and
    /// registers it; false when the name was taken, the map then keeping the earlier layer.
    bool AddLayer(const std::string& name, const FontLayer* source, FontLayer** added);

private:
    friend class FontCommandInterpreter;
};

}  // namespace Kavo
