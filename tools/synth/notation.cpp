/*
 * Parses the text notation for notes, drum hits and chords into events timed in steps. Each parser
 * first expands repeated groups; notes and chords are then split into tokens at spaces and bars,
 * while hits are read one character per step. Time is a running sum of step lengths, so rests
 * matter even though notes and hits store no event for them. Bad input throws std::runtime_error
 * quoting the text at fault. Chords stay symbolic until VoiceChord picks actual pitches around a
 * center.
 */
#include "tools/synth/notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace bw::synth {
namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view token) {
  throw std::runtime_error(what + " '" + std::string(token) + "'");
}

// Bars count as spaces, so they may be placed freely for reading. The tokens are views into
// `text`, which must outlive them; callers therefore keep the expanded string in a local variable.
std::vector<std::string_view> SplitTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

double ParseNumber(std::string_view text, std::string_view token) {
  if (text.empty()) Fail("missing number in", token);
  std::string s(text);
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(s, &used);
  } catch (const std::exception&) {
    Fail("bad number in", token);
  }
  // std::stod stops at the first character it can't use, so "2x" would pass as 2 without the
  // length check. It also accepts "inf" and "nan", which the finite check refuses.
  if (used != s.size() || !std::isfinite(value)) Fail("bad number in", token);
  return value;
}

// Splits "NAME:STEPS@VEL" into its parts; absent parts keep their defaults.
void SplitToken(std::string_view token, std::string_view& name, double& steps, double& velocity) {
  size_t at = token.find('@');
  std::string_view head = token.substr(0, at);
  if (at != std::string_view::npos) velocity = ParseNumber(token.substr(at + 1), token);
  size_t colon = head.find(':');
  name = head.substr(0, colon);
  if (colon != std::string_view::npos) steps = ParseNumber(head.substr(colon + 1), token);
  if (name.empty()) Fail("missing name in", token);
  if (steps <= 0) Fail("length must be positive in", token);
  if (velocity < 0) Fail("velocity must not be negative in", token);
}

// Semitones above C, for capital letters only; -1 marks anything else.
int PitchClass(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

// Root letter and accidental at the front of a name; returns characters used.
size_t ParseRoot(std::string_view name, int& pitchClass) {
  if (name.empty()) return 0;
  // The result is not wrapped: Cb gives -1 and B# gives 12. ParseNoteName needs that to cross the
  // octave correctly, while ParseChord wraps it itself.
  pitchClass = PitchClass(name[0]);
  if (pitchClass < 0) return 0;
  size_t used = 1;
  if (name.size() > 1 && name[1] == '#') {
    ++pitchClass;
    ++used;
  } else if (name.size() > 1 && name[1] == 'b') {
    --pitchClass;
    ++used;
  }
  return used;
}

}  // namespace

// Gives the MIDI number, with C4 = 60 and A4 = (4 + 1) * 12 + 9 = 69. Cb4 comes out as 59, the
// same as B3. The octave is a single digit with an optional minus, so C-1 is 0 and "C10" is
// refused.
int ParseNoteName(std::string_view name) {
  int pitchClass = 0;
  size_t used = ParseRoot(name, pitchClass);
  if (used == 0) Fail("bad note name", name);
  std::string_view octaveText = name.substr(used);
  if (octaveText.empty() || octaveText.size() > 2) Fail("bad note name", name);
  bool negative = octaveText[0] == '-';
  std::string_view digits = negative ? octaveText.substr(1) : octaveText;
  if (digits.size() != 1 || !std::isdigit(static_cast<unsigned char>(digits[0]))) Fail("bad note name", name);
  int octave = (digits[0] - '0') * (negative ? -1 : 1);
  return (octave + 1) * 12 + pitchClass;
}

// Reads the root, then needs the whole remainder to match a suffix in the table: "F#m7" is root 6
// with "m7", and a bare "F" is major. Intervals are semitones above the root, and 14 is the ninth,
// an octave above 2.
Chord ParseChord(std::string_view symbol) {
  struct Quality {
    std::string_view suffix;
    std::vector<int> intervals;
  };
  static const Quality kQualities[] = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},     {"add9", {0, 4, 7, 14}},
      {"9", {0, 4, 7, 10, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"7sus4", {0, 5, 7, 10}},
  };
  Chord chord;
  size_t used = ParseRoot(symbol, chord.root);
  if (used == 0) Fail("bad chord", symbol);
  chord.root = (chord.root + 12) % 12;
  std::string_view suffix = symbol.substr(used);
  for (const Quality& q : kQualities) {
    if (q.suffix == suffix) {
      chord.intervals = q.intervals;
      return chord;
    }
  }
  Fail("unknown chord quality in", symbol);
}

// Replaces "(...)xN" with N copies, calling itself for nested groups: "(C4 (E4)x2)x2" becomes C4
// E4 E4 C4 E4 E4. A count of 0 drops the group.
std::string ExpandRepeats(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ')') Fail("unmatched ')' in", text);
    if (text[i] != '(') {
      out += text[i++];
      continue;
    }
    // Counts depth to find the bracket that closes this group and not an inner one.
    int depth = 0;
    size_t close = i;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) Fail("unmatched '(' in", text);
    size_t countStart = close + 1;
    if (countStart >= text.size() || text[countStart] != 'x') Fail("group without 'xN' count in", text);
    size_t countEnd = countStart + 1;
    while (countEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[countEnd]))) ++countEnd;
    if (countEnd == countStart + 1) Fail("group without 'xN' count in", text);
    int count = std::stoi(std::string(text.substr(countStart + 1, countEnd - countStart - 1)));
    std::string inner = ExpandRepeats(text.substr(i + 1, close - i - 1));
    // The spaces keep the last token of one copy from joining the first of the next. CleanPattern
    // removes them again for hits.
    for (int r = 0; r < count; ++r) out += " " + inner + " ";
    i = countEnd;
  }
  return out;
}

std::string CleanPattern(std::string_view text) {
  std::string expanded = ExpandRepeats(text);
  std::string out;
  for (char c : expanded) {
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '|') out += c;
  }
  return out;
}

// Tokens default to 1 step at velocity 1. "C4:2 r E4+G4" gives C4 at step 0 for 2 steps, a rest,
// then two pitches together at step 3, for a length of 4.
StepSequence ParseNotes(std::string_view text) {
  StepSequence seq;
  std::string expanded = ExpandRepeats(text);
  for (std::string_view token : SplitTokens(expanded)) {
    std::string_view name;
    double steps = 1;
    double velocity = 1;
    SplitToken(token, name, steps, velocity);
    if (name != "r" && name != "-") {
      StepEvent ev{seq.length, steps, {}, velocity};
      size_t start = 0;
      // `<=` lets a trailing '+' produce an empty part, so "C4+" fails as a bad note name.
      while (start <= name.size()) {
        size_t plus = name.find('+', start);
        std::string_view part = name.substr(start, plus == std::string_view::npos ? name.npos : plus - start);
        ev.pitches.push_back(ParseNoteName(part));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
      }
      seq.events.push_back(ev);
    }
    seq.length += steps;
  }
  return seq;
}

// In "X--x.o" the X starts at 0 and lasts 3 steps, the x falls at 3 and the o at 5, for a length
// of 6.
StepSequence ParseHits(std::string_view text) {
  StepSequence seq;
  std::string pattern = CleanPattern(text);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A negative velocity marks a character that starts no hit. Dots are silent, and dashes have
    // already been counted into the hit before them, if there was one.
    double velocity = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.45 : -1.0;
    if (velocity < 0) {
      if (c != '.' && c != '-') Fail("bad hit character in", std::string(1, c));
      continue;
    }
    double length = 1;
    while (i + static_cast<size_t>(length) < pattern.size() && pattern[i + static_cast<size_t>(length)] == '-') ++length;
    seq.events.push_back({static_cast<double>(i), length, {}, velocity});
  }
  seq.length = static_cast<double>(pattern.size());
  return seq;
}

// A chord lasts 16 steps unless told otherwise. Rests get a span too, so the spans follow one
// another without gaps.
std::vector<ChordSpan> ParseChords(std::string_view text) {
  std::vector<ChordSpan> spans;
  double step = 0;
  std::string expanded = ExpandRepeats(text);
  for (std::string_view token : SplitTokens(expanded)) {
    std::string_view name;
    double steps = 16;
    double velocity = 1;
    SplitToken(token, name, steps, velocity);
    ChordSpan span;
    span.step = step;
    span.length = steps;
    span.rest = name == "-" || name == "r";
    if (!span.rest) span.chord = ParseChord(name);
    spans.push_back(span);
    step += steps;
  }
  return spans;
}

// Places each chord tone in the octave nearest the center, so the root need not be the lowest
// note. C major around 60 gives 55, 60, 64: G drops below and E stays above.
std::vector<int> VoiceChord(const Chord& chord, int centerMidi) {
  std::vector<int> notes;
  for (int interval : chord.intervals) {
    int pc = (chord.root + interval) % 12;
    // The pitch of this class nearest the center, ties going down.
    int below = centerMidi - ((centerMidi - pc) % 12 + 12) % 12;
    // `below` is 0 to 11 semitones under the center. For E around 60 it is 52, which is 8 away, so
    // 64 is nearer; a distance of exactly 6 stays below.
    int note = (centerMidi - below <= 6) ? below : below + 12;
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

}  // namespace bw::synth
