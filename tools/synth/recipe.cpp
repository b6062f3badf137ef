/*
 * Turns recipe JSON into ClipSpec values, rejecting unknown keys and badly typed values with an
 * error that says where they are. LoadRecipes reads a file and passes the root to ParseRecipes,
 * which shares one InstrumentTable among the clips; ParseClip then calls ParseTrack for each
 * track. Instruments are resolved when a track asks for them, so an entry that no track reaches is
 * not checked. Order matters in two places: a track's patch is read before its events or scatter,
 * which fall back on the patch's note, and a clip's effects are read before its tracks, whose
 * sends are checked against them.
 */
#include "tools/synth/recipe.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "tools/synth/random.h"

namespace bw::synth {
namespace {

using nlohmann::json;

// The noreturn attribute lets callers use an iterator straight after a failed check, and lets
// NoteOf end without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Every object is checked against the keys it may have, so a misspelt key
// fails instead of silently doing nothing.
void CheckKeys(const json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
  // Callers lean on this type check: find() on a JSON value that is not an object just returns
  // end(), so a number given as a filter would otherwise read as all defaults.
  if (!obj.is_object()) Fail(where, "expected an object");
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* key : allowed) known = known || it.key() == key;
    if (!known) Fail(where, "unknown key '" + it.key() + "'");
  }
}

// Only a missing key gives the fallback. A key that is present with another type fails, and that
// includes null.
double Num(const json& obj, const char* key, double fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
  return it->get<double>();
}

std::string Str(const json& obj, const char* key, const std::string& fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) Fail(where, std::string("'") + key + "' must be a string");
  return it->get<std::string>();
}

// Equal temperament around A4, note 69, at 440 Hz: 81 gives 880 Hz and 60 about 261.6 Hz.
double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

// Catches the notation parser's error and throws it again with the place in the recipe added.
int NoteOf(const json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "a note is a name like \"C4\"");
  try {
    return ParseNoteName(value.get<std::string>());
  } catch (const std::exception& e) {
    Fail(where, e.what());
  }
}

// Pairs like [lo, hi]; a single number means lo = hi.
void Range(const json& obj, const char* key, double& lo, double& hi, const std::string& where) {
  auto it = obj.find(key);
  // A missing key leaves lo and hi untouched, so the caller must set its defaults first.
  if (it == obj.end()) return;
  if (it->is_number()) {
    lo = hi = it->get<double>();
    return;
  }
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    Fail(where, std::string("'") + key + "' must be a number or [low, high]");
  }
  lo = (*it)[0].get<double>();
  hi = (*it)[1].get<double>();
}

EnvelopeSpec ParseEnvelope(const json& j, const std::string& where) {
  CheckKeys(j, {"a", "h", "d", "s", "r", "gated"}, where);
  EnvelopeSpec e;
  // Passing the field itself as the fallback keeps the defaults of EnvelopeSpec as the single
  // source for omitted keys.
  e.attack = Num(j, "a", e.attack, where);
  e.hold = Num(j, "h", e.hold, where);
  e.decay = Num(j, "d", e.decay, where);
  e.sustain = Num(j, "s", e.sustain, where);
  e.release = Num(j, "r", e.release, where);
  if (auto g = j.find("gated"); g != j.end()) {
    if (!g->is_boolean()) Fail(where, "'gated' is true or false");
    e.gated = g->get<bool>();
  }
  return e;
}

FilterSpec ParseFilter(const json& j, const std::string& where) {
  CheckKeys(j, {"type", "cutoff", "ratio", "q", "stages", "env", "env_decay", "to", "time", "lfo_rate", "lfo_oct",
                "wander_rate", "wander_oct", "vel_oct"},
            where);
  // Doubles as the list of accepted names; supporting another filter type here means adding an
  // entry.
  static const std::map<std::string, FilterType> kTypes = {{"lowpass", FilterType::Lowpass},
                                                           {"highpass", FilterType::Highpass},
                                                           {"bandpass", FilterType::Bandpass},
                                                           {"notch", FilterType::Notch}};
  FilterSpec f;
  std::string type = Str(j, "type", "lowpass", where);
  auto it = kTypes.find(type);
  if (it == kTypes.end()) Fail(where, "unknown filter type '" + type + "'");
  f.type = it->second;
  f.cutoff = Num(j, "cutoff", f.cutoff, where);
  f.keyRatio = Num(j, "ratio", 0, where);
  f.q = Num(j, "q", f.q, where);
  f.stages = static_cast<int>(Num(j, "stages", 1, where));
  f.envOctaves = Num(j, "env", 0, where);
  f.envDecay = Num(j, "env_decay", f.envDecay, where);
  f.sweepTo = Num(j, "to", 0, where);
  f.sweepTime = Num(j, "time", 0, where);
  f.lfoRate = Num(j, "lfo_rate", 0, where);
  f.lfoOctaves = Num(j, "lfo_oct", 0, where);
  f.wanderRate = Num(j, "wander_rate", 0, where);
  f.wanderOctaves = Num(j, "wander_oct", 0, where);
  f.velOctaves = Num(j, "vel_oct", 0, where);
  if (f.cutoff <= 0 || f.q <= 0) Fail(where, "cutoff and q must be positive");
  // The cast has already dropped any fraction, so 2.9 passes as 2 while 0.9 becomes 0 and fails.
  if (f.stages < 1 || f.stages > 2) Fail(where, "'stages' is 1 or 2");
  return f;
}

SourceSpec ParseSource(const json& j, const std::string& where) {
  CheckKeys(j, {"wave", "ratio", "hz", "cents", "gain", "pw", "phase", "fm", "am", "wander", "env", "filter", "drive"},
            where);
  static const std::map<std::string, Wave> kWaves = {
      {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"saw", Wave::Saw},   {"square", Wave::Square},
      {"pulse", Wave::Pulse}, {"noise", Wave::Noise},       {"pink", Wave::Pink}, {"brown", Wave::Brown}};
  SourceSpec s;
  std::string wave = Str(j, "wave", "sine", where);
  auto it = kWaves.find(wave);
  if (it == kWaves.end()) Fail(where, "unknown wave '" + wave + "'");
  s.wave = it->second;
  s.ratio = Num(j, "ratio", 1, where);
  s.hz = Num(j, "hz", 0, where);
  s.cents = Num(j, "cents", 0, where);
  s.gain = Num(j, "gain", 1, where);
  s.pulseWidth = Num(j, "pw", 0.5, where);
  s.phase = Num(j, "phase", 0, where);
  s.drive = Num(j, "drive", 0, where);
  // Both ends are excluded, and the check applies whatever the wave, so a bad 'pw' on a sine fails
  // too.
  if (s.pulseWidth <= 0 || s.pulseWidth >= 1) Fail(where, "'pw' is between 0 and 1");
  if (auto fm = j.find("fm"); fm != j.end()) {
    CheckKeys(*fm, {"ratio", "index", "end", "decay"}, where + ".fm");
    s.fm.ratio = Num(*fm, "ratio", 1, where);
    s.fm.index = Num(*fm, "index", 1, where);
    // The index must be read first, because it is the fallback here: an index of 3 without 'end'
    // stays at 3 instead of moving.
    s.fm.indexEnd = Num(*fm, "end", s.fm.index, where);
    s.fm.decay = Num(*fm, "decay", 0.5, where);
  }
  if (auto am = j.find("am"); am != j.end()) {
    CheckKeys(*am, {"rate", "ratio", "depth", "shape", "width"}, where + ".am");
    s.am.rate = Num(*am, "rate", 0, where);
    s.am.ratio = Num(*am, "ratio", 0, where);
    s.am.depth = Num(*am, "depth", 1, where);
    std::string shape = Str(*am, "shape", "sine", where);
    if (shape != "sine" && shape != "pulse") Fail(where, "am shape is 'sine' or 'pulse'");
    s.am.shape = shape == "sine" ? ModShape::Sine : ModShape::Pulse;
    s.am.width = Num(*am, "width", 0.5, where);
    // Unlike 'pw', a width of exactly 1 is accepted. The check runs for the sine shape as well.
    if (s.am.width <= 0 || s.am.width > 1) Fail(where, "am width is in (0, 1]");
  }
  if (auto w = j.find("wander"); w != j.end()) {
    CheckKeys(*w, {"rate", "cents"}, where + ".wander");
    s.wander.rate = Num(*w, "rate", 0, where);
    s.wander.cents = Num(*w, "cents", 0, where);
  }
  if (auto env = j.find("env"); env != j.end()) s.env = ParseEnvelope(*env, where + ".env");
  if (auto f = j.find("filter"); f != j.end()) s.filter = ParseFilter(*f, where + ".filter");
  return s;
}

// Takes an instrument whose 'like' chain Flatten has already merged, so omitted keys here fall
// back to plain defaults and not to a parent's values.
PatchSpec ParsePatch(const json& j, const std::string& where) {
  CheckKeys(j, {"like", "note", "gain", "db", "env", "filter", "pitch", "bend", "vibrato", "tremolo", "drive",
                "sources"},
            where);
  PatchSpec p;
  if (auto note = j.find("note"); note != j.end()) p.baseNote = NoteOf(*note, where);
  // Linear gain and decibels multiply, so either or both may be given: gain 0.5 with db -6 gives
  // about 0.25.
  p.gain = Num(j, "gain", 1, where) * std::pow(10.0, Num(j, "db", 0, where) / 20);
  p.drive = Num(j, "drive", 0, where);
  if (auto env = j.find("env"); env != j.end()) p.env = ParseEnvelope(*env, where + ".env");
  if (auto f = j.find("filter"); f != j.end()) p.filter = ParseFilter(*f, where + ".filter");
  if (auto pitch = j.find("pitch"); pitch != j.end()) {
    CheckKeys(*pitch, {"from", "time"}, where + ".pitch");
    p.pitchFrom = Num(*pitch, "from", 0, where);
    p.pitchTime = Num(*pitch, "time", p.pitchTime, where);
  }
  if (auto bend = j.find("bend"); bend != j.end()) {
    CheckKeys(*bend, {"to", "start", "time"}, where + ".bend");
    p.bendTo = Num(*bend, "to", 0, where);
    p.bendStart = Num(*bend, "start", 0, where);
    p.bendTime = Num(*bend, "time", 0, where);
  }
  if (auto vib = j.find("vibrato"); vib != j.end()) {
    CheckKeys(*vib, {"rate", "cents", "delay"}, where + ".vibrato");
    // The rate has a usable default but the depth does not: a vibrato without 'cents' is stored
    // with depth 0. Tremolo below works the same way.
    p.vibratoRate = Num(*vib, "rate", 5, where);
    p.vibratoCents = Num(*vib, "cents", 0, where);
    p.vibratoDelay = Num(*vib, "delay", 0, where);
  }
  if (auto trem = j.find("tremolo"); trem != j.end()) {
    CheckKeys(*trem, {"rate", "depth"}, where + ".tremolo");
    p.tremoloRate = Num(*trem, "rate", 5, where);
    p.tremoloDepth = Num(*trem, "depth", 0, where);
  }
  auto sources = j.find("sources");
  if (sources == j.end() || !sources->is_array() || sources->empty()) Fail(where, "needs a non-empty 'sources' list");
  for (size_t i = 0; i < sources->size(); ++i) {
    // The index goes into the error text, which then reads like "instrument 'lead'.sources[1]:
    // unknown wave 'sin'".
    p.sources.push_back(ParseSource((*sources)[i], where + ".sources[" + std::to_string(i) + "]"));
  }
  return p;
}

// Instruments may start from another one ("like") and override fields.
class InstrumentTable {
 public:
  // Keeps a reference and not a copy, so the JSON passed in must outlive the table.
  explicit InstrumentTable(const json& instruments) : raw_(instruments) {
    if (!raw_.is_object()) Fail("instruments", "expected an object");
  }

  // Merges and parses afresh on each call, so every track gets its own PatchSpec. The caller's
  // place is used only if the name is unknown; later errors name the instrument.
  PatchSpec Get(const std::string& name, const std::string& where) {
    return ParsePatch(Resolve(name, where, 0), "instrument '" + name + "'");
  }

  // For an instrument written directly inside a track. It may still use 'like' to start from a
  // named one.
  PatchSpec Inline(const json& j, const std::string& where) { return ParsePatch(Flatten(j, where, 0), where); }

 private:
  // Resolve and Flatten call each other, one step per 'like' link; this half looks the name up and
  // the other merges.
  json Resolve(const std::string& name, const std::string& where, int depth) {
    auto it = raw_.find(name);
    if (it == raw_.end()) Fail(where, "unknown instrument '" + name + "'");
    return Flatten(*it, "instrument '" + name + "'", depth);
  }

  json Flatten(const json& j, const std::string& where, int depth) {
    // Stops a cycle such as a like b like a, which would otherwise recurse without end. Eight
    // links pass and the ninth fails.
    if (depth > 8) Fail(where, "'like' chain too deep");
    if (!j.is_object()) Fail(where, "an instrument is an object");
    auto like = j.find("like");
    if (like == j.end()) return j;
    if (!like->is_string()) Fail(where, "'like' names an instrument");
    // The parent is fully merged before this level's fields go on top, so in a longer chain the
    // instrument nearest the track wins.
    json merged = Resolve(like->get<std::string>(), where, depth + 1);
    json overrides = j;
    // The parent's own link is already gone, so with this one removed the merged result holds no
    // 'like' at all.
    overrides.erase("like");
    // JSON merge patch rules apply: objects merge key by key, lists are replaced whole and null
    // removes a key. Over env {a: 0.01, d: 0.2}, an override env {d: 0.5} gives {a: 0.01, d: 0.5},
    // but a 'sources' list must be written out in full.
    merged.merge_patch(overrides);
    return merged;
  }

  const json& raw_;
};

void ParseChordTrack(const json& j, TrackSpec& t, const std::string& where) {
  t.kind = TrackKind::Chords;
  // Relies on ParseTrack having found the key, since operator[] on a const json does not handle a
  // missing one. A value that is not a string throws here and is reported by ParseTrack's handler.
  t.chords = ParseChords(j["chords"].get<std::string>());
  t.rhythm = CleanPattern(Str(j, "rhythm", "", where));
  // Checked after CleanPattern, so bar lines and spaces never get here. Without a 'rhythm' the
  // string is empty and passes.
  for (char c : t.rhythm) {
    if (std::string(".-xXo13578").find(c) == std::string::npos) {
      Fail(where, std::string("bad rhythm character '") + c + "'");
    }
  }
  std::string mode = Str(j, "mode", "chord", where);
  if (mode == "chord") t.chordMode = ChordMode::Chord;
  else if (mode == "bass") t.chordMode = ChordMode::Bass;
  else if (mode == "arp") t.chordMode = ChordMode::Arp;
  else Fail(where, "mode is 'chord', 'bass' or 'arp'");
  if (auto c = j.find("center"); c != j.end()) t.center = NoteOf(*c, where);
  t.bassOctave = static_cast<int>(Num(j, "octave", 2, where));
  // Arpeggio settings are read in every mode, so a bad 'arp' fails even on a bass track.
  std::string order = Str(j, "arp", "up", where);
  if (order == "up") t.arpOrder = ArpOrder::Up;
  else if (order == "down") t.arpOrder = ArpOrder::Down;
  else if (order == "updown") t.arpOrder = ArpOrder::UpDown;
  else Fail(where, "arp is 'up', 'down' or 'updown'");
  t.arpOctaves = static_cast<int>(Num(j, "arp_octaves", 1, where));
  if (t.arpOctaves < 1 || t.arpOctaves > 4) Fail(where, "'arp_octaves' is 1..4");
}

// Needs t.patch to be set already, for events that give no pitch. An empty list is accepted and
// adds no events.
void ParseEvents(const json& list, TrackSpec& t, const std::string& where) {
  t.kind = TrackKind::Events;
  if (!list.is_array()) Fail(where, "'events' is a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    std::string at = where + ".events[" + std::to_string(i) + "]";
    CheckKeys(e, {"t", "note", "hz", "dur", "vel"}, at);
    TimedNote n;
    n.time = Num(e, "t", 0, at);
    n.duration = Num(e, "dur", 0.1, at);
    n.velocity = Num(e, "vel", 1, at);
    if (auto note = e.find("note"); note != e.end()) n.frequency = MidiToHz(NoteOf(*note, at));
    // 'hz' beats 'note', and the patch's note fills in when neither gives a positive pitch. With a
    // base note of 60, {"note": "A4"} gives 440 Hz, adding "hz": 300 gives 300 Hz, and leaving out
    // both gives about 261.6 Hz.
    n.frequency = Num(e, "hz", n.frequency, at);
    if (n.frequency <= 0) n.frequency = MidiToHz(t.patch.baseNote);
    t.events.push_back(n);
  }
}

void ParseScatter(const json& s, TrackSpec& t, const std::string& where) {
  t.kind = TrackKind::Scatter;
  std::string at = where + ".scatter";
  CheckKeys(s, {"count", "from", "to", "curve", "notes", "hz", "vel", "vel_decay", "dur"}, at);
  ScatterSpec& sc = t.scatter;
  sc.count = static_cast<int>(Num(s, "count", 0, at));
  sc.from = Num(s, "from", 0, at);
  sc.to = Num(s, "to", 1, at);
  sc.curve = Num(s, "curve", 1, at);
  // Pitch limits are set in rising priority: the patch's own note, then 'notes', then 'hz'. A
  // single "hz": 500 sets both limits to 500.
  sc.lowHz = sc.highHz = MidiToHz(t.patch.baseNote);
  if (auto notes = s.find("notes"); notes != s.end()) {
    if (!notes->is_array() || notes->size() != 2) Fail(at, "'notes' is [low, high]");
    sc.lowHz = MidiToHz(NoteOf((*notes)[0], at));
    sc.highHz = MidiToHz(NoteOf((*notes)[1], at));
  }
  Range(s, "hz", sc.lowHz, sc.highHz, at);
  Range(s, "vel", sc.lowVelocity, sc.highVelocity, at);
  Range(s, "dur", sc.lowDuration, sc.highDuration, at);
  sc.velocityDecay = Num(s, "vel_decay", 0, at);
  // 'count' is in effect required, because its default of 0 fails here. Equal 'from' and 'to' are
  // allowed and put the whole scatter at one moment.
  if (sc.count <= 0 || sc.to < sc.from || sc.curve <= 0 || sc.lowHz <= 0 || sc.highHz <= 0) {
    Fail(at, "needs count > 0, from <= to, curve > 0 and positive pitches");
  }
}

TrackSpec ParseTrack(const json& j, InstrumentTable& instruments, const std::string& where) {
  CheckKeys(j, {"name", "instrument", "gain", "db", "transpose", "reverb", "delay", "step", "gate", "start", "repeat",
                "note", "hz", "jitter", "seed", "notes", "steps", "chords", "rhythm", "mode", "center", "octave", "arp",
                "arp_octaves", "events", "scatter", "hold"},
            where);
  TrackSpec t;
  // A track without a name temporarily carries its place in the recipe; ParseClip recognises that
  // text and swaps in a short name.
  t.name = Str(j, "name", where, where);
  auto inst = j.find("instrument");
  if (inst == j.end()) Fail(where, "needs an 'instrument'");
  // Must come before the track's content is read: ParseEvents and ParseScatter take their default
  // pitch from this patch.
  t.patch = inst->is_string() ? instruments.Get(inst->get<std::string>(), where) : instruments.Inline(*inst, where);
  t.gain = Num(j, "gain", 1, where) * std::pow(10.0, Num(j, "db", 0, where) / 20);
  t.transpose = static_cast<int>(Num(j, "transpose", 0, where));
  t.reverbSend = Num(j, "reverb", 0, where);
  t.delaySend = Num(j, "delay", 0, where);
  t.stepBeats = Num(j, "step", 0.25, where);
  t.gateFraction = Num(j, "gate", 0.9, where);
  t.start = Num(j, "start", 0, where);
  // Left unset when the key is absent, which keeps "not given" distinct from an explicit false.
  if (auto r = j.find("repeat"); r != j.end()) {
    if (!r->is_boolean()) Fail(where, "'repeat' is true or false");
    t.repeat = r->get<bool>();
  }
  if (auto note = j.find("note"); note != j.end()) t.frequency = MidiToHz(NoteOf(*note, where));
  // 'hz' overrides 'note'. With neither, the frequency stays 0, which stands for the patch's own
  // note.
  t.frequency = Num(j, "hz", t.frequency, where);
  if (auto jit = j.find("jitter"); jit != j.end()) {
    CheckKeys(*jit, {"time", "vel"}, where + ".jitter");
    t.jitterTime = Num(*jit, "time", 0, where);
    t.jitterVelocity = Num(*jit, "vel", 0, where);
  }
  // The default seed comes from the name, so it is the same on each run. For an unnamed track that
  // is still the placeholder, which holds the clip name and track index, so unnamed tracks do not
  // share one hashed text. The hash is cut to 32 bits because it passes through a double, which
  // holds integers exactly only up to 2^53.
  t.seed = static_cast<uint64_t>(Num(j, "seed", static_cast<double>(HashName(t.name) & 0xffffffffu), where));
  if (t.stepBeats <= 0 || t.gateFraction <= 0) Fail(where, "'step' and 'gate' must be positive");

  // Counts the content keys found. Each block overwrites t.kind, so the value can be relied on
  // only once the count is known to be 1.
  int kinds = 0;
  // Text content fails in two ways: a value that is not a string throws a JSON exception, and bad
  // notation throws a runtime_error. The JSON type does not derive from runtime_error, so both
  // handlers are needed to add the track's place.
  try {
    if (j.contains("notes")) {
      ++kinds;
      t.kind = TrackKind::Notes;
      t.sequence = ParseNotes(j["notes"].get<std::string>());
    }
    if (j.contains("steps")) {
      ++kinds;
      t.kind = TrackKind::Steps;
      t.sequence = ParseHits(j["steps"].get<std::string>());
    }
    if (j.contains("chords")) {
      ++kinds;
      ParseChordTrack(j, t, where);
    }
  } catch (const nlohmann::json::exception&) {
    Fail(where, "'notes', 'steps' and 'chords' are strings");
  } catch (const std::runtime_error& e) {
    Fail(where, e.what());
  }
  if (j.contains("events")) {
    ++kinds;
    ParseEvents(j["events"], t, where);
  }
  if (j.contains("scatter")) {
    ++kinds;
    ParseScatter(j["scatter"], t, where);
  }
  if (j.contains("hold")) {
    ++kinds;
    // An explicit false is an error and not a way to switch the hold off, so the key's presence
    // alone decides the kind.
    if (!j["hold"].is_boolean() || !j["hold"].get<bool>()) Fail(where, "'hold' is true");
    t.kind = TrackKind::Hold;
  }
  // Catches a track with no content as well as one with two kinds.
  if (kinds != 1) Fail(where, "needs exactly one of notes, steps, chords, events, scatter, hold");
  return t;
}

// Reads timing first, then effects, then tracks. The tempo feeds the length and the delay time,
// and the effects must be known before the sends are checked.
ClipSpec ParseClip(const std::string& name, const json& j, int defaultRate, InstrumentTable& instruments) {
  std::string where = "clip '" + name + "'";
  CheckKeys(j, {"description", "sample_rate", "tempo", "beats_per_bar", "bars", "length", "max_length", "loop",
                "swing", "peak_db", "seed", "reverb", "delay", "master", "tracks"},
            where);
  ClipSpec c;
  c.name = name;
  c.description = Str(j, "description", "", where);
  c.sampleRate = static_cast<int>(Num(j, "sample_rate", defaultRate, where));
  // Also catches a bad file-wide default, since that value arrives here as the fallback.
  if (c.sampleRate != 22050 && c.sampleRate != 44100) Fail(where, "sample_rate is 22050 or 44100");
  c.tempo = Num(j, "tempo", 120, where);
  c.beatsPerBar = Num(j, "beats_per_bar", 4, where);
  c.length = Num(j, "length", 0, where);
  // 'bars' replaces 'length' when both are given: 8 bars of 4 beats at tempo 120 make 8 * 4 * 60 /
  // 120 = 16 seconds.
  if (j.contains("bars")) c.length = Num(j, "bars", 0, where) * c.beatsPerBar * 60 / c.tempo;
  c.maxLength = Num(j, "max_length", 8, where);
  if (auto loop = j.find("loop"); loop != j.end()) {
    if (!loop->is_boolean()) Fail(where, "'loop' is true or false");
    c.loop = loop->get<bool>();
  }
  c.swing = Num(j, "swing", 0, where);
  c.peakDb = Num(j, "peak_db", -1, where);
  // Hashed from the clip's name, so renaming a clip changes its default seed. Cut to 32 bits so it
  // survives the trip through a double.
  c.seed = static_cast<uint64_t>(Num(j, "seed", static_cast<double>(HashName(name) & 0xffffffffu), where));
  // Also covers the division above: a tempo of 0 gives a length that is not finite, and this
  // throws before anything uses it.
  if (c.tempo <= 0) Fail(where, "'tempo' must be positive");
  // A one-shot may leave the length at 0, but a loop must know where it wraps.
  if (c.loop && c.length <= 0) Fail(where, "a loop needs a 'length' or 'bars'");
  if (c.swing < 0 || c.swing >= 1) Fail(where, "'swing' is in [0, 1)");
  // The key's presence turns the effect on: an empty object gives a reverb with default settings,
  // while leaving it out keeps c.reverb empty. The delay works the same way.
  if (auto r = j.find("reverb"); r != j.end()) {
    CheckKeys(*r, {"size", "damp", "predelay", "gain"}, where + ".reverb");
    ReverbSpec rv;
    rv.size = Num(*r, "size", rv.size, where);
    rv.damp = Num(*r, "damp", rv.damp, where);
    rv.predelay = Num(*r, "predelay", rv.predelay, where);
    rv.gain = Num(*r, "gain", rv.gain, where);
    c.reverb = rv;
  }
  if (auto d = j.find("delay"); d != j.end()) {
    CheckKeys(*d, {"seconds", "beats", "feedback", "damp", "gain"}, where + ".delay");
    DelaySpec dl;
    dl.seconds = Num(*d, "seconds", dl.seconds, where);
    // 'beats' replaces 'seconds' and follows the tempo: 0.75 beats at 120 is 0.375 seconds. The
    // tempo has been checked by now, so the division is sound.
    if (d->contains("beats")) dl.seconds = Num(*d, "beats", 1, where) * 60 / c.tempo;
    dl.feedback = Num(*d, "feedback", dl.feedback, where);
    dl.damp = Num(*d, "damp", dl.damp, where);
    dl.gain = Num(*d, "gain", dl.gain, where);
    c.delay = dl;
  }
  if (auto m = j.find("master"); m != j.end()) {
    CheckKeys(*m, {"drive", "highpass", "lowpass"}, where + ".master");
    c.master.drive = Num(*m, "drive", 0, where);
    c.master.highpass = Num(*m, "highpass", 0, where);
    c.master.lowpass = Num(*m, "lowpass", 0, where);
  }
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array() || tracks->empty()) Fail(where, "needs a non-empty 'tracks' list");
  for (size_t i = 0; i < tracks->size(); ++i) {
    std::string at = where + " track " + std::to_string(i);
    c.tracks.push_back(ParseTrack((*tracks)[i], instruments, at));
    // A name equal to the place text means none was given; it becomes "track0", "track1" and so
    // on. The seed was derived earlier and does not change with it.
    if (c.tracks.back().name == at) c.tracks.back().name = "track" + std::to_string(i);
    bool usesSend = c.tracks.back().reverbSend > 0 || c.tracks.back().delaySend > 0;
    // Each send needs its own effect, so a reverb does not satisfy a delay send. A send of 0 needs
    // nothing.
    if (usesSend && ((c.tracks.back().reverbSend > 0 && !c.reverb) || (c.tracks.back().delaySend > 0 && !c.delay))) {
      Fail(at, "sends to an effect the clip does not have");
    }
  }
  return c;
}

}  // namespace

// Entry point for JSON already in memory. The first error throws, so the caller gets every clip or
// none.
std::vector<ClipSpec> ParseRecipes(const json& root) {
  CheckKeys(root, {"comment", "sample_rate", "instruments", "clips"}, "recipes");
  // Not checked here; ParseClip checks the rate each clip ends up with, so a clip's own
  // 'sample_rate' can replace it.
  int rate = static_cast<int>(Num(root, "sample_rate", 22050, "recipes"));
  // Static because InstrumentTable keeps a reference to whatever it is given. Without an
  // 'instruments' section, tracks can still define theirs inline.
  static const json kNone = json::object();
  auto inst = root.find("instruments");
  InstrumentTable instruments(inst == root.end() ? kNone : *inst);
  auto clips = root.find("clips");
  if (clips == root.end() || !clips->is_object()) Fail("recipes", "needs a 'clips' object");
  std::vector<ClipSpec> out;
  // This JSON type stores object keys sorted, so clips come out in name order and not in the order
  // of the file.
  for (auto it = clips->begin(); it != clips->end(); ++it) out.push_back(ParseClip(it.key(), *it, rate, instruments));
  return out;
}

std::vector<ClipSpec> LoadRecipes(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  json root;
  try {
    root = json::parse(in);
  } catch (const json::exception& e) {  // out of range numbers too, not just syntax
    throw std::runtime_error(path + ": " + e.what());
  }
  // Outside the try block, so errors in the content name the clip, track or instrument but not the
  // file path.
  return ParseRecipes(root);
}

}  // namespace bw::synth
