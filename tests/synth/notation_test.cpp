// The recipe notation: note names, chords, sequences, hit patterns, voicing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/synth/notation.h"

namespace bw::synth {
namespace {

TEST(SynthNotation, NoteNames) {
  struct Case {
    const char* name;
    int midi;
  } cases[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82}, {"Cb4", 59}, {"C-1", 0}, {"G9", 127}};
  // The number is 12 * (octave + 1) plus the semitone: F#3 is 12 * 4 + 6 = 54. A flat can cross
  // the octave line, so Cb4 is 59, one below C4.
  for (const Case& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
  // Refused are unknown or lower-case letters, a missing letter or octave, a two-digit octave and
  // trailing text.
  for (const char* bad : {"H4", "C", "c4", "C10", "C#", "4", "C4x"}) {
    EXPECT_THROW(ParseNoteName(bad), std::runtime_error) << bad;
  }
}

TEST(SynthNotation, ChordSymbols) {
  struct Case {
    const char* symbol;
    int root;
    std::vector<int> intervals;
  } cases[] = {{"C", 0, {0, 4, 7}},         {"Am", 9, {0, 3, 7}},        {"Bb7", 10, {0, 4, 7, 10}},
               {"Fmaj7", 5, {0, 4, 7, 11}}, {"C#m7", 1, {0, 3, 7, 10}},  {"Gsus4", 7, {0, 5, 7}},
               {"Cb", 11, {0, 4, 7}}};
  // The root is a pitch class from 0 to 11 with no octave, so Cb wraps round to 11. Intervals are
  // counted in semitones from the root.
  for (const Case& c : cases) {
    Chord chord = ParseChord(c.symbol);
    EXPECT_EQ(chord.root, c.root) << c.symbol;
    EXPECT_EQ(chord.intervals, c.intervals) << c.symbol;
  }
  EXPECT_THROW(ParseChord("Cmaj"), std::runtime_error);
  EXPECT_THROW(ParseChord("X7"), std::runtime_error);
}

TEST(SynthNotation, RepeatsExpandNestedAndRejectBrokenGroups) {
  // The inner group gives C4 at 0 and 1, then D4 at 2 lasts two steps, so the outer group is 4
  // long and repeats at 4, 5 and 6. The bar line takes no time: E4 falls on 8 and the end on 9.
  StepSequence seq = ParseNotes("((C4)x2 D4:2)x2 | E4");
  std::vector<double> steps;
  for (const StepEvent& e : seq.events) steps.push_back(e.step);
  EXPECT_EQ(steps, (std::vector<double>{0, 1, 2, 4, 5, 6, 8}));
  EXPECT_DOUBLE_EQ(seq.length, 9);
  for (const char* bad : {"(C4 D4", "C4)", "(C4)", "(C4)xa"}) {
    EXPECT_THROW(ParseNotes(bad), std::runtime_error) << bad;
  }
}

TEST(SynthNotation, NotesCarryLengthChordsRestsAndVelocity) {
  // Rests take one step and leave no event: C4 fills 0 to 2, r runs to 3, the chord to 4.5, the
  // dash to 5.5, and A4 ends at 6.5.
  StepSequence seq = ParseNotes("C4:2 r E4+G4:1.5@0.5 - A4");
  ASSERT_EQ(seq.events.size(), 3u);
  EXPECT_EQ(seq.events[0].pitches, std::vector<int>{60});
  EXPECT_DOUBLE_EQ(seq.events[0].length, 2);
  EXPECT_DOUBLE_EQ(seq.events[1].step, 3);
  EXPECT_EQ(seq.events[1].pitches, (std::vector<int>{64, 67}));
  EXPECT_DOUBLE_EQ(seq.events[1].length, 1.5);
  EXPECT_DOUBLE_EQ(seq.events[1].velocity, 0.5);
  EXPECT_DOUBLE_EQ(seq.events[2].step, 5.5);
  EXPECT_DOUBLE_EQ(seq.length, 6.5);
  for (const char* bad : {"C4:0", "C4:-1", "C4:x", "C4@", "C4+", "Q4"}) {
    EXPECT_THROW(ParseNotes(bad), std::runtime_error) << bad;
  }
}

TEST(SynthNotation, HitsTakeVelocityFromTheLetterAndLengthFromDashes) {
  // A dash lengthens the hit before it, while a dot is a silent step. The second bar starts at 4
  // with o, and the repeated group strikes at 7 and 9, ending at 11.
  StepSequence seq = ParseHits("x-.X | o..(x.)x2");
  ASSERT_EQ(seq.events.size(), 5u);
  EXPECT_DOUBLE_EQ(seq.events[0].length, 2);
  EXPECT_DOUBLE_EQ(seq.events[0].velocity, 0.8);
  EXPECT_DOUBLE_EQ(seq.events[1].step, 3);
  EXPECT_DOUBLE_EQ(seq.events[1].velocity, 1.0);
  EXPECT_DOUBLE_EQ(seq.events[2].velocity, 0.45);
  EXPECT_DOUBLE_EQ(seq.events[4].step, 9);
  EXPECT_DOUBLE_EQ(seq.length, 11);
  EXPECT_THROW(ParseHits("x.y."), std::runtime_error);
}

TEST(SynthNotation, ChordsAreVoicedCloseToTheCentre) {
  struct Case {
    const char* chord;
    const char* center;
    std::vector<int> notes;
  } cases[] = {
      {"C", "E4", {60, 64, 67}},        // root position around E4
      {"G", "E4", {59, 62, 67}},        // inverted to stay near: B3 D4 G4
      {"F", "E4", {60, 65, 69}},        // C4 F4 A4
      {"Fmaj7", "A4", {64, 65, 69, 72}},  // E4 F4 A4 C5
  };
  for (const Case& c : cases) {
    // G shows why inversions matter: its root positions 55 59 62 and 67 71 74 average more than 5
    // semitones from E4 (64), while 59 62 67 averages under 2.
    EXPECT_EQ(VoiceChord(ParseChord(c.chord), ParseNoteName(c.center)), c.notes) << c.chord;
  }
  std::vector<ChordSpan> spans = ParseChords("C:8 - Am");
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans[1].rest);
  // A chord or rest without a length lasts 16 steps: C ends at 8 and the rest at 24.
  EXPECT_DOUBLE_EQ(spans[2].step, 24);
  EXPECT_DOUBLE_EQ(spans[2].length, 16);
}

}  // namespace
}  // namespace bw::synth
