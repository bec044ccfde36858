"""Changes the selection of a list as a screen reader does, through AT-SPI.

Usage: accessible_select.py TITLE LIST VERB [ROW]
In the top-level window TITLE, the object named LIST (a list or table) is
asked through its Selection interface to: select ROW (selectChild),
deselect ROW (deselectChild), clear (clearSelection) or all (selectAll),
ROW being the name of one of its children; or ROW is asked to take the
focus (focus: its Component's grabFocus). Prints the answer, as
answer=True or answer=False.
Exit 0 when asked, 1 when the window, the list or the row is not there, 77
when Atspi is missing.
"""
import sys

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError):
    sys.exit(77)

from accessible_tree import window  # noqa: E402  (beside this script)


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_name() == name and node.get_selection_iface() is not None:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:  # objects may go away while we walk
        return None
    return None


def child_index(node, name):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and child.get_name() == name:
            return i
    return None


def main():
    if len(sys.argv) < 4:
        return 2
    title, list_name, verb = sys.argv[1:4]
    win = window(title)
    node = find(win, list_name) if win is not None else None
    if node is None:
        return 1
    selection = node.get_selection_iface()
    if verb in ("select", "deselect", "focus"):
        index = child_index(node, sys.argv[4]) if len(sys.argv) > 4 else None
        if index is None:
            return 1
        if verb == "select":
            answer = selection.select_child(index)
        elif verb == "deselect":
            answer = selection.deselect_child(index)
        else:
            answer = node.get_child_at_index(index).get_component_iface().grab_focus()
    elif verb == "clear":
        answer = selection.clear_selection()
    elif verb == "all":
        answer = selection.select_all()
    else:
        return 2
    print("answer=%s" % bool(answer))
    return 0


sys.exit(main())
