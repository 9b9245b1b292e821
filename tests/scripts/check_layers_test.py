#!/usr/bin/env python3
"""scripts/check-layers on small source trees made in a temporary folder.

Usage: check_layers_test.py PATH_TO_CHECK_LAYERS
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK_LAYERS = None  # set from the command line

README = "Layers: model < text < settings, net < flows < ui, tools\n"

# Every tree has these files; a case adds the one that includes something.
BASE_FILES = {
    "src/model/run_mode.h": "",
    "src/text/encoding.h": "",
    "src/settings/ini_file.h": "",
    "src/net/http_client.h": "",
    "src/flows/run_context.h": "",
    "src/flows/threading/worker_thread.h": "",
    "src/ui/main_form.h": "",
    "tools/scripted_run/command_line.h": "",
    "src/settings/command_line.h": "",
    "src/net/command_line.h": "",
}

# (name, the including file, its text, the words the failure names or None when it passes)
CASES = [
    ("folder include from below passes", "src/flows/a.cpp", '#include "text/encoding.h"\n',
     None),
    ("folder include from above fails", "src/text/a.cpp", '#include "flows/run_context.h"\n',
     "text includes flows/run_context.h from a layer above"),
    ("bare include beside the file passes", "src/ui/a.cpp", '#include "main_form.h"\n', None),
    ("bare include upward fails", "src/settings/a.cpp", '#include "run_context.h"\n',
     "settings includes run_context.h from a layer above"),
    ("bare include from a subfolder upward fails", "src/text/a.cpp",
     '#include "worker_thread.h"\n', "text includes worker_thread.h from a layer above"),
    ("bare include beside the layer fails", "src/net/a.cpp", '#include "ini_file.h"\n',
     "net includes ini_file.h from beside it"),
    ("bare include from below passes", "src/flows/a.cpp", '#include "encoding.h"\n', None),
    ("bare include within the own folder tree passes", "src/flows/threading/a.cpp",
     '#include "run_context.h"\n', None),
    ("the own folder tree wins over the others", "tools/publish/a.cpp",
     '#include "command_line.h"\n', None),
    ("a name several other folders hold is reported", "src/flows/a.cpp",
     '#include "command_line.h"\n', "several folders hold: net, settings, tools"),
    ("a library's header passes", "src/model/a.cpp", '#include "httplib.h"\n', None),
]


def make_tree(root, including, text):
    files = dict(BASE_FILES)
    files[including] = text
    (root / "README.md").write_text(README, encoding="utf-8")
    for name, content in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(content, encoding="utf-8")


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, including, text, failure in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                root = pathlib.Path(scratch)
                make_tree(root, including, text)
                run = subprocess.run([sys.executable, CHECK_LAYERS, str(root)],
                                     capture_output=True, text=True, timeout=60, check=False)
                if failure is None:
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                    self.assertIn(f"{including}:1: ", run.stdout)
                    self.assertIn(failure, run.stdout)


if __name__ == "__main__":
    CHECK_LAYERS = sys.argv.pop(1)
    unittest.main()
