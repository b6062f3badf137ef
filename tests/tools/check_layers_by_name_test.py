#!/usr/bin/env python3
"""The layers check refuses calls of a component by its registered name."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402


class ByNameCallTest(unittest.TestCase):
    def errors_for(self, source, folder="services", name="prompt.cpp"):
        """The by-name errors of one source file placed in `folder`."""
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, folder))
            with open(os.path.join(root, folder, name), "w") as f:
                f.write(source)
            errors = []
            ranks = {"game": 0, "services": 1, "flow": 2}
            check_layers.check_by_name_calls(root, folder, ranks, [], errors)
            return errors

    def test_literal_names_fail_and_content_names_pass(self):
        cases = [
            ('  CallSceneOperation("SplashScreen", "EnableLoading");\n', True),
            ('bool ok = CallSceneOperation ( kType, kOp );\n', True),
            ('  if (const TypeInfo* t = Registry::Find("GamplayUIController")) {\n', True),
            ('  const TypeInfo* t = Registry::Find( "Timer" );\n', True),
            ('  const char* link = "http://example.org"; Registry::Find("Timer");\n', True),
            ('  const TypeInfo* type = Registry::Find(typeName);  // named by the scene file\n', False),
            ('  // once called CallSceneOperation("Timer", "ResetTime") here\n', False),
            ('  Log::Debug("Registry::Find(\\"x\\") is not a call");\n', False),
            ('  ScheduleSceneOperation("Timer");\n', False),
        ]
        for line, fails in cases:
            with self.subTest(line=line.strip()):
                self.assertEqual(bool(self.errors_for(line)), fails)

    def test_the_message_names_the_place_and_the_way_out(self):
        errors = self.errors_for('#include "game/x.h"\n\nvoid F() { CallSceneOperation("A", "B"); }\n')
        self.assertEqual(len(errors), 1)
        self.assertIn("services/prompt.cpp:3:", errors[0])
        self.assertIn("interface", errors[0])

    def test_headers_are_read_too(self):
        self.assertTrue(self.errors_for('inline void F() { Registry::Find("A"); }\n', name="prompt.h"))


if __name__ == "__main__":
    unittest.main()
