#pragma once
// The task list of the level being played, built from the names of the
// level object's children: a child whose name contains a task kind is a
// task, any other child (a character, a prop) is a non-task entry.
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace bw {

// Task kinds. The order matters: a name is matched against the kinds in
// this order and the first contained one wins.
BW_DECLARE_ENUM(Task1, (none, 0), (PlayerMoveTask, 1), (DrivingTask, 2), (ScoopTask, 3), (LifterTask, 4),
    (CutterTask, 5), (ForkLifterTask, 6), (DumperTask, 7), (RoadRollerTask, 8), (StandLifterTask, 9))

// The first task kind whose name the object name contains (case-sensitive);
// false when it contains none of them.
bool TaskKindInName(std::string_view objectName, Task1& kind);

struct Level {
  // One entry per child of the level object plus a trailing none (the end marker).
  std::vector<Task1> m_Tasks;
  // The children in order plus a trailing empty entry.
  std::vector<SceneObject*> m_TaskObjects;
  // The current entry; -1 before the first.
  int currentTaskNo = -1;

  // The pointer stands on the end marker: the level is done.
  bool areAllTasksComplete() const;
  // The entry after the current one is the end marker.
  bool isLastTask() const;
  // The pointer stands on a non-task entry.
  bool isACharacter() const;

  static void Describe(RecordBuilder<Level>& r);
};

}  // namespace bw
