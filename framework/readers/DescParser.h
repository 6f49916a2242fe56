#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/readers/EncodingParser.h"

namespace Kavo {

/// One parameter of a description-language command: a token as written (SingleDataElement) or a parenthesised
/// list (ListDataElement). Elements form a tree in which every element owns what hangs below it; Clone copies the
/// whole subtree.
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    virtual std::unique_ptr<DataElement> Clone() const = 0;

    /// Levels of lists in the subtree: 0 for a single element with no list below it, 1 for a flat list.
    int Depth() const;

    bool mIsList;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

/// A token exactly as written, quotes and backslashes included. The value is the element written after '=' when
/// the token is the name of a name = value pair.
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::wstring text) : DataElement(false), mText(std::move(text)) {}
    SingleDataElement(const SingleDataElement& other);
    SingleDataElement& operator=(const SingleDataElement& other);

    std::unique_ptr<DataElement> Clone() const override;

    std::wstring mText;
    std::unique_ptr<DataElement> mValue;
};

/// A parenthesised list, or the whole parameter list of a command, whose first element is the command word.
/// Copies are deep.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ListDataElement(ListDataElement&&) = default;
    ListDataElement& operator=(ListDataElement&&) = default;

    std::unique_ptr<DataElement> Clone() const override;

    std::vector<std::unique_ptr<DataElement>> mElements;
};

/// Reads the framework's command language for text data files (font descriptions, animation mod files). A file
/// is a sequence of commands, each a command word and its parameters: words, quoted texts, parenthesised lists and
/// name = value pairs. The reader cuts the text into commands, each command into a tree of data elements, and hands
/// every command to HandleCommand, which a concrete reader implements with its own commands; the conversion
/// operations below turn parameters into texts, numbers and lists, resolving the names the file bound earlier
/// (defines).
///
/// The reader keeps its first error, with the file and the line of the command, for GetErrorText; a reader that
/// overrides Error decides for itself. Lists nest at most kMaxListDepth levels, so no input can exhaust the stack.
class DescParser : public EncodingParser {
public:
    /// Bits of the command options.
    enum class CommandOption : int {
        SemicolonEndsCommand = 1,  // a ';' outside quotes ends a command (the default)
        LineStartEndsCommand = 2,  // a line that starts without indentation begins the next command
    };

    static constexpr int kMaxListDepth = 1000;

    DescParser();
    ~DescParser() override;

    /// Returns false, so that a caller can write `return Error(...)`.
    virtual bool Error(const std::wstring& message);
    /// The element bound to the name, compared without regard to case; null when there is none.
    virtual DataElement* FindDefine(const std::wstring& name);
    /// One command: its first element is the command word, the others the parameters as written (quotes and escapes
    /// kept, defines not resolved). True to go on, false to stop the load. The list dies after the call; a handler
    /// that keeps an element clones it.
    virtual bool HandleCommand(const ListDataElement& params) = 0;
    /// Reads and handles the file command by command; true when every command was handled.
    virtual bool LoadFile(const std::string& path);
    /// Reads every command of the file, closes it, then handles them in order.
    virtual bool LoadFileBuffered(const std::string& path);
    /// Reads and handles description text held in memory, as LoadFile does a file.
    bool LoadText(const std::wstring& text);

    /// The first error since the last load began: "FILE:LINE: MESSAGE" for a file, "line N: MESSAGE" for a text,
    /// the bare message outside a load; empty when nothing failed.
    std::wstring GetErrorText() const { return mErrorText; }

    bool ParseCommandLine(const std::wstring& command);
    /// Appends the tokens of the text to the target, starting at *position (or 0 when position is null) and moving
    /// it on; with listEndExpected the text is inside a list and a ')' ends it.
    bool TokenizeList(const std::wstring& text, ListDataElement* target, bool listEndExpected,
                      size_t* position = nullptr);

    /// True when the text starts like a value rather than a name: a digit, '-', '+' or a quote.
    static bool IsImmediate(const std::wstring& text);
    /// A quoted text without its quotes, with backslash escapes (\n, \t, \x as x) and doubled quotes resolved; any
    /// other text unchanged. The last character is dropped as the closing quote, whatever it is.
    static std::wstring Unquote(const std::wstring& text);
    /// The element written back as text: lists in parentheses with ", " between items when enclose, else items
    /// joined by single spaces; nested lists are always enclosed.
    static std::wstring DataElementToString(const DataElement& element, bool enclose);

    /// Fills the empty target with the source's items: quoted texts unquoted, immediates as written, names replaced
    /// by copies of their definitions, nested lists resolved alike. The value of a name = value pair is dropped.
    bool DereferenceList(const ListDataElement& source, ListDataElement* target);
    bool ElementToString(const DataElement& element, std::wstring* out);
    bool ElementToInt(const DataElement& element, int* out);
    bool ElementToStringList(const DataElement& element, std::vector<std::wstring>* out);
    bool ElementToList(const DataElement& element, ListDataElement* out);
    bool ElementToIntList(const DataElement& element, std::vector<int>* out);
    bool ElementToDoubleList(const DataElement& element, std::vector<double>* out);

protected:
    bool HasCommandOption(CommandOption option) const { return (mCommandOptions & static_cast<int>(option)) != 0; }
    void SetCommandOptions(int options) { mCommandOptions = options; }

    /// Binds the name (upper-cased) to the element, replacing and deleting an earlier binding.
    void SetDefine(const std::wstring& name, std::unique_ptr<DataElement> element);
    /// Unbinds and deletes; false when the name was not bound.
    bool RemoveDefine(const std::wstring& name);

    int mCommandOptions = static_cast<int>(CommandOption::SemicolonEndsCommand);
    int mCurrentLineNumber = 0;  // the line on which the command being collected or handled began; 0 outside a load
    std::wstring mCurrentCommand;
    std::map<std::wstring, std::unique_ptr<DataElement>> mDefines;  // keys upper-cased

private:
    enum class Source { None, File, Text };
    struct Command {
        std::wstring text;
        int line;
    };

    void BeginLoad(Source source, const std::string& path);
    bool BeginFileLoad(const std::string& path);
    bool ReadAndHandle(bool buffered);
    bool ReadCommand(int* lineCounter);
    bool CompleteCommand(bool buffered, std::vector<Command>* pending);
    void EndLoad();

    bool Tokenize(const std::wstring& text, ListDataElement* target, bool listEndExpected, size_t* position, int depth);
    bool Dereference(const ListDataElement& source, ListDataElement* target, int depth);
    bool DereferenceFailed(const std::wstring& name);

    Source mSource = Source::None;
    std::string mPath;
    std::wstring mErrorText;
};

}  // namespace Kavo
