#!/usr/bin/env python3
"""Reads one process's accessible tree from the AT-SPI bus, as a screen reader does.

  atspi_tree.py PID [--press NAME]

Prints one JSON object per accessible: depth, role name, name, states. With --press, afterwards
calls the press action of the first push button named NAME that is enabled, and prints
{"pressed": NAME} once the call returned. Uses only the D-Bus interfaces (Gio), no helper library.
"""
import json
import sys
import time

from gi.repository import Gio, GLib

ACC = "org.a11y.atspi.Accessible"
# AT-SPI state bits (atspi-constants.h) worth reporting.
STATES = {8: "enabled", 24: "sensitive", 25: "showing", 30: "visible", 12: "focused", 11: "focusable",
          4: "checked", 41: "checkable"}


def call(bus, name, path, iface, method, args=None, reply="(v)", timeout=5000):
    return bus.call_sync(name, path, iface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, timeout, None).unpack()


def prop(bus, name, path, iface, key):
    return call(bus, name, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (iface, key)))[0]


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def find_app(bus, pid, deadline):
    while time.time() < deadline:
        apps = call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", ACC, "GetChildren", None,
                    "(a(so))")[0]
        for name, path in apps:
            try:
                owner = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), "(u)")[0]
            except GLib.Error:
                continue
            if owner == pid:
                return name, path
        time.sleep(0.2)
    return None


def walk(bus, name, path, depth, out, seen):
    if (name, path) in seen or depth > 60:
        return
    seen.add((name, path))
    role = call(bus, name, path, ACC, "GetRoleName", None, "(s)")[0]
    label = prop(bus, name, path, ACC, "Name")
    words = call(bus, name, path, ACC, "GetState", None, "(au)")[0]
    states = [s for bit, s in STATES.items() if len(words) > bit // 32 and words[bit // 32] & (1 << (bit % 32))]
    out.append({"depth": depth, "role": role, "name": label, "states": states, "bus": name, "path": path})
    for child_name, child_path in call(bus, name, path, ACC, "GetChildren", None, "(a(so))")[0]:
        walk(bus, child_name, child_path, depth + 1, out, seen)


def main():
    pid = int(sys.argv[1])
    press = sys.argv[sys.argv.index("--press") + 1] if "--press" in sys.argv else None
    bus = a11y_bus()
    app = find_app(bus, pid, time.time() + 20)
    if not app:
        print(json.dumps({"error": "the process is not on the accessibility bus"}))
        return 2
    nodes = []
    walk(bus, app[0], app[1], 0, nodes, set())
    for n in nodes:
        print(json.dumps({k: n[k] for k in ("depth", "role", "name", "states")}, ensure_ascii=False))
    if press:
        for n in nodes:
            if n["role"] == "push button" and n["name"] == press and "enabled" in n["states"]:
                actions = call(bus, n["bus"], n["path"], "org.a11y.atspi.Action", "GetActions", None, "(a(sss))")[0]
                index = next((i for i, a in enumerate(actions) if a[0].lower() == "press"), 0)
                call(bus, n["bus"], n["path"], "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (index,)), "(b)")
                print(json.dumps({"pressed": press}, ensure_ascii=False))
                break
    return 0


if __name__ == "__main__":
    sys.exit(main())
