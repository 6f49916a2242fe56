#pragma once

#include <cstdint>
#include <string>

#include "framework/readers/JsonDocument.h"

namespace Kavo {

/// Checks a JsonDocument against a JSON Schema draft 03 schema, for the keywords "type" (names and alternative
/// schemas), "$ref" "#", "properties" with "required", "additionalProperties", "items", "additionalItems",
/// "minItems", "maxItems", "minLength", "maxLength", "minimum", "maximum" with their exclusive forms, and
/// "divisibleBy"; other keywords are ignored. Each failure appends {"property": instance path, "schema": schema
/// path, "message"} to an array "validationErrors" in an error document (callers open its root object first). A
/// successful validation links every validated node to the schema node it matched.
///
/// Keyword values are read without a type check, as the meta-schema guarantees their types for every schema that
/// passed it (a "minLength" given as a double is read as the bits of an integer). A validator serves one
/// validation.
class JsonSchemaValidator {
public:
    JsonSchemaValidator() = default;

    /// True when the instance's root satisfies the schema's root; without a schema document the instance is its own
    /// schema. An instance without nodes fails (without a record); a schema without nodes accepts anything.
    bool Validate(JsonDocument& instance, const JsonDocument* schema, JsonDocument* errors);

    /// Fills the document, in place, with the built-in draft-03 meta-schema; returns the parse result.
    static bool LoadMetaSchema(JsonDocument& document);

    /// The empty object used where a keyword's schema is absent or a reference does not resolve: it accepts
    /// anything. One document, shared by every validator.
    static const JsonDocument& EmptySchema();

private:
    enum class TypeOutcome {
        Failed,
        Continue,     // the value's type is allowed; the other keywords decide
        Alternative,  // an alternative schema of a "type" array accepted the value: done
    };

    bool ValidateValue(JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                       const std::string& schemaPath);
    const JsonNode& ResolveSchemaRef(const JsonNode& schema, const std::string& instancePath, std::string& schemaPath);
    TypeOutcome CheckTypeKeyword(JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                                 const std::string& schemaPath);
    bool MatchTypeName(const JsonNode& instance, const char* name, const std::string& instancePath,
                       const std::string& schemaPath);
    bool CheckStringLimits(const JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                           const std::string& schemaPath);
    bool CheckNumberLimits(const JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                           const std::string& schemaPath);
    bool CheckObjectMembers(JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                            const std::string& schemaPath);
    bool CheckArrayItems(JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                         const std::string& schemaPath);
    void AddValidationError(const std::string& instancePath, const std::string& schemaPath, const std::string& message);
    /// Takes back the records written since `count`.
    void TakeBackErrors(uint32_t count);
    uint32_t ErrorCount() const;

    const JsonNode* mRootSchema = nullptr;
    std::string mRootPath;
    JsonDocument* mErrors = nullptr;
    int mDepth = 0;           // ValidateValue calls under way
    uint64_t mStepsLeft = 0;  // ValidateValue calls this validation may still make
    bool mAborted = false;    // a limit was reached: everything still pending fails at once
};

}  // namespace Kavo
