#pragma once

namespace Kavo {

/// The JSON Schema draft-03 meta-schema as minified JSON in standard base64, zero-terminated. It describes every
/// keyword of a schema ("type", "properties", "items", "minItems", ...) by the types it must have, carries the
/// "format", "default" and "uniqueItems" annotations that this validator does not check, and its root
/// "dependencies" ("exclusiveMinimum" needs "minimum", "exclusiveMaximum" needs "maximum").
extern const char kDraft03MetaSchemaBase64[];

}  // namespace Kavo
