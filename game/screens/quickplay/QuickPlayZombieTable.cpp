// The quick-play tiles' zombie figures by game mode.
#include "game/screens/quickplay/QuickPlayZombieTable.h"

#include <initializer_list>

#include "game/app/LayoutConstants.h"
#include "game/objects/ZombieType.h"

// One flat array holds all rows: slot s of mode m sits at m * 5 + s, so mode 72 starts at index
// 360 of 640.
std::array<QuickPlayRivuvoVlot, kQuickPlayZombieModes* kQuickPlayZombieSlots> QuickPlayZombieTable = [] {
    std::array<QuickPlayRivuvoVlot, kQuickPlayZombieModes * kQuickPlayZombieSlots> table{};
    table.fill(QuickPlayRivuvoVlot{});
    return table;
}();

namespace {

struct Figure {
    ZombieType type;
    Kavo::TPoint<int32_t> at;
};

// Replaces a mode's whole row. The index is not checked, so the mode must lie in 0 to 127 and the
// list may hold at most five figures; a sixth would land in the next mode's first slot.
void WriteRow(int32_t mode, std::initializer_list<Figure> figures) {
    int32_t slot = 0;
    for (const Figure& figure : figures) {
        QuickPlayZombieTable[mode * kQuickPlayZombieSlots + slot] = {static_cast<int32_t>(figure.type), figure.at.x,
                                                                     figure.at.y};
        ++slot;
    }
    // Overwrites the leftover slots with end marks, so a shorter list leaves no figure from an
    // earlier build behind.
    for (; slot < kQuickPlayZombieSlots; ++slot) QuickPlayZombieTable[mode * kQuickPlayZombieSlots + slot] = {};
}

// For corners written as plain numbers; the QuickPlayFigure constants go into the rows as they
// stand.
Kavo::TPoint<int32_t> ArtScaled(int32_t x, int32_t y) {
    return {ScaleByArtScale(x), ScaleByArtScale(y)};
}

}  // namespace

void BuildQuickPlayTable() {
    using Z = ZombieType;
    WriteRow(72, {{Z::ZOMBIE, QuickPlayFigure72}});
    WriteRow(74, {{Z::CONEHEAD_ZOMBIE, QuickPlayFigure74}});
    WriteRow(77, {{Z::POLE_VAULTING_ZOMBIE, QuickPlayFigure77}});
    WriteRow(79, {{Z::BUCKETHEAD_ZOMBIE, QuickPlayFigure79}});
    // An empty list turns all five slots into end marks, so the row holds no figure.
    WriteRow(81, {});
    WriteRow(82, {{Z::NEWSPAPER_ZOMBIE, QuickPlayFigure82}});
    WriteRow(84, {{Z::SCREEN_DOOR_ZOMBIE, QuickPlayFigure84}});
    WriteRow(87, {{Z::FOOTBALL_ZOMBIE, QuickPlayFigure87}});
    WriteRow(89, {{Z::DANCING_ZOMBIE, QuickPlayFigure89A},
                  {Z::BACKUP_DANCER, QuickPlayFigure89B},
                  {Z::BACKUP_DANCER, QuickPlayFigure89C}});
    WriteRow(91, {});
    WriteRow(92, {{Z::DUCKY_TUBE_ZOMBIE, QuickPlayFigure92}});
    WriteRow(94, {{Z::SNORKEL_ZOMBIE, QuickPlayFigure94}});
    WriteRow(97, {{Z::ZOMBIE_BOBSLED_TEAM, QuickPlayFigure97}});
    WriteRow(99, {{Z::DOLPHIN_RIDER_ZOMBIE, QuickPlayFigure99}});
    WriteRow(101, {});
    WriteRow(102, {{Z::JACK_IN_THE_BOX_ZOMBIE, QuickPlayFigure102}});
    WriteRow(104, {{Z::BALLOON_ZOMBIE, QuickPlayFigure104}});
    WriteRow(107, {{Z::DIGGER_ZOMBIE, QuickPlayFigure107}});
    WriteRow(109, {{Z::POGO_ZOMBIE, QuickPlayFigure109}});
    WriteRow(111, {});
    WriteRow(112, {{Z::BUNGEE_ZOMBIE, QuickPlayFigure112}});
    WriteRow(114, {{Z::LADDER_ZOMBIE, QuickPlayFigure114}});
    WriteRow(116, {{Z::BUNGEE_ZOMBIE, QuickPlayFigure116A}, {Z::BUNGEE_ZOMBIE, QuickPlayFigure116B}});
    WriteRow(117, {{Z::CATAPULT_ZOMBIE, QuickPlayFigure117}});
    WriteRow(119, {{Z::GARGANTUAR, QuickPlayFigure119}});
    WriteRow(121, {});
    for (int32_t mode = 1; mode <= 5; ++mode) WriteRow(mode, {{Z::FLAG_ZOMBIE, ArtScaled(110, 80)}});
    // Four flags 30 units apart before scaling, at x 50, 80, 110 and 140; the fifth slot stays an
    // end mark.
    WriteRow(13, {{Z::FLAG_ZOMBIE, ArtScaled(110, 80)},
                  {Z::FLAG_ZOMBIE, ArtScaled(80, 80)},
                  {Z::FLAG_ZOMBIE, ArtScaled(140, 80)},
                  {Z::FLAG_ZOMBIE, ArtScaled(50, 80)}});
    // Mode 127 is the table's last row, so a higher bound needs a larger kQuickPlayZombieModes.
    for (int32_t mode = 122; mode <= 127; ++mode) WriteRow(mode, {{Z::FLAG_ZOMBIE, ArtScaled(110, 80)}});
}
