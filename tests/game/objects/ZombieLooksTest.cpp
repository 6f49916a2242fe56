// The code words' looks reach the zombies already on the lawn, not only the ones made afterwards.
#include <gtest/gtest.h>

#include "framework/graphics/Image.h"
#include "game/engine/Reanimation.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;

class CodeLooks : public ::testing::Test, public KindsFixture {
public:
    // Both tracks are needed here because the tests look them up by name, and Group dereferences
    // the track instance without a null check.
    CodeLooks() { Install(ReanimationType::ZOMBIE, Body({"anim_walk"}, {"zombie_mustache", "anim_head1"})); }
    static int32_t Group(Zombie& zombie, const char* track) {
        return zombie.BodyReanim()->GetTrackInstance(track)->renderGroup;
    }
};

TEST_F(CodeLooks, WhiskersComeAndGoOnTheLawnsZombiesButNeverOnAHeadlessOne) {
    Board& board = Lawn();
    Zombie& walker = At(board, ZOMBIE, 1, 600.0f);
    Zombie& headless = At(board, ZOMBIE, 2, 600.0f);
    // Render group -1 is the track's resting state without the look and 0 is its state with the
    // look, so each later check tells the two apart.
    ASSERT_EQ(Group(walker, "zombie_mustache"), -1);
    // The head goes before the look is switched on, so the switch has to pass this zombie by and
    // leave its track at -1.
    headless.hasHead = false;

    board.SetWhiskerLook(true);
    EXPECT_EQ(Group(walker, "zombie_mustache"), 0);
    EXPECT_EQ(Group(headless, "zombie_mustache"), -1);
    // Made after the switch, this zombie takes the look as it is created rather than from the
    // sweep over the lawn.
    Zombie& later = At(board, ZOMBIE, 3, 600.0f);
    EXPECT_EQ(Group(later, "zombie_mustache"), 0);

    board.SetWhiskerLook(false);
    EXPECT_EQ(Group(walker, "zombie_mustache"), -1);
    EXPECT_EQ(Group(later, "zombie_mustache"), -1);
}

TEST_F(CodeLooks, SwitchingTheFuturisticLookOffGivesBackTheHeadPicture) {
    Board& board = Lawn();
    Zombie& walker = At(board, ZOMBIE, 1, 600.0f);
    Kavo::Image stand;
    // The address of a local image marks the override, so the test can see that switching on keeps
    // it and switching off clears it to null.
    walker.BodyReanim()->SetTrackImageOverride("anim_head1", &stand);
    board.SetFuturisticLook(true);
    EXPECT_EQ(walker.BodyReanim()->GetTrackImageOverride("anim_head1"), &stand);
    board.SetFuturisticLook(false);
    EXPECT_EQ(walker.BodyReanim()->GetTrackImageOverride("anim_head1"), nullptr);
}

}  // namespace
