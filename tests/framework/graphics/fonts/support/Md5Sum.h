#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KavoTest {

/// The digest `md5sum` reports for the file, as 16 bytes; empty when it could not run.
inline std::vector<uint8_t> Md5SumOf(const std::filesystem::path& path) {
    const std::string command = "md5sum '" + path.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char hex[33] = {};
    if (!pipe || std::fscanf(pipe.get(), "%32s", hex) != 1) return {};
    std::vector<uint8_t> digest;
    for (int i = 0; i < 32; i += 2)
        digest.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return digest;
}

}  // namespace KavoTest
