#include "game/app/PlayerFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "framework/foundation/FileDriver.h"

FolderPlayerFiles::FolderPlayerFiles(std::string folder) : mFolder(std::move(folder)) {}

bool FolderPlayerFiles::Read(const std::string& name, std::vector<uint8_t>* bytes) {
    std::ifstream file(mFolder + name, std::ios::binary);
    if (!file) return false;
    std::vector<uint8_t> read((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return false;
    *bytes = std::move(read);
    return true;
}

bool FolderPlayerFiles::Write(const std::string& name, const void* bytes, size_t length) {
    return Kavo::ReplaceFile(mFolder + name, bytes, length);
}

bool FolderPlayerFiles::Exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(mFolder + name, error);
}

bool FolderPlayerFiles::Delete(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(mFolder + name, error);
    return !error;
}

bool FolderPlayerFiles::Rename(const std::string& from, const std::string& to) {
    return std::rename((mFolder + from).c_str(), (mFolder + to).c_str()) == 0;
}
