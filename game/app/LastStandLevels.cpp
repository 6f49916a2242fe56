/*
 * Reads the last-stand level text line by line and publishes its levels when the whole text has
 * passed. A "level" line closes the block before it and opens a new one, and each other line fills
 * the open block. Any broken rule throws a `ParseError`, which `Parse` catches and turns into a
 * message with the current line number. Levels gather in a local map until the end, so look-ups
 * never see a partly read file.
 */
#include "game/app/LastStandLevels.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "framework/foundation/Words.h"

namespace {

// All these limits are inclusive. Several error messages below spell the numbers out, so a changed
// limit needs its message changed too.
constexpr int32_t kMaxBackground = 5;
constexpr int32_t kMaxWaves = 100;
constexpr int32_t kMaxSeedType = 48;
constexpr int32_t kMaxZombieType = 32;
constexpr int32_t kMaxGraves = 54;

// Carries the reason alone; `Parse` adds the file name and line when it catches it.
struct ParseError {
    std::string reason;
};

// The whole word must be used up and must fit 32 bits: "-5" passes, while "12x", "+5" and
// "99999999999" are refused.
int32_t ToInt(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size())
        throw ParseError{"not a whole number: " + std::string(word)};
    return value;
}

float ToFloat(std::string_view word) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // `from_chars` also reads "inf" and "nan" as valid numbers, hence the extra test for a finite
    // value.
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
        throw ParseError{"not a finite number: " + std::string(word)};
    }
    return value;
}

void Expect(bool holds, const std::string& reason) {
    if (!holds) throw ParseError{reason};
}

/// One level's block while it is read: which keys it has seen.
struct Block {
    LastStandLevel level;
    // Holds each key met in the block except "zombie", which may repeat. It serves both the
    // duplicate check and the check for required keys.
    std::set<std::string, std::less<>> seen;
    int32_t firstLine = 0;
};

// Keys not listed here, namely "seeds", "zombie", "flaggoal", "streak" and "graves", may be left
// out and then keep the defaults of `LastStandLevel`.
const char* const kRequiredKeys[] = {"endless",      "background", "sun",    "stages",    "flags",
                                     "wavesperflag", "interval",   "points", "flagfactor"};

// Runs when a block ends, since keys may come in any order and the flags and waves can be compared
// only once both are known.
void CheckComplete(const Block& block) {
    for (const char* key : kRequiredKeys) {
        Expect(block.seen.count(key) == 1, "level " + std::to_string(ModeNumber(block.level.mode)) + " lacks " + key);
    }
    const LastStandLevel& level = block.level;
    // Divided rather than multiplied: both are at least 1, and their product may not fit.
    Expect(level.flags <= kMaxWaves / level.wavesPerFlag, "flags times waves per flag passes 100");
}

// Needs at least one word, which `Parse` ensures by skipping blank lines. Values may be stored
// before they are checked, because a failure discards the whole block.
void ReadKey(Block& block, const std::vector<std::string_view>& words) {
    LastStandLevel& level = block.level;
    const std::string_view key = words[0];
    const size_t argumentCount = words.size() - 1;
    // Each branch checks its exact count before indexing `words`, which keeps the reads below
    // within the line.
    auto arguments = [&](size_t wanted) {
        Expect(argumentCount == wanted, std::string(key) + " takes " + std::to_string(wanted) + " values");
    };
    const bool repeatable = key == "zombie";
    if (!repeatable) {
        // `insert` reports false in `second` when the key was already there.
        Expect(block.seen.insert(std::string(key)).second, std::string(key) + " given twice");
    }
    // Hands the value back so that the check can sit inside the assignment.
    auto atLeastOne = [&](int32_t value, const char* what) {
        Expect(value >= 1, std::string(what) + " must be at least 1");
        return value;
    };

    if (key == "endless") {
        arguments(1);
        const int32_t value = ToInt(words[1]);
        Expect(value == 0 || value == 1, "endless is 0 or 1");
        level.endless = value == 1;
    } else if (key == "background") {
        arguments(1);
        level.background = ToInt(words[1]);
        Expect(level.background >= 0 && level.background <= kMaxBackground, "background is 0 to 5");
    } else if (key == "sun") {
        arguments(1);
        level.startingSun = ToInt(words[1]);
    } else if (key == "stages") {
        arguments(1);
        level.stages = atLeastOne(ToInt(words[1]), "stages");
    } else if (key == "flags") {
        arguments(1);
        level.flags = atLeastOne(ToInt(words[1]), "flags");
    } else if (key == "wavesperflag") {
        arguments(1);
        level.wavesPerFlag = atLeastOne(ToInt(words[1]), "wavesperflag");
    } else if (key == "interval") {
        arguments(1);
        level.waveInterval = atLeastOne(ToInt(words[1]), "interval");
    } else if (key == "points") {
        arguments(2);
        level.basePoints = ToInt(words[1]);
        level.pointsPerWave = ToFloat(words[2]);
    } else if (key == "flagfactor") {
        arguments(1);
        level.flagFactor = ToFloat(words[1]);
    } else if (key == "seeds") {
        Expect(argumentCount >= 1 && argumentCount <= LastStandLevel::kSeedSlots, "seeds takes 1 to 8 values");
        for (size_t i = 0; i < argumentCount; ++i) {
            const int32_t seed = ToInt(words[i + 1]);
            Expect(seed == -1 || (seed >= 0 && seed <= kMaxSeedType), "seed type " + std::to_string(seed) + " unknown");
            // A -1 keeps its slot empty without moving the later seeds: "seeds 3 -1 7" fills slots
            // 0 and 2 and gives a `seedCount` of 2. The count is therefore the number of seeds,
            // not the last slot used.
            level.seeds[i] = seed;
            if (seed != -1) ++level.seedCount;
        }
    } else if (key == "zombie") {
        arguments(8);
        // Tested before the count is raised, so the highest index used is 16. A row of type -1
        // still takes a place and is counted.
        Expect(level.zombieCount < LastStandLevel::kZombieRows, "more than 17 zombie rows");
        LastStandLevelEntry& entry = level.zombies[static_cast<size_t>(level.zombieCount++)];
        entry.zombieType = ToInt(words[1]);
        Expect(entry.zombieType == -1 || (entry.zombieType >= 0 && entry.zombieType <= kMaxZombieType),
               "zombie type " + std::to_string(entry.zombieType) + " unknown");
        entry.endlessOnly = ToInt(words[2]);
        entry.points = ToInt(words[3]);
        entry.firstWave = ToInt(words[4]);
        entry.baseWeight = ToInt(words[5]);
        entry.growthStartWave = ToInt(words[6]);
        // The one value of the row that may have a fraction; a word such as "1.5" in any other
        // place is refused by `ToInt`.
        entry.growthFactor = ToFloat(words[7]);
        entry.maxWeight = ToInt(words[8]);
    } else if (key == "flaggoal") {
        arguments(1);
        level.flagGoal = ToInt(words[1]);
    } else if (key == "streak") {
        arguments(1);
        level.streak = ToInt(words[1]);
    } else if (key == "graves") {
        arguments(3);
        level.graveFlag = ToInt(words[1]);
        level.graveMin = ToInt(words[2]);
        level.graveMax = ToInt(words[3]);
        // Equal bounds are allowed: "graves 2 4 4" passes, while "graves 2 6 4" is refused.
        Expect(level.graveMin >= 0 && level.graveMin <= level.graveMax && level.graveMax <= kMaxGraves,
               "graves need 0 <= min <= max <= 54");
    } else {
        throw ParseError{"unknown key " + std::string(key)};
    }
}

}  // namespace

bool LastStandLevels::Parse(std::string_view text) {
    // Cleared before reading, so a refused text also removes the levels of an earlier successful
    // one.
    mLevels.clear();
    mError.clear();
    std::map<int32_t, LastStandLevel> levels;
    std::optional<Block> block;
    int32_t lineNumber = 0;
    // Does nothing before the first level. A missing key is noticed only here, so its message
    // carries the line of the next "level" or the end of the text, and names the level by its
    // mode.
    auto closeBlock = [&] {
        if (!block) return;
        CheckComplete(*block);
        levels.emplace(ModeNumber(block->level.mode), block->level);
        block.reset();
    };
    try {
        size_t at = 0;
        // With `<=`, a text ending in a newline yields one last empty line, and an empty text
        // yields a single empty line and succeeds with no levels.
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            // Cut before splitting, so "sun 50 # start" leaves two words and a line holding just a
            // comment counts as blank.
            if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            const std::vector<std::string_view> words = Kavo::SplitWords(line);
            if (words.empty()) {
                if (end == text.size()) break;
                continue;
            }
            if (words[0] == "level") {
                // Closing first puts the previous level into `levels`, where the duplicate test
                // below can find it; without that, two neighbouring blocks of one mode would pass.
                closeBlock();
                Expect(words.size() == 2, "level takes a mode");
                const int32_t mode = ToInt(words[1]);
                Expect(mode >= ModeNumber(GameMode::LastStandFirst) && mode <= ModeNumber(GameMode::LastStandLast),
                       "level " + std::to_string(mode) + " is not 122 to 127");
                Expect(levels.count(mode) == 0, "level " + std::to_string(mode) + " given twice");
                block.emplace();
                block->level.mode = static_cast<GameMode>(mode);
                block->firstLine = lineNumber;
            } else {
                Expect(block.has_value(), "a key before the first level");
                ReadKey(*block, words);
            }
            if (end == text.size()) break;
        }
        // The last block has no following "level" line to close it.
        closeBlock();
    } catch (const ParseError& error) {
        mError = std::string(kFileName) + ":" + std::to_string(lineNumber) + ": " + error.reason;
        return false;
    }
    mLevels = std::move(levels);
    return true;
}

// Null when the mode has no level. The pointer leads into the map, so it must not be kept across
// another `Parse`.
const LastStandLevel* LastStandLevels::Find(GameMode mode) const {
    const auto found = mLevels.find(ModeNumber(mode));
    return found == mLevels.end() ? nullptr : &found->second;
}
