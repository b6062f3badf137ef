// bridgeworks-heightmap RECIPE OUT: bakes a ground recipe into the heightmap
// content file the terrain renderer and collider both read.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/field_codec.h"
#include "tools/heightmap/heightmap.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bridgeworks-heightmap RECIPE.json OUT.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON yields a discarded value. That is not an object, so ParseRecipe
  // refuses it with its usual message.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  bw::heightmap::Recipe recipe;
  std::string error;
  // The stream is tested first, so a file that did not open leaves `error` empty and gets the
  // general message below.
  if (!in || !bw::heightmap::ParseRecipe(doc, recipe, error)) {
    std::cerr << argv[1] << ": " << (error.empty() ? "cannot read the recipe" : error) << "\n";
    return 1;
  }
  const bw::heightmap::Grid grid = bw::heightmap::Bake(recipe);
  std::ofstream out(argv[2]);
  out << bw::heightmap::ToJson(grid).dump() << "\n";
  // Tested after the write, so a failed open and a write error already noticed by the stream both
  // end here.
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  std::cout << argv[2] << ": " << grid.columns << " x " << grid.rows << " heights\n";
  return 0;
}
