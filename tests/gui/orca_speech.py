#!/usr/bin/python3
"""What a screen reader says of the real program: Orca speaks through Speech Dispatcher, whose
only voice writes each text to a file, and the program is driven from the keyboard (xdotool).
Checked: every Tab stop is heard by name, a refused key is heard with its reason (also when
repeated), a command's message is heard, the Magnetic field box's text is named. Run under
tests/gui/a11y-session.sh; argument: the program. Prints what it heard at each step; with
ORCA_KEEP set, keeps its folder (Orca's output, Speech Dispatcher's logs, the utterances)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WAIT_S = 20  # the longest wait for one utterance: a bound, not a measure
# What Orca echoes of the keys pressed here: not what a stop or a message says.
KEY_ECHO = {"tab", "space", "9", "5", "left alt", "v", "m", "escape"}


class Orca:
    def __init__(self, work, spoken):
        self.spoken = spoken
        open(spoken, "w").close()
        self.read = 0  # utterances already taken
        with open(os.path.join(work, "orca.out"), "w") as out:
            self.process = subprocess.Popen(["orca", "-u", os.path.join(work, "prefs")], stdout=out,
                                            stderr=subprocess.STDOUT)

    def utterances(self):
        with open(self.spoken, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        return [line for line in lines[:-1] if line.strip().lower() not in KEY_ECHO]  # whole lines

    def new(self):
        said = self.utterances()
        fresh, self.read = said[self.read:], len(said)
        return fresh

    def wait(self, what, done, bound=WAIT_S, fail=True):
        """Takes the utterances until done(all taken so far) is true; fails after `bound` s."""
        taken = []
        deadline = time.monotonic() + bound
        while time.monotonic() < deadline:
            taken += self.new()
            if done(taken):
                return taken
            if self.process.poll() is not None:
                sys.exit(f"FAIL: Orca ended with {self.process.returncode}")
            time.sleep(0.1)
        if not fail:
            return None
        sys.exit(f"FAIL: {what}: Orca said {taken}")

    def until(self, text, bound=WAIT_S, fail=True):
        return self.wait(repr(text), lambda taken: any(text in t for t in taken), bound, fail)


# What Orca says first at each Tab stop after the Origin's latitude degrees, with the settings
# of a first start.
TAB_STOPS = [
    "Origin latitude, minutes 20 spin button", "Origin latitude, seconds 16.1396 spin button",
    "Origin latitude hemisphere, N push button", "Origin longitude, degrees 24 spin button",
    "Origin longitude, minutes 57 spin button", "Origin longitude, seconds 13.4278 spin button",
    "Origin longitude hemisphere, E push button", "Destination latitude, degrees 60 spin button",
    "Destination latitude, minutes 51 spin button", "Destination latitude, seconds 47.8344 spin button",
    "Destination latitude hemisphere, N push button", "Destination longitude, degrees 25 spin button",
    "Destination longitude, minutes 7 spin button", "Destination longitude, seconds 37.5467 spin button",
    "Destination longitude hemisphere, E push button", "Forward azimuth read only text",
    "Back azimuth read only text", "Distance read only text", "Distance unit, NM push button",
    "Copy bearing and distance push button", "Azimuth from Origin 0.000 spin button",
    "Distance from Origin 0.00000 spin button", "Distance from Origin unit, NM push button",
    "Calculated latitude read only text", "Calculated longitude read only text", "Copy calculated position push button", "File.",
    "Coordinate format, DMS.s push button", "Legal notice, ", "Origin latitude, degrees 9 spin button",
]


def speech_dispatcher(config, spoken):
    """Speech Dispatcher for this session, its only voice a command that writes each text it is
    given to `spoken`: a machine without a sound device has no other that starts."""
    os.makedirs(os.path.join(config, "modules"))
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write(f'AddModule "log" "sd_generic" "{config}/modules/log.conf"\n'
                'DefaultModule log\nDefaultLanguage "en"\n'
                # ALSA's null device: a module opens a sound device even when it never plays.
                'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
    with open(os.path.join(config, "modules", "log.conf"), "w") as f:
        f.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \'$DATA\' >> {spoken}"\n'
                'GenericCmdDependency "printf"\nAddVoice "en" "MALE1" "default"\n')


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp()
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.environ.update(env)
    spoken = os.path.join(work, "spoken.log")
    speech_dispatcher(os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher"), spoken)
    # A window manager: the program's window is activated, and Orca follows the active window.
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    orca = Orca(work, spoken)
    child = None
    try:
        orca.until("Screen reader on")
        child = subprocess.Popen([program])
        # The window opens with the focus in the Origin's latitude degrees, its text selected;
        # its hint, the range, is read after its name.
        print("start:", orca.until("Degrees (0 - 89)"))

        # 9 is taken, 95 is not: the reason is heard, and again at the next refusal.
        for keys in (["9", "5"], ["5"]):
            key(*keys)
            print("refused:", orca.until("Degrees (0 - 89)"))

        # Round the Tab order back to the start: every stop is heard by name (the menu bar by
        # its marked menu). The bearing and distance are copied on the way.
        for stop in TAB_STOPS:
            key("Tab")
            print("tab:", orca.until(stop))
            if stop.startswith("Copy bearing and distance"):
                key("space")
                print("copied:", orca.until("Report copied"))

        # View > Magnetic field: the box's text is named after it.
        # Qt asks the screen reader about each key first; an answer that comes too late loses
        # the key, so the menu is asked for again (Escape closes what may have opened).
        for _ in range(3):
            key("alt+v")
            opened = orca.until("Bing Maps", 5, fail=False)  # its first item
            if opened:
                break
            key("Escape")
        print("view menu:", opened or sys.exit("FAIL: the View menu did not open"))
        key("m")
        print("field box:", orca.until("Magnetic field read only text"))
        key("Escape")
    finally:
        for p in (child, orca.process, wm):
            if p is None:
                continue
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        if os.environ.get("ORCA_KEEP"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("PASS")


main()
