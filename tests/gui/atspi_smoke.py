#!/usr/bin/python3
"""The real program as a screen reader sees it over AT-SPI: a spin edit's name, value and
bounds, a value set through the bus, and the status bar's message announced when that value is
refused. Run under tests/gui/a11y-session.sh; argument: the program."""
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 20


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        GLib.MainContext.default().iteration(False)
        time.sleep(0.05)
    sys.exit(f"FAIL: no {what} within {TIMEOUT_S} s")


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def named(app, name, role):
    for node in walk(app):
        if node.get_role() == role and node.get_name() == name:
            return node
    return None


def main():
    program = sys.argv[1]
    Atspi.init()
    config = tempfile.mkdtemp()
    child = subprocess.Popen([program], env=dict(os.environ, XDG_CONFIG_HOME=config))
    try:
        desktop = Atspi.get_desktop(0)

        def app():
            if child.poll() is not None:
                sys.exit(f"FAIL: the program ended with {child.returncode}")
            for i in range(desktop.get_child_count()):
                a = desktop.get_child_at_index(i)
                if a is not None and a.get_process_id() == child.pid and a.get_child_count() > 0:
                    return a
            return None

        application = wait_for("application on the bus", app)
        degrees = wait_for("spin edit 'Origin latitude, degrees'",
                           lambda: named(application, "Origin latitude, degrees", Atspi.Role.SPIN_BUTTON))
        value = degrees  # its Value interface
        got = (Atspi.Value.get_current_value(value), Atspi.Value.get_minimum_value(value),
               Atspi.Value.get_maximum_value(value))
        if got != (60.0, 0.0, 89.0):
            sys.exit(f"FAIL: Origin latitude degrees value, minimum, maximum {got}, expected (60, 0, 89)")
        print("spin edit:", degrees.get_name(), got)

        status = wait_for("status bar", lambda: next(
            (n for n in walk(application) if n.get_role() == Atspi.Role.STATUS_BAR), None))

        heard = []
        listener = Atspi.EventListener.new(
            lambda e: heard.append(e.source.get_name()) if e.source.get_role() == Atspi.Role.STATUS_BAR else None)
        listener.register("object:property-change:accessible-name")

        # A value within the bounds is taken, one outside them refused with its range.
        Atspi.Value.set_current_value(value, 45)
        wait_for("value 45 taken", lambda: True if Atspi.Value.get_current_value(value) == 45.0 else None)
        heard.clear()
        # The program learns of the new listener over the bus a moment later; until then it sends
        # nothing. Each refusal is announced again, so it is repeated until one is heard.
        last_try = [0.0]

        def refusal_heard():
            if "Degrees (0 - 89)" in heard:
                return True
            if time.monotonic() - last_try[0] > 0.5:
                last_try[0] = time.monotonic()
                Atspi.Value.set_current_value(value, 95)
            return None

        wait_for("refusal announced", refusal_heard)
        if Atspi.Value.get_current_value(value) != 45.0:
            sys.exit(f"FAIL: refused 95 changed the value to {Atspi.Value.get_current_value(value)}")
        print("status bar:", status.get_name(), "| heard:", heard)
    finally:
        child.terminate()
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
    print("PASS")


main()
