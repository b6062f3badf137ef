#pragma once
// Every tag the game's code sets or tests, in one place (the scene content
// spells the same names on its objects). Plain character arrays, so that a
// tag passes to setTag as a string and to HasTag as a view alike.

namespace bw::Tags {

// The player vehicles' colliders: parking spots and the water look for them.
inline constexpr char Player[] = "Player";
// Soil heaps the scoop digs and road machines flatten; set on the spot
// sequence's current pile.
inline constexpr char Pile[] = "Pile";
// The road patch of a bridge to be worked next: dumper tipping, road machines.
inline constexpr char BridgePatch[] = "BridgePatch";
// Loads a pick-and-drop task offers to the scoop and the lifters.
inline constexpr char PickUpObject[] = "PickUpObject";
// The dumper body's loading area, where the scoop empties.
inline constexpr char DumperStonesArea[] = "DumperStonesArea";
// Where a lifter puts its load down.
inline constexpr char ObjectDropArea[] = "ObjectDropArea";
// No tag: a picked load, and a task's loads once the task has ended.
inline constexpr char Untagged[] = "Untagged";

}  // namespace bw::Tags
