/*
 * Answers bundle keys from a small table fixed at compile time and builds the window title from
 * two of its values.
 */
#include "host/core/Bundle.h"

#include <array>

#ifndef FENK_PRODUCT_VERSION
#error "the build defines the product version"
#endif

namespace host {

/// Written by the build at every build (StampBuildText.cmake).
extern const char kBuildText[];

namespace {

struct BundleEntry {
    std::string_view key;
    std::string_view value;
};

constexpr std::array kBundle = {
    BundleEntry{"CFBundleName", "Fenk"},
    BundleEntry{"CFBundleIdentifier", "com.tarvix.fenk"},
    BundleEntry{"CFBundleVersion", FENK_PRODUCT_VERSION},
    BundleEntry{"CFBundleShortVersionString", FENK_PRODUCT_VERSION},
    BundleEntry{"UIInterfaceOrientation", "UIInterfaceOrientationLandscapeRight"},
};

}  // namespace

// Keys must match exactly, including case. The views point at string literals, so they stay valid
// as long as the program runs.
std::optional<std::string_view> BundleValue(std::string_view key) {
    for (const BundleEntry& entry : kBundle) {
        if (entry.key == key) return entry.value;
    }
    return std::nullopt;
}

std::string DefaultTitle() {
    // Dereferenced unchecked: both keys must stay in `kBundle`.
    return std::string(*BundleValue("CFBundleName")) + " " + std::string(*BundleValue("CFBundleVersion"));
}

std::string_view BuildText() {
    return kBuildText;
}

}  // namespace host
