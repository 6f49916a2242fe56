/*
 * Loads the catalogue file named by FENK_CATALOGUE on first use, once as raw bytes and once
 * parsed, and shares both with the tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "generated/resources/table/CatalogueTable.h"

namespace catalogue::testing {

/// The checked-in catalogue.txt, as text and as read by the library.
inline const std::string& CatalogueText() {
    static const std::string text = [] {
        std::ifstream file(FENK_CATALOGUE, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }();
    return text;
}

inline const Catalogue& TheCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue read;
        std::string error;
        // A failed read is reported once, in the first test to ask; later callers get the same
        // object as it was left.
        EXPECT_TRUE(ReadCatalogueFile(FENK_CATALOGUE, read, error)) << error;
        return read;
    }();
    return catalogue;
}

}  // namespace catalogue::testing
