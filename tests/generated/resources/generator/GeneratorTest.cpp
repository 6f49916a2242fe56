// fenk-catalogue-gen run as the build runs it, on the checked-in catalogue.txt and on broken copies of it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/generated/resources/table/CatalogueFixture.h"

namespace catalogue::testing {
namespace {

namespace fs = std::filesystem;

// The last test counts the entries of the output folder and expects 5, so that number has to
// change together with this list.
const char* const kGeneratedFiles[] = {"ResourceIds.h", "ResourceHandles.h", "ResourceHandles.cpp", "ResourceBinders.h",
                                       "ResourceBinders.cpp"};

// A file that cannot be opened reads as an empty string, so the checks for non-empty text also
// catch a missing file. Binary mode keeps the bytes as written, which the before and after
// comparison relies on.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An exit code of -1 means that no normal exit was seen, which matches neither the 0 nor the 1 the
// tests expect.
struct GeneratorRun {
    int exitCode = -1;
    std::string errors;
};

/// Writes the text as catalogue.txt in a fresh folder and runs the generator on it into `out`.
GeneratorRun Generate(const std::string& text, const fs::path& out) {
    const fs::path folder = out.parent_path();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the generator opens the file.
    std::ofstream(folder / "catalogue.txt", std::ios::binary) << text;
    const fs::path errors = folder / "errors.txt";
    // Single quotes keep a path with spaces as one argument. The redirection truncates errors.txt,
    // so a second run in the same folder reports only its own messages.
    const std::string command = std::string("'") + FENK_CATALOGUE_GEN + "' '" + (folder / "catalogue.txt").string() +
                                "' '" + out.string() + "' 2> '" + errors.string() + "'";
    // std::system returns a wait status, not the exit code itself, so the code has to be taken out
    // with the wait macros.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errors)};
}

class Generator : public ::testing::Test {
protected:
    Generator() {
        std::string pattern = (fs::temp_directory_path() / "catalogue-gen-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer,
        // and pattern holds the real path only after this call. EXPECT is used because ASSERT
        // contains a return, which a constructor does not allow.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Only the path is set and the folder is not created, because the broken-table test takes
        // the existence of this folder as proof that something was written.
        out = folder / "out";
    }
    ~Generator() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path out;
};

/// catalogue.txt as lines, to be broken one line at a time.
struct Lines {
    std::vector<std::string> lines;

    Lines() {
        std::istringstream text(CatalogueText());
        // getline drops the line ends and Text puts one after every line, so the indexes here
        // match the file's line numbers less one.
        for (std::string line; std::getline(text, line);) lines.push_back(line);
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    /// The index of the first line whose first two fields are these.
    size_t Find(const std::string& first, const std::string& second) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Fields(i);
            // The size check comes first because a blank line has no fields and a short one may
            // have a single field.
            if (fields.size() >= 2 && fields[0] == first && fields[1] == second) return i;
        }
        ADD_FAILURE() << "no line " << first << " " << second;
        // The failure is already recorded. Index 0 only lets the caller carry on with a line that
        // exists.
        return 0;
    }
    std::vector<std::string> Fields(size_t index) const {
        std::istringstream line(lines[index]);
        // Splitting on whitespace swallows runs of spaces, and SetFields joins with single ones,
        // so a changed line loses its column alignment but keeps its fields.
        return {std::istream_iterator<std::string>(line), std::istream_iterator<std::string>()};
    }
    void SetFields(size_t index, const std::vector<std::string>& fields) {
        std::string line;
        for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
        lines[index] = line;
    }
    /// Changes field `field` of a line and gives the line's number in the file.
    int Change(size_t index, size_t field, const std::string& value) {
        std::vector<std::string> fields = Fields(index);
        // at() throws on a line with too few fields, so a wrong index ends the test instead of
        // writing past the vector.
        fields.at(field) = value;
        SetFields(index, fields);
        return static_cast<int>(index) + 1;
    }
};

// Positions count from 0. An id row reads id, kind, name, group, and a group row reads the word
// group, the name, the form. Name and form are therefore both field 2, but of different rows.
constexpr size_t kKindField = 1;
constexpr size_t kNameField = 2;
constexpr size_t kGroupField = 3;
constexpr size_t kFormField = 2;

TEST_F(Generator, TheCheckedInTableGivesEveryFile) {
    const GeneratorRun run = Generate(CatalogueText(), out);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (const char* name : kGeneratedFiles) EXPECT_FALSE(ReadText(out / name).empty()) << name;
    // The indentation, comma and line end are part of the search, so the entry must stand as a
    // whole line with exactly this number.
    EXPECT_NE(ReadText(out / "ResourceIds.h").find("    IMAGE_BLANK = 284,\n"), std::string::npos);
    EXPECT_NE(ReadText(out / "ResourceHandles.h").find("extern int32_t SOUND_BUTTONCLICK;\n"), std::string::npos);
}

TEST_F(Generator, ABadTableStopsItWithTheLineAndWritesNothing) {
    const struct {
        const char* label;
        std::function<int(Lines&)> breakIt;  // breaks the table and gives the line to be named
        const char* reason;
    } cases[] = {
        {"a duplicated id",
         [](Lines& t) {
             // The row of 285 is overwritten with a copy of the row of 284. The id then occurs
             // twice, and the error must name the second place.
             const size_t row = t.Find("285", "image");
             t.lines[row] = t.lines[t.Find("284", "image")];
             return static_cast<int>(row) + 1;
         },
         "duplicated id 284"},
        {"a repeated name", [](Lines& t) { return t.Change(t.Find("285", "image"), kNameField, "IMAGE_BLANK"); },
         "repeated name IMAGE_BLANK"},
        {"an image id outside the images",
         [](Lines& t) {
             // Id 195 is the last page and images start at 196, so this tries the number just
             // below the image range. The group is kept, which leaves the id as the fault to
             // report.
             const size_t row = t.Find("195", "page");
             t.SetFields(row, {"195", "image", "IMAGE_OUTSIDE", t.Fields(row)[kGroupField]});
             return static_cast<int>(row) + 1;
         },
         "image id 195 outside"},
        {"a page name that is not its leaf's",
         [](Lines& t) {
             return t.Change(t.Find("16", "page"), kNameField, "ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_ENUS_00");
         },
         "does not match its leaf DelayLoad_credits_note_1024_DEDE"},
        {"an unknown form",
         [](Lines& t) { return t.Change(t.Find("group", "LoadingBar_Loading"), kFormField, "arts"); },
         "unknown form 'arts'"},
        {"a truncated row",
         [](Lines& t) {
             const size_t row = t.Find("284", "image");
             std::vector<std::string> fields = t.Fields(row);
             // Resizing to 3 keeps id, kind and name and drops the group.
             fields.resize(kGroupField);
             t.SetFields(row, fields);
             return static_cast<int>(row) + 1;
         },
         "truncated row"},
        {"an unknown kind", [](Lines& t) { return t.Change(t.Find("284", "image"), kKindField, "picture"); },
         "unknown kind 'picture'"},
        {"a group name that is another group's leaf",
         [](Lines& t) {
             // The image row and the group line take the new name together, so the row still
             // refers to a listed group. The name is also that of the 1024 leaf of
             // LoadingBar_Loading, and the clash is reported at the group line, whose number is
             // returned.
             t.Change(t.Find("197", "image"), kGroupField, "LoadingBar_Loading_1024");
             return t.Change(t.Find("group", "LoadingBar_NoAtlas"), 1, "LoadingBar_Loading_1024");
         },
         "LoadingBar_Loading_1024 would stand for two binders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case breaks a fresh copy, so the faults do not add up. The output path is shared,
        // so a folder left by one case would fail the later ones too.
        Lines table;
        const int line = c.breakIt(table);
        const GeneratorRun run = Generate(table.Text(), out);
        EXPECT_EQ(run.exitCode, 1);
        const std::string expected = "catalogue.txt:" + std::to_string(line) + ": ";
        // Comparing the start of the text requires the file and line to come first, with no other
        // message before them. The reason may follow anywhere.
        EXPECT_EQ(run.errors.substr(0, expected.size()), expected) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(out)) << "no output at all";
    }
}

TEST_F(Generator, ABadTableLeavesTheLastGoodFilesAsTheyWere) {
    // This good run fills the folder that the broken run below is then pointed at.
    ASSERT_EQ(Generate(CatalogueText(), out).exitCode, 0);
    std::vector<std::string> before;
    for (const char* name : kGeneratedFiles) before.push_back(ReadText(out / name));

    Lines table;
    table.Change(table.Find("group", "LoadingBar_Loading"), kFormField, "arts");
    EXPECT_EQ(Generate(table.Text(), out).exitCode, 1);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ReadText(out / kGeneratedFiles[i]), before[i]) << i;
    // Comparing the five files cannot reveal an extra one, so the entries of the folder are
    // counted as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5) << "no temporaries left";
}

}  // namespace
}  // namespace catalogue::testing
