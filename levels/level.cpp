/*
 * Tells where the task pointer stands in a level's entry list and reads a task kind out of an
 * object's name. A none entry is the end marker only in the last place; anywhere else it stands
 * for a character or prop.
 */
#include "levels/level.h"

#include "platform/core/field_codec.h"

namespace bw {

bool TaskKindInName(std::string_view objectName, Task1& kind) {
  for (const auto& [name, value] : EnumInfoOf<Task1>().values) {
    if (objectName.find(name) != std::string_view::npos) {
      kind = static_cast<Task1>(value);
      return true;
    }
  }
  // The output is left untouched here, so a value the caller set beforehand stands.
  return false;
}

bool Level::areAllTasksComplete() const {
  const int len = static_cast<int>(m_Tasks.size());
  if (len == 0 || currentTaskNo < 0 || currentTaskNo >= len) return false;
  return m_Tasks[static_cast<size_t>(currentTaskNo)] == Task1::none && currentTaskNo == len - 1;
}

// With the entries DrivingTask, none, ScoopTask, none this holds at index 2 only: the none at
// index 1 is not in the last place.
bool Level::isLastTask() const {
  const int len = static_cast<int>(m_Tasks.size());
  const int next = currentTaskNo + 1;
  if (len == 0 || currentTaskNo < 0 || next >= len) return false;
  return m_Tasks[static_cast<size_t>(next)] == Task1::none && next == len - 1;
}

bool Level::isACharacter() const {
  const int len = static_cast<int>(m_Tasks.size());
  if (len == 0 || currentTaskNo < 0 || currentTaskNo >= len) return false;
  return m_Tasks[static_cast<size_t>(currentTaskNo)] == Task1::none && currentTaskNo != len - 1;
}

void Level::Describe(RecordBuilder<Level>& r) {
  r.field("m_Tasks", &Level::m_Tasks);
  r.field("m_TaskObjects", &Level::m_TaskObjects);
  r.field("currentTaskNo", &Level::currentTaskNo);
}

}  // namespace bw
