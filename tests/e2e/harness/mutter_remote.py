"""A person's keyboard and pointer on a headless mutter, and its frames.

Usage: mutter_remote.py MONITOR
On the session bus that mutter owns, makes a remote desktop session with a
screen cast of MONITOR (its connector, "Meta-0"), prints "node N" with the
PipeWire node of the cast once it streams, then takes one command a line
from standard input and answers "ok" once mutter has taken it in:
  key KEYSYM DOWN        an X keysym pressed (1) or released (0)
  move X Y               the pointer to a point of the monitor
  button BUTTON DOWN     1 left, 2 middle, 3 right, pressed or released
Ends when standard input does, closing the session. Exit 77 when Gio is
missing, 1 when mutter refuses the session.
"""
import sys

try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError):
    sys.exit(77)

BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # evdev BTN_LEFT, BTN_MIDDLE, BTN_RIGHT


def call(bus, path, interface, method, args, reply="()"):
    return bus.call_sync(
        "org.gnome.Mutter." + interface.split(".")[0],
        path,
        "org.gnome.Mutter." + interface,
        method,
        args,
        GLib.VariantType(reply),
        Gio.DBusCallFlags.NONE,
        30000,
        None,
    )


def main():
    monitor = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (rd_path,) = call(
        bus, "/org/gnome/Mutter/RemoteDesktop", "RemoteDesktop", "CreateSession", None, "(o)"
    ).unpack()
    rd = Gio.DBusProxy.new_sync(
        bus, Gio.DBusProxyFlags.NONE, None, "org.gnome.Mutter.RemoteDesktop", rd_path,
        "org.gnome.Mutter.RemoteDesktop.Session", None)
    session_id = rd.get_cached_property("SessionId").unpack()
    (sc_path,) = call(
        bus,
        "/org/gnome/Mutter/ScreenCast",
        "ScreenCast",
        "CreateSession",
        GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
        "(o)",
    ).unpack()
    (stream_path,) = bus.call_sync(
        "org.gnome.Mutter.ScreenCast", sc_path, "org.gnome.Mutter.ScreenCast.Session",
        "RecordMonitor",
        GLib.Variant("(sa{sv})", (monitor, {"cursor-mode": GLib.Variant("u", 0)})),
        GLib.VariantType("(o)"), Gio.DBusCallFlags.NONE, 30000, None).unpack()
    loop = GLib.MainLoop()
    node = []

    def on_signal(_conn, _sender, _path, _iface, _signal, params):
        node.append(params.unpack()[0])
        loop.quit()

    bus.signal_subscribe("org.gnome.Mutter.ScreenCast", "org.gnome.Mutter.ScreenCast.Stream",
                         "PipeWireStreamAdded", stream_path, None, Gio.DBusSignalFlags.NONE,
                         on_signal)
    rd.call_sync("Start", None, Gio.DBusCallFlags.NONE, 30000, None)
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    if not node:
        print("no stream", flush=True)
        return 1
    print("node %d" % node[0], flush=True)

    def notify(method, fmt, args):
        rd.call_sync(method, GLib.Variant(fmt, args), Gio.DBusCallFlags.NONE, 30000, None)

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "key":
            notify("NotifyKeyboardKeysym", "(ub)", (int(words[1], 0), words[2] == "1"))
        elif words[0] == "move":
            notify("NotifyPointerMotionAbsolute", "(sdd)",
                   (stream_path, float(words[1]), float(words[2])))
        elif words[0] == "button":
            notify("NotifyPointerButton", "(ib)", (BUTTONS[int(words[1])], words[2] == "1"))
        else:
            print("unknown " + words[0], flush=True)
            continue
        # A reply to a later call comes after mutter took in this one.
        rd.get_cached_property("SessionId")
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer",
                      "Ping", None, None, Gio.DBusCallFlags.NONE, 30000, None)
        print("ok", flush=True)
    rd.call_sync("Stop", None, Gio.DBusCallFlags.NONE, 30000, None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
