/*
 * Builds, once, the menu table that gives each challenge mode its name key, picture, page and grid
 * cell. Names and pictures come from an array indexed by mode number. A second pass then assigns
 * cells page by page, from ranges of consecutive modes or, for the mini-games, from an explicit
 * list. The finished table is constant and shared, and lookups by mode return pointers into it.
 * Mode numbers start at 1 and table rows at 0, so the code keeps shifting by one between them.
 */
#include "game/app/ChallengeDefinitions.h"

#include <cstddef>

#include "generated/resources/ResourceIds.h"

namespace {

/// Cells per row of a page's grid.
constexpr int32_t kPageColumns = 5;

// Pictures are stored as plain integers so that -1 can stand for no picture beside the catalogue
// ids.
int32_t Picture(ResourceId id) {
    return static_cast<int32_t>(id);
}

/// The name keys and pictures by mode number; the index is the mode. A mode with a card of its own shows it; the
/// survival levels show their ground, and the adventure's special levels their quick-play picture.
struct ModeName {
    // Points at a string literal, so the pointer can be copied into the table and stays valid for
    // the whole run.
    const wchar_t* key;
    int32_t picture;
};

// Entry 0 is a filler that keeps index and mode number equal. Order is therefore meaning:
// inserting or removing an entry shifts the name and picture of every later mode. The page ranges
// below rely on the same numbering, with survival at 1 to 15, the vase breaker levels at 50 to 59
// and the I, Zombie levels at 60 to 69. An entry left off the end would compile and leave a null
// key and picture 0, not -1.
const ModeName kNames[kChallengeCount + 1] = {
    {L"", -1},
    {L"[CHALLENGE_SURVIVAL_DAY]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND1_THUMB)},
    {L"[CHALLENGE_SURVIVAL_NIGHT]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND2_THUMB)},
    {L"[CHALLENGE_SURVIVAL_POOL]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND3_THUMB)},
    {L"[CHALLENGE_SURVIVAL_FOG]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND4_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ROOF]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND5_THUMB)},
    {L"[CHALLENGE_SURVIVAL_HARD_DAY]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND1_THUMB)},
    {L"[CHALLENGE_SURVIVAL_HARD_NIGHT]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND2_THUMB)},
    {L"[CHALLENGE_SURVIVAL_HARD_POOL]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND3_THUMB)},
    {L"[CHALLENGE_SURVIVAL_HARD_FOG]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND4_THUMB)},
    {L"[CHALLENGE_SURVIVAL_HARD_ROOF]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND5_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ENDLESS_DAY]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND1_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ENDLESS_NIGHT]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND2_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ENDLESS_POOL]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND3_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ENDLESS_FOG]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND4_THUMB)},
    {L"[CHALLENGE_SURVIVAL_ENDLESS_ROOF]", Picture(ResourceId::IMAGE_QUICKPLAY_BACKGROUND5_THUMB)},
    {L"[CHALLENGE_PLANT_HEADED_ZOMBIES]", Picture(ResourceId::IMAGE_MINI_ZOMPACKET)},
    {L"[CHALLENGE_WALLNUT_BOWLING]", Picture(ResourceId::IMAGE_QUICKPLAY_BOWLING)},
    {L"[CHALLENGE_SLOT_MACHINE]", Picture(ResourceId::IMAGE_MINI_SLOT)},
    {L"[CHALLENGE_ITS_RAINING_SEEDS]", Picture(ResourceId::IMAGE_MINI_RAIN)},
    {L"[CHALLENGE_GRELMISH]", Picture(ResourceId::IMAGE_MINI_GRL)},
    {L"[CHALLENGE_INVISIGHOUL]", Picture(ResourceId::IMAGE_MINI_INVIS)},
    {L"[CHALLENGE_SEEING_STARS]", Picture(ResourceId::IMAGE_MINI_SEEING_STARS)},
    {L"[CHALLENGE_GRELMISH_TWIST]", Picture(ResourceId::IMAGE_MINI_TWIST)},
    {L"[CHALLENGE_LITTLE_TROUBLE]", Picture(ResourceId::IMAGE_QUICKPLAY_LITTLE_TROUBLE)},
    {L"[CHALLENGE_PORTAL_COMBAT]", Picture(ResourceId::IMAGE_MINI_PORTAL)},
    {L"[CHALLENGE_COLUMN_AS_YOU_SEE_EM]", Picture(ResourceId::IMAGE_MINI_COLUMN)},
    {L"[CHALLENGE_BOBSLED_BONANZA]", Picture(ResourceId::IMAGE_MINI_BOBSLED)},
    {L"[CHALLENGE_RIVUVOV_ON_SPEED]", Picture(ResourceId::IMAGE_MINI_SPEED)},
    {L"[CHALLENGE_WHACK_A_ZOMBIE]", Picture(ResourceId::IMAGE_QUICKPLAY_WACK)},
    {L"[CHALLENGE_LAST_STAND]", Picture(ResourceId::IMAGE_MINI_LASTSTAND)},
    {L"[CHALLENGE_BUTTERED_POPCORN]", Picture(ResourceId::IMAGE_MINI_POPCORN)},
    {L"[CHALLENGE_WAR_AND_PEAS_2]", Picture(ResourceId::IMAGE_MINI_WAR)},
    {L"[CHALLENGE_WALLNUT_BOWLING_REPRISE]", Picture(ResourceId::IMAGE_QUICKPLAY_BOWLING)},
    {L"[CHALLENGE_POGO_PARTY]", Picture(ResourceId::IMAGE_MINI_POGO)},
    {L"[CHALLENGE_FINAL_BOSS]", Picture(ResourceId::IMAGE_QUICKPLAY_ZOMBOSS)},
    {L"[CHALLENGE_ART_CHALLENGE_WALLNUT]", -1},
    {L"[CHALLENGE_SUNNY_DAY]", -1},
    {L"[CHALLENGE_UNSODDED]", -1},
    {L"[CHALLENGE_SCREEN_DOOR_PARADE]", -1},
    {L"[CHALLENGE_ART_CHALLENGE_SUNFLOWER]", -1},
    {L"[CHALLENGE_BALLOON_RAID]", -1},
    {L"[CHALLENGE_ICE_LEVEL]", -1},
    {L"[CHALLENGE_ZEN_GARDEN]", -1},
    {L"[CHALLENGE_DIVADORAZIVU]", Picture(ResourceId::IMAGE_MINI_DIVADORAZIVU)},
    {L"[CHALLENGE_VASE_BREAKER_MINI_GAME]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_CAN_YOU_DIG_IT]", -1},
    {L"[CHALLENGE_STORMY_NIGHT]", -1},
    {L"[CHALLENGE_BUNGEE_BLITZ]", -1},
    {L"[CHALLENGE_SQUIRREL]", -1},
    {L"[CHALLENGE_VASE_BREAKER_1]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_2]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_3]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_4]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_5]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_6]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_7]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_8]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_9]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_VASE_BREAKER_ENDLESS]", Picture(ResourceId::IMAGE_MINI_VASEBREAKER)},
    {L"[CHALLENGE_I_ZOMBIE_1]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_2]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_3]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_4]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_5]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_6]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_7]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_8]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_9]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_I_ZOMBIE_ENDLESS]", Picture(ResourceId::IMAGE_MINI_IZOMBIE)},
    {L"[CHALLENGE_UPSELL]", -1},
    {L"[CHALLENGE_INTRO]", -1},
};

/// The mini-games page: the 18 trophy mini-games in their trophy order, then the modes of the game packs.
constexpr int32_t kMiniGamesPage[] = {17, 29, 24, 45, 31, 16, 19, 20, 21, 22, 26,
                                      27, 28, 30, 32, 33, 34, 35, 18, 23, 25, 44};

// Fills names and pictures for all modes first, then places those that belong to a page. Modes 36
// to 43, 46 to 49, 70 and 71 are never placed and keep page None with row 0 and column 0, so a
// cell means something only once the page has been checked.
std::array<ChallengeDefinition, kChallengeCount> BuildTable() {
    std::array<ChallengeDefinition, kChallengeCount> table{};
    for (int32_t mode = 1; mode <= kChallengeCount; ++mode) {
        ChallengeDefinition& row = table[static_cast<size_t>(mode - 1)];
        row.mode = static_cast<GameMode>(mode);
        row.nameKey = kNames[mode].key;
        row.pictureId = kNames[mode].picture;
    }
    // Turns a running position into a cell, left to right and then down. Mode 30 is at position 13
    // of the mini-games list, so it gets row 13 / 5 = 2 and column 13 % 5 = 3. The mode must lie
    // in 1 to 71, as nothing here checks it. Placing a mode twice keeps only the last cell and
    // leaves the earlier one empty.
    const auto place = [&table](int32_t mode, ChallengePage page, int32_t position) {
        ChallengeDefinition& row = table[static_cast<size_t>(mode - 1)];
        row.page = page;
        row.row = position / kPageColumns;
        row.column = position % kPageColumns;
    };
    // The fifteen levels fill three full rows of five; mode 6, the first hard one, opens row 1.
    for (int32_t mode = 1; mode <= 15; ++mode) place(mode, ChallengePage::Survival, mode - 1);
    int32_t position = 0;
    // Here the position comes from the order of the list, not from the mode number. The 22 entries
    // fill four rows and put the last two in row 4, with mode 44 at column 1.
    for (const int32_t mode : kMiniGamesPage) place(mode, ChallengePage::MiniGames, position++);
    // Subtracting the first mode of the range makes each page start at cell 0; mode 59 gets
    // position 9, which is row 1, column 4.
    for (int32_t mode = 50; mode <= 59; ++mode) place(mode, ChallengePage::VaseBreaker, mode - 50);
    for (int32_t mode = 60; mode <= 69; ++mode) place(mode, ChallengePage::IZombie, mode - 60);
    return table;
}

}  // namespace

const std::array<ChallengeDefinition, kChallengeCount>& ChallengeDefinitionTable() {
    // Built on the first call and kept until the program ends, so references and row pointers
    // taken from it stay valid.
    static const std::array<ChallengeDefinition, kChallengeCount> table = BuildTable();
    return table;
}

const ChallengeDefinition* FindChallengeDefinition(GameMode mode) {
    const int32_t number = ModeNumber(mode);
    // Without the lower bound, mode number 0 would become a huge index after the subtraction and
    // the cast. Number 71 is still valid and reads the last row, index 70.
    if (number < 1 || number > kChallengeCount) return nullptr;
    return &ChallengeDefinitionTable()[static_cast<size_t>(number - 1)];
}
