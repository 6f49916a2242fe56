#pragma once

#include <map>
#include <mutex>
#include <string>

namespace Kavo {

/// The localisation tables: texts by numeric id and texts by key. The application fills the id table from its text
/// properties whose keys are numbers; the loading thread may do so while the main thread reads, hence the lock.
class VornLoc {
public:
    /// Without `overwrite` stores only when the id has no text yet, and answers whether it stored.
    bool SetStringById(int id, const std::wstring& text, bool overwrite);
    void SetStringByKey(const std::wstring& key, const std::wstring& text);
    /// The text, or an empty one.
    std::wstring GetStringById(int id) const;
    std::wstring GetStringByKey(const std::wstring& key) const;
    bool HasId(int id) const;
    void Clear();

private:
    mutable std::mutex mLock;
    std::map<int, std::wstring> mById;
    std::map<std::wstring, std::wstring> mByKey;
};

}  // namespace Kavo
