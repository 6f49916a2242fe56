// The framework profile driver's list over any bytes: profiles or an empty list, never a wild read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/FilesystemDrivers.h"
#include "framework/app/ProfileManager.h"

namespace {

class Profiles : public Kavo::ProfileManager {
public:
    int32_t GetDataVersion() const override { return 5; }
    Kavo::FrameworkProfile* NewProfile() override {
        return made.emplace_back(std::make_unique<Kavo::FrameworkProfile>()).get();
    }
    std::vector<std::unique_ptr<Kavo::FrameworkProfile>> made;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Profiles manager;
    Kavo::FilesystemProfileDriver driver(nullptr);
    driver.ReadUsers(manager, data, size);
    if (driver.GetNumProfiles() > 32767) __builtin_trap();
    return 0;
}
