/*
 * Turns the locale variables of the environment into an ordered list of languages, and looks
 * languages up among the "lang/" folders of the resources. Both lookups widen a language through
 * the same helper, so "pt_BR" is tried before "pt". The lookups keep nothing: each call checks the
 * disk anew.
 */
#include "host/core/Language.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace host {

namespace {

/// "en_GB.UTF-8@euro" gives "en_GB"; the C and POSIX locales give nothing.
std::string LanguageOfLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    return std::string(locale);
}

// Keeps the first place of a language named twice: "de_DE.UTF-8" after "de_DE" adds nothing.
void AddLanguage(std::vector<std::string>& languages, std::string_view locale) {
    std::string language = LanguageOfLocale(locale);
    if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end()) {
        languages.push_back(std::move(language));
    }
}

/// The language itself, then its part ahead of "_" when it has one.
std::vector<std::string> Variants(const std::string& language) {
    std::vector<std::string> variants{language};
    size_t underscore = language.find('_');
    // "_GB" gets no second variant: an empty one would leave the path at the "lang/" folder
    // itself, which PreferredLocalization would take for a match.
    if (underscore != std::string::npos && underscore > 0) variants.push_back(language.substr(0, underscore));
    return variants;
}

}  // namespace

std::vector<std::string> PreferredLanguages(const Environment& environment) {
    std::vector<std::string> languages;
    if (auto list = environment("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            AddLanguage(languages, rest.substr(0, colon));
            // npos + 1 wraps to 0, so without the test the last entry would be read for ever.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto locale = environment(variable);
        if (!locale || locale->empty()) continue;
        AddLanguage(languages, *locale);
        // The first variable that is not empty decides, even when it names no language: LC_ALL=C
        // hides LANG=fr_FR.
        break;
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

std::string PreferredLocalization(const std::vector<std::string>& languages, const std::string& resourceFolder) {
    for (const std::string& language : languages) {
        for (const std::string& variant : Variants(language)) {
            std::error_code error;
            if (fs::is_directory(resourceFolder + "lang/" + variant, error)) return variant;
        }
    }
    return "en";
}

std::string LocalizedResourcePath(const std::string& resourceFolder, std::string_view path,
                                  const std::string& language) {
    std::string relative(path);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::vector<std::string> tried = Variants(language);
    // For "en_GB" this tries "en" twice, which changes no answer.
    tried.push_back("en");
    for (const std::string& variant : tried) {
        std::string candidate = resourceFolder + "lang/" + variant + "/" + relative;
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace host
