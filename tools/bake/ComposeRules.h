#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// content/pictures/compose.txt: pictures built from other pictures, one rule a line ('#' comments).
//
//   IMAGE_X from SRC [tint R G B] [grey] [mirror] [scale S] [at X Y]
//   IMAGE_SEEDPACKETS grid C R CW CH [frame SRC] [inset X Y W H] cels SRC0 SRC1 ... ('-' for an empty cel)
//   IMAGE_HOUSEOFTERROR16 sheet FONT_HOUSEOFTERROR16 Main
//
// A rule's id that does not start with "IMAGE_" is a step of the file's own: other rules may use it, and it is
// never staged. Sizes and places are in 1024 units.

namespace bake {

enum class ComposeKind { From, Grid, Sheet };

struct ComposeRule {
    int line = 0;
    std::string text;  // the rule as written
    std::string id;
    ComposeKind kind = ComposeKind::From;
    // from
    std::string source;
    std::optional<std::array<int, 3>> tint;
    bool grey = false;
    bool mirror = false;
    double scale = 1.0;
    std::optional<std::array<int, 2>> at;
    // grid
    int cols = 1;
    int rows = 1;
    int celWidth = 0;
    int celHeight = 0;
    std::string frame;
    std::optional<std::array<int, 4>> inset;
    std::vector<std::string> cels;
    // sheet
    std::string font;
    std::string layer;
};

/// Parses the file; false with "line: reason". An id ruled twice is a fault.
bool ParseComposeRules(std::string_view text, std::vector<ComposeRule>* rules, std::string* error);

}  // namespace bake
