/*
 * Parses one small tune and checks that a # inside a note name raises the pitch, while a # that
 * begins a word starts a comment lasting to the line's end.
 */
#include "tools/bake/TuneNotes.h"

#include <gtest/gtest.h>

namespace {

TEST(TuneNotes, ASharpIsANoteAndAHashBeginningAWordIsAComment) {
    const char* text = "# a header comment\n"
                       "tempo 100  # quarter notes a minute\n"
                       "voice lead marimba 0.8 0 0\n"
                       "lead: F#5/4 [C#5 G#5]/4 D#6/2 # the bar's comment, F#5/4 not played\n"
                       "lead:\tBb5/2 A5/2\t#\tanother\n";
    bake::Tune tune;
    std::string error;
    ASSERT_TRUE(bake::ParseTune(text, &tune, &error)) << error;
    EXPECT_EQ(tune.tempo, 100);
    const std::vector<bake::TuneNote>& notes = tune.voices.at(0).notes;
    ASSERT_EQ(notes.size(), 5u);
    // Octave 5 starts at 72, so F#5 is 72 + 6 = 78.
    EXPECT_EQ(notes[0].keys, std::vector<int>{78});
    EXPECT_EQ(notes[1].keys, (std::vector<int>{73, 80}));
    EXPECT_EQ(notes[2].keys, std::vector<int>{87});
    EXPECT_EQ(notes[3].keys, std::vector<int>{82});
    // Quarter, quarter and half fill one bar, two halves the second.
    EXPECT_EQ(tune.voices[0].bars, 2);
}

}  // namespace
