#include "game/engine/ContentLog.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/foundation/Log.h"

namespace {

/// Room reserved for the reported names' text and for the table that finds them, so that a gap met for the first
/// time during play is noted without asking the heap; past these the storage grows.
constexpr size_t kReservedTextBytes = 64 * 1024;
constexpr size_t kFirstTableSize = 2048;
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

uint32_t HashOf(std::string_view topic, std::string_view name) {
    uint32_t hash = kHashBasis;
    for (const char c : topic) hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    hash = (hash ^ 0xFFu) * kHashPrime;  // keeps ("ab", "c") apart from ("a", "bc")
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    return hash;
}

struct Entry {
    size_t offset = 0;  // of the topic in the text; the name follows it
    uint32_t topicLength = 0;
    uint32_t nameLength = 0;
    uint32_t hash = 0;
    bool used = false;
};

/// The (topic, name) pairs reported so far: their text end to end, found through an open-addressed table.
class ReportedNames {
public:
    ReportedNames() {
        mText.reserve(kReservedTextBytes);
        mTable.resize(kFirstTableSize);
    }

    bool Contains(std::string_view topic, std::string_view name) const {
        return mTable[Find(HashOf(topic, name), topic, name)].used;
    }

    /// Notes the pair; false when it was noted before.
    bool Add(std::string_view topic, std::string_view name) {
        const uint32_t hash = HashOf(topic, name);
        size_t at = Find(hash, topic, name);
        if (mTable[at].used) return false;
        if ((mUsed + 1) * 2 > mTable.size()) {
            Grow();
            at = Find(hash, topic, name);
        }
        Entry& entry = mTable[at];
        entry =
            Entry{mText.size(), static_cast<uint32_t>(topic.size()), static_cast<uint32_t>(name.size()), hash, true};
        mText.insert(mText.end(), topic.begin(), topic.end());
        mText.insert(mText.end(), name.begin(), name.end());
        ++mUsed;
        return true;
    }

    void Clear() {
        for (Entry& entry : mTable) entry = Entry{};
        mText.clear();
        mUsed = 0;
    }

    std::mutex lock;

private:
    size_t Find(uint32_t hash, std::string_view topic, std::string_view name) const {
        const size_t mask = mTable.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Entry& entry = mTable[at];
            if (!entry.used) return at;
            if (entry.hash == hash && Holds(entry, topic, name)) return at;
        }
    }

    bool Holds(const Entry& entry, std::string_view topic, std::string_view name) const {
        if (entry.topicLength != topic.size() || entry.nameLength != name.size()) return false;
        const std::string_view text(mText.data() + entry.offset, size_t{entry.topicLength} + entry.nameLength);
        return text.substr(0, topic.size()) == topic && text.substr(topic.size()) == name;
    }

    void Grow() {
        std::vector<Entry> old(mTable.size() * 2);
        old.swap(mTable);
        const size_t mask = mTable.size() - 1;
        for (const Entry& entry : old) {
            if (!entry.used) continue;
            size_t at = entry.hash & mask;
            while (mTable[at].used) at = (at + 1) & mask;
            mTable[at] = entry;
        }
    }

    std::vector<char> mText;
    std::vector<Entry> mTable;
    size_t mUsed = 0;
};

ReportedNames& Reported() {
    static ReportedNames reported;
    return reported;
}

}  // namespace

bool LogContentErrorOnce(std::string_view topic, std::string_view name, std::string_view message) {
    ReportedNames& reported = Reported();
    {
        std::lock_guard lock(reported.lock);
        if (!reported.Add(topic, name)) return false;
    }
    Kavo::LogLine(message);
    return true;
}

bool IsContentErrorLogged(std::string_view topic, std::string_view name) {
    ReportedNames& reported = Reported();
    std::lock_guard lock(reported.lock);
    return reported.Contains(topic, name);
}

void ResetContentErrorLog() {
    ReportedNames& reported = Reported();
    std::lock_guard lock(reported.lock);
    reported.Clear();
}
