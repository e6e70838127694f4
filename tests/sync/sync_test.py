"""liturgy sync against Debian's radicale on 127.0.0.1, a "phone" that
changes events with plain HTTP requests, and a proxy on 127.0.0.1 that
stops or kills a run at a chosen request.

    sync_test.py LITURGY_BINARY
"""
import base64
import datetime
import http.client
import http.server
import os
import re
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radicale_server  # noqa: E402

LITURGY = None
RUN_SECONDS = 60
EPOCH = datetime.date(1858, 11, 17)
COMMENTS = "Liturgický kalendář – poznámky"
DAYS = "Liturgický kalendář"


def day_number(iso):
    return (datetime.date.fromisoformat(iso) - EPOCH).days


def write_comments(path, entries):
    """zapisy.dat from {iso date: text in code page 852 bytes or str}."""
    out = b"%9d\r\n" % len(entries)
    for iso, text in entries.items():
        raw = text if isinstance(text, bytes) else text.encode("cp852")
        out += b"%9d\r\n" % day_number(iso) + raw + b"\r\n"
    with open(path, "wb") as f:
        f.write(out)


def read_comments(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    count = int(lines[0])
    out = {}
    for i in range(count):
        day = EPOCH + datetime.timedelta(days=int(lines[1 + 2 * i]))
        out[day.isoformat()] = lines[2 + 2 * i].decode("cp852")
    return out


class Phone:
    """Another CalDAV client, as a phone's calendar app changes events."""

    def __init__(self, server):
        self.server = server
        self.auth = "Basic " + base64.b64encode(f"{server.user}:{server.password}".encode()).decode()

    def request(self, method, path, body=b"", headers=None):
        ctx = self.server.context()
        conn = (http.client.HTTPSConnection("127.0.0.1", self.server.port, context=ctx, timeout=10) if ctx
                else http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10))
        h = {"Authorization": self.auth}
        h.update(headers or {})
        conn.request(method, path, body=body, headers=h)
        r = conn.getresponse()
        data = r.read()
        conn.close()
        return r.status, dict(r.getheaders()), data

    def collection(self, name=COMMENTS):
        status, _, body = self.request("PROPFIND", f"/{self.server.user}/", b"""<?xml version="1.0"?>
<d:propfind xmlns:d="DAV:"><d:prop><d:displayname/></d:prop></d:propfind>""", {"Depth": "1"})
        assert status == 207, status
        text = body.decode()
        for response in re.findall(r"<(?:\w+:)?response>(.*?)</(?:\w+:)?response>", text, re.S):
            if f">{name}<" in response:
                return re.search(r"<(?:\w+:)?href>([^<]*)</", response).group(1)
        return None

    def events(self, name=COMMENTS):
        """{iso date: [(href, summary)]} of a collection."""
        path = self.collection(name)
        if path is None:
            return {}
        status, _, body = self.request("REPORT", path, b"""<?xml version="1.0"?>
<c:calendar-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">
<d:prop><d:getetag/><c:calendar-data/></d:prop>
<c:filter><c:comp-filter name="VCALENDAR"><c:comp-filter name="VEVENT"/></c:comp-filter></c:filter>
</c:calendar-query>""", {"Depth": "1"})
        assert status == 207, status
        import html
        out = {}
        text = body.decode()
        for response in re.findall(r"<(?:\w+:)?response>(.*?)</(?:\w+:)?response>", text, re.S):
            href = re.search(r"<(?:\w+:)?href>([^<]*)</", response).group(1)
            data = re.search(r"calendar-data[^>]*>(.*?)</", response, re.S)
            if not data:
                continue
            ics = html.unescape(data.group(1)).replace("\r\n ", "").replace("\n ", "")
            start = re.search(r"DTSTART[^:]*:(\d{8})", ics).group(1)
            summary = re.search(r"SUMMARY[^:]*:(.*?)\r?\n", ics).group(1)
            summary = summary.replace("\\,", ",").replace("\\;", ";").replace("\\n", "\n").replace("\\\\", "\\")
            iso = f"{start[:4]}-{start[4:6]}-{start[6:]}"
            out.setdefault(iso, []).append((href, summary))
        return out

    def summaries(self):
        return {d: [s for _, s in v] for d, v in self.events().items()}

    def make_collection(self):
        path = f"/{self.server.user}/{uuid.uuid4()}/"
        status, _, _ = self.request("MKCALENDAR", path, b"""<?xml version="1.0"?>
<c:mkcalendar xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop>
<d:displayname>""" + COMMENTS.encode() + b"""</d:displayname></d:prop></d:set></c:mkcalendar>""")
        assert status == 201, status
        return path

    def put(self, iso, summary, href=None):
        """A new event, or with href a change that keeps the event's UID."""
        path = self.collection() or self.make_collection()
        uid = str(uuid.uuid4())
        if href:
            status, _, body = self.request("GET", href)
            assert status == 200, status
            uid = re.search(r"UID:(.*?)\r?\n", body.decode()).group(1)
        href = href or f"{path}{uid}.ics"
        d = iso.replace("-", "")
        end = (datetime.date.fromisoformat(iso) + datetime.timedelta(days=1)).strftime("%Y%m%d")
        esc = summary.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;").replace("\n", "\\n")
        ics = (f"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:{uid}\r\n"
               f"DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:{d}\r\nDTEND;VALUE=DATE:{end}\r\n"
               f"SUMMARY:{esc}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        status, _, _ = self.request("PUT", href, ics.encode(), {"Content-Type": "text/calendar"})
        assert status in (201, 204), status
        return href

    def delete(self, href):
        status, _, _ = self.request("DELETE", href)
        assert status in (200, 204), status


class Proxy:
    """A plain-HTTP reverse proxy on 127.0.0.1 in front of the server; `hook`
    is called with the request's number (from 1), method and phase
    ("before" forwarding or "after" the server answered) and may return
    "drop" to close the connection without an answer, before forwarding
    (status, headers, body) to answer in the server's place, or a function
    that writes an answer of its own (any bytes, at any pace) to the socket's
    file; `path` holds the request's path meanwhile. `port`: listen where
    an earlier proxy did."""

    def __init__(self, server, port=0):
        self.server, self.hook, self.count, self.path = server, None, 0, ""
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *a):
                pass

            def handle_any(self):
                proxy.count += 1
                n = proxy.count
                proxy.path = self.path
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                verdict = proxy.hook(n, self.command, "before") if proxy.hook else None
                if verdict == "drop":
                    self.close_connection = True
                    return
                if callable(verdict):
                    self.close_connection = True
                    verdict(self.wfile)
                    return
                if isinstance(verdict, tuple):  # an answer of the test's own: (status, headers, body)
                    status, extra, data = verdict
                    self.send_response(status)
                    for k, v in extra.items():
                        self.send_header(k, v)
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                    return
                headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
                ctx = proxy.server.context()
                conn = http.client.HTTPSConnection("127.0.0.1", proxy.server.port, context=ctx, timeout=10)
                conn.request(self.command, self.path, body=body, headers=headers)
                r = conn.getresponse()
                data = r.read()
                conn.close()
                if proxy.hook and proxy.hook(n, self.command, "after") == "drop":
                    self.close_connection = True
                    return
                self.send_response(r.status)
                for k, v in r.getheaders():
                    if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def __getattr__(self, name):
                if name.startswith("do_"):
                    return self.handle_any
                raise AttributeError(name)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.handle_error = lambda request, address: None  # a client that gave up
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class SyncCase(unittest.TestCase):
    tls = "ca"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="sync-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)  # the last cleanup: after the servers stopped
        self.server = radicale_server.RadicaleServer(os.path.join(self.tmp, "server"), tls=self.tls)
        self.server.start()
        self.addCleanup(self.server.stop)
        self.phone = Phone(self.server)
        self.home = os.path.join(self.tmp, "home")
        self.data = os.path.join(self.tmp, "data")
        os.makedirs(self.home)
        os.makedirs(self.data)
        self.comments = os.path.join(self.data, "zapisy.dat")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "XDG_DATA_HOME": os.path.join(self.home, "share"),
                    "LITURGIE_SYNC_PASSWORD": self.server.password, "LANG": "C.UTF-8"}

    def sync(self, *extra, url=None, first=True, env=None, wait=True):
        args = [LITURGY, "sync"]
        if first:
            args += ["--server", url or self.server.url, "--user", self.server.user, "--dir", self.data]
            if self.server.cacert and (url or self.server.url).startswith("https"):
                args += ["--cacert", self.server.cacert]
        args += list(extra)
        e = dict(self.env)
        e.update(env or {})
        if not wait:
            return subprocess.Popen(args, env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return subprocess.run(args, env=e, capture_output=True, text=True, timeout=RUN_SECONDS)

    def firstSyncBehindProxy(self, comments):
        """The comments synced once through a proxy the test can steer."""
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        write_comments(self.comments, comments)
        self.assertSynced(url=proxy.url)
        return proxy

    def refusedRun(self, proxy, method, answer, message):
        """A later run that gets `answer` in the server's place for `method`:
        exit 3 with the message."""
        proxy.hook = lambda n, m, phase: answer if m == method and phase == "before" else None
        try:
            r = self.sync(first=False)
        finally:
            proxy.hook = None
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn(message, r.stderr)
        return r

    def assertSynced(self, *extra, **kw):
        r = self.sync(*extra, **kw)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return r

    def assertInStep(self):
        """The local comments and the server's events are the same, once each."""
        local = read_comments(self.comments)
        there = self.phone.summaries()
        for iso, summaries in there.items():
            self.assertEqual(len(summaries), 1, f"{iso}: duplicates {summaries}")
        self.assertEqual(local, {d: s[0] for d, s in there.items()})
        return local


class BothWays(SyncCase):
    def test_first_sync_then_edits_and_deletions_on_each_side(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den - půlnoční", "2026-12-31": "Silvestr"})
        self.phone.put("2026-12-25", "Oběd u babičky")
        r = self.assertSynced()
        self.assertIn("odesláno 2, přijato 1", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den - půlnoční", "2026-12-31": "Silvestr",
                                               "2026-12-25": "Oběd u babičky"})
        # Remembered: a plain run, and nothing sent again.
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0", r.stdout)

        # Here: one changed, one removed, one added.
        entries = read_comments(self.comments)
        entries["2026-12-24"] = "Půlnoční ve 22 h"
        del entries["2026-12-31"]
        entries["2027-01-06"] = "Tři králové"
        write_comments(self.comments, entries)
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 3, přijato 0", r.stdout)
        self.assertEqual(self.phone.summaries(), {"2026-12-24": ["Půlnoční ve 22 h"], "2026-12-25": ["Oběd u babičky"],
                                                  "2027-01-06": ["Tři králové"]})
        # There: one changed (in place, as a phone does), one removed, one added.
        events = self.phone.events()
        self.phone.put("2026-12-24", "Půlnoční v kostele sv. Jakuba", href=events["2026-12-24"][0][0])
        self.phone.delete(events["2026-12-25"][0][0])
        self.phone.put("2027-02-02", "Hromnice")
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 3", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Půlnoční v kostele sv. Jakuba",
                                               "2027-01-06": "Tři králové", "2027-02-02": "Hromnice"})

    def test_same_day_changed_on_both_sides_keeps_the_local_text_and_the_other_in_the_conflicts_file(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        self.assertSynced()
        href = self.phone.events()["2026-12-24"][0][0]
        self.phone.put("2026-12-24", "Z telefonu", href=href)
        write_comments(self.comments, {"2026-12-24": "Z počítače"})
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("změněno zde i na serveru", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Z počítače"})
        with open(os.path.join(self.data, "konflikty.txt"), encoding="utf-8") as f:
            self.assertIn("Z telefonu", f.read())
        self.assertSynced(first=False)

    def test_texts_the_file_cannot_hold_are_kept_as_far_as_they_can_be_and_reported(self):
        long_czech = "Příliš žluťoučký kůň úpěl ďábelské ódy v mlze"
        self.assertEqual(len(long_czech.encode()), 60)
        self.assertGreater(len(long_czech.encode("cp852")), 42)
        self.phone.put("2026-12-26", long_czech)
        self.phone.put("2026-12-27", "Narozeniny 🎂 Jana")
        self.phone.put("2026-12-28", "První řádek\nDruhý")
        r = self.assertSynced()
        local = read_comments(self.comments)
        self.assertEqual(local["2026-12-26"], long_czech.encode("cp852")[:42].decode("cp852"))
        self.assertEqual(local["2026-12-27"], "Narozeniny ? Jana")
        self.assertEqual(local["2026-12-28"], "První řádek Druhý")
        self.assertIn("nelze uložit celý", r.stdout)
        self.assertIn("🎂", r.stdout)
        self.assertIn("zalomení řádku", r.stdout)
        # The full texts stay on the server, and a second run sends nothing back.
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0", r.stdout)
        self.assertEqual(self.phone.summaries()["2026-12-26"], [long_czech])
        self.assertEqual(self.phone.summaries()["2026-12-27"], ["Narozeniny 🎂 Jana"])

    def test_a_collection_deleted_on_the_server_loses_nothing_here(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        self.assertSynced()
        status, _, _ = self.phone.request("DELETE", self.phone.collection())
        self.assertIn(status, (200, 204))
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 3)
        self.assertIn("smazán", r.stderr)
        self.assertEqual(read_comments(self.comments), {"2026-12-24": "Štědrý den"})
        self.assertSynced(first=False)
        self.assertInStep()


class Faults(SyncCase):
    def test_a_wrong_password_is_refused_and_nothing_changes(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        with open(self.comments, "rb") as f:
            before = f.read()
        r = self.sync(env={"LITURGIE_SYNC_PASSWORD": "spatne"})
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("401", r.stderr)
        with open(self.comments, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertFalse(os.path.exists(os.path.join(self.data, "synchronizace.stav")))
        self.assertFalse(os.path.exists(os.path.join(self.home, "config", "liturgicky-kalendar")))

    def test_plain_http_to_another_host_is_refused_before_connecting(self):
        for url in ("http://192.0.2.1/", "http://10.0.0.1:5232/", "http://[2001:db8::1]/", "http://calendar.example/"):
            start = time.monotonic()
            r = self.sync(url=url)
            self.assertEqual(r.returncode, 3, url)
            self.assertIn("odmítnuto", r.stderr)
            self.assertLess(time.monotonic() - start, 5)

    def test_a_password_is_never_taken_from_the_command_line_or_the_settings(self):
        r = self.sync("--password", "x")
        self.assertEqual(r.returncode, 2)
        env = dict(self.env)
        del env["LITURGIE_SYNC_PASSWORD"]
        r = subprocess.run([LITURGY, "sync", "--server", self.server.url, "--user", "marie"], env=env,
                           capture_output=True, text=True, timeout=RUN_SECONDS)
        self.assertEqual(r.returncode, 2)
        self.assertIn("LITURGIE_SYNC_PASSWORD", r.stderr)

    def test_netrc_is_used_only_when_no_one_else_may_read_it(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        netrc = os.path.join(self.home, ".netrc")
        with open(netrc, "w") as f:
            f.write(f"machine other.example login x password y\nmachine 127.0.0.1 login marie password \"{self.server.password}\"\n")
        os.chmod(netrc, 0o644)
        env = {"LITURGIE_SYNC_PASSWORD": "spatne"}
        r = self.sync(env=env)
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
        self.assertIn("chmod 600", r.stderr)
        os.chmod(netrc, 0o600)
        r = self.sync(env=env)  # .netrc comes before the variable
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_bad_answers_stop_the_run_with_nothing_written_here_and_the_next_run_carries_on(self):
        proxy = self.firstSyncBehindProxy({"2026-12-24": "Štědrý den"})
        self.phone.put("2026-12-25", "Z telefonu")
        with open(self.comments, "rb") as f:
            before = f.read()
        cases = [
            ("REPORT", (500, {}, b"oops"), "chyba serveru (500)"),
            ("REPORT", (503, {"Retry-After": "5"}, b""), "chyba serveru (503)"),
            ("REPORT", (207, {"Content-Type": "application/xml"}, b"<d:multistatus xmlns:d='DAV:'><d:resp"),
             "poškozené XML"),
            ("REPORT", (207, {}, b"<x/>" + b" " * (9 << 20)), "příliš velká"),
            ("REPORT", (302, {"Location": "https://elsewhere.example/"}, b""), "přesměrovává"),
            ("REPORT", (403, {}, b""), "přístup odepřen (403)"),
            ("REPORT", (200, {"Content-Type": "application/xml"}, b"<d:multistatus xmlns:d='DAV:'><d:response>"
                        b"<d:href>/marie/x.ics</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag>"
                        b"<C:calendar-data xmlns:C='urn:ietf:params:xml:ns:caldav'>BEGIN:VCALENDAR garbage"
                        b"</C:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                        b"</d:response></d:multistatus>"), "neočekávaná odpověď serveru (200)"),
        ]
        for method, answer, message in cases:
            with self.subTest(answer=answer[:2]):
                self.refusedRun(proxy, method, answer, message)
                with open(self.comments, "rb") as f:
                    self.assertEqual(f.read(), before)
        r = self.assertSynced(first=False)
        self.assertIn("přijato 1", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den", "2026-12-25": "Z telefonu"})

    def test_calendar_data_that_does_not_parse_is_left_alone_and_reported(self):
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        self.assertSynced(url=proxy.url)
        href = self.phone.events()["2026-12-24"][0][0]
        listing = (b"<d:multistatus xmlns:d='DAV:' xmlns:C='urn:ietf:params:xml:ns:caldav'><d:response>"
                   b"<d:href>" + href.encode() + b"</d:href><d:propstat><d:prop><d:getetag>\"new\"</d:getetag>"
                   b"<C:calendar-data>BEGIN:VCALENDAR\r\nnot a calendar</C:calendar-data></d:prop>"
                   b"<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>")
        first_report = {"done": False}

        def broken_listing(n, method, phase):
            if method == "REPORT" and phase == "before" and not first_report["done"]:
                first_report["done"] = True
                return (207, {"Content-Type": "application/xml"}, listing)
            return None
        proxy.hook = broken_listing
        r = self.assertSynced(first=False)
        proxy.hook = None
        self.assertIn("nelze přečíst", r.stdout)
        self.assertEqual(read_comments(self.comments), {"2026-12-24": "Štědrý den"})
        r = self.assertSynced(first=False)
        self.assertIn("odesláno 0, přijato 0", r.stdout)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Štědrý den"})

    def test_one_run_at_a_time(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        gate = threading.Event()
        proxy.hook = lambda n, m, phase: gate.wait(30) and None
        first = self.sync(url=proxy.url, wait=False)
        while proxy.count == 0 and first.poll() is None:
            time.sleep(0.05)
        second = self.sync(url=proxy.url)
        gate.set()
        first.communicate(timeout=RUN_SECONDS)
        proxy.hook = None
        self.assertEqual(second.returncode, 1, second.stdout + second.stderr)
        self.assertIn("už běží", second.stdout)
        self.assertEqual(first.returncode, 0)
        self.assertInStep()

    def test_412_from_a_concurrent_change_overwrites_nothing(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        self.assertSynced(url=proxy.url)
        href = self.phone.events()["2026-12-24"][0][0]
        write_comments(self.comments, {"2026-12-24": "Změna zde"})

        def phone_first(n, method, phase):
            if method == "PUT" and phase == "before":
                proxy.hook = None
                self.phone.put("2026-12-24", "Změna v telefonu", href=href)
        proxy.hook = phone_first
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("412", r.stdout)
        self.assertEqual(self.phone.summaries()["2026-12-24"], ["Změna v telefonu"])
        # The next run sees both changes: the local text stays, the phone's is kept.
        r = self.sync(first=False)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(self.assertInStep(), {"2026-12-24": "Změna zde"})
        with open(os.path.join(self.data, "konflikty.txt"), encoding="utf-8") as f:
            self.assertIn("Změna v telefonu", f.read())

class Interrupted(SyncCase):
    def interrupted_run(self, proxy, n, phase, how):
        """A run stopped at request n: the server gone from there on (drop),
        or the program killed with SIGKILL (kill)."""
        holder = {}

        def interrupt(k, method, ph):
            if (k == n or (how == "drop" and k > n)) and ph == phase:
                if how == "kill":
                    holder["process"].send_signal(signal.SIGKILL)
                    time.sleep(0.2)
                return "drop"
            return None
        proxy.count = 0
        proxy.hook = interrupt
        p = self.sync(url=proxy.url, wait=False)
        holder["process"] = p
        p.communicate(timeout=RUN_SECONDS)
        proxy.hook = None
        self.assertNotEqual(p.returncode, 0)

    def test_comments_interrupted_at_every_request_then_repeated_lose_and_double_nothing(self):
        """Each request of a run in turn, before the server saw it and after
        it answered; the next run finishes the work."""
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        local = {"2026-12-24": "Štědrý den", "2026-12-31": "Silvestr", "2027-01-01": "Nový rok"}
        state = os.path.join(self.data, "synchronizace.stav")
        expected = dict(local, **{"2026-12-25": "Z telefonu"})

        def fresh_start():
            # A fresh comments collection and no state for it; the days stay in step.
            path = self.phone.collection()
            if path:
                self.assertIn(self.phone.request("DELETE", path)[0], (200, 204))
            if os.path.exists(state):
                os.remove(state)
            write_comments(self.comments, local)
            self.phone.put("2026-12-25", "Z telefonu")
        fresh_start()
        self.assertSynced(url=proxy.url)
        fresh_start()
        proxy.count = 0
        self.assertSynced(url=proxy.url)
        requests = proxy.count
        self.assertGreater(requests, 8)
        self.assertEqual(self.assertInStep(), expected)
        # A kill at every request; the server going away (the same state on
        # disk as a kill, seen from the program) at every third.
        for how, step in (("drop", 3), ("kill", 1)):
            for phase in ("before", "after"):
                for n in range(1, requests + 1, step):
                    with self.subTest(how=how, phase=phase, request=n):
                        fresh_start()
                        self.interrupted_run(proxy, n, phase, how)
                        r = self.sync(url=proxy.url)
                        self.assertIn(r.returncode, (0, 1), r.stdout + r.stderr)
                        self.assertEqual(self.assertInStep(), expected)
                        self.assertSynced(url=proxy.url)

    def test_days_interrupted_then_repeated_are_all_there_once(self):
        proxy = Proxy(self.server)
        self.addCleanup(proxy.close)
        write_comments(self.comments, {})
        proxy.count = 0
        self.assertSynced(url=proxy.url)
        requests = proxy.count  # nearly all of them the days'
        self.assertGreater(requests, 396)
        days_state = os.path.join(self.data, "synchronizace-dny.stav")
        # The days' requests come after the comments' few, a PUT for each of the 396 days.
        for how, n in (("kill", 12), ("drop", requests // 3), ("kill", requests * 2 // 3)):
            for phase in ("after",):
                with self.subTest(how=how, request=n):
                    path = self.phone.collection(DAYS)
                    self.assertIn(self.phone.request("DELETE", path)[0], (200, 204))
                    os.remove(days_state)
                    self.interrupted_run(proxy, n, phase, how)
                    self.assertSynced(url=proxy.url)
                    events = self.phone.events(DAYS)
                    self.assertEqual(len(events), 396)
                    self.assertTrue(all(len(v) == 1 for v in events.values()))
                    r = self.assertSynced(url=proxy.url)
                    self.assertIn("odesláno 0, smazáno 0, beze změny 396", r.stdout)


class Days(SyncCase):
    def test_the_printers_days_in_a_window_kept_current_and_sent_only_when_changed(self):
        write_comments(self.comments, {})
        today = datetime.date.today()
        r = self.assertSynced()
        self.assertIn("Liturgické dny: odesláno 396, smazáno 0", r.stdout)
        events = self.phone.events(DAYS)
        self.assertEqual(len(events), 396)
        self.assertEqual(min(events), (today - datetime.timedelta(days=30)).isoformat())
        self.assertEqual(max(events), (today + datetime.timedelta(days=365)).isoformat())
        # The same events as `liturgy ics` prints for the day.
        day = (today + datetime.timedelta(days=1)).isoformat()
        ics = subprocess.run([LITURGY, "ics", "--from", day, "--days", "1", "--dir", self.data],
                             capture_output=True, text=True, timeout=RUN_SECONDS).stdout
        summary = re.search(r"SUMMARY:(.*?)\r?\n", ics).group(1)
        self.assertEqual([s for _, s in events[day]], [summary])
        # A day's event changed there is put back; nothing else is sent.
        href, _ = events[day][0]
        status, _, body = self.phone.request("GET", href)
        self.assertIn(self.phone.request("PUT", href, body.replace(b"SUMMARY:", b"SUMMARY:x"),
                                            {"Content-Type": "text/calendar"})[0], (201, 204))
        r = self.assertSynced(first=False)
        self.assertIn("Liturgické dny: odesláno 1, smazáno 0, beze změny 395", r.stdout)
        self.assertEqual([s for _, s in self.phone.events(DAYS)[day]], [summary])
        # A day later: one day leaves the window, one comes.
        faketime = shutil.which("faketime")
        if not faketime:
            self.skipTest("faketime missing (apt-get install faketime)")
        # faketime preloads itself; a sanitized build is told to let it.
        env = dict(self.env, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        r = subprocess.run([faketime, "-f", "+1d", LITURGY, "sync"], env=env,
                           capture_output=True, text=True, timeout=RUN_SECONDS)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Liturgické dny: odesláno 1, smazáno 1, beze změny 395", r.stdout)
        events = self.phone.events(DAYS)
        self.assertEqual((min(events), max(events), len(events)),
                         ((today - datetime.timedelta(days=29)).isoformat(),
                          (today + datetime.timedelta(days=366)).isoformat(), 396))


class SelfSigned(SyncCase):
    tls = "self-signed"

    def test_a_self_signed_certificate_is_refused_without_cacert(self):
        write_comments(self.comments, {"2026-12-24": "Štědrý den"})
        r = self.sync()
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertIn("Certifikát serveru nelze ověřit", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.data, "synchronizace.stav")))
        # With the certificate itself as the CA file, the same server is trusted.
        r = self.sync("--cacert", self.server.cert)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


if __name__ == "__main__":
    LITURGY = os.path.abspath(sys.argv.pop(1))
    if not radicale_server.have_radicale():
        print("radicale or openssl missing (apt-get install radicale openssl)")
        sys.exit(77)
    unittest.main(verbosity=2)
