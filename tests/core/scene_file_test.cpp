// Scene files: what they can say, and the one clear line for each kind of fault.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_file.h"
#include "probe_components.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

class SceneFileTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    // The project supplies the layer list that a name such as "Ground" is looked up in, so it has
    // to be loaded before a scene is built.
    ASSERT_TRUE(engine().LoadProject());
  }
  // Builds `json` and attaches it; returns the error line ("" when it built).
  std::string Build(const std::string& json) {
    // Parsing and building are separate stages that share one error string. The finished trees
    // belong to roots until the last step hands them to the engine, so an early return leaves the
    // running scene as it was.
    SceneBuilder builder(FixturePath("core"));
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::string error;
    nlohmann::json doc;
    if (!ParseJson(json, "test.json", doc, error)) return error;
    if (!builder.BuildDocument(doc, "test.json", roots, error)) {
      EXPECT_TRUE(roots.empty()) << "a failed build yields nothing";
      return error;
    }
    // Ownership moves to the engine here, and the null parent makes each tree a root of the scene.
    for (auto& r : roots) engine().AttachTree(std::move(r), nullptr);
    return "";
  }
};

TEST_F(SceneFileTest, EveryFieldKindLoads) {
  // Sets the fields of Holder that Describe names, apart from the two weak references, which have
  // their own test below. The references point both at a child that comes later in the text and at
  // the holder itself, so they can only be resolved once the objects exist.
  ASSERT_EQ(Build(R"({"objects": [
    {"name": "Hub", "tag": "Finish", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "components": [{"type": "Holder", "flag": true, "count": -4, "speed": 2.5, "title": "Level 1",
                     "mood": "Busy", "offset": [1, 0, -1], "colour": "#ff8000", "numbers": [1, 2, 3],
                     "spots": [{"name": "gate", "radius": 3, "marker": "/Hub/Marker"}],
                     "target": "/Hub/Marker", "probe": "./Marker", "others": [".", "/Hub"]}],
     "children": [{"name": "Marker", "active": false, "components": [{"type": "Probe", "enabled": false}]}]}
  ]})"),
            "");
  SceneObject* hub = SceneObject::Find("/Hub");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->tag(), "Finish");
  // The file gives the layer by name and the object keeps its number in the project's list.
  EXPECT_EQ(hub->layer(), 2);
  EXPECT_EQ(hub->localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(hub->localEuler().y, 90.0f, 1e-3f);
  // A single number for scale applies to the three axes, so 2 becomes (2, 2, 2).
  EXPECT_EQ(hub->localScale(), Vec3(2));
  auto* h = hub->FindComponent<Holder>();
  // The file leaves Marker inactive, so the search is told to include inactive objects.
  SceneObject* marker = SceneObject::FindPath("/Hub/Marker", true);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->count, -4);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->title, "Level 1");
  EXPECT_EQ(h->mood, Mood::Busy);
  EXPECT_EQ(h->offset, Vec3(1, 0, -1));
  // The green pair of "#ff8000" is hex 80, which is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(h->colour.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(h->spots.size(), 1u);
  EXPECT_EQ(h->spots[0].marker, marker);
  EXPECT_EQ(h->target, marker);
  // The path names an object, but the field wants a Probe, so the loader picks that component from
  // the object. "./Marker" starts at the object that carries the Holder.
  EXPECT_EQ(h->probe, marker->FindComponent<Probe>());
  EXPECT_FALSE(h->probe->enabled());
  // "." is the holder's own object and "/Hub" reaches the same one from the scene root, so hub
  // appears twice; duplicates are kept.
  EXPECT_EQ(h->others, (std::vector<SceneObject*>{hub, hub}));
  EXPECT_FALSE(marker->ownActive());
}

TEST_F(SceneFileTest, PrefabsNestResolveInsideThemselvesAndTakeOverrides) {
  // Two kinds of path meet in an override. Its "path" is relative to the root of the prefab, so
  // "Top/Label" means /Yard/Pile/Top/Label, while references inside "fields" are looked up in the
  // scene that holds the override.
  ASSERT_EQ(Build(R"({"objects": [
    {"name": "Yard", "children": [
      {"name": "Pile", "prefab": "stack", "position": [5, 0, 0],
       "overrides": [{"path": "Top", "active": false},
                     {"path": "Bottom", "component": "Holder", "fields": {"count": 9, "others": ["/Yard"]}},
                     {"path": "Top/Label", "component": "Holder", "fields": {"others": ["/Yard/Pile"]}}]}]}
  ]})"),
            "");
  SceneObject* bottom = SceneObject::Find("/Yard/Pile/Bottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->tag(), "PickUpObject");
  auto* h = bottom->FindComponent<Holder>();
  // The override changes count and others only; the target that the prefab set on the same Holder
  // has to survive, as the next check shows.
  EXPECT_EQ(h->count, 9);
  EXPECT_EQ(h->target, bottom->FindChild("Lid")) << "prefab paths start at the prefab's root";
  EXPECT_EQ(h->others, (std::vector<SceneObject*>{SceneObject::Find("/Yard")})) << "override paths are the scene's";
  auto* label = bottom->FindChild("Label")->FindComponent<Holder>();
  EXPECT_EQ(label->target, bottom);
  EXPECT_EQ(label->others, (std::vector<SceneObject*>{bottom, bottom->FindChild("Lid")}));
  // The first override switched Top off, so this search has to include inactive objects, unlike
  // the one for Bottom.
  SceneObject* top = SceneObject::FindPath("/Yard/Pile/Top", true);
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->ownActive());
  // Top and Bottom have the same inner layout, so a path resolved against the wrong instance would
  // give Bottom's Lid here.
  EXPECT_EQ(top->FindComponent<Holder>()->target, top->FindChild("Lid")) << "each instance points at its own parts";
  // An override that replaces references the prefab had set: only the new ones count.
  EXPECT_EQ(top->FindChild("Label")->FindComponent<Holder>()->others,
            (std::vector<SceneObject*>{SceneObject::Find("/Yard/Pile")}));
}

TEST_F(SceneFileTest, FaultsAreRefusedWithOneLineNamingFileObjectFieldAndReason) {
  // Each document carries one fault. The text leads from the file to the object path, then to the
  // component and field or the key, and for lists to the index: "numbers": [1, 2.5] fails at [1],
  // since 2.5 is no int. A fault inside a nested object is reported with its full path, such as
  // /A/B, and an object without a name shows as "?".
  struct Case {
    const char* what;
    const char* json;
    // Searched for as a part of the error, so a case may leave out text around it; the prefab loop
    // gives only the chain of names. The range cases differ in where they are caught. 1e999 does
    // not fit a double and fails before any object is known, so the message gives a JSON position.
    // 1e39 fits a double but exceeds the float limit of about 3.4e38, so the message can name /A.
    // 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits.
    const char* line;
  } cases[] = {
      {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
       "test.json: /A/B: components[0]: unknown component type 'Nope'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cuont": 1}]}]})",
       "test.json: /A: Holder.cuont: unknown field"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})",
       "test.json: /A: Holder.count: expected int, found string"},
      {"wrong enum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mood": "Happy"}]}]})",
       "test.json: /A: Holder.mood: 'Happy' is not a Mood"},
      {"wrong element", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "numbers": [1, 2.5]}]}]})",
       "test.json: /A: Holder.numbers: in [1]: expected int, found number"},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "/A/Gone"}]}]})",
       "test.json: /A: Holder.target: dangling reference: nothing at '/A/Gone'"},
      {"reference to a missing component", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "probe": "/A"}]}]})",
       "test.json: /A: Holder.probe: '/A' has no Probe"},
      {"dangling weak reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "watched": "/B"}]}]})",
       "test.json: /A: Holder.watched: dangling reference: nothing at '/B'"},
      {"weak reference to a missing component",
       R"({"objects": [{"name": "A", "components": [{"type": "Holder", "watchedProbe": "/A"}]}]})",
       "test.json: /A: Holder.watchedProbe: '/A' has no Probe"},
      {"record field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spots": [{"radius": true}]}]}]})",
       "test.json: /A: Holder.spots: in [0]: .radius: expected float, found boolean"},
      {"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "test.json: /A: postion: unknown key"},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Sky"}]})", "test.json: /A: layer: unknown layer 'Sky'"},
      {"missing name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
       "test.json: /A/?: name: every object needs a name"},
      {"missing prefab", R"({"objects": [{"name": "A", "prefab": "nothing"}]})", "test.json: /A: prefab: no prefab 'nothing'"},
      {"prefab loop", R"({"objects": [{"name": "A", "prefab": "loop_a"}]})", "prefab loop: loop_a -> loop_b -> loop_a"},
      {"bad override", R"({"objects": [{"name": "A", "prefab": "crate", "overrides": [{"path": "Nope", "active": false}]}]})",
       "test.json: /A: overrides[0]: the prefab has no object 'Nope'"},
      {"override path not a path", R"({"objects": [{"name": "A", "prefab": "crate", "overrides": [{"path": 5}]}]})",
       "test.json: /A: overrides[0].path: expected an object path"},
      {"number beyond double range", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
       "test.json: objects[0].position[0]: number out of range (1e999)"},
      {"number beyond float range", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       "test.json: /A: position: [0]: 1e+39 is out of range"},
      {"uniform scale beyond float range", R"({"objects": [{"name": "A", "scale": -1e39}]})",
       "test.json: /A: scale: -1e+39 is out of range"},
      {"layer beyond int range", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
       "test.json: /A: layer: expected a layer name"},
      {"int field beyond its type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 4294967296}]}]})",
       "test.json: /A: Holder.count: 4294967296 is out of range"},
      {"float field beyond float range", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e300}]}]})",
       "test.json: /A: Holder.speed: 1e+300 is out of range"},
      {"prefab climbing out of the content folder", R"({"objects": [{"name": "A", "prefab": "../../x"}]})",
       "test.json: /A: prefab: '../../x' is outside the content folder"},
      {"prefab by absolute path", R"({"objects": [{"name": "A", "prefab": "/etc/hosts"}]})",
       "test.json: /A: prefab: '/etc/hosts' is outside the content folder"},
  };
  // The cases share one engine. That works because a refused document attaches nothing, so a later
  // case never meets an /A from an earlier one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = Build(c.json);
    EXPECT_NE(error.find(c.line), std::string::npos) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(SceneObject::Find("/A"), nullptr) << "nothing of a faulty file is built";
  }
}

// A tree nested far deeper than any scene is refused while parsing, before
// any reader recurses into it (30,000 levels overflowed the stack).
TEST_F(SceneFileTest, DeepNestingIsRefusedWhileParsing) {
  // The text is well formed, with each opening bracket closed again, so depth is its only fault.
  // Every round adds an object and the array inside it, which passes the limit long before the
  // 30,000 rounds are used up.
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 30000; ++i) deep += R"({"name": "a", "children": [)";
  for (int i = 0; i < 30000; ++i) deep += "]}";
  deep += "]}";
  const std::string error = Build(deep);
  // rfind with position 0 can match only at the start, so this asks whether the error begins with
  // the file and the place.
  EXPECT_EQ(error.rfind("test.json: objects[0]", 0), 0u) << error.substr(0, 200);
  EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error.substr(0, 200);
  // The full path would repeat a children[0] step for each level entered, so this bound holds the
  // message to a shortened form.
  EXPECT_LT(error.size(), 1000u) << "one line, not the whole path";
}

TEST_F(SceneFileTest, BadJsonNamesTheFile) {
  TempDir dir;
  const std::string file = dir / "bad.json";
  {
    // The inner scope closes the stream, which flushes the text to disk before BuildFile opens the
    // file.
    std::ofstream out(file);
    // The object for A is never closed before the "]", so the parser fails on syntax and no object
    // rules come into play.
    out << "{\"objects\": [ {\"name\": \"A\" ]}";
  }
  SceneBuilder builder(FixturePath("core"));
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::string error;
  // Goes through BuildFile rather than the Build helper, because here the name in the error has to
  // be the real path that was opened.
  EXPECT_FALSE(builder.BuildFile(file, roots, error));
  EXPECT_EQ(error.rfind(file + ": not valid JSON", 0), 0u) << error;
  EXPECT_TRUE(roots.empty());
}

TEST_F(SceneFileTest, InstantiateCopiesTheSubtreeAndMapsItsReferences) {
  // The entry in "components" sets others on the Holder that the prefab already has, and leaves
  // the target and probe that the prefab gave it. One list then holds a reference out of the Box
  // tree and one into it.
  ASSERT_EQ(Build(R"({"objects": [{"name": "Yard"}, {"name": "Box", "prefab": "crate",
      "components": [{"type": "Holder", "others": ["/Yard", "/Box/Lid"]}]}]})"),
            "");
  SceneObject* original = SceneObject::Find("/Box");
  SceneObject* yard = SceneObject::Find("/Yard");
  // The yard becomes the parent of the copy, yet it lies outside the tree being copied, so
  // references to it must not be remapped.
  SceneObject* copy = SceneObject::Clone(*original, yard);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), yard);
  auto* h = copy->FindComponent<Holder>();
  // A reference to a part of the copied tree moves to the matching part of the copy. If it still
  // pointed at the original's Lid, changes made through the copy would reach the original.
  EXPECT_EQ(h->target, copy->FindChild("Lid"));
  EXPECT_EQ(h->probe, copy->FindChild("Lid")->FindComponent<Probe>());
  EXPECT_EQ(h->others, (std::vector<SceneObject*>{yard, copy->FindChild("Lid")})) << "outside references stay";
  // Mapping works upwards too: the child's reference to the old root becomes one to the new root.
  // This needs the whole tree to be paired up before references are changed.
  EXPECT_EQ(copy->FindChild("Label")->FindComponent<Holder>()->target, copy);
  EXPECT_EQ(original->FindComponent<Holder>()->target, original->FindChild("Lid")) << "the original is untouched";
}

// Weak references read, write and clone like raw ones, and lapse to null
// (and write null) once their target is destroyed.
TEST_F(SceneFileTest, WeakReferencesResolveCloneAndLapseWhenTheTargetGoes) {
  ASSERT_EQ(Build(R"({"objects": [{"name": "Hub",
      "components": [{"type": "Holder", "watched": "./Marker", "watchedProbe": "/Hub/Marker"}],
      "children": [{"name": "Marker", "components": [{"type": "Probe"}]}]}]})"),
            "");
  SceneObject* hub = SceneObject::Find("/Hub");
  SceneObject* marker = hub->FindChild("Marker");
  const auto* h = hub->FindComponent<Holder>();
  // The two fields use different path forms, "./Marker" and "/Hub/Marker", and reach the same
  // object; the second then takes its Probe.
  EXPECT_EQ(h->watched.get(), marker);
  EXPECT_EQ(h->watchedProbe.get(), marker->FindComponent<Probe>());
  const TypeInfo& type = Holder::StaticType();
  // Writing gives the full path from the scene root, although the file said "./Marker". A
  // component reference is written as the path of its object, without the component's name.
  EXPECT_EQ(WriteField(*h, *type.FindField("watched")), Json("/Hub/Marker"));
  EXPECT_EQ(WriteField(*h, *type.FindField("watchedProbe")), Json("/Hub/Marker"));

  // Cloned while the marker is still alive, so that there is a target to map; a null parent makes
  // the copy a root.
  SceneObject* copy = SceneObject::Clone(*hub, nullptr);
  const auto* c = copy->FindComponent<Holder>();
  EXPECT_EQ(c->watched.get(), copy->FindChild("Marker")) << "references inside the copy go to the copy's parts";
  EXPECT_EQ(c->watchedProbe.get(), copy->FindChild("Marker")->FindComponent<Probe>());

  SceneObject::Destroy(marker);
  // Destroy is followed by a frame so that the removal is complete before the weak references are
  // read.
  Frames(1);
  EXPECT_EQ(h->watched.get(), nullptr);
  EXPECT_EQ(h->watchedProbe.get(), nullptr);
  // A lapsed reference has no path left to write, so the field becomes JSON null instead of an old
  // path.
  EXPECT_TRUE(WriteField(*h, *type.FindField("watched")).is_null());
  EXPECT_EQ(c->watched.get(), copy->FindChild("Marker")) << "the copy's own marker lives on";
}

}  // namespace
}  // namespace bw::test
