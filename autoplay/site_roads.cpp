/*
 * Turns the "road" features of a JSON recipe into a RoadMap when the component is created: each
 * path is checked and converted to points, added to the map, and the map is built once at the end.
 */
#include "autoplay/site_roads.h"

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"

namespace bw {

BW_REGISTER_COMPONENT(SiteRoads)

void SiteRoads::Describe(TypeBuilder<SiteRoads>& r) { r.field("recipe", &SiteRoads::recipe); }

namespace {

// A road feature's centre line: [[x, z], ...]; empty when malformed.
std::vector<Vec2> CentreLine(const nlohmann::json& path) {
  std::vector<Vec2> line;
  if (!path.is_array()) return line;
  for (const auto& p : path) {
    // One bad point discards the whole line, so OnCreate refuses the recipe instead of adding a
    // road with a gap.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return {};
    line.emplace_back(p[0].get<float>(), p[1].get<float>());
  }
  return line;
}

}  // namespace

void SiteRoads::OnCreate() {
  if (recipe.empty()) return;
  if (!StaysInContent(recipe)) return App::RefuseContent("road recipe '" + recipe + "' is outside the content folder");
  nlohmann::json doc;
  std::string error;
  if (!ReadJsonFile(App::ContentPath(recipe), doc, error)) return App::RefuseContent(error);
  const auto features = doc.find("features");
  // A recipe without a features array is accepted quietly and adds no roads.
  if (features == doc.end() || !features->is_array()) return;
  for (const auto& f : *features) {
    if (!f.is_object() || f.value("kind", "") != "road") continue;
    // A missing path becomes null, which CentreLine turns into an empty line, refused just below.
    const std::vector<Vec2> line = CentreLine(f.value("path", nlohmann::json()));
    if (line.size() < 2) return App::RefuseContent(recipe + ": a road needs a path of two points or more");
    map_.AddRoad(line, f.value("halfWidth", 4.0f));
  }
  map_.Build();
}

}  // namespace bw
