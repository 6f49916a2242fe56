#pragma once

#include "host/core/Environment.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The user's languages, most preferred first, as "en_GB" or "fr": the entries of LANGUAGE, then the locale that
/// the first set of LC_ALL, LC_MESSAGES and LANG names, each without its codeset and modifier. The C and POSIX
/// locales name no language; with none at all the list is "en" alone.
std::vector<std::string> PreferredLanguages(const Environment& environment);

/// The first of `languages` for which the resource folder has a "lang/<language>/" folder, trying each language
/// before its part ahead of "_"; "en" when it has none of them. `resourceFolder` ends with "/".
std::string PreferredLocalization(const std::vector<std::string>& languages, const std::string& resourceFolder);

/// The localised file of a resource path ("F/N", either separator): "lang/<language>/F/N" in the resource folder
/// for the language, then its part ahead of "_", then "en"; empty when none of these files exists.
std::string LocalizedResourcePath(const std::string& resourceFolder, std::string_view path,
                                  const std::string& language);

}  // namespace host
