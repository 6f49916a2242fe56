#pragma once

#include <string>

// fenk-bake's work: the content folder's resources.xml and the files it names become the resource folder, in both
// of the game's forms: loose files with "properties/resources.xml", and "main.rsb". Each output file is replaced
// whole, and the same content gives the same bytes.

namespace bake {

/// Bakes; false with the reason (naming the resource) in `error`.
bool Bake(const std::string& contentFolder, const std::string& outputFolder, std::string* error);

}  // namespace bake
