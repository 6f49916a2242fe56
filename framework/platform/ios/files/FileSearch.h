#pragma once

#include <dirent.h>

#include <string>

#include "framework/foundation/FileDriver.h"

namespace Kavo {

/// An open driver search: the folder stream, the folder text (normalised, with its trailing '/') that entry names are
/// appended to, and the fnmatch pattern for the names. The driver's FindClose ends it; deleting it closes the folder
/// stream too, so a search cannot leak it.
class iPhoneFileSearch : public IFileSearch {
public:
    iPhoneFileSearch(DIR* folderHandle, std::string folder, std::string pattern)
        : mFolderHandle(folderHandle), mFolder(std::move(folder)), mPattern(std::move(pattern)) {}
    ~iPhoneFileSearch() override { CloseFolder(); }
    iPhoneFileSearch(const iPhoneFileSearch&) = delete;
    iPhoneFileSearch& operator=(const iPhoneFileSearch&) = delete;

    DIR* GetFolderHandle() const { return mFolderHandle; }
    const std::string& GetFolder() const { return mFolder; }
    const std::string& GetPattern() const { return mPattern; }

    void CloseFolder() {
        if (mFolderHandle != nullptr) closedir(mFolderHandle);
        mFolderHandle = nullptr;
    }

private:
    DIR* mFolderHandle;
    std::string mFolder;
    std::string mPattern;
};

}  // namespace Kavo
