/*
 * Keeps players, achievements and scores in memory and mirrors them to one checksummed binary
 * file. The constructor loads that file through the decoder, and queries afterwards read memory
 * alone. Each change to the players ends in `Changed`, which marks the data dirty and posts at
 * most one pending write; `Flush` then encodes the whole list and replaces the file. Encoder and
 * decoder must agree field by field, since the layout carries no tags. The category descriptions
 * and the chosen player are not stored, so they have to be set again in every run.
 */
#include "host/core/GameService.h"

#include <algorithm>
#include <cstdio>
#include <zlib.h>

#include "host/core/Log.h"
#include "host/core/ReplaceFile.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'F', 'G', 'S', '1'};
// The decoder accepts this number alone: after a change of layout and number, older files are
// refused and moved aside.
constexpr uint32_t kVersion = 1;
constexpr size_t kChecksumBytes = 4;

// CRC-32 of the bytes. The running value is passed from chunk to chunk, so the result equals that
// of a single pass.
uint32_t Checksum(std::span<const char> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; the store never comes near it, but stay correct anyway.
    while (!bytes.empty()) {
        const size_t chunk = std::min<size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(chunk));
        bytes = bytes.subspan(chunk);
    }
    return uint32_t(crc);
}

// Appends fields in the widths and order that `Reader` takes them. A text is a 16-bit length and
// its bytes without a terminator; the store's limits keep lengths far below 65536, where the
// prefix would wrap.
class Writer {
public:
    void U16(uint16_t v) { Little(v, 2); }
    void U32(uint32_t v) { Little(v, 4); }
    void I64(int64_t v) { Little(uint64_t(v), 8); }
    void Text(const std::string& text) {
        U16(uint16_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    std::vector<char> bytes;

private:
    void Little(uint64_t v, int width) {
        // Lowest byte first, whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
        for (int i = 0; i < width; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    }
};

/// Reads fields in order; every read checks the bytes left, and the first failure names itself and sticks.
class Reader {
public:
    explicit Reader(std::span<const char> bytes) : bytes_(bytes) {}

    bool U16(uint16_t* v, const char* what) { return Little(v, 2, what); }
    bool U32(uint32_t* v, const char* what) { return Little(v, 4, what); }
    bool I64(int64_t* v, const char* what) {
        uint64_t raw = 0;
        if (!Little(&raw, 8, what)) return false;
        *v = int64_t(raw);
        return true;
    }
    bool Text(std::string* text, size_t minBytes, size_t maxBytes, const char* what) {
        uint16_t length = 0;
        if (!U16(&length, what)) return false;
        if (length < minBytes || length > maxBytes) return Fail(std::string(what) + " length out of range");
        if (length > Left()) return Fail(std::string(what) + " cut short");
        text->assign(bytes_.data() + at_, length);
        at_ += length;
        return true;
    }
    bool Fail(std::string why) {
        if (reason.empty()) reason = std::move(why);
        return false;
    }
    size_t Left() const { return bytes_.size() - at_; }
    std::string reason;

private:
    template <typename T>
    bool Little(T* v, int width, const char* what) {
        // A field cut short leaves both the position and the target value as they were.
        if (Left() < size_t(width)) return Fail(std::string(what) + " cut short");
        uint64_t value = 0;
        // The step through `uint8_t` matters where char is signed: a byte of 0x80 would otherwise
        // extend its sign over all the higher bytes.
        for (int i = 0; i < width; ++i) value |= uint64_t(uint8_t(bytes_[at_ + size_t(i)])) << (8 * i);
        at_ += size_t(width);
        *v = T(value);
        return true;
    }

    // Only a view, so the buffer must outlive the reader.
    std::span<const char> bytes_;
    size_t at_ = 0;
};

// Mirrors the per-player part of `EncodeGameServiceStore`, so both must change together. A failure
// leaves the player half filled, which is why the decoder reads into a list of its own.
bool ReadPlayer(Reader& in, StoredPlayer* player) {
    if (!in.Text(&player->identifier, 1, kMaxPlayerIdentifier, "player identifier")) return false;
    if (!IsPlayerIdentifier(player->identifier)) return in.Fail("player identifier not printable ASCII");
    if (!in.Text(&player->alias, 0, kMaxAliasBytes, "alias")) return false;
    uint16_t count = 0;
    if (!in.U16(&count, "achievement count")) return false;
    if (count > kMaxPlayerAchievements) return in.Fail("achievement count above its limit");
    // Each id takes at least three bytes, so a count the file cannot hold is refused before any allocation.
    if (size_t(count) * 3 > in.Left()) return in.Fail("achievements cut short");
    player->achievements.resize(count);
    for (std::string& id : player->achievements) {
        if (!in.Text(&id, 1, kMaxServiceName, "achievement id")) return false;
        if (!IsServiceName(id)) return in.Fail("achievement id with a character outside A-Z, 0-9 and '_'");
    }
    if (!in.U16(&count, "score count")) return false;
    if (count > kMaxPlayerScores) return in.Fail("score count above its limit");
    // The smallest score takes 19 bytes: 2 for the length, 1 for the category, and 8 each for
    // value and time.
    if (size_t(count) * 19 > in.Left()) return in.Fail("scores cut short");
    player->scores.resize(count);
    for (StoredScore& score : player->scores) {
        if (!in.Text(&score.category, 1, kMaxServiceName, "score category")) return false;
        if (!IsServiceName(score.category)) return in.Fail("score category with a character outside A-Z, 0-9 and '_'");
        if (!in.I64(&score.value, "score value") || !in.I64(&score.reportedAt, "score time")) return false;
    }
    return true;
}

}  // namespace

bool IsServiceName(const std::string& name) {
    if (name.empty() || name.size() > kMaxServiceName) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool IsPlayerIdentifier(const std::string& identifier) {
    if (identifier.empty() || identifier.size() > kMaxPlayerIdentifier) return false;
    // Space is refused along with the control characters. Bytes from 0x80 fail one of the two
    // comparisons whether char is signed or not.
    return std::all_of(identifier.begin(), identifier.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::vector<char> EncodeGameServiceStore(const std::vector<StoredPlayer>& players) {
    Writer out;
    out.bytes.insert(out.bytes.end(), std::begin(kMagic), std::end(kMagic));
    out.U32(kVersion);
    out.U32(uint32_t(players.size()));
    for (const StoredPlayer& player : players) {
        out.Text(player.identifier);
        out.Text(player.alias);
        out.U16(uint16_t(player.achievements.size()));
        for (const std::string& id : player.achievements) out.Text(id);
        out.U16(uint16_t(player.scores.size()));
        for (const StoredScore& score : player.scores) {
            out.Text(score.category);
            out.I64(score.value);
            out.I64(score.reportedAt);
        }
    }
    // The checksum covers everything before it, magic and version included, and is computed before
    // its own bytes are appended.
    out.U32(Checksum(out.bytes));
    // A member is not moved by a plain return, which would copy the whole buffer.
    return std::move(out.bytes);
}

bool DecodeGameServiceStore(std::span<const char> bytes, std::vector<StoredPlayer>* players, std::string* reason) {
    auto fail = [&](std::string why) {
        if (reason != nullptr) *reason = std::move(why);
        return false;
    };
    // These 16 bytes are exactly an empty store; the check also keeps the splitting below within
    // bounds.
    if (bytes.size() < sizeof(kMagic) + 4 + 4 + kChecksumBytes) return fail("shorter than its header");
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return fail("not a game-service store");
    const std::span<const char> body = bytes.first(bytes.size() - kChecksumBytes);
    Reader tail(bytes.subspan(body.size()));
    uint32_t stored = 0;
    tail.U32(&stored, "checksum");
    // Checked before any field is parsed, so accidental damage is reported as such. The limits
    // below are still needed, because a matching checksum says nothing about the values.
    if (stored != Checksum(body)) return fail("checksum does not match");

    Reader in(body.subspan(sizeof(kMagic)));
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.U32(&version, "version")) return fail(in.reason);
    if (version != kVersion) return fail("version " + std::to_string(version) + " unknown");
    if (!in.U32(&count, "player count")) return fail(in.reason);
    if (count > kMaxServicePlayers) return fail("player count above its limit");
    // The count is already bounded here, so a bad one cannot cause a huge allocation. The caller's
    // list is replaced only once the whole body has passed.
    std::vector<StoredPlayer> read(count);
    for (StoredPlayer& player : read) {
        if (!ReadPlayer(in, &player)) return fail(in.reason);
    }
    if (in.Left() != 0) return fail("bytes after the last player");
    *players = std::move(read);
    return true;
}

LocalGameService::LocalGameService(std::string path, Poster post, WallClock now)
    : path_(std::move(path)), post_(std::move(post)), now_(std::move(now)) {
    Read();
}

void LocalGameService::Read() {
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    // A file that cannot be opened, as on a first run, counts as an empty store and is not logged.
    if (file == nullptr) return;
    std::vector<char> bytes;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // `fread` gives 0 both at the end and on an error, so the stream has to be asked before it is
    // closed.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    std::string reason = readError ? std::string("could not be read") : std::string();
    if (!readError && DecodeGameServiceStore(bytes, &players_, &reason)) return;
    players_.clear();
    const std::string aside = path_ + ".bad";
    Log("game service: " + path_ + " refused (" + reason + "), moved to " + aside + "; starting empty");
    // Moving the file keeps the next write from replacing the damaged data; an earlier `.bad` file
    // is overwritten.
    std::rename(path_.c_str(), aside.c_str());
}

// The pointer goes into `players_`, so it holds only until a player is added or removed.
StoredPlayer* LocalGameService::Find(const std::string& identifier) {
    auto it = std::find_if(players_.begin(), players_.end(),
                           [&](const StoredPlayer& player) { return player.identifier == identifier; });
    return it == players_.end() ? nullptr : &*it;
}

const StoredPlayer* LocalGameService::Find(const std::string& identifier) const {
    // Dropping const is allowed because the other overload only searches.
    return const_cast<LocalGameService*>(this)->Find(identifier);
}

// Gathers changes into one write: while work is posted, further calls only keep the data dirty.
// Without a poster the change waits for an explicit `Flush` or the destructor. The posted work
// uses `this`, so the service must still exist when it runs.
void LocalGameService::Changed() {
    dirty_ = true;
    if (writePosted_ || !post_) return;
    writePosted_ = true;
    post_([this] {
        // Reset before the write and whatever its outcome, so that the next change can post again.
        writePosted_ = false;
        Flush();
    });
}

void LocalGameService::Flush() {
    if (!dirty_) return;
    std::string error;
    const std::vector<char> bytes = EncodeGameServiceStore(players_);
    if (!ReplaceFile(path_, bytes, &error)) {
        // Logged once per run of failures; a successful write arms the message again.
        if (!writeFailureLogged_) Log("game service: could not write " + path_ + " (" + error + ")");
        writeFailureLogged_ = true;
        return;  // still dirty: the next change tries again
    }
    dirty_ = false;
    writeFailureLogged_ = false;
}

void LocalGameService::SetLocalPlayer(const std::string& identifier, const std::string& alias) {
    // A malformed identifier is treated like an empty one: no player is chosen and nothing is
    // stored.
    if (identifier.empty() || !IsPlayerIdentifier(identifier)) {
        local_.clear();
        return;
    }
    // The decoder refuses the whole file for an alias above the limit, so a longer one must not
    // enter the store.
    std::string cut = alias.substr(0, std::min(alias.size(), kMaxAliasBytes));
    local_ = identifier;
    if (StoredPlayer* player = Find(identifier)) {
        // Compared in its cut form, so passing the same overlong alias again causes no write.
        if (player->alias != cut) {
            player->alias = std::move(cut);
            Changed();
        }
        return;
    }
    // Known players have returned above, so a full store turns away only new ones.
    if (players_.size() >= kMaxServicePlayers) {
        Log("game service: " + std::to_string(kMaxServicePlayers) + " players already; " + identifier + " not kept");
        local_.clear();
        return;
    }
    players_.push_back(StoredPlayer{identifier, std::move(cut), {}, {}});
    Changed();
}

void LocalGameService::RemovePlayer(const std::string& identifier) {
    auto it = std::remove_if(players_.begin(), players_.end(),
                             [&](const StoredPlayer& player) { return player.identifier == identifier; });
    if (it == players_.end()) return;
    players_.erase(it, players_.end());
    // Otherwise `LocalPlayer` would go on naming a player that no longer exists.
    if (local_ == identifier) local_.clear();
    Changed();
}

void LocalGameService::ReportAchievement(const std::string& identifier) {
    StoredPlayer* player = Find(local_);
    // With no player chosen `local_` is empty, and since no stored identifier is empty, the search
    // finds nothing.
    if (player == nullptr || !IsServiceName(identifier)) return;
    auto& ids = player->achievements;
    // A repeated id keeps its first place and causes no write.
    if (std::find(ids.begin(), ids.end(), identifier) != ids.end() || ids.size() >= kMaxPlayerAchievements) return;
    ids.push_back(identifier);
    Changed();
}

void LocalGameService::ReportScore(const std::string& category, int64_t value) {
    StoredPlayer* player = Find(local_);
    if (player == nullptr || !IsServiceName(category)) return;
    const int64_t now = now_ ? now_() : 0;
    for (StoredScore& score : player->scores) {
        if (score.category != category) continue;
        // The latest report replaces the earlier one even when it is worse: 500 followed by 300
        // leaves 300.
        score.value = value;
        score.reportedAt = now;
        Changed();
        return;
    }
    // Reached only for a new category, so a player at the limit can still update the scores
    // already kept.
    if (player->scores.size() >= kMaxPlayerScores) return;
    player->scores.push_back(StoredScore{category, value, now});
    Changed();
}

void LocalGameService::DescribeCategory(const std::string& category, const std::string& title, bool lowestFirst) {
    for (Category& known : categories_) {
        // A category described again is updated in place and keeps its position in `Categories`.
        if (known.name != category) continue;
        known.title = title;
        known.lowestFirst = lowestFirst;
        return;
    }
    categories_.push_back(Category{category, title, lowestFirst});
}

std::vector<std::pair<std::string, std::string>> LocalGameService::Categories() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (const Category& category : categories_) list.emplace_back(category.name, category.title);
    return list;
}

std::vector<std::string> LocalGameService::LoadAchievements() const {
    const StoredPlayer* player = Find(local_);
    return player == nullptr ? std::vector<std::string>() : player->achievements;
}

std::vector<ServiceScore> LocalGameService::LoadScores(const std::string& category, int32_t start, int32_t count,
                                                       std::optional<int64_t> sinceSeconds) const {
    bool lowestFirst = false;
    for (const Category& known : categories_) {
        if (known.name == category) lowestFirst = known.lowestFirst;
    }
    std::vector<ServiceScore> all;
    for (const StoredPlayer& player : players_) {
        for (const StoredScore& score : player.scores) {
            if (score.category != category) continue;
            // Filtered before ranking, so ranks count only the scores within the period.
            if (sinceSeconds && score.reportedAt < *sinceSeconds) continue;
            all.push_back(ServiceScore{player.identifier, player.alias, score.value, score.reportedAt, 0});
        }
    }
    // Equal values are ordered by identifier; `std::sort` promises no order for ties, and pages
    // fetched by separate calls could otherwise overlap.
    std::sort(all.begin(), all.end(), [&](const ServiceScore& a, const ServiceScore& b) {
        if (a.value != b.value) return lowestFirst ? a.value < b.value : a.value > b.value;
        return a.player < b.player;
    });
    // Ties still get different ranks: values 90, 90, 70 rank 1, 2, 3.
    for (size_t i = 0; i < all.size(); ++i) all[i].rank = int32_t(i + 1);
    if (start < 1 || count <= 0 || size_t(start) > all.size()) return {};
    const size_t first = size_t(start) - 1;
    // With 4 scores, start 3 and count 5, first is 2 and last is min(4, 7) = 4, which gives ranks
    // 3 and 4.
    const size_t last = std::min(all.size(), first + size_t(count));
    return std::vector<ServiceScore>(all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(last));
}

std::string LocalGameService::Alias(const std::string& identifier) const {
    const StoredPlayer* player = Find(identifier);
    return player == nullptr ? std::string() : player->alias;
}

void LocalGameService::ClearAchievements() {
    StoredPlayer* player = Find(local_);
    // Nothing to clear means no change, and so no write.
    if (player == nullptr || player->achievements.empty()) return;
    player->achievements.clear();
    Changed();
}

}  // namespace host
