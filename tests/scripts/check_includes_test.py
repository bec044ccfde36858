#!/usr/bin/env python3
"""The include check passes on the tree and fails on each planted fault."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parent.parent.parent
CHECK = REPO / "scripts" / "check_includes.py"

# (file under src/, the include line planted in it, whether the check passes)
CASES = [
    # upward across the toolkit's layers
    ("toolkit/graphics/image.cpp", '#include "toolkit/runtime.h"', False),
    ("toolkit/text/paint.cpp", '#include "toolkit/form.h"', False),
    ("toolkit/form.cpp", '#include "toolkit/controls/label.h"', False),
    ("toolkit/controls/label.cpp", '#include "toolkit/headless/headless_backend.h"', False),
    ("toolkit/controls/label.cpp", '#include "toolkit/common_dialogs/font_dialog.h"', False),
    ("toolkit/runtime.cpp", '#include "toolkit/gtk/x11/gtk_backend.h"', False),
    ("toolkit/gtk/timer_queue.cpp", '#include "toolkit/gtk/widgets/gtk_control.h"', False),
    ("toolkit/gtk/x11/x_canvas.cpp", '#include "toolkit/gtk/host/foreign_window.h"', False),
    ("toolkit/gtk/widgets/gtk_control.cpp", '#include "toolkit/gtk/x11/x_canvas.h"', False),
    ("toolkit/gtk/wayland/surface.cpp", '#include "toolkit/gtk/x11/x_canvas.h"', False),
    ("toolkit/gtk/core/gtk_backend.cpp", '#include "toolkit/gtk/x11/monitor_watch.h"', False),
    ("toolkit/gtk/widgets/gtk_control.cpp", '#include "toolkit/gtk/core/gtk_native_window.h"', False),
    ("toolkit/gtk/widgets/gtk_control.cpp", '#include "toolkit/controls/label.h"', False),
    ("toolkit/graphics/image.cpp", '#include "display/main_form.h"', False),
    ("display/main_form.cpp", '#include "toolkit/gtk/x11/gtk_backend.h"', False),
    ("settings/settei.cpp", '#include "toolkit/headless/headless_backend.h"', False),
    ("toolkit/graphics/image.cpp", '#include "nowhere/thing.h"', False),
    ("toolkit/extra/thing.cpp", '#include "toolkit/runtime.h"', False),
    ("report/log.cpp", '#include "store/conversions.h"', False),
    ("report/log.cpp", '#include "toolkit/graphics/image.h"', False),
    # window-system headers outside their folders
    ("toolkit/gtk/widgets/gtk_control.cpp", "#include <X11/Xlib.h>", False),
    ("toolkit/gtk/timer_queue.cpp", "#include <gdk/gdkx.h>", False),
    ("toolkit/gtk/core/gtk_native_window.cpp", "#include <gdk/gdkx.h>", False),
    ("toolkit/graphics/canvas.cpp", "#include <cairo-xlib.h>", False),
    ("toolkit/gtk/x11/x_canvas.cpp", "#include <wayland-client.h>", False),
    ("toolkit/gtk/host/host_backend.cpp", "#include <gtk-layer-shell/gtk-layer-shell.h>", False),
    ("display/main_form.cpp", "#include <gtk/gtk.h>", False),
    ("toolkit/headless/headless_backend.cpp", "#include <gdk/gdk.h>", False),
    # what the layers allow
    ("toolkit/gtk/x11/x_canvas.cpp", "#include <X11/Xutil.h>", True),
    ("toolkit/gtk/host/foreign_window.cpp", "#include <cairo-xlib.h>", True),
    ("toolkit/gtk/host/foreign_window.cpp", '#include "toolkit/gtk/x11/x_error_trap.h"', True),
    ("toolkit/gtk/x11/cover_window.cpp", '#include "toolkit/gtk/widgets/fixed_layout.h"', True),
    ("toolkit/gtk/x11/cover_window.cpp", '#include "toolkit/gtk/core/window_system.h"', True),
    ("toolkit/gtk/core/gtk_backend.cpp", '#include "toolkit/gtk/widgets/fixed_layout.h"', True),
    ("toolkit/gtk/wayland/surface.cpp", "#include <wayland-client.h>", True),
    ("toolkit/gtk/wayland/surface.cpp", "#include <gtk-layer-shell/gtk-layer-shell.h>", True),
    ("toolkit/gtk/wayland/surface.cpp", '#include "toolkit/gtk/widgets/gtk_control.h"', True),
    ("toolkit/gtk/widgets/gtk_control.cpp", "#include <gdk/gdk.h>", True),
    ("toolkit/controls/label.cpp", '#include "toolkit/graphics/canvas.h"', True),
    ("startup/main.cpp", '#include "toolkit/gtk/host/host_backend.h"', True),
    ("store/file_io.cpp", '#include "report/log.h"', True),
    ("toolkit/graphics/image.cpp", '#include "report/log.h"', True),
    ("toolkit/gtk/host/foreign_window.cpp", '#include "report/pass_over.h"', True),
]


def run_check(repo):
    return subprocess.run([sys.executable, str(CHECK), str(repo)], capture_output=True, text=True)


class CheckIncludesTest(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        result = run_check(REPO)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_planted_include(self):
        for name, line, passes in CASES:
            with self.subTest(file=name, include=line), tempfile.TemporaryDirectory() as tmp:
                repo = pathlib.Path(tmp)
                shutil.copytree(REPO / "src", repo / "src")
                path = repo / "src" / name
                path.parent.mkdir(parents=True, exist_ok=True)
                old = path.read_text(encoding="utf-8") if path.exists() else ""
                path.write_text(line + "\n" + old, encoding="utf-8")
                result = run_check(repo)
                if passes:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(f"src/{name}:", result.stderr)

    def test_no_src_folder(self):
        with tempfile.TemporaryDirectory() as tmp:
            result = run_check(pathlib.Path(tmp))
            self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
