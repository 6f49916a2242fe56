#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/foundation/Buffer.h"
#include "framework/readers/JsonDocument.h"

namespace Kavo {

/// The tokens of JSON text; error records carry the number.
enum class JsonTokenType : int32_t {
    End = 0,  // end of input, or a zero byte in the text
    ObjectBegin = 1,
    ObjectEnd = 2,
    ArrayBegin = 3,
    ArrayEnd = 4,
    String = 5,
    Number = 6,
    True = 7,
    False = 8,
    Null = 9,
    Comma = 10,
    Colon = 11,
    Comment = 12,
    Error = 13,  // a character that starts no token, or a malformed string, comment or literal
};

/// Turns JSON text into a JsonDocument through its builder events, and reports syntax errors as records in a
/// second document: an array "jsonParseErrors" of objects {"message", "token": {"type", "line", "column"}, and for
/// errors inside a string "extra", the byte offset from the token's start}. Callers open a root object in the error
/// document first, so that the array becomes its member.
///
/// Strings are decoded in place: the unescaped text is written over the source, starting at the opening quote,
/// and terminated with a zero. Parsed into an in-place document whose own storage holds the text, the nodes point
/// straight into that storage; into an ordinary document the texts are copied and the source is left rewritten.
/// The text also accepts /* */ and // comments between tokens. Containers nest at most kMaxJsonNesting deep.
class JsonReader {
public:
    /// Reads one value from [begin, end) and adds it to the document as an unnamed root; text after the first
    /// complete value is not examined. On failure the document holds what was read, every container closed again.
    bool Parse(char* begin, char* end, JsonDocument& document, JsonDocument* errors);
    /// Parse over the buffer's bytes; the buffer may be the document itself.
    bool ParseBuffer(Buffer& buffer, JsonDocument& document, JsonDocument* errors);
    /// True when the first token, comments skipped, is '{' or '['. Reads only.
    bool StartsWithContainer(const char* begin, const char* end);

    /// With plain reading every token goes through the general tokeniser, every string is moved and decoded one
    /// byte at a time and every node is added through the document's public building calls. It gives exactly
    /// what the fast road gives (tree, errors and the rewritten source) and is kept as its reference.
    void SetPlainReading(bool plain) { mPlain = plain; }

private:
    struct Token {
        JsonTokenType type = JsonTokenType::End;
        char* start = nullptr;
        char* end = nullptr;
        int32_t line = 1;
        int32_t column = 1;
        // A string without escapes or zero bytes (decoding only moves it), or a number of '-' and digits alone.
        bool plain = false;
    };

    void Reset(char* begin, char* end, JsonDocument* document, JsonDocument* errors);
    bool ParseRange(char* begin, char* end, JsonDocument& document, JsonDocument* errors);

    /// Counts a line break at `c`, the character about to be consumed: a carriage return, or a line feed that does
    /// not follow one. Columns are counted from the start of the line, so a CR LF pair leaves the next at column 2.
    void NoteLineBreak(const char* c);
    void SkipWhiteSpace();
    /// Reads the next token into `token` (filled in place: a returned copy would cost a stall per token).
    void NextToken(Token& token);
    void NextTokenSkippingComments(Token& token);
    void ReadStringToken(Token& token);
    void ReadNumberToken(Token& token);
    void ReadCommentToken(Token& token);
    void ReadLiteralToken(Token& token, const char* rest, size_t restLength, JsonTokenType type);

    /// How a parse reads: Plain is the reference reading; Fast takes what it can straight from the text; Direct
    /// does so into an in-place document whose storage holds the source, adding nodes straight into it.
    enum class Road { Plain, Fast, Direct };

    template <Road kRoad>
    bool ParseValue(const char* name);
    /// ParseValue through the tokeniser.
    template <Road kRoad>
    bool ParseValueGeneral(const char* name);
    template <Road kRoad>
    bool ParseContainer(const char* name, bool isObject);
    /// The fast road's value, read straight from the next character with no blank before it: a plain string, a
    /// number that converts, a literal, a container that may still nest. False, with nothing consumed, for
    /// anything else, which the general road then reads; true once taken, with `parsed` the value's result.
    template <Road kRoad>
    bool TakeValueDirectly(const char* name, bool* parsed);
    enum class Taken { No, Read, Failed };
    /// A string at the position that closes with no zero byte or control character in it: decoded over its
    /// opening quote as the general road decodes it (Failed after the same error record). No, having consumed
    /// and written nothing, for anything else.
    Taken TakeString(const char** text);
    /// TakeString's rarer half, for a string whose plain run stops at a backslash.
    Taken TakeEscapedString(char* backslash, const char** text);
    template <Road kRoad>
    bool TakeNumber(const char* name);
    bool TakeWord(std::string_view word);
    template <Road kRoad>
    bool ParseObjectBody();
    template <Road kRoad>
    bool ParseArrayBody();
    bool SkipToToken(JsonTokenType type);
    bool ReportAndSkip(const char* message, const Token& token, JsonTokenType skipTo);
    void AddError(const std::string& message, const Token& token, int64_t extra = -1);

    bool UnescapeStringToken(const Token& token, const char** text);
    /// Decodes the escape after a backslash (`in` is past it) to `out`, moving both on.
    bool DecodeEscape(const Token& token, char*& in, char*& out, const char* close);
    bool ReadCodePoint(const Token& token, char*& position, const char* close, uint32_t* codePoint);
    bool ReadHexDigits(const Token& token, char*& position, uint32_t* value);
    bool StringError(const char* message, const Token& token, const char* position);
    template <Road kRoad>
    bool AddNumberToken(const char* name, const Token& token);
    /// Consumes the next character when it is `c`, with no blank before it: the fast roads' step over the
    /// punctuation between members and elements.
    bool TakeDirectly(char c);

    // The node events, straight into the document's storage on the direct road.
    template <Road kRoad>
    void AddString(const char* name, const char* text);
    template <Road kRoad>
    void AddInt64(const char* name, int64_t value);
    template <Road kRoad>
    void AddDouble(const char* name, double value);
    template <Road kRoad>
    void AddBool(const char* name, bool value);
    template <Road kRoad>
    void AddNull(const char* name);
    template <Road kRoad>
    void BeginContainer(const char* name, bool isObject);
    template <Road kRoad>
    void EndContainer();

    JsonDocument* mDocument = nullptr;
    JsonDocument* mErrors = nullptr;
    char* mBegin = nullptr;
    char* mEnd = nullptr;
    char* mPosition = nullptr;
    int32_t mLine = 1;
    const char* mLineStart = nullptr;  // the first character of the current line
    int mDepth = 0;                    // containers open in the value being read
    bool mPlain = false;
};

}  // namespace Kavo
