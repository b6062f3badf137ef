// Text notation for recipes: note names, chord symbols, note sequences and
// hit patterns on a step grid. Kept terse so a whole song fits in a recipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw::synth {

// One note, chord or hit on a track's step grid. Pitches are MIDI numbers;
// a hit (from a pattern) has none and plays the instrument's own pitch.
struct StepEvent {
  double step = 0;
  double length = 1;
  std::vector<int> pitches;
  double velocity = 1;
};

struct StepSequence {
  std::vector<StepEvent> events;
  double length = 0;  // in steps, rests included
};

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root, root first
};

struct ChordSpan {
  Chord chord;
  double step = 0;
  double length = 0;
  bool rest = false;
};

// "C4" = 60, "F#3", "Bb5", "Cb4"; octaves -1..9.
int ParseNoteName(std::string_view name);

// "C", "Am", "G7", "Fmaj7", "Dm7", "Gsus4", "Bdim", "Caug", "C6", "Am6",
// "Cadd9", "C9", "Dm9".
Chord ParseChord(std::string_view symbol);

// "(a b)x3" -> "a b a b a b", nested groups allowed.
std::string ExpandRepeats(std::string_view text);

// Repeats expanded, bar lines and spaces dropped: one character per step.
std::string CleanPattern(std::string_view text);

// Whitespace-separated tokens PITCH[:STEPS][@VELOCITY]; PITCH is a note
// name, several joined by '+' for a chord, or 'r' / '-' for a rest.
// Steps default to 1. '|' marks bars and is ignored.
StepSequence ParseNotes(std::string_view text);

// One character per step: 'X' accent, 'x' hit, 'o' ghost hit, '.' rest,
// '-' holds the previous hit one step longer.
StepSequence ParseHits(std::string_view text);

// Tokens SYMBOL[:STEPS]; '-' or 'r' is a rest. Steps default to 16.
std::vector<ChordSpan> ParseChords(std::string_view text);

// Chord tones as MIDI notes, each the one nearest the center note (within
// half an octave), lowest first: close voicings that move smoothly.
std::vector<int> VoiceChord(const Chord& chord, int centerMidi);

}  // namespace bw::synth
