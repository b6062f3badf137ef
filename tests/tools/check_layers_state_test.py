#!/usr/bin/env python3
"""The frame-order and file-scope checks of check_layers.py, on small trees of their own."""
import atexit
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402

TABLE = '''inline constexpr std::string_view kFrameOrder[] = {
    // first
    "alpha",
    "beta",  // "gamma" in a comment is no row
};
'''


def tree(files):
    root = tempfile.mkdtemp(prefix="bw-layers-")
    atexit.register(shutil.rmtree, root, True)
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return root


class RegistrationsTest(unittest.TestCase):
    def errors_for(self, sources):
        root = tree({check_layers.FRAME_ORDER_FILE: TABLE, **sources})
        errors = []
        check_layers.check_subsystem_registrations(root, ["platform", "tests"], errors)
        return errors

    def test_each_row_registered_once_passes(self):
        self.assertEqual(self.errors_for({"platform/a.cpp": 'BW_REGISTER_SUBSYSTEM("alpha", A)\n',
                                          "tests/b.cpp": 'BW_REGISTER_SUBSYSTEM( "beta", B)\n'}), [])

    def test_unknown_missing_and_twice_are_named(self):
        errors = self.errors_for({"platform/a.cpp": 'BW_REGISTER_SUBSYSTEM("alpha", A)\nBW_REGISTER_SUBSYSTEM("gamma", G)\n',
                                  "platform/c.cpp": 'BW_REGISTER_SUBSYSTEM("alpha", C)\n'})
        self.assertEqual(errors, [
            "platform/a.cpp:2: subsystem 'gamma' has no row in kFrameOrder (platform/core/frame_order.h)",
            "platform/c.cpp:1: subsystem 'alpha' is registered already at platform/a.cpp:1",
            "platform/core/frame_order.h: kFrameOrder lists 'beta', which no BW_REGISTER_SUBSYSTEM registers",
        ])


class FileScopeStateTest(unittest.TestCase):
    def test_mutable_variables_are_found_and_nothing_else(self):
        cases = [
            ("int gCount = 0;", "gCount"),
            ("std::atomic<uint32_t> gNextId{1};", "gNextId"),
            ("Engine* gCurrent = nullptr;", "gCurrent"),
            ("static std::vector<std::string> names;", "names"),
            ("int gWidth = 1280, gHeight = 720;", "gWidth"),
            ("[[maybe_unused]] bool registered = Register();", "registered"),
            ("constexpr int kSlot = 3;", None),
            ("const char* const kNames[] = {\"a\", nullptr};", None),
            ("[[maybe_unused]] const bool kDone = (Add(), true);", None),
            ("inline constexpr std::string_view kKey = \"key\";", None),
            ("int Screen::width() { return 1; }", None),
            ("UiSystem* UiSystem::Get();", None),
            ("Timer* Timer::instance = nullptr;", None),
            ("bool operator==(const A& a, const A& b);", None),
            ("  int indented = 0;", None),
            ("using Handle = int;", None),
            ("// int gCommented = 0;", None),
            ("  static std::map<std::string, int> cache;", "cache"),
            ("  static bool warned = false;", "warned"),
            ("  static const int kKey = Lookup();", None),
            ("  static std::vector<const TypeInfo*> types;", "types"),
            ("  static void Helper(int x) {", None),
            ("  static_assert(sizeof(int) == 4);", None),
            ("  return static_cast<int>(x);", None),
        ]
        for line, name in cases:
            root = tree({"mod/a.cpp": line + "\n"})
            found = [n for _, n in check_layers.file_scope_variables(os.path.join(root, "mod/a.cpp"))]
            self.assertEqual(found, [name] if name else [], line)

    def test_static_members_in_headers_are_left_to_their_class(self):
        root = tree({"mod/a.h": "class A {\n  static A* instance;\n  static bool ready;\n};\n"})
        self.assertEqual(check_layers.file_scope_variables(os.path.join(root, "mod/a.h")), [])

    def test_shader_text_and_comments_are_skipped(self):
        text = 'const char* kShader = R"(\nuniform mat4 uViewProj;\nout vec2 vUv;\n)";\n/*\nint gOld = 0;\n*/\nint gLive;\n'
        root = tree({"mod/a.cpp": text})
        self.assertEqual(check_layers.file_scope_variables(os.path.join(root, "mod/a.cpp")), [(8, "gLive")])

    def test_module_state_files_may_hold_state(self):
        root = tree({"mod/mod_state.cpp": "ModState gState;\n", "mod/other.cpp": "ModState gStray;\n"})
        errors = []
        check_layers.check_file_scope_state(root, ["mod"], errors)
        self.assertEqual(len(errors), 1)
        self.assertTrue(errors[0].startswith("mod/other.cpp:1: 'gStray' holds state for the run outside"), errors[0])


if __name__ == "__main__":
    unittest.main()
