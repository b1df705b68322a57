#!/usr/bin/env python3
"""Start-up timing of the real program with a large calendar, against a bare libical parse.

Starts the built program (build/Sorvandine2/Sorvandine2) on the X display of $DISPLAY, in settings
folders of its own, once with the default (empty) calendar and once with a generated calendar of
10,000 items (a tenth of them series), and measures for each start:
  - window: from starting the process to the mapping of its calendar window (the program puts the
    window's picture on the screen as it shows it);
  - idle:   from starting the process to the end of the last 100 ms in which it used more than a
    quarter of a core (what follows is the program waiting for the user).
Each is taken for the day's first start (no automatic backup of the day yet: the program writes it)
and for a later start (the day's backup is there), as the median of --runs starts, the starts of the
two calendars taken in turn. In the same run a bare libical parse of the calendar file (read and
icalparser_parse_string through ctypes, in a process of its own) is timed, median of as many parses. The items' share of a
figure is (large - default) / parse. With --idle-seconds the program's use of a core while idle with
the large calendar is measured as well (the default skin shows a clock), and the X server's over the same
time (its process found by the display's lock file). The pointer rests in the screen's bottom-right
corner, away from the windows: a pointer resting on a window opens its tips, which is no idle program.

Usage: bench/startup-timing.py [--program PATH] [--runs 5] [--items 10000] [--idle-seconds 60]
Needs X11 tools only through libX11 (ctypes); run it on an X server of its own (Xvfb) with no other
client busy, the machine otherwise quiet. Targets: the items' share under 1.5 to the window and
under 2 to idle, for both kinds of start; idle under 0.1% of a core.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CALENDAR_TITLE = b"Calendar .:. Sorvandine2"

ZONES = ["Europe/Berlin", "America/New_York", "Asia/Tokyo"]
ZONE_DEFINITIONS = [
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n",
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
]
RULES = ["FREQ=WEEKLY;BYDAY=MO,WE;COUNT=30", "FREQ=MONTHLY;BYMONTHDAY=15",
         "FREQ=DAILY;INTERVAL=2;UNTIL=20241231T230000Z", "FREQ=YEARLY", "FREQ=WEEKLY", "FREQ=MONTHLY;BYDAY=2TU"]


def generate_calendar(items):
    """The calendar of bench/LargeCalendar.h, dated in the current year so that today has items."""
    year = time.localtime().tm_year
    out = ["BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/Benchmark//EN\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n"]
    out += ZONE_DEFINITIONS
    for i in range(items):
        month, day, hour = 1 + i % 12, 1 + i % 28, 6 + i % 14
        todo = i % 20 == 7
        out.append("BEGIN:VTODO\r\n" if todo else "BEGIN:VEVENT\r\n")
        out.append("UID:{%08x-0000-4000-8000-%012x}\r\n" % ((i * 2654435761) & 0xFFFFFFFF, i))
        out.append("DTSTAMP:20240101T120000Z\r\n")
        end_name = "DUE" if todo else "DTEND"
        if i % 25 == 11:
            out.append("DTSTART;VALUE=DATE:%d%02d%02d\r\n%s;VALUE=DATE:%d%02d%02d\r\n"
                       % (year, month, day, end_name, year, month, day + 1))
        elif i % 4 == 3:
            out.append("DTSTART:%d%02d%02dT%02d0000Z\r\n%s:%d%02d%02dT%02d3000Z\r\n"
                       % (year, month, day, hour, end_name, year, month, day, hour))
        else:
            zone = ZONES[i % 3]
            out.append("DTSTART;TZID=%s:%d%02d%02dT%02d0000\r\n%s;TZID=%s:%d%02d%02dT%02d3000\r\n"
                       % (zone, year, month, day, hour, end_name, zone, year, month, day, hour))
        if i % 10 == 0:
            out.append("RRULE:%s\r\n" % RULES[(i // 10) % len(RULES)])
            if i % 30 == 0:
                out.append("EXDATE:%d%02d%02dT%02d0000Z\r\n" % (year, month, day, hour))
        out.append("SUMMARY:Meeting %d on project %d\r\nDESCRIPTION:Open items\\, next steps.\r\n" % (i, i % 97))
        if i % 3 == 0:
            out.append("LOCATION:Room %d\r\nCATEGORIES:Project %d\r\n" % (i % 40, i % 7))
        if i % 5 == 0:
            out.append("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n")
        out.append("END:VTODO\r\n" if todo else "END:VEVENT\r\n")
    out.append("END:VCALENDAR\r\n")
    return "".join(out).encode()


class MapWatcher:
    """Notes when a top-level window of the given title is mapped (libX11 through ctypes)."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        # A window may go before its name is read: X errors are no reason to stop.
        self.on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
        self.x11.XSetErrorHandler(self.on_error)
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("No X display: set DISPLAY (an Xvfb of its own is best).")
        self.x11.XSelectInput(self.display, self.x11.XDefaultRootWindow(self.display), self.SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.display)

    def park_pointer(self):
        """Moves the pointer to the screen's bottom-right corner, where no window of the default skin lies."""
        self.x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
        self.x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
        screen = self.x11.XDefaultScreen(self.display)
        width = self.x11.XDisplayWidth(self.display, screen)
        height = self.x11.XDisplayHeight(self.display, screen)
        self.x11.XWarpPointer(self.display, 0, self.x11.XDefaultRootWindow(self.display), 0, 0, 0, 0, width - 1,
                              height - 1)
        self.x11.XFlush(self.display)

    def wait(self, title, deadline):
        """The perf_counter time at which a window of the title was mapped, or None by the deadline."""
        event = ctypes.create_string_buffer(192)
        while time.perf_counter() < deadline:
            if not self.x11.XPending(self.display):
                time.sleep(0.002)
                continue
            self.x11.XNextEvent(self.display, event)
            seen = time.perf_counter()
            if ctypes.c_int.from_buffer(event, 0).value != self.MAP_NOTIFY:
                continue
            window = ctypes.c_ulong.from_buffer(event, 40).value  # XMapEvent.window
            name = ctypes.c_char_p()
            if self.x11.XFetchName(self.display, window, ctypes.byref(name)) and name.value == title:
                return seen
        return None

    def drain(self):
        event = ctypes.create_string_buffer(192)
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, event)


def server_pid():
    """The process of the X server of $DISPLAY (from its lock file), or None."""
    number = os.environ.get("DISPLAY", "").split(":")[-1].split(".")[0]
    try:
        with open("/tmp/.X%s-lock" % number) as lock:
            return int(lock.read().strip())
    except (OSError, ValueError):
        return None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Folders:
    """A settings, log and backups folder of the program's own, with its own home and runtime folder."""

    def __init__(self, root, name):
        self.root = os.path.join(root, name)
        self.config = os.path.join(self.root, "config")
        self.backups = os.path.join(self.config, "backups")
        for folder in (self.config, os.path.join(self.root, "home"), os.path.join(self.root, "runtime")):
            os.makedirs(folder, mode=0o700, exist_ok=True)

    def start(self, program):
        env = dict(os.environ, HOME=os.path.join(self.root, "home"),
                   XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"), GDK_BACKEND="x11", NO_AT_BRIDGE="1",
                   SDL_AUDIODRIVER="dummy")
        return subprocess.Popen([program, "-m", "-c", self.config, "-l", self.config, "-b", self.backups],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def one_start(program, folders, watcher, first_of_day, limit=60.0):
    """(window, idle) seconds of one start."""
    if first_of_day and os.path.isdir(folders.backups):
        for name in os.listdir(folders.backups):
            os.remove(os.path.join(folders.backups, name))
    watcher.drain()
    begin = time.perf_counter()
    process = folders.start(program)
    mapped = [None]
    thread = threading.Thread(target=lambda: mapped.__setitem__(0, watcher.wait(CALENDAR_TITLE, begin + limit)))
    thread.start()
    # Busy: more than a quarter of a core in a 100 ms step. Idle once 3 s passed without one.
    step, busy_until, last_cpu, last = 0.1, 0.0, 0.0, begin
    while True:
        time.sleep(step)
        now = time.perf_counter()
        try:
            cpu = cpu_seconds(process.pid)
        except OSError:
            break
        if cpu - last_cpu > 0.25 * (now - last):
            busy_until = now - begin
        last_cpu, last = cpu, now
        if (not thread.is_alive() and now - begin - busy_until > 3.0) or now - begin > limit:
            break
    thread.join()
    stop(process)
    window = mapped[0] - begin if mapped[0] else float("nan")
    return window, max(busy_until, window)


def idle_use(program, folders, watcher, seconds):
    """The shares of a core the program and the X server (None when not found) use while the program is
    idle, after its start has settled."""
    process = folders.start(program)
    watcher.wait(CALENDAR_TITLE, time.perf_counter() + 60)
    time.sleep(10)
    server = server_pid()
    begin, cpu = time.perf_counter(), cpu_seconds(process.pid)
    server_cpu = cpu_seconds(server) if server else 0.0
    time.sleep(seconds)
    elapsed = time.perf_counter() - begin
    share = (cpu_seconds(process.pid) - cpu) / elapsed
    server_share = (cpu_seconds(server) - server_cpu) / elapsed if server else None
    stop(process)
    return share, server_share


BARE_PARSE = """
import ctypes, ctypes.util, sys, time
ical = ctypes.CDLL(ctypes.util.find_library("ical") or "libical.so.3")
ical.icalparser_parse_string.restype = ctypes.c_void_p
ical.icalparser_parse_string.argtypes = [ctypes.c_char_p]
begin = time.perf_counter()
with open(sys.argv[1], "rb") as calendar:
    text = calendar.read()
root = ical.icalparser_parse_string(text)
print(time.perf_counter() - begin)
"""


def bare_parse(path):
    """Seconds to read and parse the file in a process of its own, as the program parses it once."""
    return float(subprocess.run([sys.executable, "-c", BARE_PARSE, path], check=True, capture_output=True,
                                text=True).stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "Sorvandine2", "Sorvandine2"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--items", type=int, default=10000)
    parser.add_argument("--idle-seconds", type=float, default=0)
    parser.add_argument("--idle-only", action="store_true", help="measure only the use of a core while idle")
    parser.add_argument("--keep", action="store_true", help="keep the folders (printed) for a look at the logs")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    root = tempfile.mkdtemp(prefix="sorvandine-startup-")
    watcher = MapWatcher()
    watcher.park_pointer()
    default, large = Folders(root, "default"), Folders(root, "large")
    # A first run of each makes its settings and its calendar "Default" (Default.ics).
    for folders in (default, large):
        one_start(program, folders, watcher, True, limit=30)
    large_file = os.path.join(large.config, "Default.ics")
    with open(large_file, "wb") as calendar:
        calendar.write(generate_calendar(args.items))

    figures = {}
    parses = []
    for _ in range(0 if args.idle_only else args.runs):
        parses.append(bare_parse(large_file))
        for kind, first in (("first", True), ("later", False)):
            for name, folders in (("default", default), ("large", large)):
                if not first:
                    one_start(program, folders, watcher, False, limit=60)  # the day's backup is there now
                window, idle = one_start(program, folders, watcher, first)
                figures.setdefault((kind, name), []).append((window, idle))

    for _ in range(1 if args.idle_only else 0):
        one_start(program, large, watcher, False, limit=60)  # the day's backup is there: a later start
    parse = statistics.median(parses) if parses else float("nan")
    if parses:
        print("bare libical parse of %d items: %.0f ms (median of %d)" % (args.items, parse * 1000, len(parses)))
        print("%-24s %10s %10s %12s %12s" % ("start", "window ms", "idle ms", "window share", "idle share"))
    for kind in ("first", "later") if parses else ():
        medians = {}
        for name in ("default", "large"):
            runs = figures[(kind, name)]
            medians[name] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
            print("%-24s %10.0f %10.0f" % ("%s start, %s" % (kind, name), medians[name][0] * 1000,
                                           medians[name][1] * 1000))
        window_share = (medians["large"][0] - medians["default"][0]) / parse
        idle_share = (medians["large"][1] - medians["default"][1]) / parse
        print("%-24s %10s %10s %12.2f %12.2f" % ("%s start: items' share" % kind, "", "", window_share, idle_share))
    if args.idle_seconds > 0:
        share, server_share = idle_use(program, large, watcher, args.idle_seconds)
        print("idle with the large calendar: %.3f%% of a core over %.0f s" % (share * 100, args.idle_seconds))
        if server_share is not None:
            print("  the X server meanwhile: %.3f%% of a core" % (server_share * 100))
    if args.keep:
        print("folders kept in", root)
    else:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
