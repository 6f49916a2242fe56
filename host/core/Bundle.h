#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

/// The values a tablet application's bundle describes itself with, as the platform layer asks for them by key:
/// "CFBundleName", "CFBundleIdentifier", "CFBundleVersion" and "CFBundleShortVersionString" (both the product
/// version, which the build takes from the project) and "UIInterfaceOrientation". None for any other key.
std::optional<std::string_view> BundleValue(std::string_view key);

/// "Fenk" and the product version, as a window shows it.
std::string DefaultTitle();

/// The build text: the build number as eight decimal digits, then the build date ("00012345Jan 1 2027"). The build
/// stamps it with the number of commits and the date of the last one; outside a git work tree it stays unstamped,
/// eight zeros and a marker, so that its number reads as 0.
std::string_view BuildText();

}  // namespace host
