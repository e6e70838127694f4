"""liturgy sync with other programs of the desktop and the phone: the
password from a Secret Service (gnome-keyring on a private session bus),
what we publish read by vdirsyncer and khal, and a phone that writes its
events with the caldav library.

    clients_test.py LITURGY_BINARY GROUP
"""
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radicale_server  # noqa: E402
import sync_test  # noqa: E402
from sync_test import COMMENTS, DAYS, read_comments, write_comments  # noqa: E402

TOOL_SECONDS = 60
KEYRING_PASSWORD = "klicenka"
GROUP_TOOLS = {
    "SecretService": ("dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"),
    "NoSecretService": ("dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"),
    "Vdirsyncer": ("vdirsyncer", "khal"),
    "CaldavPhone": (),
}


def missing_tools(group):
    missing = [t for t in GROUP_TOOLS[group] if shutil.which(t) is None]
    if group == "CaldavPhone":
        try:
            import caldav  # noqa: F401
        except ImportError:
            missing.append("python3-caldav")
    return missing


class SessionBus:
    """A session bus of the test's own, listening where a desktop's is
    ($XDG_RUNTIME_DIR/bus); it starts no service on demand, so what answers
    on it is only what the test started."""

    def __init__(self, runtime_dir):
        self.path = os.path.join(runtime_dir, "bus")
        config = os.path.join(runtime_dir, "bus.conf")
        with open(config, "w") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={self.path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        self.process = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        start_new_session=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("dbus-daemon did not start")

    def has_owner(self, name, env):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                           env=dict(env, DBUS_SESSION_BUS_ADDRESS=self.address), capture_output=True, text=True,
                           timeout=TOOL_SECONDS)
        return r.returncode == 0 and "boolean true" in r.stdout

    def stop(self):
        stop_group(self.process)


def stop_group(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(timeout=10)
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream:
            stream.close()


class Keyring:
    """gnome-keyring's Secret Service on the bus, its keyrings in the
    test's HOME; unlocked with the password on its standard input, or left
    locked."""

    def __init__(self, bus, env, unlock=True):
        self.log = open(os.path.join(env["HOME"], "keyring.log"), "ab")
        args = ["gnome-keyring-daemon", "--foreground", "--components=secrets"] + (["--unlock"] if unlock else [])
        self.process = subprocess.Popen(args, env=dict(env, DBUS_SESSION_BUS_ADDRESS=bus.address),
                                        stdin=subprocess.PIPE, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        if unlock:
            self.process.stdin.write(KEYRING_PASSWORD.encode())
        self.process.stdin.close()
        deadline = time.monotonic() + TOOL_SECONDS
        while not bus.has_owner("org.freedesktop.secrets", env):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("gnome-keyring-daemon did not start; see " + self.log.name)
            time.sleep(0.05)

    def stop(self):
        stop_group(self.process)
        self.log.close()


class KeyringCase(sync_test.SyncCase):
    """A HOME and XDG_RUNTIME_DIR of the test's own, no password in the environment."""

    def setUp(self):
        super().setUp()
        self.runtime = os.path.join(self.tmp, "run")
        os.makedirs(self.runtime, mode=0o700)
        del self.env["LITURGIE_SYNC_PASSWORD"]
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})

    def start_bus(self):
        bus = SessionBus(self.runtime)
        self.addCleanup(bus.stop)
        return bus

    def start_keyring(self, bus, unlock=True):
        keyring = Keyring(bus, self.env, unlock)
        self.addCleanup(keyring.stop)
        return keyring

    def secret_tool(self, bus, command, server, user, password=None):
        label = ["--label=Liturgický kalendář"] if command == "store" else []
        r = subprocess.run(["secret-tool", command] + label + ["service", "liturgicky-kalendar", "server", server,
                                                               "user", user],
                           input=password, text=True, capture_output=True,
                           env=dict(self.env, DBUS_SESSION_BUS_ADDRESS=bus.address), timeout=TOOL_SECONDS)
        self.assertEqual(r.returncode, 0, r.stderr)

    def store(self, bus, password, server, user):
        self.secret_tool(bus, "store", server, user, password)

    def write_netrc(self, password):
        netrc = os.path.join(self.home, ".netrc")
        if password is None:
            if os.path.exists(netrc):
                os.remove(netrc)
            return
        with open(netrc, "w") as f:
            f.write(f'machine 127.0.0.1 login {self.server.user} password "{password}"\n')
        os.chmod(netrc, 0o600)

    def timed_sync(self, env, url=None):
        start = time.monotonic()
        r = self.sync(env=env, url=url)
        return r, time.monotonic() - start


class SecretService(KeyringCase):
    def test_the_keyring_comes_before_a_wrong_netrc_and_a_wrong_environment(self):
        bus = self.start_bus()
        self.start_keyring(bus)
        # Others' entries beside ours: another user on this server, our user on another.
        self.store(bus, "cizi heslo", self.server.url, "jan")
        self.store(bus, "jine heslo", "https://calendar.example/", self.server.user)
        self.write_netrc(self.server.password)
        r = self.sync(env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
        self.assertEqual(r.returncode, 0, "others' entries matched: " + r.stdout + r.stderr)

        self.store(bus, self.server.password, self.server.url, self.server.user)
        wrong_env = {"LITURGIE_SYNC_PASSWORD": "spatne z prostredi"}
        named = {"DBUS_SESSION_BUS_ADDRESS": bus.address}
        cases = [  # (what, a wrong ~/.netrc?, the environment, --server)
            ("the keyring alone", False, named, None),
            ("before a wrong netrc and environment", True, dict(wrong_env, **named), None),
            # The bus only where the desktop has it.
            ("the bus in XDG_RUNTIME_DIR", True, wrong_env, None),
            # The address as typed, without the slash the settings add.
            ("the server without a slash", True, dict(wrong_env, **named), self.server.url.rstrip("/")),
        ]
        for name, netrc, env, url in cases:
            with self.subTest(name):
                self.write_netrc("spatne z netrc" if netrc else None)
                r = self.sync(env=env, url=url)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertEqual(r.stderr, "")
        self.assertEqual(read_comments(self.comments), {"2026-12-24": "Štědrý den"})
        self.assertEqual(self.phone.summaries(), {"2026-12-24": ["Štědrý den"]})
        # Stored as typed, without the slash; the settings have it.
        self.write_netrc("spatne z netrc")
        self.secret_tool(bus, "clear", self.server.url, self.server.user)
        r = self.sync(env=wrong_env)
        self.assertEqual(r.returncode, 3, "the keyring entry was not cleared: " + r.stdout + r.stderr)
        self.store(bus, self.server.password, self.server.url.rstrip("/"), self.server.user)
        r = self.sync(env=wrong_env)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)



class NoSecretService(KeyringCase):
    def test_without_a_keyring_netrc_then_the_environment_at_once_and_quietly(self):
        # A keyring with our password, then locked: no one on this bus can unlock it.
        bus = self.start_bus()
        keyring = self.start_keyring(bus)
        self.store(bus, self.server.password, self.server.url, self.server.user)
        keyring.stop()
        self.assertSynced(env={"LITURGIE_SYNC_PASSWORD": self.server.password})
        # A run that finds the password at once, for the yardstick.
        r, plain = self.timed_sync({"LITURGIE_SYNC_PASSWORD": self.server.password})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

        gone = os.path.join(self.tmp, "no-such-bus")
        cases = [  # (what, a bus?, a locked keyring on it?, the environment)
            ("no bus", False, False, {}),
            ("a bus address where no bus is", False, False, {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + gone}),
            ("a bus with no keyring", True, False, None),
            ("a locked keyring", True, True, None),
        ]
        for name, with_bus, locked, env in cases:
            with self.subTest(name):
                running = []
                if with_bus:
                    running.append(SessionBus(self.runtime))
                    if locked:
                        running.append(Keyring(running[0], self.env, unlock=False))
                    env = {"DBUS_SESSION_BUS_ADDRESS": running[0].address}
                try:
                    for netrc, variable in ((self.server.password, "spatne"), (None, self.server.password)):
                        self.write_netrc(netrc)
                        r, took = self.timed_sync(dict(env, LITURGIE_SYNC_PASSWORD=variable))
                        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                        self.assertEqual(r.stderr, "")
                        # No waiting for an answer that does not come (D-Bus gives up after 25 s).
                        self.assertLess(took, plain + 10)
                    # Neither: the message names the keyring too.
                    r = self.sync(env=env)
                    self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
                    self.assertIn("secret-tool store", r.stderr)
                    self.assertIn("LITURGIE_SYNC_PASSWORD", r.stderr)
                finally:
                    for process in reversed(running):
                        process.stop()



def unfolded_events(ics):
    """[(yyyymmdd, summary)] of a calendar text, in its order."""
    text = ics.replace("\r\n", "\n").replace("\n ", "")
    out = []
    for event in re.findall(r"BEGIN:VEVENT\n(.*?)END:VEVENT", text, re.S):
        start = re.search(r"^DTSTART[^:]*:(\d{8})", event, re.M).group(1)
        summary = re.search(r"^SUMMARY[^:]*:(.*)$", event, re.M).group(1)
        out.append((start, re.sub(r"\\([,;\\])", r"\1", summary).replace("\\n", "\n")))
    return out


class Vdirsyncer(sync_test.SyncCase):
    """vdirsyncer fetches both collections into folders, khal shows them."""

    def setUp(self):
        super().setUp()
        self.local = os.path.join(self.tmp, "vdir")
        self.config = os.path.join(self.tmp, "vdirsyncer.conf")
        with open(self.config, "w") as f:
            f.write(f"""[general]
status_path = "{self.tmp}/vdirsyncer-status/"

[pair kalendar]
a = "kalendar_local"
b = "kalendar_server"
collections = ["from b"]
metadata = ["displayname"]

[storage kalendar_local]
type = "filesystem"
path = "{self.local}/"
fileext = ".ics"

[storage kalendar_server]
type = "caldav"
url = "{self.server.url}"
username = "{self.server.user}"
password = "{self.server.password}"
verify = "{self.server.cacert}"
""")
        self.khal_config = os.path.join(self.tmp, "khal.conf")
        self.client_env = dict(self.env, VDIRSYNCER_CONFIG=self.config, TZ="Europe/Prague", LANG="C.UTF-8",
                               LC_ALL="C.UTF-8")

    def vdirsyncer(self, *args, answers=""):
        r = subprocess.run(["vdirsyncer"] + list(args), env=self.client_env, input=answers, capture_output=True,
                           text=True, timeout=TOOL_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        output = r.stdout + r.stderr
        # Our data is never complained of; the local folders are missing before the first discovery.
        complaints = [line for line in output.splitlines() if re.match(r"(warning|error|critical)\b", line, re.I)
                      and not re.search(r'No collection "[^"]*" found for storage kalendar_local', line)]
        self.assertEqual(complaints, [], output)
        return output

    def folders(self):
        """{display name: folder} of what vdirsyncer fetched."""
        out = {}
        for name in os.listdir(self.local):
            with open(os.path.join(self.local, name, "displayname"), encoding="utf-8") as f:
                out[f.read().strip()] = os.path.join(self.local, name)
        return out

    def khal(self, start, end):
        """{calendar: [(yyyy-mm-dd, title)]} khal lists from start to end."""
        folders = self.folders()
        if not os.path.exists(self.khal_config):
            with open(self.khal_config, "w") as f:
                f.write(f"""[calendars]
[[poznamky]]
path = {folders[COMMENTS]}
[[dny]]
path = {folders[DAYS]}
[locale]
local_timezone = Europe/Prague
default_timezone = Europe/Prague
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[sqlite]
path = {self.tmp}/khal.db
""")
        r = subprocess.run(["khal", "-c", self.khal_config, "list", "--format", "{start-date}\t{calendar}\t{title}",
                            "--day-format", "", start.isoformat(), end.isoformat()],
                           env=self.client_env, capture_output=True, text=True, timeout=TOOL_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(r.stderr, "")
        out = {}
        for line in r.stdout.splitlines():
            if line:
                day, calendar, title = line.split("\t")
                out.setdefault(calendar, []).append((day, title))
        return out

    def printer_days(self, start, count):
        """[(yyyy-mm-dd, title)] as `liturgy ics` gives them."""
        r = subprocess.run([sync_test.LITURGY, "ics", "--from", start.isoformat(), "--days", str(count),
                            "--dir", self.data], capture_output=True, text=True, timeout=sync_test.RUN_SECONDS)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [(f"{d[:4]}-{d[4:6]}-{d[6:]}", s) for d, s in unfolded_events(r.stdout)]

    def test_what_we_publish_reads_in_vdirsyncer_and_khal_and_changes_come_through(self):
        today = datetime.date.today()
        day = lambda n: (today + datetime.timedelta(days=n)).isoformat()
        comments = {day(3): "Štědrý den, půlnoční; v kostele", day(10): "Silvestr \\ ohňostroj", day(40): "Žák"}
        write_comments(self.comments, comments)
        self.assertSynced()
        self.vdirsyncer("discover", answers="y\n" * 4)
        self.vdirsyncer("metasync")
        self.vdirsyncer("sync")
        self.assertEqual(sorted(self.folders()), sorted([COMMENTS, DAYS]))

        # The days' titles for five weeks of the window, the comments on their dates.
        start, end = today - datetime.timedelta(days=7), today + datetime.timedelta(days=41)
        listed = self.khal(start, end)
        self.assertEqual(sorted(listed["poznamky"]), sorted(comments.items()))
        wanted = self.printer_days(start, (end - start).days + 1)
        self.assertEqual(len(wanted), (end - start).days + 1)
        self.assertEqual(listed["dny"], wanted)

        # A comment changed here and one removed: vdirsyncer brings exactly those.
        comments[day(3)] = "Půlnoční ve 22 h"
        del comments[day(10)]
        write_comments(self.comments, comments)
        self.assertSynced(first=False)
        out = self.vdirsyncer("sync")
        names = lambda verb: sorted(re.findall(rf"{verb} item (\S+) (?:to|from) kalendar_local/liturgicky-kalendar-poznamky",
                                               out))
        self.assertEqual(names(r"Copying \(updating\)"), ["komentar-" + day(3).replace("-", "") + "@liturgicky-kalendar"])
        self.assertEqual(names("Deleting"), ["komentar-" + day(10).replace("-", "") + "@liturgicky-kalendar"])
        listed = self.khal(start, end)
        self.assertEqual(sorted(listed["poznamky"]), sorted(comments.items()))
        self.assertEqual(listed["dny"], self.printer_days(start, (end - start).days + 1))

        # An event made in khal goes up with vdirsyncer and comes here.
        r = subprocess.run(["khal", "-c", self.khal_config, "new", "-a", "poznamky", day(20), "Z khalu"],
                           env=self.client_env, capture_output=True, text=True, timeout=TOOL_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Copying (uploading) item", self.vdirsyncer("sync"))
        r = self.assertSynced(first=False)
        self.assertIn("přijato 1", r.stdout)
        self.assertEqual(read_comments(self.comments), dict(comments, **{day(20): "Z khalu"}))
        # The day's title now holds it; then nothing more changes.
        out = self.vdirsyncer("sync")
        self.assertEqual(re.findall(r"Copying \((?:updating|uploading)\) item (\S+)", out),
                         [day(20).replace("-", "") + "-cz@liturgicky-kalendar"])
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0", r.stdout)
        self.assertNotIn("Copying", self.vdirsyncer("sync"))



PRAGUE = """BEGIN:VTIMEZONE\r
TZID:Europe/Prague\r
BEGIN:STANDARD\r
DTSTART:19701025T030000\r
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r
TZOFFSETFROM:+0200\r
TZOFFSETTO:+0100\r
TZNAME:CET\r
END:STANDARD\r
BEGIN:DAYLIGHT\r
DTSTART:19700329T020000\r
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r
TZOFFSETFROM:+0100\r
TZOFFSETTO:+0200\r
TZNAME:CEST\r
END:DAYLIGHT\r
END:VTIMEZONE\r
"""


def phone_event(uid, start, summary, end=True):
    """An event as phones write them: a time zone, a stamp in local time,
    a reminder, a description; start a date (all day) or a local time."""
    if len(start) == 8:
        dates = f"DTSTART;VALUE=DATE:{start}\r\n"
        if end:
            after = (datetime.datetime.strptime(start, "%Y%m%d") + datetime.timedelta(days=1)).strftime("%Y%m%d")
            dates += f"DTEND;VALUE=DATE:{after}\r\n"
    else:
        dates = f"DTSTART;TZID=Europe/Prague:{start}\r\nDTEND;TZID=Europe/Prague:{start[:9]}235900\r\n"
    return (f"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//Calendar 7.1//EN\r\n{PRAGUE}"
            f"BEGIN:VEVENT\r\nUID:{uid}\r\nDTSTAMP;TZID=Europe/Prague:20261220T101500\r\n"
            f"CREATED:20261220T091500Z\r\nLAST-MODIFIED:20261220T091500Z\r\n{dates}"
            f"SUMMARY:{summary}\r\nDESCRIPTION:Poznámka z telefonu\r\nSEQUENCE:0\r\nX-PHONE-COLOR:#ff8800\r\n"
            f"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Připomenutí\r\nTRIGGER;RELATED=START:-PT15H\r\n"
            f"END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


class CaldavPhone(sync_test.SyncCase):
    """A phone's calendar app, as the caldav library does it."""

    def setUp(self):
        super().setUp()
        import caldav
        self.caldav = caldav
        self.client = caldav.DAVClient(self.server.url, username=self.server.user, password=self.server.password,
                                       ssl_verify_cert=self.server.cacert, timeout=TOOL_SECONDS)

    def calendar(self):
        found = [c for c in self.client.principal().calendars() if c.name == COMMENTS]
        self.assertEqual(len(found), 1)
        return found[0]

    def on_phone(self):
        """{yyyymmdd: (uid, summary, the event's component)} the phone reads."""
        out = {}
        for event in self.calendar().events():
            component = event.icalendar_component
            start = component.get("dtstart").dt
            day = start.strftime("%Y%m%d")
            self.assertNotIn(day, out)
            out[day] = (str(component.get("uid")), str(component.get("summary")), component)
        return out

    def test_the_phone_adds_edits_and_deletes_and_reads_our_changes_back(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den", "2026-12-31": "Silvestr"})
        self.assertSynced()
        calendar = self.calendar()
        # Added there: all day with and without an end, and at a time of day.
        calendar.save_event(phone_event("phone-1@example", "20261225", "Oběd u babičky, Brno"))
        calendar.save_event(phone_event("phone-2@example", "20261226", "Štěpán; koledy", end=False))
        calendar.save_event(phone_event("phone-3@example", "20261227T183000", "Koncert v 18:30"))
        # Ours edited there, as the library does: the event's own component changed and saved.
        ours = calendar.event_by_uid("komentar-20261224@liturgicky-kalendar")
        ours.icalendar_component["summary"] = "Půlnoční v kostele sv. Jakuba"
        ours.save()
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 4", r.stdout)
        self.assertEqual(read_comments(self.comments), {
            "2026-12-24": "Půlnoční v kostele sv. Jakuba", "2026-12-25": "Oběd u babičky, Brno",
            "2026-12-26": "Štěpán; koledy", "2026-12-27": "Koncert v 18:30", "2026-12-31": "Silvestr"})

        # Deleted there.
        calendar.event_by_uid("phone-3@example").delete()
        calendar.event_by_uid("komentar-20261231@liturgicky-kalendar").delete()
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 2", r.stdout)
        self.assertEqual(sorted(read_comments(self.comments)), ["2026-12-24", "2026-12-25", "2026-12-26"])

        # Changed here: the phone's own events, ours, one new, one removed.
        write_comments(self.comments, {"2026-12-24": "Půlnoční ve 22 h", "2026-12-25": "Oběd u tety",
                                       "2027-01-06": "Tři králové"})
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 4, přijato 0", r.stdout)
        phone = self.on_phone()
        self.assertEqual({d: s for d, (_, s, _) in phone.items()},
                         {"20261224": "Půlnoční ve 22 h", "20261225": "Oběd u tety", "20270106": "Tři králové"})
        # The phone finds its event under its own name, its reminder and notes kept, the change announced.
        uid, _, event = phone["20261225"]
        self.assertEqual(uid, "phone-1@example")
        self.assertEqual(str(event.get("description")), "Poznámka z telefonu")
        self.assertEqual([str(a.get("trigger").to_ical(), "ascii") for a in event.walk("VALARM")], ["-PT15H"])
        self.assertGreater(int(event.get("sequence", 0)), 0)
        self.assertNotIn("TZID", event.get("dtstamp").params)  # a stamp is UTC
        self.assertNotIn("X-LIC", calendar.event_by_uid("phone-1@example").data)
        self.assertEqual(calendar.event_by_uid("phone-1@example").icalendar_component.get("summary"), "Oběd u tety")
        with self.assertRaises(self.caldav.error.NotFoundError):
            calendar.event_by_uid("phone-2@example")
        # Nothing more to do on either side.
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0", r.stdout)


if __name__ == "__main__":
    sync_test.LITURGY = os.path.abspath(sys.argv.pop(1))
    group = sys.argv[1]
    if not radicale_server.have_radicale():
        print("radicale or openssl missing (apt-get install radicale openssl)")
        sys.exit(77)
    missing = missing_tools(group)
    if missing:
        print("missing: " + ", ".join(missing))
        sys.exit(77)
    unittest.main(verbosity=2)
