#pragma once

#include <cstdint>
#include <string>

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

    bool ParseValue(const char* name);
    bool ParseObjectBody();
    bool ParseArrayBody();
    bool SkipToToken(JsonTokenType type);
    bool ReportAndSkip(const char* message, const Token& token, JsonTokenType skipTo);
    void AddError(const std::string& message, const Token& token, int64_t extra = -1);

    bool UnescapeStringToken(const Token& token, const char** text);
    bool ReadCodePoint(const Token& token, char*& position, const char* close, uint32_t* codePoint);
    bool ReadHexDigits(const Token& token, char*& position, uint32_t* value);
    bool StringError(const char* message, const Token& token, const char* position);
    bool AddNumberToken(const char* name, const Token& token);

    JsonDocument* mDocument = nullptr;
    JsonDocument* mErrors = nullptr;
    char* mBegin = nullptr;
    char* mEnd = nullptr;
    char* mPosition = nullptr;
    int32_t mLine = 1;
    const char* mLineStart = nullptr;  // the first character of the current line
    int mDepth = 0;                    // containers open in the value being read
};

}  // namespace Kavo
