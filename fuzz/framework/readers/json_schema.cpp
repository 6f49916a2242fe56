// The schema validator over an instance and a schema taken from the input (split at its first zero byte; without
// one the document is its own schema), and the schema checked against the meta-schema. Validation must end, give
// the same answer with and without an error document, and leave records exactly when it fails.

#include <cstdlib>
#include <cstring>

#include "framework/readers/JsonSchema.h"
#include "fuzz/framework/readers/JsonFuzzSupport.h"

namespace {

bool Validate(Kavo::JsonDocument& instance, const Kavo::JsonDocument* schema) {
    Kavo::JsonDocument errors;
    errors.BeginObject();
    const bool valid = instance.Validate(schema, &errors);
    errors.EndObject();
    const Kavo::JsonNode* records = errors.GetArray("$.validationErrors");
    if (valid != (records == nullptr)) abort();
    Kavo::JsonDocument bare;
    bare = instance;
    if (Kavo::JsonSchemaValidator().Validate(bare, schema, nullptr) != valid) abort();
    return valid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    Kavo::JsonDocument instance;
    Kavo::JsonDocument schema;
    if (split == nullptr) {
        if (!JsonFuzz::Parse(data, size, instance, nullptr)) return 0;
        Validate(instance, nullptr);
        schema = instance;
    } else {
        JsonFuzz::Parse(data, static_cast<size_t>(split - data), instance, nullptr);
        JsonFuzz::Parse(split + 1, size - static_cast<size_t>(split - data) - 1, schema, nullptr);
        Validate(instance, &schema);
    }
    static Kavo::JsonDocument meta;
    if (meta.IsEmpty() && !Kavo::JsonSchemaValidator::LoadMetaSchema(meta)) abort();
    Validate(schema, &meta);
    return 0;
}
