"""liturgy sync beside the other writers of zapisy.dat, and against servers
that are slow, gone or answer what they should not.

    writers_test.py LITURGY_BINARY GROUP
    (LITURDOS and LITURDEN in the environment name the programs, for ThreeWriters)

ThreeWriters: the real LITURDOS in tmux, the real LITURDEN on a private Xvfb
(keys typed with xdotool) and repeated runs of the sync, with a phone adding
and changing events on the server, all write the same file at once.
TimeLimits: a server that never answers, one that sends a byte now and then,
and none at all. Answers: 401, 404, 5xx and redirects. Remembered: the
folder a first run used.
"""
import datetime
import os
import shutil
import socket
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radicale_server  # noqa: E402
import sync_test  # noqa: E402
from sync_test import Proxy, SyncCase, read_comments, write_comments  # noqa: E402

EPOCH = datetime.date(1858, 11, 17)
WAIT = 30  # seconds for anything a program is expected to do


def comment_entries(path):
    """The file's entries in their order, [(iso, text)], read strictly: the
    count as the programs write it, every line ending in CR LF, nothing after."""
    with open(path, "rb") as f:
        data = f.read()
    assert data.endswith(b"\r\n"), data[-20:]
    lines = data[:-2].split(b"\r\n")
    count = int(lines[0])
    assert len(lines) == 1 + 2 * count, (count, len(lines))
    out = []
    for i in range(count):
        day = EPOCH + datetime.timedelta(days=int(lines[1 + 2 * i]))
        out.append((day.isoformat(), lines[2 + 2 * i].decode("cp852")))
    return out


def wait_until(check, what, seconds=WAIT):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("waited in vain for " + what)


class Tmux:
    """LITURDOS in a terminal of 80 x 25 on a tmux server of its own."""

    def __init__(self, program, folder, env):
        self.socket = f"kal-writers-{os.getpid()}-{id(self)}"
        self.env = dict(env, LC_ALL="C.UTF-8", TERM="xterm-256color")
        inner = f"cd '{folder}' && exec '{program}'"
        self.run("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "sh -c \"" + inner + "\"")

    def run(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], env=self.env, capture_output=True, text=True,
                              timeout=WAIT).stdout

    def screen(self):
        return self.run("capture-pane", "-p").split("\n")

    def keys(self, *names):
        self.run("send-keys", *names)

    def literal(self, text):
        self.run("send-keys", "-l", text)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True, timeout=WAIT)


class Display:
    """A private Xvfb; its number as the server chose it."""

    def __init__(self, folder):
        read, write = os.pipe()
        self.log = open(os.path.join(folder, "xvfb.log"), "wb")
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                                         "1024x768x24"], pass_fds=(write,), stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as r:
            number = r.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start; see " + self.log.name)
        self.name = ":" + number

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env={"DISPLAY": self.name, "PATH": os.environ["PATH"],
                                                    "LC_ALL": "C.UTF-8"},
                           capture_output=True, text=True, timeout=WAIT)
        if check and r.returncode != 0:
            raise AssertionError(f"xdotool {args}: {r.stderr}")
        return r.stdout.split()

    def window(self, title):
        return self.xdotool("search", "--onlyvisible", "--name", title, check=False)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=WAIT)
        self.log.close()


class ThreeWriters(SyncCase):
    ROUNDS = 30

    def start_liturdos(self):
        tmux = Tmux(os.environ["LITURDOS"], self.data, self.env)
        self.addCleanup(tmux.close)
        wait_until(lambda: any("konec<Esc>" in line for line in tmux.screen()), "LITURDOS's list")
        return tmux

    def start_liturden(self):
        display = Display(self.tmp)
        self.addCleanup(display.close)
        # Its files beside the program, as in an installation of one's own: the same folder.
        program = os.path.join(self.data, "liturden")
        shutil.copy(os.environ["LITURDEN"], program)
        runtime = os.path.join(self.tmp, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(self.env, DISPLAY=display.name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                   LC_ALL="C.UTF-8", ASAN_OPTIONS="detect_leaks=0")
        self.liturden_log = open(os.path.join(self.tmp, "liturden.log"), "wb")
        process = subprocess.Popen([program], cwd=self.data, env=env, stdout=self.liturden_log,
                                   stderr=subprocess.STDOUT)

        def stop():
            process.kill()
            process.wait(timeout=WAIT)
            self.liturden_log.close()
        self.addCleanup(stop)
        window = wait_until(lambda: display.window("^Kalendář$"), "LITURDEN's window")[0]
        return display, window

    def dos_round(self, tmux, iso, text, old=""):
        """The date entry to the day, Enter, the text in place of the old one, Enter."""
        day = datetime.date.fromisoformat(iso)
        tmux.literal(f"d{day.day}\r{day.month}\r{day.year}\r")
        shown = f"{day.day:2d}.{day.month:2d}.{day.year}"
        # The day the list starts with, in its first row (the third line).
        wait_until(lambda: shown in tmux.screen()[2], f"LITURDOS at {iso}")
        tmux.keys("Enter")
        wait_until(lambda: any("Uprav text:" in line for line in tmux.screen()), "LITURDOS's text box")
        if old:
            tmux.keys("End", *["BSpace"] * len(old))
        tmux.literal(text)
        tmux.keys("Enter")
        wait_until(lambda: not any("Uprav text:" in line for line in tmux.screen()), "LITURDOS's list again")

    def den_round(self, display, window, text, down):
        """One day down (or the same day again), Enter, the text in place of the old one, Enter (OK)."""
        # Without a window manager a closed dialog leaves the focus nowhere.
        display.xdotool("windowfocus", "--sync", window)
        time.sleep(0.2)
        display.xdotool("key", "--delay", "40", *(["Down"] if down else []), "Return")
        box = wait_until(lambda: display.window("^Vstup komentáře$"), "LITURDEN's text box")[0]
        display.xdotool("windowfocus", "--sync", box)
        display.xdotool("key", "ctrl+a")
        display.xdotool("type", "--delay", "15", text)
        display.xdotool("key", "Return")
        wait_until(lambda: not display.window("^Vstup komentáře$"), "LITURDEN's box to close")

    def test_liturdos_liturden_and_the_sync_at_once_lose_and_double_nothing(self):
        today = datetime.date.today()
        iso = lambda offset: (today + datetime.timedelta(days=offset)).isoformat()
        initial = {iso(-5): "Puvodni jedna", iso(50): "Puvodni dva", iso(300): "Puvodni tri"}
        write_comments(self.comments, initial)
        # The first run sends the year of days; the rounds then send only comments.
        self.assertSynced()
        tmux = self.start_liturdos()
        display, window = self.start_liturden()

        expected = dict(initial)
        failures = []

        def writer(name, one_round):
            try:
                for k in range(1, self.ROUNDS + 1):
                    one_round(k)
            except BaseException as e:  # reported by the main thread
                failures.append(f"{name}: {e!r}")

        # Odd rounds give a new day a comment, even ones change it again
        # (to a text of the same length, mostly: the file keeps its size).
        def dos(k):
            self.dos_round(tmux, iso(100 + (k + 1) // 2), f"dos {k}", old="" if k % 2 else f"dos {k - 1}")

        def den(k):
            # LITURDEN starts on today.
            self.den_round(display, window, f"den {k}", down=k % 2 == 1)

        for k in range(1, self.ROUNDS + 1):
            expected[iso(100 + (k + 1) // 2)] = f"dos {k}"
            expected[iso((k + 1) // 2)] = f"den {k}"
        threads = [threading.Thread(target=writer, args=("LITURDOS", dos)),
                   threading.Thread(target=writer, args=("LITURDEN", den))]
        for t in threads:
            t.start()
        # The phone and the sync meanwhile: each round a new event and a change
        # of the one before; a run of the sync after each.
        hrefs, runs, codes = {}, 0, []
        start = time.monotonic()
        while any(t.is_alive() for t in threads) or runs < self.ROUNDS:
            runs += 1
            day = iso(200 + runs)
            hrefs[day] = self.phone.put(day, f"tel {runs}")
            expected[day] = f"tel {runs}"
            if runs > 1:
                before = iso(200 + runs - 1)
                self.phone.put(before, f"tel {runs - 1} znovu", href=hrefs[before])
                expected[before] = f"tel {runs - 1} znovu"
            r = self.sync(first=False)
            codes.append(r.returncode)
            self.assertIn(r.returncode, (0, 1), r.stdout + r.stderr)
        for t in threads:
            t.join(WAIT)
        busy = time.monotonic() - start
        self.assertEqual(failures, [])

        # Whatever waits is finished by a run or two more.
        for _ in range(3):
            r = self.sync(first=False)
            if r.returncode == 0:
                break
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        entries = comment_entries(self.comments)
        days = [d for d, _ in entries]
        self.assertEqual(len(days), len(set(days)), f"a day twice: {entries}")
        self.assertEqual(dict(entries), expected)
        self.assertEqual(self.assertInStep(), expected)
        self.assertFalse(os.path.exists(os.path.join(self.data, "konflikty.txt")))
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0, konfliktů 0, odloženo 0", r.stdout)
        print(f"\n{self.ROUNDS} rounds of each program, {runs} runs of the sync (exit codes {codes}) "
              f"in {busy:.1f} s", file=sys.stderr)


class SilentServer:
    """A listening socket that takes connections and never says a word."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        try:
            while True:
                self.held.append(self.sock.accept()[0])
        except OSError:
            pass

    def close(self):
        self.sock.close()
        for c in self.held:
            c.close()


def trickle(pause, seconds=40):
    """An answer that starts and then comes one byte every `pause` seconds."""
    def write(out):
        out.write(b"HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: 100000\r\n\r\n")
        out.flush()
        end = time.monotonic() + seconds
        try:
            while time.monotonic() < end:
                out.write(b" ")
                out.flush()
                time.sleep(pause)
        except OSError:
            pass  # the client gave up
    return write


def silence(seconds=40):
    def write(out):
        time.sleep(seconds)
    return write


class TimeLimits(SyncCase):
    def snapshot(self):
        out = {}
        for name in sorted(os.listdir(self.data)):
            with open(os.path.join(self.data, name), "rb") as f:
                out[name] = f.read()
        return out

    def test_a_server_that_stalls_ends_the_run_within_the_limit_and_the_next_run_carries_on(self):
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        self.assertSynced("--timeout", "2", url=proxy.url)
        self.phone.put("2026-12-25", "Z telefonu")
        before = self.snapshot()
        settings = os.path.join(self.home, "config", "liturgicky-kalendar", "synchronizace.conf")
        with open(settings) as f:
            self.assertIn("timeout=2\n", f.read())
        # (how the answer goes wrong, the --timeout of the run, its message, how long the run may take)
        cases = [
            # The quiet is looked at about once a second.
            ("no answer at all", silence(), "2", "v časovém limitu 2 s", 2, 6),
            ("a byte every 5 s", trickle(5), "2", "v časovém limitu 2 s", 2, 6),
            # Never quiet for a second: the bound of the whole request ends it.
            ("a byte every 0.2 s", trickle(0.2), "1", "nepřišla celá ani za 10 s", 10, 13),
        ]
        for what, answer, timeout, message, shortest, longest in cases:
            with self.subTest(what):
                proxy.hook = lambda n, m, phase, answer=answer: answer if m == "REPORT" and phase == "before" else None
                start = time.monotonic()
                r = self.sync("--timeout", timeout, first=False)
                took = time.monotonic() - start
                proxy.hook = None
                self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
                self.assertIn(message, r.stderr)
                self.assertIn("--timeout", r.stderr)
                self.assertGreaterEqual(took, shortest - 0.5)
                self.assertLess(took, longest, r.stderr)
                self.assertEqual(self.snapshot(), before)
                print(f"\n{what}: ended after {took:.1f} s", file=sys.stderr)
        # The settings keep the remembered limit (a failed run saves nothing).
        with open(settings) as f:
            self.assertIn("timeout=2\n", f.read())

        # A change here whose PUT stalls: not taken as sent.
        write_comments(self.comments, {"2026-12-24": "Štědrý den", "2026-12-31": "Silvestr"})
        proxy.hook = lambda n, m, phase: silence() if m == "PUT" and phase == "before" else None
        r = self.sync(first=False)
        proxy.hook = None
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("časovém limitu 2 s", r.stderr)
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 1, přijato 0", r.stdout)  # the phone's came with the stalled run
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den", "2026-12-25": "Z telefonu",
                                               "2026-12-31": "Silvestr"})

    def test_nothing_listening_or_a_silent_tls_server_ends_at_once_or_within_the_limit(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        proxy = Proxy(self.server)
        port = proxy.httpd.server_address[1]
        self.assertSynced(url=proxy.url)
        self.phone.put("2026-12-25", "Z telefonu")
        before = self.snapshot()
        proxy.close()
        start = time.monotonic()
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("Server je nedostupný", r.stderr)
        self.assertIn("příští ji dokončí", r.stderr)
        self.assertLess(time.monotonic() - start, 5)
        self.assertEqual(self.snapshot(), before)
        # The same address answers again: the next run carries on.
        proxy = Proxy(self.server, port=port)
        self.addCleanup(proxy.close)
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 1", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den", "2026-12-25": "Z telefonu"})

        # A first run against a server that takes the connection and never
        # begins TLS: the connection's limit; nothing made here or remembered.
        silent = SilentServer()
        self.addCleanup(silent.close)
        fresh = os.path.join(self.tmp, "fresh")
        os.makedirs(fresh)
        write_comments(os.path.join(fresh, "zapisy.dat"), {"2026-12-24": "Štědrý den"})
        env = {"XDG_CONFIG_HOME": os.path.join(self.tmp, "fresh-config")}
        start = time.monotonic()
        r = subprocess.run([sync_test.LITURGY, "sync", "--server", f"https://127.0.0.1:{silent.port}/", "--user",
                            "marie", "--dir", fresh, "--timeout", "2"], env=dict(self.env, **env),
                           capture_output=True, text=True, timeout=sync_test.RUN_SECONDS)
        took = time.monotonic() - start
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("časovém limitu 2 s", r.stderr)
        self.assertLess(took, 8)
        self.assertEqual(sorted(os.listdir(fresh)), ["synchronizace.zamek", "zapisy.dat"])
        self.assertFalse(os.path.exists(env["XDG_CONFIG_HOME"]))

    def test_a_timeout_that_is_no_number_of_seconds_is_refused(self):
        for value in ("0", "-1", "abc", "1.5", "3601", ""):
            with self.subTest(value=value):
                r = self.sync("--timeout", value)
                self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
                self.assertIn("--timeout", r.stderr)
        settings = os.path.join(self.home, "config", "liturgicky-kalendar", "synchronizace.conf")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write(f"server={self.server.url}\nuser=marie\ntimeout=nikdy\n")
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
        self.assertIn("timeout", r.stderr)


class Answers(SyncCase):
    """Answers the sync must not take for success, from a proxy in the server's
    place: each run stops with a Czech message and exit 3, nothing changes
    here, and a run with the server answering properly carries on."""

    def test_refusals_and_redirects_of_a_later_run(self):
        proxy = self.firstSyncBehindProxy({"2026-12-24": "Štědrý den"})
        self.phone.put("2026-12-25", "Z telefonu")
        write_comments(self.comments, {"2026-12-24": "Štědrý den", "2026-12-31": "Silvestr"})
        with open(self.comments, "rb") as f:
            before = f.read()
        state = os.path.join(self.data, "synchronizace.stav")
        with open(state, "rb") as f:
            agreed = f.read()
        same_host = proxy.url + "jinde/"
        cases = [
            ("REPORT", (401, {"WWW-Authenticate": 'Basic realm="x"'}, b""), "odmítl jméno nebo heslo (401)"),
            ("REPORT", (307, {"Location": same_host}, b""), "přesměrovává (307)"),
            ("PUT", (401, {}, b""), "odmítl jméno nebo heslo (401)"),
            ("PUT", (404, {}, b""), "nenalezeno (404)"),
            ("PUT", (502, {}, b"<html>bad gateway</html>"), "chyba serveru (502)"),
            ("PUT", (308, {"Location": same_host}, b""), "přesměrovává (308)"),
        ]
        for method, answer, message in cases:
            with self.subTest(method=method, status=answer[0]):
                self.refusedRun(proxy, method, answer, message)
                if method == "REPORT":
                    # Stopped before anything: the file and the state as they were.
                    with open(self.comments, "rb") as f:
                        self.assertEqual(f.read(), before)
                    with open(state, "rb") as f:
                        self.assertEqual(f.read(), agreed)
                else:
                    # The phone's event came (the server confirmed it); the
                    # refused PUT is not taken as sent.
                    self.assertEqual(read_comments(self.comments)["2026-12-31"], "Silvestr")
                    self.assertNotIn("2026-12-31", self.phone.summaries())
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 1", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den", "2026-12-25": "Z telefonu",
                                               "2026-12-31": "Silvestr"})

    def test_the_well_known_address_redirected_on_the_same_server_is_followed_and_no_further(self):
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        state = os.path.join(self.data, "synchronizace.stav")
        plain = proxy.url.replace("http://", "https://")
        cases = [
            # (where /.well-known/caldav sends the client, whether the run succeeds, its message)
            ("/", 0, ""),
            (proxy.url, 0, ""),
            ("/.well-known/caldav", 3, "příliš mnoho přesměrování"),
            ("https://elsewhere.example/", 3, "jiný server"),
            (plain, 3, "jiný server"),
        ]
        for location, code, message in cases:
            with self.subTest(location=location):
                if os.path.exists(state):
                    os.remove(state)
                proxy.hook = lambda n, m, phase, location=location: (
                    (301, {"Location": location}, b"")
                    if m == "PROPFIND" and phase == "before" and proxy.path.startswith("/.well-known/") else None)
                r = self.sync(url=proxy.url)
                proxy.hook = None
                self.assertEqual(r.returncode, code, r.stdout + r.stderr)
                self.assertIn(message, r.stderr)
                if code:
                    self.assertFalse(os.path.exists(state))
                    self.assertEqual(read_comments(self.comments), {"2026-12-24": "Štědrý den"})
                else:
                    self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den"})


    def test_the_days_collection_deleted_on_the_server_is_made_again_by_the_next_run(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        self.assertSynced()
        days = self.phone.collection(sync_test.DAYS)
        self.assertIn(self.phone.request("DELETE", days)[0], (200, 204))
        with open(self.comments, "rb") as f:
            before = f.read()
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("Kalendář dní byl na serveru smazán", r.stderr)
        with open(self.comments, "rb") as f:
            self.assertEqual(f.read(), before)
        r = self.assertSynced(first=False)
        self.assertIn("Liturgické dny: odesláno 396, smazáno 0", r.stdout)
        events = self.phone.events(sync_test.DAYS)
        self.assertEqual((len(events), max(len(v) for v in events.values())), (396, 1))
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den"})


class Remembered(SyncCase):
    def test_the_first_runs_folder_is_kept_for_runs_that_start_elsewhere(self):
        """The timer's runs start in the home folder; they sync the file the
        first run by hand found in its current directory."""
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        first = [sync_test.LITURGY, "sync", "--server", self.server.url, "--user", self.server.user,
                 "--cacert", self.server.cacert]
        r = subprocess.run(first, cwd=self.data, env=self.env, capture_output=True, text=True,
                           timeout=sync_test.RUN_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(os.path.join(self.home, "config", "liturgicky-kalendar", "synchronizace.conf")) as f:
            self.assertIn(f"dir={self.data}\n", f.read())
        write_comments(self.comments, {"2026-12-24": "Štědrý den", "2026-12-31": "Silvestr"})
        self.phone.put("2026-12-25", "Z telefonu")
        r = subprocess.run([sync_test.LITURGY, "sync"], cwd=self.home, env=self.env, capture_output=True, text=True,
                           timeout=sync_test.RUN_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("odesláno 1, přijato 1", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den", "2026-12-25": "Z telefonu",
                                               "2026-12-31": "Silvestr"})
        self.assertFalse(os.path.exists(os.path.join(self.home, "zapisy.dat")))


def missing_for_three_writers():
    for tool in ("tmux", "Xvfb", "xdotool"):
        if not shutil.which(tool):
            return f"{tool} missing (apt-get install tmux xvfb xdotool)"
    for program in ("LITURDOS", "LITURDEN"):
        if not os.environ.get(program) or not os.access(os.environ[program], os.X_OK):
            return f"{program} not built"
    return None


if __name__ == "__main__":
    sync_test.LITURGY = os.path.abspath(sys.argv.pop(1))
    if not radicale_server.have_radicale():
        print("radicale or openssl missing (apt-get install radicale openssl)")
        sys.exit(77)
    if sys.argv[1:2] == ["ThreeWriters"] and missing_for_three_writers():
        print(missing_for_three_writers())
        sys.exit(77)
    unittest.main(verbosity=2)
