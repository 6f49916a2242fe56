/*
 * Turns effect kinds into rows of the effect tables, and some rows into their file names. Every
 * lookup uses the enum's numeric value as the array index, so the rows must stay in the order of
 * the enum's values. A value past either end is logged and gives null, which the file getters pass
 * on to their callers.
 */
#include "game/engine/EffectTables.h"

#include <string>

#include "game/engine/ContentLog.h"

namespace {

template <typename Row, typename Kind, size_t N>
const Row* FindRow(const std::array<Row, N>& table, Kind kind, const char* topic) {
    const int32_t index = static_cast<int32_t>(kind);
    if (index >= 0 && static_cast<size_t>(index) < N) return &table[static_cast<size_t>(index)];
    const std::string number = std::to_string(index);
    LogContentErrorOnce(topic, number, std::string(topic) + " " + number + " is not in the effect tables");
    return nullptr;
}

}  // namespace

const ReanimationRow* FindReanimationRow(ReanimationType type) {
    return FindRow(kReanimationTable, type, "reanimation type");
}

const ParticleRow* FindParticleRow(ParticleType type) {
    return FindRow(kParticleTable, type, "particle type");
}

const TrailRow* FindTrailRow(TrailType type) {
    return FindRow(kTrailTable, type, "trail type");
}

const FoleyRow* FindFoleyRow(Foley kind) {
    return FindRow(kFoleyTable, kind, "sound-effect kind");
}

const char* GetReanimationFile(ReanimationType type) {
    const ReanimationRow* row = FindReanimationRow(type);
    return row == nullptr ? nullptr : row->file;
}

const char* GetParticleFile(ParticleType type) {
    const ParticleRow* row = FindParticleRow(type);
    if (row == nullptr) return nullptr;
    // A row without a file is logged here, then returned as null; the reanimation and trail
    // getters return such a null unlogged.
    if (row->file == nullptr) {
        const std::string number = std::to_string(static_cast<int32_t>(type));
        LogContentErrorOnce("particle type", number, "particle type " + number + " has no file");
    }
    return row->file;
}

const char* GetTrailFile(TrailType type) {
    const TrailRow* row = FindTrailRow(type);
    return row == nullptr ? nullptr : row->file;
}
