#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Board;
class FenkGameState;
struct Coin;

/// A touch the automatic player makes, in the game's screen pixels (the 1024x768 picture's points times the art
/// scale, as a touch reaches the board): a tap, or a drag from the first point to the second.
struct AutoTouch {
    bool drag = false;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

/// The automatic player of `fenk-drive autoplay`: it reads the board after each tick and answers the one touch it
/// makes next. It taps every sun and coin, taps the narrator on, and plants by a fixed rule: sun producers until
/// two stand per row in play, then the cheapest ready attacker into the row whose zombie is nearest the house (the
/// first row in play when none walks), in the leftmost free cell; on the seed chooser it taps the first usable
/// packets, answers warnings yes and taps start. Some modes move first: a whack-a-zombie level strikes its frontmost
/// zombie, an art level plants its picture's seed on an empty picture cell, and the survival and last-stand levels
/// use the mallet when it may be used and the house is threatened, and tap the onslaught button once planting is
/// done. The belt levels plant their belt packets. It draws no random numbers, so two runs agree.
/// The vase levels strike a vase (a leaf-marked one first, else the rightmost) while no zombie nears the house, and
/// plant what opens; the I-Zombie levels send the cheapest zombie past the line into the row with the fewest plants;
/// seed packets lying on the field are dragged to a free cell; the squirrel mode digs up its plants one cell after
/// another with the shovel and plants nothing. A run of an endless vase or I-Zombie level ends with
/// its stage. In the zen garden it tends the plants (`TendGarden`) and stops, won, once no plant has needed anything
/// for 2000 ticks or after 360000. Losing, it only passes the seed chooser and taps the narrator on.
class AutoPlayer {
public:
    static constexpr int32_t kTickLimit = 360000;
    /// Ticks between two touches, so that each lands on a settled board.
    static constexpr int32_t kTouchSpacing = 10;
    /// The garden's run ends once its plants have needed nothing for this long.
    static constexpr int32_t kGardenQuietTicks = 2000;

    enum class Outcome { Playing, Won, Lost, NoMoves };

    explicit AutoPlayer(bool lose) : mLose(lose) {}

    /// Where the level stands: won once its award is collected (or, in the endless vase and I-Zombie levels, once the
    /// next stage has been laid), lost once the zombies-won sequence reaches its dialog time or a mode's death message
    /// shows, and no moves in modes whose moves come with their rules.
    Outcome Check(FenkGameState& app) const;
    /// The touch to make on this tick, if any.
    std::optional<AutoTouch> Next(FenkGameState& app, int32_t tick);
    /// "autoplay: no moves for mode N yet" for a mode without moves, else empty.
    static std::string NoMovesReason(const FenkGameState& app);

private:
    std::optional<AutoTouch> Collect(Board& board) const;
    std::optional<AutoTouch> Plant(Board& board) const;
    /// The mode's own moves before planting: the whack, the art picture, the onslaught button and the mallet.
    std::optional<AutoTouch> ModeMove(FenkGameState& app, Board& board) const;
    std::optional<AutoTouch> Whack(Board& board) const;
    std::optional<AutoTouch> FillArtPicture(Board& board) const;
    /// An upgrade or crater fill the sun covers, else the first swap or turn that matches.
    std::optional<AutoTouch> MatchThree(FenkGameState& app, Board& board) const;
    /// The slot machine's handle while 25 sun is there.
    std::optional<AutoTouch> PullHandle(Board& board) const;
    /// The garden: the narrator on, a sleeping pet woken, the tool answering the first plant's need taken from the
    /// bank and let go over it; the lesson's shop trip and its end follow its advice.
    std::optional<AutoTouch> TendGarden(FenkGameState& app, Board& board);
    /// The trophy once affordable, snorkels while few swim, else a brain.
    std::optional<AutoTouch> FeedAquarium(Board& board) const;
    /// A tap on a vase while no zombie walks near the house: a leaf-marked one first, else the rightmost.
    std::optional<AutoTouch> StrikeVase(Board& board) const;
    /// The shovel on the first planted cell (by column, then row), until no plant is left to hide a squirrel.
    std::optional<AutoTouch> DigForSquirrels(Board& board) const;
    /// The cheapest zombie packet the sun covers, into the row with a brain and the fewest plants, past the line.
    std::optional<AutoTouch> SendZombie(FenkGameState& app, Board& board) const;
    /// A seed packet lying on the field, dragged to the leftmost free cell of the row in danger (else its own).
    std::optional<AutoTouch> PlantPickup(Board& board, const Coin& coin) const;
    /// The next tap on the seed chooser: the first usable packets of the grid until the bank is full, yes to its
    /// warnings, then start.
    std::optional<AutoTouch> ChooseSeeds(FenkGameState& app) const;

    bool mLose = false;
    /// The stage a run of a multi-stage mode started in; a later stage ends the run.
    mutable std::optional<int32_t> mStartStage;
    int32_t mLastTouch = -kTouchSpacing;
    /// The garden's run: its first tick and the last tick a plant needed something.
    int32_t mGardenStart = -1;
    int32_t mGardenLastNeed = -1;
    bool mGardenDone = false;
};
