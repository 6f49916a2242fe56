/*
 * Stands in for a cache that keeps nothing: lookups miss, writes get no buffer and fail to commit,
 * and the rest do nothing.
 */
#include "framework/app/DataCache.h"

namespace Kavo {

// Both outputs are reset, so a caller ignoring the result sees null and 0.
bool DataCache::Lookup(const std::string& /*sourcePath*/, const std::string& /*key*/, const uint8_t** data,
                       size_t* size) {
    *data = nullptr;
    *size = 0;
    return false;
}

void DataCache::FreeLookup(const uint8_t* /*data*/) {}

uint8_t* DataCache::BeginWrite(const std::string& /*sourcePath*/, const std::string& /*key*/, size_t /*size*/) {
    return nullptr;
}

bool DataCache::CommitWrite(uint8_t* /*buffer*/) {
    return false;
}

void DataCache::FreeWrite(uint8_t* /*buffer*/) {}

void DataCache::AddDependency(const std::string& /*sourcePath*/, const std::string& /*key*/,
                              const std::string& /*dependencyPath*/) {}

}  // namespace Kavo
