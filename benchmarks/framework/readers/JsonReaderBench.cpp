// The JSON reader's in-place parse of a generated 4 MB document beside RapidJSON's in-situ parse (full-precision
// numbers, as ours converts them). Both copy the text into a buffer kept from the round before first, since both
// parses destroy it, and both end with a walkable tree of the same values. Ours must be at least as fast.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"

namespace {

constexpr size_t kDocumentBytes = 4 * 1024 * 1024;

/// Records of the kind the online services send: names, ids, prices, flags, small lists and nested objects.
const std::string& Document() {
    static const std::string text = [] {
        std::string json = "{\"statusCode\":200,\"items\":[";
        uint32_t x = 2463534242u;
        const auto next = [&x] {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            return x;
        };
        for (int i = 0; json.size() < kDocumentBytes; ++i) {
            if (i > 0) json += ',';
            json += "{\"id\":" + std::to_string(next() % 1000000);
            json += ",\"name\":\"Item number " + std::to_string(i) + " \\u00e9\\n\\\"quoted\\\"\"";
            json += ",\"price\":" + std::to_string(next() % 10000) + "." + std::to_string(next() % 100);
            json += ",\"ratio\":" + std::to_string(next() % 1000) + "e-" + std::to_string(next() % 9);
            json += ",\"enabled\":";
            json += (next() & 1) != 0 ? "true" : "false";
            json += ",\"tags\":[\"alpha\",\"beta\",\"gamma\"],\"owner\":null";
            json += ",\"geometry\":{\"x\":" + std::to_string(static_cast<int32_t>(next()) / 1000) +
                    ",\"y\":-12.75,\"url\":\"https://example.invalid/a/" + std::to_string(next()) + "\"}}";
        }
        json += "]}";
        return json;
    }();
    return text;
}

void JsonParse_ours(benchmark::State& state) {
    const std::string& text = Document();
    Kavo::JsonDocument document;
    Kavo::JsonReader reader;
    for (auto _ : state) {
        // Clearing keeps the storage's room, and writing fills it again without a new allocation.
        document.ClearInPlace().WriteBytes(text.data(), text.size());
        if (!reader.ParseBuffer(document, document, nullptr)) state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(document.GetRoot());
    }
    if (document.GetInt64("$.statusCode", 0) != 200 || document.Find("$.items[1000].geometry.url") == nullptr) {
        state.SkipWithError("the parsed tree is not the document");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["goal"] = 1.0;
}

void JsonParse_peer(benchmark::State& state) {
    const std::string& text = Document();
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(buffer.data());
        if (document.HasParseError()) state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(JsonParse_ours)->Name("JsonParse/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(JsonParse_peer)->Name("JsonParse/peer")->Unit(benchmark::kMillisecond);
