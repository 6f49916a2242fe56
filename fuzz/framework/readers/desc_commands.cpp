// The description reader over any text, with a handler that defines names and runs every conversion on every
// parameter, as the font reader does. The decoders under it have a target of their own.

#include <memory>
#include <string>
#include <vector>

#include "framework/readers/DescParser.h"

namespace {

using Kavo::DataElement;
using Kavo::ListDataElement;
using Kavo::SingleDataElement;

/// Defines that copy other defines can double with every command; the font reader's files stay far below this, and
/// the target keeps its own defines below it so that a run measures the reader, not the copying.
constexpr size_t kMaxDefineElements = 2048;

size_t CountElements(const DataElement& element) {
    if (!element.mIsList) {
        const auto& single = static_cast<const SingleDataElement&>(element);
        return 1 + (single.mValue ? CountElements(*single.mValue) : 0);
    }
    size_t count = 1;
    for (const auto& item : static_cast<const ListDataElement&>(element).mElements) count += CountElements(*item);
    return count;
}

class ConvertingReader : public Kavo::DescParser {
public:
    explicit ConvertingReader(int options) { SetCommandOptions(options); }

    bool HandleCommand(const ListDataElement& params) override {
        const auto& word = static_cast<const SingleDataElement&>(*params.mElements[0]).mText;
        if (word == L"Define" && params.mElements.size() == 3) {
            if (params.mElements[1]->mIsList) return true;
            const auto* name = static_cast<const SingleDataElement*>(params.mElements[1].get());
            const DataElement& value = *params.mElements[2];
            if (value.mIsList) {
                auto list = std::make_unique<ListDataElement>();
                if (!DereferenceList(static_cast<const ListDataElement&>(value), list.get())) return true;
                if (CountElements(*list) > kMaxDefineElements) return true;
                SetDefine(name->mText, std::move(list));
            } else if (const DataElement* defined = FindDefine(static_cast<const SingleDataElement&>(value).mText)) {
                SetDefine(name->mText, defined->Clone());
            } else {
                SetDefine(name->mText, value.Clone());
            }
            return true;
        }
        for (const auto& param : params.mElements) {
            std::wstring text;
            int number = 0;
            std::vector<std::wstring> texts;
            std::vector<int> numbers;
            std::vector<double> decimals;
            ListDataElement list;
            ElementToString(*param, &text);
            ElementToInt(*param, &number);
            ElementToStringList(*param, &texts);
            ElementToIntList(*param, &numbers);
            ElementToDoubleList(*param, &decimals);
            ElementToList(*param, &list);
            Unquote(DataElementToString(*param, true));
        }
        return word != L"Stop";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int options = 1 + data[0] % 3;  // ';' ends commands, lines do, or both
    {
        ConvertingReader reader(options);
        reader.LoadText(std::wstring(data + 1, data + size));  // single bytes, as an unmarked file reads
    }
    {
        std::wstring wide;  // 16-bit units, so that characters past ASCII and the quote rules meet
        for (size_t i = 1; i + 1 < size; i += 2) wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        ConvertingReader reader(options);
        reader.LoadText(wide);
    }
    return 0;
}
