/*
 * Validates small JSON instances against small schemas and compares the verdict and the error
 * records, text for text. Most tests pass both as strings to one helper, which parses them, runs
 * the validation with and without an error document and hands back the records in compact form.
 * Tests that look at schema links, empty documents or records written into the instance itself
 * drive the documents directly. The last ones cover the limits on depth and on work, and the
 * built-in meta-schema, which is compared with the readable copy kept here. Each record pairs a
 * path in the instance with a path in the schema, so most expectations follow two paths at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonSchema.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

/// The built-in meta-schema as it reads, before it was minified and encoded.
constexpr const char* kReadableMetaSchema = R"({
    "$schema": "http://json-schema.org/draft-03/schema#",
    "id": "http://json-schema.org/draft-03/schema#",
    "type": "object",
    "properties": {
        "type": {"type": ["string", "array"], "items": {"type": ["string", {"$ref": "#"}]}, "uniqueItems": true, "default": "any"},
        "properties": {"type": "object", "additionalProperties": {"$ref": "#"}, "default": {}},
        "patternProperties": {"type": "object", "additionalProperties": {"$ref": "#"}, "default": {}},
        "additionalProperties": {"type": [{"$ref": "#"}, "boolean"], "default": {}},
        "items": {"type": [{"$ref": "#"}, "array"], "items": {"$ref": "#"}, "default": {}},
        "additionalItems": {"type": [{"$ref": "#"}, "boolean"], "default": {}},
        "required": {"type": "boolean", "default": false},
        "dependencies": {"type": "object", "additionalProperties": {"type": ["string", "array", {"$ref": "#"}], "items": {"type": "string"}}, "default": {}},
        "minimum": {"type": "number"},
        "maximum": {"type": "number"},
        "exclusiveMinimum": {"type": "boolean", "default": false},
        "exclusiveMaximum": {"type": "boolean", "default": false},
        "minItems": {"type": "integer", "minimum": 0, "default": 0},
        "maxItems": {"type": "integer", "minimum": 0},
        "uniqueItems": {"type": "boolean", "default": false},
        "pattern": {"type": "string", "format": "regex"},
        "minLength": {"type": "integer", "minimum": 0, "default": 0},
        "maxLength": {"type": "integer"},
        "enum": {"type": "array", "minItems": 1, "uniqueItems": true},
        "default": {"type": "any"},
        "title": {"type": "string"},
        "description": {"type": "string"},
        "format": {"type": "string"},
        "divisibleBy": {"type": "number", "minimum": 0, "exclusiveMinimum": true, "default": 1},
        "disallow": {"type": ["string", "array"], "items": {"type": ["string", {"$ref": "#"}]}, "uniqueItems": true},
        "extends": {"type": [{"$ref": "#"}, "array"], "items": {"$ref": "#"}, "default": {}},
        "id": {"type": "string", "format": "uri"},
        "$ref": {"type": "string", "format": "uri"},
        "$schema": {"type": "string", "format": "uri"}
    },
    "dependencies": {"exclusiveMinimum": "minimum", "exclusiveMaximum": "maximum"},
    "default": {}
})";

// Takes the text by value because the parse rewrites it; the returned document holds its own
// copies of the strings and does not depend on it. A failed parse is reported, but the test goes
// on with what was read.
JsonDocument Parsed(std::string text) {
    JsonDocument document;
    JsonReader reader;
    EXPECT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr)) << text;
    return document;
}

// The expected texts hold no blanks, so this relies on the writer's default being the compact
// form.
std::string Compact(const JsonNode& node) {
    std::string text;
    JsonWriter().WriteText(text, node);
    return text;
}

/// One validation with an error document; the records are the "validationErrors" array, compact.
struct Outcome {
    // The verdict of the run that kept records; the run without them must agree with it.
    bool valid;
    std::string records;
};

// The object in the errors document is opened first, because the records join it as a named array.
// The records are turned into a string before the function returns, since the node found belongs
// to the local errors document.
Outcome Check(const std::string& instanceText, const std::string& schemaText) {
    JsonDocument instance = Parsed(instanceText);
    const JsonDocument schema = Parsed(schemaText);
    JsonDocument errors;
    errors.BeginObject();
    const bool valid = instance.Validate(&schema, &errors);
    errors.EndObject();
    const JsonNode* records = errors.Find("$.validationErrors");
    // Whether a check fails never depends on whether records are kept.
    JsonDocument again = Parsed(instanceText);
    EXPECT_EQ(JsonSchemaValidator().Validate(again, &schema, nullptr), valid) << instanceText << " " << schemaText;
    return {valid, records != nullptr ? Compact(*records) : "<none>"};
}

// The arguments go in as they are, so quotes inside a message must already be escaped by the
// caller. The members stand in the order the validator writes them, and the whole text is
// compared, so rewording a message there means changing the expectations here.
std::string Record(const char* property, const char* schema, const char* message) {
    return std::string(R"({"property":")") + property + R"(","schema":")" + schema + R"(","message":")" + message +
           R"("})";
}

TEST(JsonSchema, TypeNames) {
    // 3.0 is read as a double and its type is decided by that, not by its whole value, so
    // "integer" refuses it while 3 passes.
    const Outcome integer = Check("3.0", R"({"type":"integer"})");
    EXPECT_FALSE(integer.valid);
    EXPECT_EQ(integer.records, "[" + Record("$", "$", "number value found, but a integer is required") + "]");

    const Outcome three = Check("3", R"({"type":"integer"})");
    EXPECT_TRUE(three.valid);
    EXPECT_EQ(three.records, "<none>");

    struct Case {
        const char* instance;
        const char* schema;
        bool valid;
    };
    // An integer also counts as a number, but not the other way round. An unknown type name such
    // as "wibble" accepts everything, and a "type" that is neither a name nor a list, like 7, is
    // not checked at all.
    const Case cases[] = {
        {"3", R"({"type":"number"})", true},
        {"3.5", R"({"type":"number"})", true},
        {"\"x\"", R"({"type":"wibble"})", true},
        {"null", R"({"type":"any"})", true},
        {"null", R"({"type":["string","null"]})", true},
        {"true", R"({"type":["string","null"]})", false},
        {"{}", R"({"type":"array"})", false},
        {"[]", R"({})", true},
        {"7", R"({"type":7})", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.instance, c.schema).valid, c.valid) << c.instance << " " << c.schema;
}

TEST(JsonSchema, AnAlternativeSchemaEndsTheCheck) {
    // The second object schema accepts 5; "minimum" beside "type" is then never consulted, and the records of the
    // first alternative are taken back.
    const Outcome outcome = Check("5", R"({"type":[{"type":"string"},{"type":"integer"}],"minimum":10})");
    EXPECT_TRUE(outcome.valid);
    // When no alternative fits, their records stay. The object schema reports under its own path,
    // "$.type[0]", while the plain name "boolean" has no schema of its own and is reported under
    // the one that holds the list.
    const Outcome neither = Check("5", R"({"type":[{"type":"string"},"boolean"]})");
    EXPECT_FALSE(neither.valid);
    EXPECT_EQ(neither.records, "[" + Record("$", "$.type[0]", "integer value found, but a string is required") + "," +
                                   Record("$", "$", "integer value found, but a boolean is required") + "]");
}

TEST(JsonSchema, NumberLimits) {
    // Limits include their own value unless the exclusive flag is set, so 5 fails an exclusive
    // minimum of 5. Messages print integers with six decimals too.
    EXPECT_EQ(Check("5", R"({"minimum":5,"exclusiveMinimum":true})").records,
              "[" + Record("$", "$", "number (5.000000) is less than or equal to exclusive minimum (5.000000)") + "]");
    EXPECT_EQ(Check("4", R"({"minimum":5})").records,
              "[" + Record("$", "$", "number (4.000000) is less than minimum (5.000000)") + "]");
    EXPECT_EQ(Check("6", R"({"maximum":5})").records,
              "[" + Record("$", "$", "number (6.000000) is greater than maximum (5.000000)") + "]");
    EXPECT_EQ(Check("5.5", R"({"maximum":5.5,"exclusiveMaximum":true})").records,
              "[" + Record("$", "$", "number (5.500000) is greater than or equal to exclusive maximum (5.500000)") +
                  "]");
    EXPECT_EQ(Check("7", R"({"divisibleBy":2})").records,
              "[" + Record("$", "$", "number (7.000000) is not evenly divisble by (2.000000)") + "]");
    // 7.5 / 2.5 is exactly 3, and 7.5 meets both inclusive limits. A divisor of 0 on the next line
    // is a plain failure, even for the instance 0.
    EXPECT_TRUE(Check("7.5", R"({"divisibleBy":2.5,"minimum":7.5,"maximum":7.5})").valid);
    EXPECT_FALSE(Check("0", R"({"divisibleBy":0})").valid);
}

TEST(JsonSchema, StringLimits) {
    EXPECT_EQ(Check("\"ab\"", R"({"minLength":3})").records,
              "[" + Record("$", "$", "string length (2) is less than minLength (3)") + "]");
    // Length is counted in bytes, not characters: two letters of two UTF-8 bytes each give 4 and
    // exceed a maximum of 3.
    EXPECT_EQ(Check("\"\xC3\xA9\xC3\xA9\"", R"({"maxLength":3})").records,
              "[" + Record("$", "$", "string length (4) is greater than maxLength (3)") + "]");
    EXPECT_TRUE(Check("\"abc\"", R"({"minLength":3,"maxLength":3})").valid);
}

TEST(JsonSchema, ObjectMembers) {
    const char* extra = R"({"known":1,"x":2})";
    for (const char* flag : {"true", "false"}) {
        const Outcome outcome =
            Check(extra, std::string(R"({"properties":{"known":{}},"additionalProperties":)") + flag + "}");
        EXPECT_FALSE(outcome.valid) << flag;
        EXPECT_EQ(outcome.records, "[" + Record("$", "$", R"(additional property \"x\" found, but not allowed)") + "]");
    }
    EXPECT_TRUE(Check(extra, R"({"properties":{"known":{}}})").valid);
    // Without "properties" each member is an additional one, so both are checked against the
    // schema given and leave records in the order of the members.
    EXPECT_EQ(Check(extra, R"({"additionalProperties":{"type":"string"}})").records,
              "[" + Record("$.known", "$.additionalProperties", "integer value found, but a string is required") + "," +
                  Record("$.x", "$.additionalProperties", "integer value found, but a string is required") + "]");
    // The two paths grow at different rates: one step to a member adds ".a" to the instance path,
    // but ".properties.a" to the schema path.
    EXPECT_EQ(Check(R"({"a":{"b":"x"}})", R"({"properties":{"a":{"properties":{"b":{"type":"integer"}}}}})").records,
              "[" + Record("$.a.b", "$.properties.a.properties.b", "string value found, but a integer is required") +
                  "]");
    // "required" is a flag inside the property's own schema. A missing member has no node to point
    // at, so the record names the object that lacks it, and "opt" with the flag set to false
    // leaves none.
    EXPECT_EQ(Check("{}", R"({"properties":{"id":{"required":true},"opt":{"required":false}}})").records,
              "[" + Record("$", "$", R"(required property \"id\" is missing.)") + "]");
}

TEST(JsonSchema, ArrayItems) {
    EXPECT_EQ(Check("[1]", R"({"minItems":2})").records,
              "[" + Record("$", "$", "array contains 1 items, but the minimum is 2.") + "]");
    EXPECT_EQ(Check("[1,2,3]", R"({"maxItems":2})").records,
              "[" + Record("$", "$", "array contains 3 items, but the maximum is 2.") + "]");
    // A list under "items" goes by position: its one schema takes element 0, and elements 1 and 2
    // fall to "additionalItems".
    EXPECT_EQ(Check(R"([1,"a","b"])", R"({"items":[{"type":"integer"}],"additionalItems":{"type":"integer"}})").records,
              "[" + Record("$[1]", "$.additionalItems", "string value found, but a integer is required") + "," +
                  Record("$[2]", "$.additionalItems", "string value found, but a integer is required") + "]");
    // With false the refusal is recorded on the array itself, and only the message tells the
    // index.
    EXPECT_EQ(Check(R"(["a",2])", R"({"items":[{"type":"string"}],"additionalItems":false})").records,
              "[" + Record("$", "$", "additional item [1] found, but not allowed") + "]");
    std::string twelve = "[";
    std::string schemas = R"({"items":[)";
    for (int i = 0; i < 12; ++i) {
        twelve += i > 0 ? ",1" : "1";
        schemas += i > 0 ? R"(,{"type":"integer"})" : R"({"type":"integer"})";
    }
    // Replaces the last 1 by an opening quote, and the next line finishes the string: eleven
    // numbers and then "x" at index 11, which makes both paths carry an index of two digits.
    twelve.back() = '"';
    twelve += "x\"]";
    schemas += "]}";
    EXPECT_EQ(Check(twelve, schemas).records,
              "[" + Record("$[11]", "$.items[11]", "string value found, but a integer is required") + "]");
    EXPECT_EQ(Check(R"([[1,"x"]])", R"({"items":{"items":{"type":"integer"}}})").records,
              "[" + Record("$[0][1]", "$.items.items", "string value found, but a integer is required") + "]");
}

TEST(JsonSchema, ReferencesToTheRootCheckRecursiveTrees) {
    const std::string tree = R"({"type":"object","properties":{"value":{"type":"integer","required":true},
                                 "children":{"type":"array","items":{"$ref":"#"}}}})";
    EXPECT_TRUE(Check(R"({"value":1,"children":[{"value":2,"children":[{"value":3}]}]})", tree).valid);
    // Following "#" starts the schema path again at the root, so it stays "$.properties.value" at
    // whatever depth the tree is, while the instance path keeps growing with each child.
    EXPECT_EQ(Check(R"({"value":1,"children":[{"value":2,"children":[{"value":"3"}]}]})", tree).records,
              "[" +
                  Record("$.children[0].children[0].value", "$.properties.value",
                         "string value found, but a integer is required") +
                  "]");
    // Any other reference checks against the empty schema; its record goes with the success.
    EXPECT_TRUE(Check("5", R"({"$ref":"other.json","type":"string"})").valid);
    // Here "minItems" fails the whole check, so the record about the reference, which alone would
    // not have failed it, is kept and can be seen.
    EXPECT_EQ(Check("[5]", R"({"items":{"$ref":"other.json"},"minItems":2})").records,
              "[" + Record("$", "$", "array contains 1 items, but the minimum is 2.") + "," +
                  Record("$[0]", "$.items", R"(unable to resolve $ref to \"other.json\".)") + "]");
    // A "$ref" that is no string is no reference.
    EXPECT_FALSE(Check("5", R"({"$ref":1,"type":"string"})").valid);
}

TEST(JsonSchema, SuccessLinksEveryNodeToItsSchema) {
    JsonDocument instance = Parsed(R"({"a":[1]})");
    const JsonDocument schema = Parsed(R"({"properties":{"a":{"items":{"type":"integer"}}}})");
    ASSERT_TRUE(instance.Validate(&schema, nullptr));
    // The links are compared as addresses: they point into the schema document itself, not into a
    // copy. That document therefore has to outlive their use.
    EXPECT_EQ(instance.GetSchema(), &schema);
    EXPECT_EQ(instance.GetRoot()->GetSchemaLink(), schema.GetRoot());
    EXPECT_EQ(instance.Find("$.a")->GetSchemaLink(), schema.Find("$.properties.a"));
    // An element links to the schema under "items", with no index, because a single schema there
    // serves all the elements.
    EXPECT_EQ(instance.Find("$.a[0]")->GetSchemaLink(), schema.Find("$.properties.a.items"));
}

TEST(JsonSchema, EmptyDocuments) {
    JsonDocument empty;
    const JsonDocument schema = Parsed(R"({"type":"string"})");
    JsonDocument errors;
    errors.BeginObject();
    // An instance without a root fails without a record to explain it: the array is there but has
    // no children.
    EXPECT_FALSE(empty.Validate(&schema, &errors));
    errors.EndObject();
    EXPECT_EQ(errors.Find("$.validationErrors")->GetChildCount(), 0u);

    JsonDocument instance = Parsed("[1]");
    const JsonDocument noSchema;
    // A schema document without a root demands nothing, so the instance passes. Passing a null
    // pointer is a different case, tested next.
    EXPECT_TRUE(instance.Validate(&noSchema, nullptr));
    // Without a schema document the instance is its own schema.
    JsonDocument self = Parsed(R"({"type":"object"})");
    EXPECT_TRUE(self.Validate(nullptr, nullptr));
}

TEST(JsonSchema, RecordsMayGoIntoTheValidatedDocumentItself) {
    // The records land after the walk, as a second top-level value of the instance.
    JsonDocument instance = Parsed(R"({"a":"x","b":"y","c":"z"})");
    const JsonDocument schema = Parsed(R"({"additionalProperties":{"type":"integer"}})");
    // The instance serves as the error document as well, so its node list grows during this call;
    // a node pointer taken before it should not be relied on afterwards.
    EXPECT_FALSE(instance.Validate(&schema, &instance));
    // End() is the place just after the root and everything below it, which is where the second
    // top-level value begins. It can be read here only because the validation has failed and left
    // its records there.
    const JsonNode* records = instance.GetRoot()->End();
    ASSERT_TRUE(records->IsArray());
    EXPECT_STREQ(records->GetName(), "validationErrors");
    EXPECT_EQ(records->GetChildCount(), 3u);
    EXPECT_STREQ(records->GetElement(2)->GetMemberString("property", ""), "$.c");
}

TEST(JsonSchema, EndlessSelfReferenceFailsWithOneRecord) {
    // The only alternative leads back to the root schema without going down into the instance, so
    // the value 1 would be checked for ever without a limit on depth.
    const Outcome endless = Check("1", R"({"type":[{"$ref":"#"}]})");
    EXPECT_FALSE(endless.valid);
    JsonDocument instance = Parsed("1");
    const JsonDocument schema = Parsed(R"({"type":[{"$ref":"#"}]})");
    JsonDocument errors;
    errors.BeginObject();
    instance.Validate(&schema, &errors);
    errors.EndObject();
    const JsonNode* records = errors.Find("$.validationErrors");
    // The levels that unwind after the limit is hit must not add records of their own.
    ASSERT_EQ(records->GetChildCount(), 1u);
    EXPECT_STREQ(records->FirstChild()->GetMemberString("message", ""), "schema nesting too deep");

    // Two alternatives that both descend a deep instance would double the work with every level.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "[";
    deep += "\"x\"";
    for (int i = 0; i < 40; ++i) deep += "]";
    const Outcome doubling =
        Check(deep, R"({"items":{"type":[{"$ref":"#","type":"array"},{"$ref":"#"}]},"type":"array"})");
    EXPECT_FALSE(doubling.valid);
    EXPECT_NE(doubling.records.find("schema validation takes too many steps"), std::string::npos);

    // The deepest document the reader accepts still validates.
    const std::string limit = std::string(kMaxJsonNesting, '[') + "1" + std::string(kMaxJsonNesting, ']');
    EXPECT_TRUE(Check(limit, R"({"items":{"$ref":"#"}})").valid);
}

TEST(JsonSchema, TheMetaSchemaLoadsAcceptsItselfAndChecksSchemas) {
    JsonDocument meta;
    ASSERT_TRUE(JsonSchemaValidator::LoadMetaSchema(meta));
    // The state shows that the strings of the meta-schema lie in the document's own storage, as
    // after an in-place parse.
    EXPECT_EQ(meta.GetState(), JsonState::InPlaceComplete);
    // The compact texts keep the order of the members, so a change to the built-in schema needs
    // the same change, in the same place, in kReadableMetaSchema above.
    EXPECT_EQ(Compact(*meta.GetRoot()), Compact(*Parsed(kReadableMetaSchema).GetRoot()));
    // The document is instance and schema at once; the links written to its nodes then point back
    // into itself.
    EXPECT_TRUE(meta.Validate(&meta, nullptr));

    struct Case {
        const char* schema;
        bool valid;
        const char* record;
    };
    // The refusals come from different rules of the meta-schema: -1 is below the minimum of 0, a
    // divisor of 0 meets an exclusive minimum, an empty "enum" has fewer items than 1, and the 5
    // inside "properties" is reached through a reference to the root. Unknown names such as
    // "x-unknown" pass, since the root sets no "additionalProperties". A null record means that
    // only the verdict is checked.
    const Case cases[] = {
        {R"({"minItems":"3"})", false,
         R"({"property":"$.minItems","schema":"$.properties.minItems","message":"string value found, but a integer is required"})"},
        {R"({"minItems":-1})", false, nullptr},
        {R"({"divisibleBy":0})", false, nullptr},
        {R"({"enum":[]})", false, nullptr},
        {R"({"type":["string",{"type":"integer"}],"items":[{}],"additionalProperties":false})", true, nullptr},
        {R"({"properties":{"a":{"type":5}}})", false, nullptr},
        {R"({"dependencies":{"a":"b","c":["d"],"e":{"type":"object"}}})", true, nullptr},
        {R"({"required":"yes"})", false, nullptr},
        {R"({"x-unknown":[1,2,3],"title":"t","default":{"any":"thing"}})", true, nullptr},
        {R"([])", false, nullptr},
    };
    for (const Case& c : cases) {
        JsonDocument schema = Parsed(c.schema);
        JsonDocument errors;
        errors.BeginObject();
        EXPECT_EQ(schema.Validate(&meta, &errors), c.valid) << c.schema;
        errors.EndObject();
        if (c.record != nullptr) {
            // The expected record is given without its brackets; adding them here also checks that
            // it is the only one.
            EXPECT_EQ(Compact(*errors.Find("$.validationErrors")), std::string("[") + c.record + "]") << c.schema;
        }
    }
}

}  // namespace
}  // namespace Kavo
