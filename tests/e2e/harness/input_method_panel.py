"""Stands in for the input method's panel and prints what the panel is told.

Usage: input_method_panel.py          (--probe: exit 0 when IBus can be loaded)
The panel is where ibus-daemon sends what the focused input context shows
outside the text: where its caret is (the candidate window goes there), the
engine's properties (its input mode) and the candidate list. One line each:
  ready
  focus PATH [X Y W H]        an input context took the focus (caret if known)
  unfocus PATH                it lost it
  cursor PATH X Y W H         the focused context's caret, in root coordinates
  property KEY SYMBOL         an engine property's symbol (InputMode: "あ", "_A")
  candidates 0|1              the candidate list hidden or shown
Exit 0 when ibus-daemon goes away, 1 when it cannot be reached, 77 when IBus
is missing.
"""
import sys

try:
    import gi

    gi.require_version("IBus", "1.0")
    from gi.repository import GLib, IBus
except (ImportError, ValueError):
    sys.exit(77)


def say(*words):
    print(" ".join(str(w) for w in words), flush=True)


class Panel(IBus.PanelService):
    def __init__(self, bus):
        super().__init__(connection=bus.get_connection(), object_path=IBus.PATH_PANEL)
        self.focused = ""
        # A context that takes the focus again need not say where its caret is.
        self.carets = {}

    def do_focus_in(self, path):
        self.focused = path
        say("focus", path, *self.carets.get(path, ()))

    def do_focus_out(self, path):
        if self.focused == path:
            self.focused = ""
        say("unfocus", path)

    def do_set_cursor_location(self, x, y, w, h):
        self.carets[self.focused] = (x, y, w, h)
        say("cursor", self.focused, x, y, w, h)

    def do_register_properties(self, props):
        i = 0
        while props.get(i) is not None:
            self.property(props.get(i))
            i += 1

    def do_update_property(self, prop):
        self.property(prop)

    def property(self, prop):
        symbol = prop.get_symbol()
        say("property", prop.get_key(), symbol.get_text() if symbol else "")

    def do_update_lookup_table(self, table, visible):
        say("candidates", int(bool(visible) and table.get_number_of_candidates() > 0))

    def do_show_lookup_table(self):
        say("candidates", 1)

    def do_hide_lookup_table(self):
        say("candidates", 0)


def main():
    if sys.argv[1:] == ["--probe"]:
        return 0
    bus = IBus.Bus()
    if not bus.is_connected():
        return 1
    loop = GLib.MainLoop()
    bus.connect("disconnected", lambda _: loop.quit())
    panel = Panel(bus)  # serves while the loop runs
    if bus.request_name(IBus.SERVICE_PANEL, IBus.BusNameFlag.REPLACE_EXISTING) != 1:
        return 1  # not the primary owner: another panel serves
    say("ready")
    loop.run()
    return 0


sys.exit(main())
