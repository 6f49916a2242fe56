#pragma once

#include <string>
#include <vector>

#include "generated/resources/table/CatalogueTable.h"

// The C++ the catalogue's runtime is built with, written from a catalogue that the reader has checked:
//   ResourceIds.h        the ResourceId enumeration and the id count;
//   ResourceHandles.h    one global handle per id, at its kind's type;
//   ResourceHandles.cpp  the handles, ResourceHandleTable, the names by id and their perfect table;
//   ResourceBinders.h    the binder of every group name;
//   ResourceBinders.cpp  the leaf and dispatcher tables, the binders and their names in byte order.

namespace catalogue {

struct GeneratedFile {
    std::string name;  // within generated/resources/
    std::string text;
};

/// Every file above. False, with "catalogue.txt:LINE: reason", when two binders would share a name, or with
/// "catalogue.txt: reason" when the names do not fit their perfect table.
bool MakeCatalogueSources(const Catalogue& catalogue, std::vector<GeneratedFile>& files, std::string& error);

}  // namespace catalogue
