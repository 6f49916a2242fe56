// The binary form from any bytes: a form that loads must save and load again to the same nodes, and whatever does
// not load leaves an empty, complete document. The bytes read as JSON text, saved and loaded, come back whole too.

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/readers/JsonWriter.h"
#include "fuzz/framework/readers/JsonFuzzSupport.h"

namespace {

void RequireSameNodes(const Kavo::JsonDocument& a, const Kavo::JsonDocument& b) {
    if (a.GetNodeCount() != b.GetNodeCount()) abort();
    // The form keeps every value bit for bit, so doubles (NaN among them) compare by their bits.
    for (uint32_t i = 0; i < a.GetNodeCount(); ++i) {
        const Kavo::JsonNode& x = *a.GetNode(i);
        const Kavo::JsonNode& y = *b.GetNode(i);
        if (x.GetType() != y.GetType() || !JsonFuzz::SameName(x, y)) abort();
        if (x.IsString() ? std::strcmp(x.AsString(), y.AsString()) != 0 : x.AsInt64() != y.AsInt64()) abort();
    }
}

void RequireRoundTrip(Kavo::JsonDocument& document) {
    Kavo::Buffer form;
    document.SaveToBuffer(form);
    Kavo::JsonDocument loaded;
    if (!loaded.LoadFromBuffer(form)) abort();
    RequireSameNodes(document, loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer buffer;
    buffer.SetData(data, size);
    Kavo::JsonDocument document;
    if (document.LoadFromBuffer(buffer)) {
        if (document.GetState() != Kavo::JsonState::Complete) abort();
        std::string text;
        if (document.GetRoot() != nullptr) Kavo::JsonWriter().WriteText(text, *document.GetRoot());
        RequireRoundTrip(document);
    } else if (!document.IsEmpty() || document.GetState() != Kavo::JsonState::Complete) {
        abort();
    }

    Kavo::JsonDocument parsed;
    if (JsonFuzz::Parse(data, size, parsed, nullptr)) {
        RequireRoundTrip(parsed);
        Kavo::JsonDocument inPlace;
        inPlace.ClearInPlace().SetData(data, size);
        Kavo::JsonReader reader;
        if (!reader.ParseBuffer(inPlace, inPlace, nullptr)) abort();
        RequireRoundTrip(inPlace);
        if (inPlace.GetState() != Kavo::JsonState::Complete) abort();
        // A removed tail is compacted away on the next save, and the rest still loads.
        parsed.Truncate(parsed.GetNodeCount() / 2);
        RequireRoundTrip(parsed);
    }
    return 0;
}
