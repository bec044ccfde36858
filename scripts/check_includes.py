#!/usr/bin/env python3
"""Fails when a file under src/ includes across its layers the wrong way.

A file may include the files of its own folder and of the folders that
LAYERS names for it: the layers below it. Headers that tie code to one window
system may be included only in the folders that PLATFORM_HEADERS names.

Usage: scripts/check_includes.py [REPOSITORY]   (default: this repository)
"""
import pathlib
import re
import sys

TOOLKIT_BASE = ["toolkit", "toolkit/text", "toolkit/graphics"]
TOOLKIT_PUBLIC = ["toolkit/common_dialogs", "toolkit/controls"] + TOOLKIT_BASE
GTK_BASE = ["toolkit/gtk", "toolkit/graphics", "toolkit/text", "toolkit"]
APP = ["startup", "display", "dialogs", "settings", "store"]

# Folder under src/ -> the folders under src/ whose headers it may include.
LAYERS = {
    "report": [],
    "store": [],
    "toolkit/graphics": [],
    "toolkit/text": ["toolkit/graphics"],
    "toolkit": ["toolkit/text", "toolkit/graphics"],
    "toolkit/controls": TOOLKIT_BASE,
    "toolkit/common_dialogs": ["toolkit/controls", "store"] + TOOLKIT_BASE,
    "toolkit/headless": ["toolkit/controls"] + TOOLKIT_BASE,
    "toolkit/gtk": ["toolkit/graphics", "toolkit/text", "toolkit"],
    "toolkit/gtk/widgets": GTK_BASE,
    "toolkit/gtk/core": ["toolkit/gtk/widgets"] + GTK_BASE,
    "toolkit/gtk/x11": ["toolkit/gtk/core", "toolkit/gtk/widgets"] + GTK_BASE,
    "toolkit/gtk/wayland": ["toolkit/gtk/widgets"] + GTK_BASE,
    "toolkit/gtk/host": ["toolkit/gtk/x11", "toolkit/gtk/core", "toolkit/gtk/widgets"] + GTK_BASE,
    # The program itself: one layer over the toolkit. Only the start picks a
    # backend; nothing else of it sees one.
    "display": APP + TOOLKIT_PUBLIC,
    "dialogs": APP + TOOLKIT_PUBLIC,
    "settings": APP + TOOLKIT_PUBLIC,
    "startup": APP + TOOLKIT_PUBLIC + ["toolkit/gtk/x11", "toolkit/gtk/wayland", "toolkit/gtk/host"],
}

# Every layer reports through the lowest one.
LAYERS = {folder: below + ["report"] if folder != "report" else below
          for folder, below in LAYERS.items()}

XLIB = ["toolkit/gtk/x11", "toolkit/gtk/host"]
WAYLAND = ["toolkit/gtk/wayland"]
GTK = [folder for folder in LAYERS if folder.startswith("toolkit/gtk")]

# System header (a regular expression matched from its start) -> the folders
# that may include it. The most specific pattern comes first.
PLATFORM_HEADERS = [
    (r"X11/", XLIB),
    (r"gdk/gdkx\.h$", XLIB),
    (r"(cairo/)?cairo-xlib", XLIB),
    (r"wayland-", WAYLAND),
    (r"gdk/gdkwayland\.h$", WAYLAND),
    (r"gtk-layer-shell/", WAYLAND),
    (r"gtk/", GTK),
    (r"gdk/", GTK),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"}


def check_file(src, path):
    """Yields a line for each include in `path` that breaks the rules."""
    folder = path.parent.relative_to(src).as_posix()
    name = path.relative_to(src.parent).as_posix()
    if folder not in LAYERS:
        yield f"{name}: the folder {folder} has no rule in scripts/check_includes.py"
        return
    allowed = LAYERS[folder]
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, header = m.groups()
        close = ">" if kind == "<" else '"'
        where = f"{name}:{number}: {kind}{header}{close}"
        if kind == "<":
            for pattern, folders in PLATFORM_HEADERS:
                if re.match(pattern, header):
                    if folder not in folders:
                        yield f"{where}: only {', '.join(folders)} may include it"
                    break
            continue
        if "/" not in header:
            continue  # beside the file itself
        target = pathlib.PurePosixPath(header).parent.as_posix()
        if target == folder or target in allowed:
            continue
        if target in LAYERS:
            yield f"{where}: {folder} may include only {', '.join(allowed) or 'its own folder'}"
        else:
            yield f"{where}: {target} is no folder of src/"


def main(argv):
    repo = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).parent.parent)
    src = repo / "src"
    if not src.is_dir():
        print(f"check_includes: no src folder in {repo}", file=sys.stderr)
        return 2
    faults = []
    for path in sorted(src.rglob("*")):
        if path.is_file() and path.suffix in SOURCES:
            faults.extend(check_file(src, path))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check_includes: {len(faults)} fault(s) in the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
