/*
 * Keeps localised texts in two separate maps, one keyed by number and one by string, behind a
 * single mutex. Each method holds the lock for its whole body, so threads never see a half-made
 * change.
 */
#include "framework/app/VornLoc.h"

namespace Kavo {

bool VornLoc::SetStringById(int id, const std::wstring& text, bool overwrite) {
    std::lock_guard lock(mLock);
    if (overwrite) {
        mById[id] = text;
        return true;
    }
    return mById.emplace(id, text).second;
}

void VornLoc::SetStringByKey(const std::wstring& key, const std::wstring& text) {
    std::lock_guard lock(mLock);
    mByKey[key] = text;
}

std::wstring VornLoc::GetStringById(int id) const {
    std::lock_guard lock(mLock);
    const auto found = mById.find(id);
    // An id stored with an empty text reads the same as a missing one; HasId tells them apart.
    return found == mById.end() ? std::wstring() : found->second;
}

std::wstring VornLoc::GetStringByKey(const std::wstring& key) const {
    std::lock_guard lock(mLock);
    const auto found = mByKey.find(key);
    return found == mByKey.end() ? std::wstring() : found->second;
}

bool VornLoc::HasId(int id) const {
    std::lock_guard lock(mLock);
    return mById.contains(id);
}

void VornLoc::Clear() {
    std::lock_guard lock(mLock);
    mById.clear();
    mByKey.clear();
}

}  // namespace Kavo
