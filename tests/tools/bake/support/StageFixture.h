#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tests/tools/bake/support/BakeFixture.h"

// Authoring-layout content for the baker's stage tests: the fixture folder copied into a temporary content folder,
// more sources written per test, and fenk-bake run over the catalogue with its stage folder beside the output.
// FENK_FIXTURES names tests/tools/bake/fixtures, FENK_CATALOGUE the checked-in catalogue.

namespace Kavo::Testing {

/// What a command printed on its output stream, and its exit status.
inline std::pair<int, std::string> Capture(const std::string& command) {
    std::string text;
    int status = -1;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
        status = pclose(pipe);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

inline std::string ReadString(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

/// pictures.txt as rows of words, by "ID ART LOCALE".
inline std::map<std::string, std::vector<std::string>> PictureRows(const fs::path& list) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(ReadString(list));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (row.size() >= 3) rows[row[0] + " " + row[1] + " " + row[2]] = row;
    }
    return rows;
}

/// Every file below the folder, by relative path.
inline std::map<std::string, std::vector<uint8_t>> FileTree(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    }
    return files;
}

class StageTest : public ::testing::Test {
protected:
    StageTest() { fs::copy(fs::path(FENK_FIXTURES) / "content", content, fs::copy_options::recursive); }
    ~StageTest() override { fs::remove_all(root); }

    /// fenk-bake --catalogue ... CONTENT OUT with the stage in root/bake/stage.
    BakeResult Bake(const std::string& options = "", const fs::path& output = {}) {
        const fs::path out = output.empty() ? resources : output;
        fs::create_directories(out.parent_path());
        return RunBake(content, out,
                       std::string("--catalogue '") + FENK_CATALOGUE + "' --stage '" +
                           (out.parent_path() / "bake/stage").string() + "' " + options);
    }

    fs::path Stage(const fs::path& output = {}) const {
        return (output.empty() ? resources : output).parent_path() / "bake/stage";
    }

    fs::path root = MakeTemporaryFolder("fenk-stage");
    fs::path content = root / "content";
    fs::path resources = root / "out/resources";
};

}  // namespace Kavo::Testing
