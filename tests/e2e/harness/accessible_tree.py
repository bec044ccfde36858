"""Prints the accessible tree of one top-level window, one object a line.

Usage: accessible_tree.py TITLE     (--probe: exit 0 when Atspi can be loaded)
Lines are ROLE<TAB>NAME<TAB>TEXT<TAB>STATES<TAB>X,Y,W,H<TAB>DEPTH, with tabs and
newlines in them escaped; STATES is a comma-separated list (focused, checked,
selected, showing, ...) and X,Y,W,H the extents in screen coordinates.
Exit 0 when the window was found, 1 when not, 77 when Atspi is missing.
"""
import sys

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError):
    sys.exit(77)


def escape(s):
    return (s or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def text_of(node):
    try:
        text = node.get_text_iface()
        if text is None:
            return ""
        return text.get_text(0, text.get_character_count())
    except Exception:  # objects may go away while we walk
        return ""


def states_of(node):
    try:
        states = node.get_state_set().get_states()
        return ",".join(sorted(Atspi.StateType(s).value_nick for s in states))
    except Exception:
        return ""


def extents_of(node):
    try:
        e = node.get_extents(Atspi.CoordType.SCREEN)
        return "%d,%d,%d,%d" % (e.x, e.y, e.width, e.height)
    except Exception:
        return ""


def value_of(node):
    try:
        value = node.get_value_iface()
        if value is None:
            return ""
        return "%g" % value.get_current_value()
    except Exception:
        return ""


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        print("%s\t%s\t%s\t%s\t%s\t%d\t%s" % (escape(node.get_role_name()),
                                             escape(node.get_name()), escape(text_of(node)),
                                             states_of(node), extents_of(node), depth,
                                             value_of(node)))
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1)
    except Exception:
        return


def window(title):
    """The top-level window of that title, of any program on the bus; None when there is none."""
    desktop = Atspi.get_desktop(0)
    for a in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(a)
        if app is None:
            continue
        for w in range(app.get_child_count()):
            win = app.get_child_at_index(w)
            if win is not None and win.get_name() == title:
                return win
    return None


def main():
    if sys.argv[1:] == ["--probe"]:
        return 0
    found = window(sys.argv[1])
    if found is None:
        return 1
    walk(found)
    return 0


if __name__ == "__main__":
    sys.exit(main())
