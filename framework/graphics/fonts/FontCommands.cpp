// The commands of a font description. Each command is a command word and its arguments; the interpreter checks the
// argument count, reads the arguments in order and remembers the first kind of fault it meets, so that a command
// reports at most one of "Invalid Number of Parameters", "Invalid Paramater Type" and "List Size Mismatch" (the
// spellings the description files have always been answered with). Commands over lists apply every good position
// and fail at the end when a position was bad.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/resources/ResourceManager.h"

namespace Kavo {

namespace {

constexpr size_t kRectValues = 4;              // x, y, w, h
constexpr size_t kPointValues = 2;             // x, y
constexpr size_t kKerningPairLength = 2;       // first and second character
constexpr size_t kMaxKerningEntries = 0xFFFF;  // a glyph's run is addressed by 16-bit index and count

// The cast is unchecked, so each caller must first know that mIsList is false: Run tests the
// command word, and ReadName, ReadLiteral and Define test their arguments.
const SingleDataElement& AsSingle(const DataElement& element) {
    return static_cast<const SingleDataElement&>(element);
}

std::string NarrowUpper(const std::wstring& text) {
    return WStringToString(WStringToUpper(text));
}

/// Sums and offsets of description numbers wrap as 32-bit integers, never overflow.
int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

/// Clears the application's write-to-data-cache flag for as long as it lives: layer images a font loads are not
/// stored in the data cache.
class DataCacheWritesPaused {
public:
    // A null application makes the whole object a no-op, which is why both ends test for it. The
    // old value is saved rather than assumed to be true, so a pause inside another pause ends with
    // writes still off.
    explicit DataCacheWritesPaused(KavoAppBase* app) : mApp(app) {
        if (mApp == nullptr) return;
        mSaved = mApp->mWriteToDataCache;
        mApp->mWriteToDataCache = false;
    }
    ~DataCacheWritesPaused() {
        if (mApp != nullptr) mApp->mWriteToDataCache = mSaved;
    }
    DataCacheWritesPaused(const DataCacheWritesPaused&) = delete;
    DataCacheWritesPaused& operator=(const DataCacheWritesPaused&) = delete;

private:
    KavoAppBase* mApp;
    bool mSaved = false;
};

}  // namespace

// Runs one command against one FontData. Run looks the word up in kCommands and calls its handler;
// the handler pulls its arguments through the Read functions, which remember a fault instead of
// reporting it, and Run turns the flags into one message afterwards. The flags are never cleared,
// so an object serves a single command, and it holds only references, so the data and the
// parameter list must outlive it.
class FontCommandInterpreter {
public:
    FontCommandInterpreter(FontData& data, const ListDataElement& params) : mData(data), mParams(params) {}

    bool Run();

private:
    /// What a command's work ends in: the remembered faults decide (Checked), or the command has reported a fault
    /// of its own and fails at once (Failed).
    enum class Outcome { Checked, Failed };
    using Handler = Outcome (FontCommandInterpreter::*)();

    struct Command {
        const wchar_t* mWord;
        size_t mElementCount;  // the command word included
        Handler mHandler;
    };

    struct IntField {
        const wchar_t* mWord;
        int32_t FontLayer::*mField;
    };

    static const std::array<Command, 28> kCommands;
    static const std::array<IntField, 7> kLayerIntFields;

    // Has no bounds check: Run compares the element count with the command's row before it calls
    // the handler, so a row's count must cover the highest index its handler reads.
    const DataElement& Arg(size_t index) const { return *mParams.mElements[index]; }
    const std::wstring& Word() const { return AsSingle(Arg(0)).mText; }

    // Returning false lets a reader end in "conversion || TypeFault()", which is true when the
    // conversion worked and otherwise false with the fault remembered.
    bool TypeFault() {
        mTypeFault = true;
        return false;
    }
    bool PairUp(size_t first, size_t second) {
        if (first == second) return true;
        mSizeFault = true;
        return false;
    }

    // Argument readers: each remembers a type fault and answers false when the argument does not convert.
    bool ReadName(size_t index, std::wstring* name);
    bool ReadLayer(size_t index, FontLayer** layer);
    bool ReadLiteral(size_t index, int32_t* value);
    bool ReadInt(size_t index, int32_t* value);
    bool ReadText(size_t index, std::wstring* text);
    bool ReadTexts(size_t index, std::vector<std::wstring>* texts);
    bool ReadInts(size_t index, std::vector<int32_t>* values);
    bool ReadList(size_t index, ListDataElement* list);
    bool ReadColor(size_t index, Color* color);
    /// Item i of a list of lists as exactly `count` integers.
    bool ReadItemInts(const ListDataElement& list, size_t i, size_t count, std::vector<int32_t>* values);
    /// A text that is one character; anything else remembers a type fault.
    bool ReadChar(const std::wstring& text, uint32_t* code);

    /// The layer and the two lists of a per-glyph command, paired up.
    bool ReadGlyphLists(FontLayer** layer, std::vector<std::wstring>* chars);

    Outcome Define();
    Outcome CreateHorzSpanRectList();
    Outcome SetDefaultPointSize();
    Outcome SetCharMap();
    Outcome CreateLayer();
    Outcome CreateLayerFrom();
    Outcome AddLayer(const std::wstring& name, const FontLayer* source);
    Outcome LayerRequireTags() { return AppendTags(&FontLayer::mRequiredTags); }
    Outcome LayerExcludeTags() { return AppendTags(&FontLayer::mExcludedTags); }
    Outcome AppendTags(std::vector<std::string> FontLayer::*tags);
    Outcome LayerPointRange();
    Outcome LayerIntField();
    Outcome LayerSetImage();
    Outcome LayerSetDrawMode();
    Outcome LayerSetColorMult() { return SetLayerColor(&FontLayer::mColorMult); }
    Outcome LayerSetColorAdd() { return SetLayerColor(&FontLayer::mColorAdd); }
    Outcome SetLayerColor(Color FontLayer::*field);
    Outcome LayerSetOffset();
    Outcome LayerSetCharWidths() { return SetGlyphInts(&CharData::mWidth); }
    Outcome LayerSetCharOrders() { return SetGlyphInts(&CharData::mOrder); }
    Outcome SetGlyphInts(int32_t CharData::*field);
    Outcome LayerSetImageMap();
    Outcome LayerSetCharOffsets();
    Outcome LayerSetKerningPairs();
    Outcome LayerSetExInfo();
    Outcome LayerSetAlphaCorrection();

    SharedImageHandle FindLayerImage(const std::string& imagePath) const;

    FontData& mData;
    const ListDataElement& mParams;
    bool mTypeFault = false;
    bool mSizeFault = false;
};

// The count includes the word: LayerSetImageMap has 4 for the word, the layer, the characters and
// the rectangles. Several words may share a handler, which then tells them apart by Word(), as
// LayerIntField does.
const std::array<FontCommandInterpreter::Command, 28> FontCommandInterpreter::kCommands = {{
    {L"Define", 3, &FontCommandInterpreter::Define},
    {L"CreateHorzSpanRectList", 4, &FontCommandInterpreter::CreateHorzSpanRectList},
    {L"SetDefaultPointSize", 2, &FontCommandInterpreter::SetDefaultPointSize},
    {L"SetCharMap", 3, &FontCommandInterpreter::SetCharMap},
    {L"CreateLayer", 2, &FontCommandInterpreter::CreateLayer},
    {L"CreateLayerFrom", 3, &FontCommandInterpreter::CreateLayerFrom},
    {L"LayerRequireTags", 3, &FontCommandInterpreter::LayerRequireTags},
    {L"LayerExcludeTags", 3, &FontCommandInterpreter::LayerExcludeTags},
    {L"LayerPointRange", 4, &FontCommandInterpreter::LayerPointRange},
    {L"LayerSetPointSize", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetHeight", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetImage", 3, &FontCommandInterpreter::LayerSetImage},
    {L"LayerSetDrawMode", 3, &FontCommandInterpreter::LayerSetDrawMode},
    {L"LayerSetColorMult", 3, &FontCommandInterpreter::LayerSetColorMult},
    {L"LayerSetColorAdd", 3, &FontCommandInterpreter::LayerSetColorAdd},
    {L"LayerSetAscent", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetAscentPadding", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetLineSpacingOffset", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetOffset", 3, &FontCommandInterpreter::LayerSetOffset},
    {L"LayerSetCharWidths", 4, &FontCommandInterpreter::LayerSetCharWidths},
    {L"LayerSetSpacing", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetImageMap", 4, &FontCommandInterpreter::LayerSetImageMap},
    {L"LayerSetCharOffsets", 4, &FontCommandInterpreter::LayerSetCharOffsets},
    {L"LayerSetKerningPairs", 4, &FontCommandInterpreter::LayerSetKerningPairs},
    {L"LayerSetBaseOrder", 3, &FontCommandInterpreter::LayerIntField},
    {L"LayerSetCharOrders", 4, &FontCommandInterpreter::LayerSetCharOrders},
    {L"LayerSetExInfo", 4, &FontCommandInterpreter::LayerSetExInfo},
    {L"LayerSetAlphaCorrection", 3, &FontCommandInterpreter::LayerSetAlphaCorrection},
}};

// The layer commands that set one int field from one literal integer.
const std::array<FontCommandInterpreter::IntField, 7> FontCommandInterpreter::kLayerIntFields = {{
    {L"LayerSetPointSize", &FontLayer::mPointSize},
    {L"LayerSetHeight", &FontLayer::mHeight},
    {L"LayerSetAscent", &FontLayer::mAscent},
    {L"LayerSetAscentPadding", &FontLayer::mAscentPadding},
    {L"LayerSetLineSpacingOffset", &FontLayer::mLineSpacingOffset},
    {L"LayerSetSpacing", &FontLayer::mSpacing},
    {L"LayerSetBaseOrder", &FontLayer::mBaseOrder},
}};

// Checks the word, then the count, and only then lets the handler touch the data. A handler that
// answers Failed ends the run without a further message. When both flags are set the type fault
// wins and the size fault goes unreported. By the time a flag is reported, the good positions of a
// list command have already been applied.
bool FontCommandInterpreter::Run() {
    if (mParams.mElements.empty() || Arg(0).mIsList) return mData.Error(L"Unknown Command");
    const auto command = std::find_if(kCommands.begin(), kCommands.end(), [&](const Command& candidate) {
        return WideCompareNoCase(Word().c_str(), candidate.mWord) == 0;
    });
    if (command == kCommands.end()) return mData.Error(L"Unknown Command");
    if (mParams.mElements.size() != command->mElementCount) return mData.Error(L"Invalid Number of Parameters");
    if ((this->*command->mHandler)() == Outcome::Failed) return false;
    if (mTypeFault) return mData.Error(L"Invalid Paramater Type");
    if (mSizeFault) return mData.Error(L"List Size Mismatch");
    return true;
}

// ---- Argument readers ----------------------------------------------------------------------------------------------

bool FontCommandInterpreter::ReadName(size_t index, std::wstring* name) {
    if (Arg(index).mIsList) return TypeFault();
    *name = WStringToUpper(AsSingle(Arg(index)).mText);
    return true;
}

bool FontCommandInterpreter::ReadLayer(size_t index, FontLayer** layer) {
    return mData.GetLayer(Arg(index), layer) || TypeFault();
}

bool FontCommandInterpreter::ReadLiteral(size_t index, int32_t* value) {
    // Converts the argument's own text and does not ask mData, as ReadInt does, so a name defined
    // as a number is not looked up here.
    if (Arg(index).mIsList) return TypeFault();
    return WStringToInt(AsSingle(Arg(index)).mText, value) || TypeFault();
}

bool FontCommandInterpreter::ReadInt(size_t index, int32_t* value) {
    return mData.ElementToInt(Arg(index), value) || TypeFault();
}

bool FontCommandInterpreter::ReadText(size_t index, std::wstring* text) {
    return mData.ElementToString(Arg(index), text) || TypeFault();
}

bool FontCommandInterpreter::ReadTexts(size_t index, std::vector<std::wstring>* texts) {
    return mData.ElementToStringList(Arg(index), texts) || TypeFault();
}

bool FontCommandInterpreter::ReadInts(size_t index, std::vector<int32_t>* values) {
    return mData.ElementToIntList(Arg(index), values) || TypeFault();
}

bool FontCommandInterpreter::ReadList(size_t index, ListDataElement* list) {
    return mData.ElementToList(Arg(index), list) || TypeFault();
}

bool FontCommandInterpreter::ReadColor(size_t index, Color* color) {
    return mData.DataToColor(Arg(index), color) || TypeFault();
}

bool FontCommandInterpreter::ReadItemInts(const ListDataElement& list, size_t i, size_t count,
                                          std::vector<int32_t>* values) {
    // The index is not checked here: callers have already paired the list's length with the
    // character list. An item of the wrong length is a fault like one that does not convert, so
    // after a true result values can be indexed up to count - 1.
    if (!mData.ElementToIntList(*list.mElements[i], values) || values->size() != count) return TypeFault();
    return true;
}

bool FontCommandInterpreter::ReadChar(const std::wstring& text, uint32_t* code) {
    if (text.size() != 1) return TypeFault();
    *code = static_cast<uint32_t>(text[0]);
    return true;
}

// Reads arguments 1 and 2 only. The third argument is integers for some commands and a list of
// lists for others, so each caller reads it itself and then pairs its length with chars.
bool FontCommandInterpreter::ReadGlyphLists(FontLayer** layer, std::vector<std::wstring>* chars) {
    return ReadLayer(1, layer) && ReadTexts(2, chars);
}

// ---- Definitions ---------------------------------------------------------------------------------------------------

FontCommandInterpreter::Outcome FontCommandInterpreter::Define() {
    std::wstring name;
    if (!ReadName(1, &name)) return Outcome::Checked;
    // A name the parser takes for an immediate value is refused before anything is removed, so the
    // existing definitions stay as they were.
    if (DescParser::IsImmediate(name)) {
        TypeFault();
        return Outcome::Checked;
    }
    // The old value goes first, so a name defined as itself ends up as its own text.
    mData.RemoveDefine(name);
    const DataElement& value = Arg(2);
    if (value.mIsList) {
        auto list = std::make_unique<ListDataElement>();
        // SetDefine is reached only when the whole list could be dereferenced. The old value is
        // already gone by then, so a failure leaves the name undefined.
        if (!mData.DereferenceList(static_cast<const ListDataElement&>(value), list.get())) return Outcome::Failed;
        mData.SetDefine(name, std::move(list));
        return Outcome::Checked;
    }
    // A text that names a definition takes a clone of it, not a link: with A defined as 5,
    // defining B as A gives B its own 5, and redefining A later leaves B alone.
    const DataElement* definition = mData.FindDefine(AsSingle(value).mText);
    mData.SetDefine(name, definition != nullptr ? definition->Clone() : value.Clone());
    return Outcome::Checked;
}

// Cuts a horizontal strip into side-by-side rectangles that share the top and height of the given
// one. The rectangle 10, 20, 100, 16 with widths 5 and 7 gives 10, 20, 5, 16 and 15, 20, 7, 16:
// left starts at 10 and advances by each width. The given width, 100, is not used.
FontCommandInterpreter::Outcome FontCommandInterpreter::CreateHorzSpanRectList() {
    std::wstring name;
    std::vector<int32_t> rect;
    std::vector<int32_t> widths;
    if (!ReadName(1, &name) || !ReadInts(2, &rect) || !ReadInts(3, &widths)) return Outcome::Checked;
    if (rect.size() != kRectValues) {
        TypeFault();
        return Outcome::Checked;
    }
    const int32_t top = rect[1];
    const int32_t height = rect[3];
    auto spans = std::make_unique<ListDataElement>();
    int32_t left = rect[0];
    for (const int32_t width : widths) {
        auto span = std::make_unique<ListDataElement>();
        for (const int32_t value : {left, top, width, height}) {
            span->mElements.push_back(std::make_unique<SingleDataElement>(FormatWString(L"%d", value)));
        }
        spans->mElements.push_back(std::move(span));
        left = WrappingAdd(left, width);
    }
    // The old definition goes only after the arguments were read and checked, so a faulty command
    // leaves it in place.
    mData.RemoveDefine(name);
    mData.SetDefine(name, std::move(spans));
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::SetDefaultPointSize() {
    // The result can be dropped because a failure is already remembered and Run reports it.
    ReadLiteral(1, &mData.mDefaultPointSize);
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::SetCharMap() {
    std::vector<std::wstring> from;
    std::vector<std::wstring> to;
    if (!ReadTexts(1, &from) || !ReadTexts(2, &to) || !PairUp(from.size(), to.size())) return Outcome::Checked;
    for (size_t i = 0; i < from.size(); ++i) {
        uint32_t source = 0;
        uint32_t target = 0;
        // A pair with a bad character is skipped and the rest still go in. emplace does not
        // replace an entry that exists, so when a source character comes twice the first mapping
        // stays.
        if (ReadChar(from[i], &source) && ReadChar(to[i], &target)) mData.mCharMap.emplace(source, target);
    }
    return Outcome::Checked;
}

// ---- Layers --------------------------------------------------------------------------------------------------------

FontCommandInterpreter::Outcome FontCommandInterpreter::CreateLayer() {
    std::wstring name;
    if (!ReadName(1, &name)) return Outcome::Checked;
    return AddLayer(name, nullptr);
}

FontCommandInterpreter::Outcome FontCommandInterpreter::CreateLayerFrom() {
    std::wstring name;
    FontLayer* source = nullptr;
    if (!ReadName(1, &name) || !ReadLayer(2, &source)) return Outcome::Checked;
    return AddLayer(name, source);
}

// Both callers get here with no fault remembered, so Checked makes Run return true even when the
// name was taken: the message is given, but the command counts as done.
FontCommandInterpreter::Outcome FontCommandInterpreter::AddLayer(const std::wstring& name, const FontLayer* source) {
    // A second layer of a taken name stays in the list, so fonts still draw it; the name keeps the first.
    if (!mData.AddLayer(WStringToString(name), source, nullptr)) mData.Error(L"Layer Already Exists");
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::AppendTags(std::vector<std::string> FontLayer::*tags) {
    FontLayer* layer = nullptr;
    std::vector<std::wstring> texts;
    if (!ReadLayer(1, &layer) || !ReadTexts(2, &texts)) return Outcome::Checked;
    // Tags add to those the layer already has; nothing is replaced or checked for duplicates. They
    // are stored in upper case whatever case the description uses.
    for (const std::wstring& text : texts) (layer->*tags).push_back(NarrowUpper(text));
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerPointRange() {
    FontLayer* layer = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Both bounds go to locals first, so a bad maximum does not leave the layer with a new minimum
    // and an old maximum.
    if (!ReadLayer(1, &layer) || !ReadLiteral(2, &minimum) || !ReadLiteral(3, &maximum)) return Outcome::Checked;
    layer->mMinPointSize = minimum;
    layer->mMaxPointSize = maximum;
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerIntField() {
    // Finds the field by looking the command word up again, in the second table. The result is not
    // tested against end(), so a word that kCommands sends here must also have a row in
    // kLayerIntFields, as the present seven do.
    const auto field = std::find_if(kLayerIntFields.begin(), kLayerIntFields.end(), [&](const IntField& candidate) {
        return WideCompareNoCase(Word().c_str(), candidate.mWord) == 0;
    });
    FontLayer* layer = nullptr;
    int32_t value = 0;
    if (!ReadLayer(1, &layer) || !ReadLiteral(2, &value)) return Outcome::Checked;
    layer->*(field->mField) = value;
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetDrawMode() {
    FontLayer* layer = nullptr;
    int32_t mode = 0;
    if (!ReadLayer(1, &layer) || !ReadLiteral(2, &mode)) return Outcome::Checked;
    if (mode != static_cast<int32_t>(DrawMode::Normal) && mode != static_cast<int32_t>(DrawMode::Additive)) {
        TypeFault();
        return Outcome::Checked;
    }
    layer->mDrawMode = mode;
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::SetLayerColor(Color FontLayer::*field) {
    FontLayer* layer = nullptr;
    Color color;
    if (ReadLayer(1, &layer) && ReadColor(2, &color)) layer->*field = color;
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetOffset() {
    FontLayer* layer = nullptr;
    std::vector<int32_t> offset;
    if (!ReadLayer(1, &layer) || !ReadInts(2, &offset)) return Outcome::Checked;
    if (offset.size() != kPointValues) {
        TypeFault();
        return Outcome::Checked;
    }
    layer->mOffset = TPoint<int32_t>(offset[0], offset[1]);
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetExInfo() {
    FontLayer* layer = nullptr;
    std::vector<std::wstring> keys;
    std::vector<std::wstring> values;
    if (!ReadLayer(1, &layer) || !ReadTexts(2, &keys) || !ReadTexts(3, &values) ||
        !PairUp(keys.size(), values.size())) {
        return Outcome::Checked;
    }
    for (size_t i = 0; i < keys.size(); ++i) layer->mExInfo.emplace(keys[i], values[i]);
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetAlphaCorrection() {
    FontLayer* layer = nullptr;
    int32_t value = 0;
    // Any value but 0 turns the setting on, so 2 and -1 count as 1 does.
    if (ReadLayer(1, &layer) && ReadInt(2, &value)) layer->mUseAlphaCorrection = value != 0;
    return Outcome::Checked;
}

// ---- Layer image ---------------------------------------------------------------------------------------------------

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetImage() {
    FontLayer* layer = nullptr;
    std::wstring fileName;
    if (!ReadLayer(1, &layer) || !ReadText(2, &fileName)) return Outcome::Checked;
    const std::string imagePath = ResolveRelativePath(WStringToString(fileName), GetFileDir(mData.mSourceFile, false));
    SharedImageHandle image;
    {
        // The pause ends at the closing brace, so the flag is back to its old value before the
        // result is looked at and before either way out below.
        const DataCacheWritesPaused paused(gAppBase);
        image = FindLayerImage(imagePath);
        layer->mImageFileName = imagePath;
    }
    // mImage is assigned only after this test, so a failed load keeps the layer's earlier image,
    // although mImageFileName already holds the new path.
    if (image.GetImage() == nullptr) {
        mData.Error(L"Failed to Load Image");
        return Outcome::Failed;
    }
    layer->mImage = std::move(image);
    return Outcome::Checked;
}

// The resource manager knows the images of a font loaded as a resource; a font given an image folder loads its
// images by path alone.
SharedImageHandle FontCommandInterpreter::FindLayerImage(const std::string& imagePath) const {
    if (gAppBase == nullptr) return {};
    ResourceManager* resources = gAppBase->mResourceManager;
    if (resources != nullptr && mData.mImageFolder.empty()) {
        const std::string id = resources->GetIdByPath(imagePath);
        if (!id.empty()) {
            // GetImage is asked first and LoadImage only when it has nothing. If both come back
            // empty, the search goes on by path below instead of failing.
            SharedImageHandle image = resources->GetImage(id);
            if (image.GetImage() == nullptr) image = resources->LoadImage(id);
            if (image.GetImage() != nullptr) return image;
        }
    }
    bool isNew = false;
    return gAppBase->GetSharedImage(mData.mImageFolder + imagePath, "", &isNew, false, false);
}

// ---- Per-glyph lists -----------------------------------------------------------------------------------------------

FontCommandInterpreter::Outcome FontCommandInterpreter::SetGlyphInts(int32_t CharData::*field) {
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    std::vector<int32_t> values;
    if (!ReadGlyphLists(&layer, &chars) || !ReadInts(3, &values) || !PairUp(chars.size(), values.size())) {
        return Outcome::Checked;
    }
    // A text that is not one character faults and is passed over while the others are set. Values
    // are assigned in list order, so a character listed twice ends with the later value: widths 5
    // then 6 leave 6.
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t code = 0;
        if (ReadChar(chars[i], &code)) layer->GetCharData(code).*field = values[i];
    }
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetCharOffsets() {
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    ListDataElement offsets;
    if (!ReadGlyphLists(&layer, &chars) || !ReadList(3, &offsets) || !PairUp(chars.size(), offsets.mElements.size())) {
        return Outcome::Checked;
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t code = 0;
        std::vector<int32_t> offset;
        if (!ReadChar(chars[i], &code) || !ReadItemInts(offsets, i, kPointValues, &offset)) continue;
        layer->GetCharData(code).mOffset = TPoint<int32_t>(offset[0], offset[1]);
    }
    return Outcome::Checked;
}

FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetImageMap() {
    FontLayer* layer = nullptr;
    std::vector<std::wstring> chars;
    ListDataElement rects;
    if (!ReadGlyphLists(&layer, &chars) || !ReadList(3, &rects) || !PairUp(chars.size(), rects.mElements.size())) {
        return Outcome::Checked;
    }
    // The rectangles are checked against the image's size, so LayerSetImage has to have succeeded
    // for the layer before this command.
    const Image* image = layer->mImage.GetImage();
    if (image == nullptr) {
        mData.Error(L"Layer image not set");
        return Outcome::Failed;
    }
    const int64_t imageWidth = image->GetWidth();
    const int64_t imageHeight = image->GetHeight();
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t code = 0;
        std::vector<int32_t> r;
        if (!ReadChar(chars[i], &code) || !ReadItemInts(rects, i, kRectValues, &r)) continue;
        // The sums are taken in 64 bits because x + width can pass the int32 range: 2147483647 + 1
        // stays 2147483648 and fails, where a wrapped sum would be negative and pass. In an image
        // 100 wide, x 90 with width 10 passes, since 100 <= 100, and width 11 does not.
        const bool inside =
            r[0] >= 0 && r[1] >= 0 && int64_t{r[0]} + r[2] <= imageWidth && int64_t{r[1]} + r[3] <= imageHeight;
        // A rectangle less than one pixel wide is stored without this test; the compiled-body
        // reader makes the same exception, so the two rules must change together. An outside
        // rectangle ends the command at once: glyphs handled before it keep their new rectangles,
        // and mDefaultHeight is not recomputed.
        if (r[2] >= 1 && !inside) {
            mData.Error(L"Image rectangle out of bounds");
            return Outcome::Failed;
        }
        layer->GetCharData(code).mImageRect = TRect<int32_t>(r[0], r[1], r[2], r[3]);
    }
    // Takes the largest height plus vertical offset over all the layer's glyph records, not just
    // those listed here, and never less than 0: height 12 with offset 3 and height 14 with offset
    // 0 give 15. LayerSetCharOffsets does not recompute this, so offsets set after the image map
    // do not count until the map is set again.
    int32_t defaultHeight = 0;
    for (const CharData& glyph : layer->mGlyphs.Records()) {
        defaultHeight = std::max(defaultHeight, WrappingAdd(glyph.mImageRect.height, glyph.mOffset.y));
    }
    layer->mDefaultHeight = defaultHeight;
    return Outcome::Checked;
}

// Builds one table holding second characters and offsets, in which each first character owns a run
// given by a start index and a count. The texts AV, To and AT sort to AT, AV, To, so the table
// holds T, V, o: glyph A gets start 0 and count 2, and glyph T gets start 2 and count 1. The
// command replaces the layer's whole table, so a description must give all of a layer's pairs in
// one command.
FontCommandInterpreter::Outcome FontCommandInterpreter::LayerSetKerningPairs() {
    struct Pair {
        uint32_t mFirst;
        uint32_t mSecond;
        int32_t mOffset;
    };
    FontLayer* layer = nullptr;
    std::vector<std::wstring> texts;
    std::vector<int32_t> offsets;
    if (!ReadGlyphLists(&layer, &texts) || !ReadInts(3, &offsets) || !PairUp(texts.size(), offsets.size())) {
        return Outcome::Checked;
    }
    std::vector<Pair> pairs;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Texts of another length are left out before sorting. Each pair carries its own offset,
        // so neither the gaps nor the reordering can shift an offset onto another pair.
        if (texts[i].size() != kKerningPairLength) {
            TypeFault();
            continue;
        }
        pairs.push_back({static_cast<uint32_t>(texts[i][0]), static_cast<uint32_t>(texts[i][1]), offsets[i]});
    }
    // Sorting by first character puts each glyph's entries side by side, without which a start and
    // a count could not describe them. Within a run the second characters ascend, and the stable
    // sort keeps repeated pairs in the order they were given.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.mFirst != b.mFirst ? a.mFirst < b.mFirst : a.mSecond < b.mSecond;
    });
    // Runs are 16-bit indexes into the table: pairs past what they can address are not kept.
    if (pairs.size() > kMaxKerningEntries) {
        // With 65535 entries the last index is 65534, and even a single run over the whole table
        // has a count that fits 16 bits. The cut comes after the sort, so the pairs lost are those
        // with the highest first characters; the rest still apply before Run reports the fault.
        pairs.resize(kMaxKerningEntries);
        TypeFault();
    }
    // The new table replaces the old from index 0, so no run of an earlier table (or of the layer this one was
    // copied from) may survive.
    for (CharData& glyph : layer->mGlyphs.Records()) {
        glyph.mKerningFirst = 0;
        glyph.mKerningCount = 0;
    }
    layer->mKerning.assign(pairs.size(), KerningEntry());
    for (size_t k = 0; k < pairs.size(); ++k) {
        layer->mKerning[k] = {static_cast<uint16_t>(pairs[k].mSecond), static_cast<int16_t>(pairs[k].mOffset)};
        CharData& glyph = layer->GetCharData(pairs[k].mFirst);
        // A count of 0 marks the first entry of a character's run, which works only because the
        // loop above cleared the counts and the sort put the run's entries together.
        if (glyph.mKerningCount == 0) glyph.mKerningFirst = static_cast<uint16_t>(k);
        ++glyph.mKerningCount;
    }
    return Outcome::Checked;
}

bool FontData::HandleCommand(const ListDataElement& params) {
    return FontCommandInterpreter(*this, params).Run();
}

}  // namespace Kavo
