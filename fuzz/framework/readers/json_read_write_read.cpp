// JSON text read, written compact and indented, and read again: both must give the tree the first read gave, in
// place or copied, and a failed read must still leave a balanced document with at least one error record. The
// input's leading run of number characters, read as a number token, must give the full conversion's double, and the
// reader's fast road must read the input exactly as its plain reading does.

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/readers/JsonNumbers.h"
#include "framework/readers/JsonWriter.h"
#include "fuzz/framework/readers/JsonFuzzSupport.h"

namespace {

void RequireSameNumber(const uint8_t* data, size_t size) {
    size_t length = 0;
    while (length < size && length < 64 && data[length] != 0 && std::strchr("0123456789.eE+-", data[length])) {
        ++length;
    }
    const std::string_view token(reinterpret_cast<const char*>(data), length);
    double fast = 0.0;
    double plain = 0.0;
    const bool fastRead = Kavo::JsonNumbers::ReadDouble(token, &fast);
    const bool plainRead = Kavo::JsonNumbers::ReadDoublePlain(token, &plain);
    if (fastRead != plainRead) abort();
    if (plainRead && std::bit_cast<uint64_t>(fast) != std::bit_cast<uint64_t>(plain)) abort();
}

}  // namespace

/// The fast road and the plain reading, both in place: the same result, nodes and rewritten storage.
void RequireSameRoads(const uint8_t* data, size_t size) {
    Kavo::JsonDocument fast;
    Kavo::JsonDocument plain;
    fast.ClearInPlace().SetData(data, size);
    plain.ClearInPlace().SetData(data, size);
    Kavo::JsonReader reader;
    const bool fastParsed = reader.ParseBuffer(fast, fast, nullptr);
    reader.SetPlainReading(true);
    const bool plainParsed = reader.ParseBuffer(plain, plain, nullptr);
    if (fastParsed != plainParsed || fast.GetNodeCount() != plain.GetNodeCount()) abort();
    if (size > 0 && std::memcmp(fast.GetDataPtr(), plain.GetDataPtr(), size) != 0) abort();
    const auto* fastBase = reinterpret_cast<const char*>(fast.GetDataPtr());
    const auto* plainBase = reinterpret_cast<const char*>(plain.GetDataPtr());
    for (uint32_t i = 0; i < fast.GetNodeCount(); ++i) {
        const Kavo::JsonNode& a = *fast.GetNode(i);
        const Kavo::JsonNode& b = *plain.GetNode(i);
        if (!JsonFuzz::SameValue(a, b) || !JsonFuzz::SameName(a, b)) abort();
        if ((a.GetName() == nullptr) != (b.GetName() == nullptr)) abort();
        if (a.GetName() != nullptr && a.GetName() - fastBase != b.GetName() - plainBase) abort();
        if (a.IsString() && a.AsString() - fastBase != b.AsString() - plainBase) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RequireSameNumber(data, size);
    RequireSameRoads(data, size);
    Kavo::JsonDocument document;
    Kavo::JsonDocument errors;
    errors.BeginObject();
    const bool parsed = JsonFuzz::Parse(data, size, document, &errors);
    errors.EndObject();
    if (!document.GetOpenContainers().empty()) abort();
    const Kavo::JsonNode* records = errors.GetArray("$.jsonParseErrors");
    if (parsed != (records == nullptr)) abort();
    if (!parsed) {
        if (records->GetChildCount() == 0) abort();
        return 0;
    }

    // The same bytes parsed in place give the same tree.
    Kavo::JsonDocument inPlace;
    inPlace.ClearInPlace().SetData(data, size);
    Kavo::JsonReader reader;
    if (!reader.ParseBuffer(inPlace, inPlace, nullptr)) abort();
    JsonFuzz::RequireSameTree(document, inPlace);
    const Kavo::JsonDocument copy(inPlace);
    JsonFuzz::RequireSameTree(document, copy);

    for (bool indented : {false, true}) {
        std::string text;
        Kavo::JsonWriter(indented).WriteText(text, *document.GetRoot());
        Kavo::JsonDocument again;
        if (!JsonFuzz::Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), again, nullptr)) abort();
        JsonFuzz::RequireSameTree(document, again);
    }

    // Queries walk whatever came out.
    document.Find("$[0].a['b'][1]");
    document.GetString("$.x", "");
    std::string query;
    Kavo::JsonToQueryString(*document.GetRoot(), query);
    return 0;
}
