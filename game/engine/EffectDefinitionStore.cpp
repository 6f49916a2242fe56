/*
 * Keeps the one shared copy of each reanimation, particle and trail definition, read from its
 * compiled file when first asked for. A load reads the bytes, decodes them and then resolves names
 * to catalogue ids and lengths to screen units; a failure is logged and remembered in the row. One
 * lock guards all tables. Reanimations are counted through ReanimDefinitionRef, so a free waits
 * for the last holder, while particle and trail definitions are handed out as plain pointers and
 * stay until an install replaces them.
 */
#include "game/engine/EffectDefinitionStore.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "game/engine/CompiledEffects.h"
#include "game/engine/ContentLog.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTables.h"
#include "game/engine/ReanimDefinitionRef.h"
#include "game/engine/Trace.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

// While holders is above zero the definition is set and stays at the same address: installing is
// refused and freeing is put off. A row with no holders may still keep its definition, ready for
// the next use.
struct ReanimRow {
    std::unique_ptr<ReanimDefinition> definition;
    int32_t holders = 0;      // live ReanimDefinitionRefs
    bool freeWanted = false;  // freed while held: goes with the last holder
    bool failed = false;      // its file failed once; not read again
    // Counts attempts to read the file, failed ones included; an installed definition does not add
    // to it.
    int32_t loads = 0;
};

// No holder count here: nothing in this store frees such a row, only an install replaces its
// definition.
template <typename Definition>
struct Row {
    std::unique_ptr<Definition> definition;
    bool failed = false;
};

struct Store {
    // The mutex is not recursive, so code that runs while it is held must not call the public
    // functions here or create, copy or drop a ReanimDefinitionRef.
    std::mutex lock;  // guards every row of every table
    std::array<ReanimRow, kReanimationTypeCount> reanims;
    std::array<Row<ParticleDefinition>, kParticleTypeCount> particles;
    std::array<Row<TrailDefinition>, kTrailTypeCount> trails;
};

Store& TheStore() {
    // Built on first use, which C++ guarantees happens once even when several threads arrive
    // together.
    static Store store;
    return store;
}

bool ResolveId(const std::string& name, bool font, int32_t& id, std::string& error) {
    id = GetIdByName(name.c_str());
    // Must come before the table lookup: a negative id cast to size_t would index far outside the
    // table.
    if (id < 0) {
        error = "\"" + name + "\" is no catalogue id";
        return false;
    }
    const ResourceKind kind = ResourceHandleTable[static_cast<size_t>(id)].kind;
    // A page counts as an image; a font is accepted only where a font was asked for.
    const bool fits = font ? kind == ResourceKind::Font : kind == ResourceKind::Image || kind == ResourceKind::Page;
    if (!fits) {
        error = "\"" + name + "\" is not " + (font ? "a font" : "an image");
        return false;
    }
    return true;
}

void ScaleTrack(ParticleTrack& track, float scale) {
    // Both ends of each node's range take the same factor, so the range keeps its proportions.
    for (ParticleTrackNode& node : track.nodes) {
        node.low *= scale;
        node.high *= scale;
    }
}

std::wstring Widen(const std::string& utf8) {
    Kavo::Buffer buffer;
    buffer.SetData(utf8.data(), utf8.size());
    return buffer.UTF8ToWString();
}

// The loader's last step: names to catalogue ids, 1024-art lengths to screen units.
bool Resolve(ReanimDefinition& definition, std::string& error) {
    // Scaling happens in place, so a definition must be resolved exactly once: at scale 0.5 an x
    // of 100 becomes 50, and a second pass would make it 25.
    const float scale = EffectSystem::GetArtScale();
    // The ids run parallel to the names, index for index. A failure returns with the rest still
    // -1, and the callers in this file then drop the whole definition.
    definition.imageIds.assign(definition.imageNames.size(), -1);
    for (size_t i = 0; i < definition.imageNames.size(); ++i) {
        if (!ResolveId(definition.imageNames[i], false, definition.imageIds[i], error)) return false;
    }
    definition.fontIds.assign(definition.fontNames.size(), -1);
    for (size_t i = 0; i < definition.fontNames.size(); ++i) {
        if (!ResolveId(definition.fontNames[i], true, definition.fontIds[i], error)) return false;
    }
    definition.wideTexts.clear();
    for (const std::string& text : definition.texts) definition.wideTexts.push_back(Widen(text));
    for (ReanimTrackDefinition& track : definition.tracks) {
        track.id = ReanimTrackId(track.name);
        for (ReanimTransform& frame : track.frames) {
            // Only the positions are lengths to convert; the frame's other values stay as the file
            // has them.
            frame.x *= scale;
            frame.y *= scale;
        }
    }
    return true;
}

// The emitter tracks that hold lengths, or a length per time as LaunchSpeed does. Tracks not
// listed keep their values, so a new kind measured in art units has to be added here.
constexpr std::array kLengthTracks = {
    ParticleTrackKind::EmitterRadius, ParticleTrackKind::EmitterOffsetX, ParticleTrackKind::EmitterOffsetY,
    ParticleTrackKind::EmitterBoxX,   ParticleTrackKind::EmitterBoxY,    ParticleTrackKind::LaunchSpeed,
};

bool Resolve(ParticleDefinition& definition, std::string& error) {
    const float scale = EffectSystem::GetArtScale();
    for (EmitterDefinition& emitter : definition.emitters) {
        // An emitter without an image name is valid and keeps -1; only a name that does not
        // resolve is an error.
        emitter.imageId = -1;
        if (!emitter.imageName.empty() && !ResolveId(emitter.imageName, false, emitter.imageId, error)) return false;
        for (ParticleTrackKind kind : kLengthTracks) ScaleTrack(emitter.tracks[static_cast<size_t>(kind)], scale);
        for (ParticleField& field : emitter.fields) {
            // Friction values are not lengths and stay unscaled.
            if (field.type == ParticleFieldType::Friction) continue;
            ScaleTrack(field.x, scale);
            ScaleTrack(field.y, scale);
        }
    }
    return true;
}

bool Resolve(TrailDefinition& definition, std::string& error) {
    const float scale = EffectSystem::GetArtScale();
    // As with emitters, no image name means -1 and no error.
    definition.imageId = -1;
    if (!definition.imageName.empty() && !ResolveId(definition.imageName, false, definition.imageId, error)) {
        return false;
    }
    definition.minPointDistance *= scale;
    ScaleTrack(definition.widthOverLength, scale);
    ScaleTrack(definition.widthOverTime, scale);
    return true;
}

bool ReadBytes(const std::string& path, Kavo::Buffer& buffer, std::string& error) {
    // Without an application object there is nothing to read through, so that case reports the
    // same error as an unreadable file.
    if (Kavo::gAppBase == nullptr || !Kavo::gAppBase->ReadBufferFromFile(path, &buffer)) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

template <typename Definition, typename Reader>
std::unique_ptr<Definition> LoadFile(const char* file, Reader reader) {
    const std::string path = CompiledPathFor(file);
    std::string error;
    Kavo::Buffer buffer;
    auto definition = std::make_unique<Definition>();
    // The order matters: the reader runs only on bytes that were read, and whichever step fails
    // has filled in the error that is logged below.
    if (ReadBytes(path, buffer, error) &&
        reader(buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()), path, *definition, error)) {
        // Resolve does not know the file, so its reason is caught separately and the path put in
        // front.
        std::string reason;
        if (Resolve(*definition, reason)) return definition;
        error = path + ": " + reason;
    }
    // Logged once per path. If a failed reanimation is freed and fails again, the file is read
    // again but no second line appears until the log is reset.
    LogContentErrorOnce("effect definition", path, error);
    return nullptr;
}

// Callers hold the store's lock.
ReanimRow* LoadReanimLocked(ReanimationType type) {
    const auto index = static_cast<size_t>(type);
    // Also turns away negative types, which become huge as size_t.
    if (index >= kReanimationTypeCount) return nullptr;
    ReanimRow& row = TheStore().reanims[index];
    if (row.definition == nullptr && !row.failed) {
        row.definition = LoadFile<ReanimDefinition>(kReanimationTable[index].file, ReadCompiledReanim);
        // Remembering the failure keeps a broken file from being read again on every request.
        row.failed = row.definition == nullptr;
        ++row.loads;
    }
    // The row comes back even when the load failed, so callers must check its definition as well
    // as the pointer.
    return &row;
}

template <typename Definition, typename Table, size_t N, typename Reader>
const Definition* LoadRowLocked(std::array<Row<Definition>, N>& rows, const Table& table, size_t index, Reader reader) {
    // A table row without a file is no error: it gives null without a log line and is not marked
    // as failed.
    if (index >= N || table[index].file == nullptr) return nullptr;
    Row<Definition>& row = rows[index];
    if (row.definition == nullptr && !row.failed) {
        row.definition = LoadFile<Definition>(table[index].file, reader);
        row.failed = row.definition == nullptr;
    }
    // Callers use this pointer after the lock is gone. It stays good until an install replaces the
    // row's definition.
    return row.definition.get();
}

template <typename Definition, size_t N>
bool Install(std::array<Row<Definition>, N>& rows, size_t index, Definition definition, std::string& error) {
    if (index >= N) {
        error = "no such row";
        return false;
    }
    // Resolved before the lock is taken and before the row is touched, so a definition with a bad
    // name leaves the old one in place.
    if (!Resolve(definition, error)) return false;
    std::lock_guard guard(TheStore().lock);
    // Destroys the previous definition, so pointers handed out for this row earlier must no longer
    // be in use.
    rows[index].definition = std::make_unique<Definition>(std::move(definition));
    rows[index].failed = false;
    return true;
}

}  // namespace

void ReanimEnsureDefinitionLoaded(ReanimationType type, bool logged) {
    // The flag governs only this trace line, which is written even when the definition is already
    // loaded.
    if (logged) TraceLog::Printf("loading reanimation %d", static_cast<int32_t>(type));
    std::lock_guard guard(TheStore().lock);
    LoadReanimLocked(type);
}

void LoadParticleDefinitions() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    // One bad file does not stop the loop. The lock is held throughout, so lookups from other
    // threads wait until the whole table has been tried.
    for (size_t i = 0; i < kParticleTypeCount; ++i)
        LoadRowLocked(store.particles, kParticleTable, i, ReadCompiledParticles);
}

void LoadTrailDefinitions() {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    for (size_t i = 0; i < kTrailTypeCount; ++i) LoadRowLocked(store.trails, kTrailTable, i, ReadCompiledTrail);
}

const ParticleDefinition* ParticleDefinitionFor(ParticleType type) {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    // Loads the row if LoadParticleDefinitions has not run yet; null means no such type, no file
    // or a failed load.
    return LoadRowLocked(store.particles, kParticleTable, static_cast<size_t>(type), ReadCompiledParticles);
}

const TrailDefinition* TrailDefinitionFor(TrailType type) {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    return LoadRowLocked(store.trails, kTrailTable, static_cast<size_t>(type), ReadCompiledTrail);
}

bool InstallReanimDefinition(ReanimationType type, ReanimDefinition definition, std::string& error) {
    const auto index = static_cast<size_t>(type);
    if (index >= kReanimationTypeCount) {
        error = "no such row";
        return false;
    }
    if (!Resolve(definition, error)) return false;
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    ReanimRow& row = store.reanims[index];
    // Holders keep a plain pointer to the definition, which replacing it would leave dangling.
    if (row.holders > 0) {
        error = "reanimations of the type still live";
        return false;
    }
    row.definition = std::make_unique<ReanimDefinition>(std::move(definition));
    row.failed = false;
    row.freeWanted = false;
    return true;
}

bool InstallParticleDefinition(ParticleType type, ParticleDefinition definition, std::string& error) {
    return Install(TheStore().particles, static_cast<size_t>(type), std::move(definition), error);
}

bool InstallTrailDefinition(TrailType type, TrailDefinition definition, std::string& error) {
    return Install(TheStore().trails, static_cast<size_t>(type), std::move(definition), error);
}

bool IsReanimDefinitionLoaded(ReanimationType type) {
    const auto index = static_cast<size_t>(type);
    if (index >= kReanimationTypeCount) return false;
    std::lock_guard guard(TheStore().lock);
    // Only looks; unlike the lookups above, it does not trigger a load.
    return TheStore().reanims[index].definition != nullptr;
}

int32_t ReanimDefinitionLoadCount(ReanimationType type) {
    const auto index = static_cast<size_t>(type);
    if (index >= kReanimationTypeCount) return 0;
    std::lock_guard guard(TheStore().lock);
    return TheStore().reanims[index].loads;
}

void ReanimDefinition::Free(ReanimationType type) {
    const auto index = static_cast<size_t>(type);
    if (index >= kReanimationTypeCount) return;
    std::lock_guard guard(TheStore().lock);
    ReanimRow& row = TheStore().reanims[index];
    // With two holders, this sets the flag, the first release takes the count to 1 and the second
    // to 0, which drops the definition. A new ReanimDefinitionRef made from the type in between
    // cancels the wish.
    if (row.holders > 0) {
        row.freeWanted = true;
        return;
    }
    row.definition.reset();
    row.failed = false;  // a later use may load it again
}

// ---- ReanimDefinitionRef ---------------------------------------------------------------------------------------

ReanimDefinitionRef::ReanimDefinitionRef(ReanimationType type) : mType(type) {
    std::lock_guard guard(TheStore().lock);
    ReanimRow* row = LoadReanimLocked(type);
    // Leaves before a hold is counted, so a reference to a failed definition is empty and its
    // release does nothing.
    if (row == nullptr || row->definition == nullptr) return;
    row->freeWanted = false;  // in use again
    ++row->holders;
    mDefinition = row->definition.get();
}

ReanimDefinitionRef::ReanimDefinitionRef(const ReanimDefinitionRef& other) : mType(other.mType) {
    if (other.mDefinition == nullptr) return;
    std::lock_guard guard(TheStore().lock);
    // No load or check is needed: the other reference's hold keeps the definition in its row while
    // this one is added.
    ++TheStore().reanims[static_cast<size_t>(mType)].holders;
    mDefinition = other.mDefinition;
}

ReanimDefinitionRef& ReanimDefinitionRef::operator=(const ReanimDefinitionRef& other) {
    if (this == &other) return *this;
    // Takes the new hold before giving up the old one, so when both are of the same type the count
    // cannot touch zero and free the definition in between. Release takes the lock itself, so it
    // must not be held here.
    ReanimDefinitionRef copy(other);
    Release();
    mType = copy.mType;
    mDefinition = copy.mDefinition;
    copy.mDefinition = nullptr;  // its hold is now ours
    return *this;
}

ReanimDefinitionRef::~ReanimDefinitionRef() {
    Release();
}

void ReanimDefinitionRef::Release() {
    // An empty reference holds nothing; this also makes a second release harmless.
    if (mDefinition == nullptr) return;
    std::lock_guard guard(TheStore().lock);
    ReanimRow& row = TheStore().reanims[static_cast<size_t>(mType)];
    mDefinition = nullptr;
    // The last holder drops the definition only if a free was asked for meanwhile; otherwise it
    // stays loaded.
    if (--row.holders == 0 && row.freeWanted) {
        row.definition.reset();
        row.freeWanted = false;
    }
}
