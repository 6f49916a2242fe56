#pragma once

#include <array>
#include <cstdint>

#include "game/objects/Plant.h"

/// One packet of the seed bank: where it sits and what it plants.
struct SeedPacket {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    SeedType packetType = SeedType::None;
    SeedType imitaterType = SeedType::None;
};

/// The bank of seed packets above the field; the modes' code completes it.
struct SeedBank {
    static constexpr int32_t kPacketSlots = 9;
    int32_t numPackets = 0;
    std::array<SeedPacket, kPacketSlots> packets{};
};
