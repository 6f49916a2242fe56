/*
 * Checks a JSON instance against a schema document, links each node that passes to the schema node
 * that accepted it, and gathers error records when the caller wants them. Validate sets the state
 * one run shares (root schema, error document, depth, step budget) and starts ValidateValue at
 * both roots. ValidateValue resolves a reference, tests "type", then hands the value to the check
 * for its own type; the object and array checks call it again for their children, and so does a
 * "type" list holding schemas. Once the abort flag is set the whole recursion unwinds as a
 * failure. Since that state lives in the validator, one object can run only one validation at a
 * time.
 */
#include "framework/readers/JsonSchema.h"

#include <array>
#include <cmath>
#include <cstring>

#include "framework/foundation/Format.h"
#include "framework/readers/Base64.h"
#include "framework/readers/JsonMetaSchema.h"
#include "framework/readers/JsonReader.h"

namespace Kavo {

namespace {

/// A type name that is none of the seven, "any" among them, stands for every type.
constexpr uint32_t kAnyType = kJsonTypeCount;

/// Validation work allowed per validation: enough for any schema that descends the instance once per alternative,
/// while "type" alternatives that each descend the whole instance (whose cost doubles with every level) are cut off.
constexpr uint64_t kStepsBase = 100000;
// An instance of 1000 nodes gets 100000 + 16 * 1000 = 116000 steps.
constexpr uint64_t kStepsPerInstanceNode = 16;

constexpr char kRootReference[] = "#";

// The match is exact and case-sensitive. The index found equals the JsonType value, which lets
// MatchTypeName compare it with an instance's type; kAnyType lies one past the last index, so it
// cannot collide with a real type.
uint32_t FindTypeIndex(const char* name) {
    for (uint32_t index = 0; index < kJsonTypeCount; ++index) {
        if (std::strcmp(name, JsonTypeName(static_cast<JsonType>(index))) == 0) return index;
    }
    return kAnyType;
}

/// The nodes of the instance document are the validator's to link; the walk reaches them through const navigation.
JsonNode& Mutable(const JsonNode& node) {
    // Casting const away is allowed only because Validate receives the instance as non-const. It
    // must not be applied to schema nodes, which may belong to a const document such as
    // EmptySchema.
    return const_cast<JsonNode&>(node);
}

// With no keywords to find, this schema accepts any value. Its root exists because the document is
// constructed with an object in it.
const JsonNode& EmptySchemaRoot() {
    return *JsonSchemaValidator::EmptySchema().GetRoot();
}

}  // namespace

const JsonDocument& JsonSchemaValidator::EmptySchema() {
    // Built on first use and then shared, so nodes linked to the empty schema refer to one object
    // that outlives every validation.
    static const JsonDocument empty(JsonRootKind::Object);
    return empty;
}

bool JsonSchemaValidator::LoadMetaSchema(JsonDocument& document) {
    // The document is both the byte buffer and the resulting tree: it is emptied, filled with the
    // decoded text, then parsed over its own bytes. The strings of the tree point into that text,
    // so nothing may replace the bytes afterwards.
    document.ClearInPlace();
    const Base64 codec(Base64Kind::Standard);
    // The terminating zero goes in too; the decoder skips it.
    codec.DecodeToBuffer(document, kDraft03MetaSchemaBase64, std::strlen(kDraft03MetaSchemaBase64) + 1);
    JsonReader reader;
    return reader.ParseBuffer(document, document, nullptr);
}

// Counts nodes, not records: a record is an object holding three strings. The result serves as a
// mark to truncate back to, and is 0 when no errors are collected.
uint32_t JsonSchemaValidator::ErrorCount() const {
    return mErrors != nullptr ? mErrors->GetNodeCount() : 0;
}

// `count` must be a mark taken earlier in the same run with ErrorCount; everything added since
// then is dropped.
void JsonSchemaValidator::TakeBackErrors(uint32_t count) {
    if (mErrors != nullptr) mErrors->Truncate(count);
}

// The record lands in the "validationErrors" array that Validate keeps open during the walk.
// Without an error document the call does nothing, and the checks still return their verdict.
void JsonSchemaValidator::AddValidationError(const std::string& instancePath, const std::string& schemaPath,
                                             const std::string& message) {
    if (mErrors == nullptr) return;
    mErrors->BeginObject();
    mErrors->AddString("property", instancePath);
    mErrors->AddString("schema", schemaPath);
    mErrors->AddString("message", message);
    mErrors->EndObject();
}

// A null `schema` makes the instance its own schema. The error document gains the
// "validationErrors" array only when validation fails.
bool JsonSchemaValidator::Validate(JsonDocument& instance, const JsonDocument* schema, JsonDocument* errors) {
    const JsonDocument& schemaDocument = schema != nullptr ? *schema : instance;
    if (errors != nullptr && (errors == &instance || errors == &schemaDocument)) {
        // Records added to the documents being walked would move their nodes; they are gathered apart and added
        // once the walk is over.
        JsonDocument records;
        // `records` is neither of the walked documents, so this recurses just once. In the fresh
        // document the array becomes the root; after a success it has been truncated away, which
        // is why the root is read only on failure.
        const bool valid = Validate(instance, schema, &records);
        if (!valid) errors->CopyNode("validationErrors", *records.GetRoot());
        return valid;
    }
    // A schema document without a root accepts everything. All per-run state is set again here, so
    // a validator can be reused after an aborted run.
    mRootSchema = schemaDocument.GetRoot() != nullptr ? schemaDocument.GetRoot() : &EmptySchemaRoot();
    mRootPath = "$";
    mErrors = errors;
    mDepth = 0;
    mAborted = false;
    mStepsLeft = kStepsBase + kStepsPerInstanceNode * instance.GetNodeCount();

    // Marked before the array is opened, so that truncating to it removes the array itself along
    // with its records.
    const uint32_t errorCount = ErrorCount();
    if (errors != nullptr) errors->BeginArray("validationErrors");
    bool valid = false;
    // An instance without a root is invalid and leaves an empty "validationErrors" array.
    if (const JsonNode* root = instance.GetRoot(); root != nullptr) {
        valid = ValidateValue(Mutable(*root), *mRootSchema, "$", "$");
    }
    if (errors != nullptr) {
        // Records written on the way to a success (an unresolved reference, say) go with the array.
        if (valid) {
            errors->Truncate(errorCount);
        } else {
            errors->EndArray();
        }
    }
    return valid;
}

// Validates one instance node against one schema node, the recursive step for members, elements
// and "type" alternatives alike. Depth therefore counts nested calls, not only levels of the
// instance.
bool JsonSchemaValidator::ValidateValue(JsonNode& instance, const JsonNode& schemaNode, const std::string& instancePath,
                                        const std::string& schemaPathIn) {
    // After an abort no call succeeds and no further record is written, so no enclosing
    // alternative can take back the record that explains the abort.
    if (mAborted) return false;
    // The values of a document nest one deeper than its containers.
    if (mDepth > kMaxJsonNesting) {
        // A deep instance, or a schema that refers to itself without descending ({"type":[{"$ref":"#"}]}).
        AddValidationError(instancePath, schemaPathIn, "schema nesting too deep");
        mAborted = true;
        return false;
    }
    // Bounds the total work, which the depth limit alone does not. Two alternatives that each
    // descend the rest of the instance can double the calls per level: 20 levels may ask for 2^20
    // = 1048576 calls, while a chain of 21 nodes is allowed 100336.
    if (mStepsLeft == 0) {
        AddValidationError(instancePath, schemaPathIn, "schema validation takes too many steps");
        mAborted = true;
        return false;
    }
    --mStepsLeft;
    // Restores the depth on every return below, the early ones from the type check included.
    struct DepthScope {
        int& depth;
        explicit DepthScope(int& d) : depth(d) { ++depth; }
        ~DepthScope() { --depth; }
    } scope(mDepth);

    // A copy, because resolving a reference replaces the path with that of its target.
    std::string schemaPath = schemaPathIn;
    const JsonNode& schema = ResolveSchemaRef(schemaNode, instancePath, schemaPath);
    switch (CheckTypeKeyword(instance, schema, instancePath, schemaPath)) {
        case TypeOutcome::Failed:
            return false;
        // The alternative's own ValidateValue call has already checked this instance and set its
        // link. Going on would check it against the outer schema and overwrite that link.
        case TypeOutcome::Alternative:
            return true;
        case TypeOutcome::Continue:
            break;
    }
    bool valid = true;
    switch (instance.GetType()) {
        case JsonType::String:
            valid = CheckStringLimits(instance, schema, instancePath, schemaPath);
            break;
        case JsonType::Double:
        case JsonType::Integer:
            valid = CheckNumberLimits(instance, schema, instancePath, schemaPath);
            break;
        case JsonType::Object:
            valid = CheckObjectMembers(instance, schema, instancePath, schemaPath);
            break;
        case JsonType::Array:
            valid = CheckArrayItems(instance, schema, instancePath, schemaPath);
            break;
        case JsonType::Null:
        case JsonType::Boolean:
            break;
    }
    // Set after the children are done, so a node gets its link only when everything beneath it
    // passed. Children that passed keep theirs even if the parent fails.
    if (valid) instance.SetSchemaLink(&schema);
    return valid;
}

// Returns the schema to use in place of `schema`, whose other keywords are ignored once a string
// "$ref" is found. Only "#", the root, is resolved. Any other target is recorded and replaced by
// the empty schema, so the value itself passes and the record remains only if validation fails
// elsewhere.
const JsonNode& JsonSchemaValidator::ResolveSchemaRef(const JsonNode& schema, const std::string& instancePath,
                                                      std::string& schemaPath) {
    const JsonNode* reference = schema.FindMember("$ref");
    // A "$ref" that is not a string counts as absent.
    if (reference == nullptr || !reference->IsString()) return schema;
    if (std::strcmp(reference->AsString(), kRootReference) == 0) {
        schemaPath = mRootPath;
        return *mRootSchema;
    }
    AddValidationError(instancePath, schemaPath,
                       FormatString("unable to resolve $ref to \"%s\".", reference->AsString()));
    schemaPath = "<default>";
    return EmptySchemaRoot();
}

// Continue means the schema's remaining keywords still apply; Alternative means a schema inside
// the "type" list has accepted the value and settled the matter. A "type" that is neither string
// nor array counts as absent.
JsonSchemaValidator::TypeOutcome JsonSchemaValidator::CheckTypeKeyword(JsonNode& instance, const JsonNode& schema,
                                                                       const std::string& instancePath,
                                                                       const std::string& schemaPath) {
    const JsonNode* type = schema.FindMember("type");
    if (type == nullptr) return TypeOutcome::Continue;
    if (type->IsString()) {
        return MatchTypeName(instance, type->AsString(), instancePath, schemaPath) ? TypeOutcome::Continue
                                                                                   : TypeOutcome::Failed;
    }
    if (!type->IsArray()) return TypeOutcome::Continue;

    // Alternatives that fail leave records behind. The first match truncates to this mark; if none
    // matches, the records of all of them stay. For ["string", {"type":"integer"}] and the value
    // 5, the first entry writes a record, the second passes, and that record is removed.
    const uint32_t errorCount = ErrorCount();
    const JsonNode* element = type->FirstChild();
    for (uint32_t i = 0; i < type->GetChildCount() && !mAborted; ++i, element = element->Next()) {
        // A matching name only settles the type, so the limits beside "type" are still checked. A
        // matching schema ends the check of this value.
        if (element->IsString()) {
            if (MatchTypeName(instance, element->AsString(), instancePath, schemaPath)) {
                TakeBackErrors(errorCount);
                return TypeOutcome::Continue;
            }
        } else if (ValidateValue(instance, *element, instancePath, schemaPath + FormatString(".type[%u]", i))) {
            TakeBackErrors(errorCount);
            return TypeOutcome::Alternative;
        }
    }
    return TypeOutcome::Failed;
}

// Writes a record on a mismatch even when tried as one of several alternatives; CheckTypeKeyword
// removes it if a later one matches.
bool JsonSchemaValidator::MatchTypeName(const JsonNode& instance, const char* name, const std::string& instancePath,
                                        const std::string& schemaPath) {
    const uint32_t index = FindTypeIndex(name);
    const auto instanceType = static_cast<uint32_t>(instance.GetType());
    // An integer is a number; a double is never an integer, whatever its value.
    if (index == kAnyType || index == instanceType ||
        (index == static_cast<uint32_t>(JsonType::Double) && instance.IsInteger())) {
        return true;
    }
    AddValidationError(instancePath, schemaPath,
                       FormatString("%s value found, but a %s is required", JsonTypeName(instance.GetType()), name));
    return false;
}

// Both limits are inclusive and the first one broken ends the check, so a string yields at most
// one record. The length is strlen's: bytes up to the first zero.
bool JsonSchemaValidator::CheckStringLimits(const JsonNode& instance, const JsonNode& schema,
                                            const std::string& instancePath, const std::string& schemaPath) {
    const auto length = static_cast<int64_t>(std::strlen(instance.AsString()));
    if (const JsonNode* minLength = schema.FindMember("minLength"); minLength != nullptr) {
        const auto limit = static_cast<int32_t>(minLength->AsInt64());
        if (length < limit) {
            AddValidationError(
                instancePath, schemaPath,
                FormatString("string length (%d) is less than minLength (%d)", static_cast<int32_t>(length), limit));
            return false;
        }
    }
    if (const JsonNode* maxLength = schema.FindMember("maxLength"); maxLength != nullptr) {
        const auto limit = static_cast<int32_t>(maxLength->AsInt64());
        if (length > limit) {
            AddValidationError(
                instancePath, schemaPath,
                FormatString("string length (%d) is greater than maxLength (%d)", static_cast<int32_t>(length), limit));
            return false;
        }
    }
    return true;
}

// Integers and doubles are both compared as double. The first limit broken ends the check.
bool JsonSchemaValidator::CheckNumberLimits(const JsonNode& instance, const JsonNode& schema,
                                            const std::string& instancePath, const std::string& schemaPath) {
    const double value = instance.AsDouble();
    // An absent flag means an inclusive limit.
    const auto isExclusive = [&](const char* keyword) {
        const JsonNode* flag = schema.FindMember(keyword);
        return flag != nullptr && flag->AsBool();
    };
    if (const JsonNode* minimum = schema.FindMember("minimum"); minimum != nullptr) {
        const bool exclusive = isExclusive("exclusiveMinimum");
        const double limit = minimum->AsDouble();
        // The comparisons are negated rather than reversed so that a NaN, for which each of them
        // is false, fails. With a minimum of 5, the value 5 passes, but fails once
        // "exclusiveMinimum" is true.
        if (exclusive ? !(value > limit) : !(value >= limit)) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("number (%f) is less than%s minimum (%f)", value,
                                            exclusive ? " or equal to exclusive" : "", limit));
            return false;
        }
    }
    if (const JsonNode* maximum = schema.FindMember("maximum"); maximum != nullptr) {
        const bool exclusive = isExclusive("exclusiveMaximum");
        const double limit = maximum->AsDouble();
        if (exclusive ? !(value < limit) : !(value <= limit)) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("number (%f) is greater than%s maximum (%f)", value,
                                            exclusive ? " or equal to exclusive" : "", limit));
            return false;
        }
    }
    if (const JsonNode* divisor = schema.FindMember("divisibleBy"); divisor != nullptr) {
        // fmod by 0 is NaN, so a divisor of 0 always fails.
        const double by = divisor->AsDouble();
        // 7.5 by 2.5 leaves 0 and passes; 7 by 2 leaves 1 and fails. The remainder takes the sign
        // of the value (-6 by 4 leaves -2), hence a test for unequal rather than greater.
        if (std::fmod(value, by) != 0.0) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("number (%f) is not evenly divisble by (%f)", value, by));
            return false;
        }
    }
    return true;
}

// Works in two passes: each member present is validated against its schema, then the schema's
// properties are searched for required ones that are absent. A failing member does not stop the
// walk, so one run reports them all.
bool JsonSchemaValidator::CheckObjectMembers(JsonNode& instance, const JsonNode& schema,
                                             const std::string& instancePath, const std::string& schemaPath) {
    const JsonNode* properties = schema.FindMember("properties");
    const JsonNode* additional = schema.FindMember("additionalProperties");
    bool valid = true;
    const JsonNode* member = instance.FirstChild();
    for (uint32_t i = 0; i < instance.GetChildCount() && !mAborted; ++i, member = member->Next()) {
        const char* name = member->GetName() != nullptr ? member->GetName() : "";
        const std::string memberPath = instancePath + "." + name;
        std::string memberSchemaPath = schemaPath;
        const JsonNode* memberSchema = properties != nullptr ? properties->FindMember(name) : nullptr;
        if (memberSchema != nullptr) {
            memberSchemaPath += FormatString(".properties.%s", name);
        } else if (additional == nullptr) {
            // Unknown members are still walked, so they and their descendants get links too. The
            // parentheses in the path mark a schema that is implied, not written: with only "a"
            // under "properties", a member "b" of the root is checked at
            // "$.(additionalProperties)".
            memberSchema = &EmptySchemaRoot();
            memberSchemaPath += ".(additionalProperties)";
        } else if (additional->IsObject()) {
            memberSchema = additional;
            memberSchemaPath += ".additionalProperties";
        }
        // "additionalProperties" true or false (or any other non-schema) leaves an unknown member without a schema.
        if (memberSchema == nullptr) {
            // Reported at the object's own path, with the member named in the message, since there
            // is no schema to descend into.
            AddValidationError(instancePath, schemaPath,
                               FormatString("additional property \"%s\" found, but not allowed", name));
            valid = false;
        } else if (!ValidateValue(Mutable(*member), *memberSchema, memberPath, memberSchemaPath)) {
            valid = false;
        }
    }
    // An abort skips the second pass, keeping the abort record the last one.
    if (properties == nullptr || !properties->IsObject() || mAborted) return valid && !mAborted;
    const JsonNode* property = properties->FirstChild();
    for (uint32_t i = 0; i < properties->GetChildCount(); ++i, property = property->Next()) {
        // "required" is a flag inside each property's schema, not a list of names on the object.
        const JsonNode* required = property->FindMember("required");
        if (required == nullptr || !required->AsBool()) continue;
        const char* name = property->GetName() != nullptr ? property->GetName() : "";
        if (instance.FindMember(name) == nullptr) {
            AddValidationError(instancePath, schemaPath, FormatString("required property \"%s\" is missing.", name));
            valid = false;
        }
    }
    return valid;
}

// Breaking a count limit does not end the check: the elements are still validated, so their errors
// are reported as well.
bool JsonSchemaValidator::CheckArrayItems(JsonNode& instance, const JsonNode& schema, const std::string& instancePath,
                                          const std::string& schemaPath) {
    const JsonNode* items = schema.FindMember("items");
    const JsonNode* additional = schema.FindMember("additionalItems");
    const JsonNode* minItems = schema.FindMember("minItems");
    const JsonNode* maxItems = schema.FindMember("maxItems");
    const uint32_t count = instance.GetChildCount();
    bool valid = true;
    if (minItems != nullptr) {
        const auto limit = static_cast<int32_t>(minItems->AsInt64());
        if (count < static_cast<uint32_t>(limit)) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("array contains %u items, but the minimum is %d.", count, limit));
            valid = false;
        }
    }
    if (maxItems != nullptr) {
        const auto limit = static_cast<int32_t>(maxItems->AsInt64());
        if (count > static_cast<uint32_t>(limit)) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("array contains %u items, but the maximum is %d.", count, limit));
            valid = false;
        }
    }
    // With "items" an array, its schemas are walked beside the elements.
    const bool tuple = items != nullptr && items->IsArray();
    // Moves on only when an element uses it, keeping it level with `i`. For "items" [A, B] and
    // three elements, 0 takes A, 1 takes B, and 2 falls to "additionalItems": the empty schema if
    // absent, that schema if an object, otherwise refused.
    const JsonNode* tupleSchema = tuple ? items->FirstChild() : nullptr;
    const uint32_t tupleCount = tuple ? items->GetChildCount() : 0;
    const JsonNode* element = instance.FirstChild();
    for (uint32_t i = 0; i < count && !mAborted; ++i, element = element->Next()) {
        std::string elementSchemaPath = schemaPath;
        const JsonNode* elementSchema = nullptr;
        if (items == nullptr) {
            elementSchema = &EmptySchemaRoot();
            elementSchemaPath += ".(items)";
        } else if (items->IsObject()) {
            elementSchema = items;
            elementSchemaPath += ".items";
        } else if (tuple && i < tupleCount) {
            elementSchema = tupleSchema;
            // May become null after the last schema; the test against `tupleCount` keeps it from
            // being read again.
            tupleSchema = tupleSchema->Next();
            elementSchemaPath += FormatString(".items[%u]", i);
        } else if (tuple && additional == nullptr) {
            elementSchema = &EmptySchemaRoot();
            elementSchemaPath += ".(additionalItems)";
        } else if (tuple && additional->IsObject()) {
            elementSchema = additional;
            elementSchemaPath += ".additionalItems";
        }
        // Reached when no branch above supplied a schema. The record carries the array's path, and
        // the message gives the index.
        if (elementSchema == nullptr) {
            AddValidationError(instancePath, schemaPath,
                               FormatString("additional item [%u] found, but not allowed", i));
            valid = false;
        } else if (!ValidateValue(Mutable(*element), *elementSchema, instancePath + FormatString("[%u]", i),
                                  elementSchemaPath)) {
            valid = false;
        }
    }
    return valid && !mAborted;
}

}  // namespace Kavo
