#pragma once

// What the JSON fuzz targets share: reading bytes into a document, and comparing two trees node by node.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"

namespace JsonFuzz {

/// Parses a copy of the bytes (the reader rewrites its source) with an error document.
inline bool Parse(const uint8_t* data, size_t size, Kavo::JsonDocument& document, Kavo::JsonDocument* errors) {
    std::vector<char> text(data, data + size);
    Kavo::JsonReader reader;
    return reader.Parse(text.data(), text.data() + text.size(), document, errors);
}

/// A value as written and read back: numbers compare by value (a double written as "3" reads back as the integer
/// 3), and an infinite double comes back as null, which JSON has in its place.
inline bool SameValue(const Kavo::JsonNode& a, const Kavo::JsonNode& b) {
    if (a.IsNumber() && b.IsNumber()) return a.AsDouble() == b.AsDouble();
    if (a.IsNumber() && !std::isfinite(a.AsDouble())) return b.IsNull();
    if (a.GetType() != b.GetType()) return false;
    switch (a.GetType()) {
        case Kavo::JsonType::String:
            return std::strcmp(a.AsString(), b.AsString()) == 0;
        case Kavo::JsonType::Boolean:
            return a.AsBool() == b.AsBool();
        case Kavo::JsonType::Object:
        case Kavo::JsonType::Array:
            return a.GetChildCount() == b.GetChildCount() && a.GetSpan() == b.GetSpan();
        default:
            return true;
    }
}

inline bool SameName(const Kavo::JsonNode& a, const Kavo::JsonNode& b) {
    const char* x = a.GetName() != nullptr ? a.GetName() : "";
    const char* y = b.GetName() != nullptr ? b.GetName() : "";
    return std::strcmp(x, y) == 0;
}

/// The subtree of the first root of each document, node by node in document order.
inline void RequireSameTree(const Kavo::JsonDocument& a, const Kavo::JsonDocument& b) {
    const Kavo::JsonNode* x = a.GetRoot();
    const Kavo::JsonNode* y = b.GetRoot();
    if ((x == nullptr) != (y == nullptr)) abort();
    if (x == nullptr) return;
    const Kavo::JsonNode* xEnd = x->End();
    const Kavo::JsonNode* yEnd = y->End();
    for (; x != xEnd && y != yEnd; ++x, ++y) {
        if (!SameValue(*x, *y)) abort();
        if (x != a.GetRoot() && !SameName(*x, *y)) abort();
    }
    if (x != xEnd || y != yEnd) abort();
}

}  // namespace JsonFuzz
