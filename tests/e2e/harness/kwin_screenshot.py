"""A picture of an area of KWin's layout, as its screenshot service gives it.

Usage: kwin_screenshot.py X Y WIDTH HEIGHT PNG
Asks org.kde.KWin.ScreenShot2 on the session bus for the area (allowed by
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in the compositor's environment) and
writes it as PNG. Exit 77 when Gio or GdkPixbuf is missing, 1 when KWin
gives no picture.
"""
import os
import sys

try:
    import gi

    gi.require_version("Gio", "2.0")
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, Gio, GLib
except (ImportError, ValueError):
    sys.exit(77)


def main():
    x, y, width, height = (int(a) for a in sys.argv[1:5])
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, {"native-resolution": GLib.Variant("b", True)}, 0)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, fds, None)
    fds = None  # our copy of the write end closes: the read below ends
    (results,) = reply.unpack()
    chunks = []
    with os.fdopen(read_end, "rb") as pipe:
        while True:
            chunk = pipe.read(1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
    data = b"".join(chunks)
    w, h, stride = results["width"], results["height"], results["stride"]
    if len(data) < stride * h:
        print("short picture: %d of %d bytes" % (len(data), stride * h))
        return 1
    # 32 bits a pixel, blue first in memory (QImage's RGB32 and ARGB32).
    rgb = bytearray(w * h * 3)
    for row in range(h):
        line = data[row * stride: row * stride + w * 4]
        out = memoryview(rgb)[row * w * 3: (row + 1) * w * 3]
        out[0::3] = line[2::4]
        out[1::3] = line[1::4]
        out[2::3] = line[0::4]
    pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(
        GLib.Bytes.new(bytes(rgb)), GdkPixbuf.Colorspace.RGB, False, 8, w, h, w * 3)
    pixbuf.savev(sys.argv[5], "png", [], [])
    return 0


if __name__ == "__main__":
    sys.exit(main())
