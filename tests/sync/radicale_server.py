"""A CalDAV server for the sync tests: Debian's radicale on 127.0.0.1, on a
free port, with a password file and TLS from a certificate authority made
for the run. Always stopped, also when a test fails.

    with RadicaleServer(tmp) as server:
        server.url, server.cacert, server.user, server.password
"""
import os
import shutil
import signal
import socket
import ssl
import subprocess
import time
import urllib.request

START_SECONDS = 30


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificates(folder, names=("localhost",)):
    """A CA and a server certificate it signed for 127.0.0.1 and localhost;
    gives (ca.pem, cert.pem, key.pem)."""
    ca_key, ca = os.path.join(folder, "ca-key.pem"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("key.pem", "server.csr", "cert.pem"))
    ext = os.path.join(folder, "ext.cnf")
    run = lambda *a: subprocess.run(a, check=True, capture_output=True, timeout=60)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "4",
        "-subj", "/CN=Sync test CA", "-keyout", ca_key, "-out", ca)
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
        "-keyout", key, "-out", csr)
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1," + ",".join("DNS:" + n for n in names) + "\n")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
        "-days", "4", "-extfile", ext, "-out", cert)
    return ca, cert, key


def make_self_signed(folder):
    key, cert = os.path.join(folder, "self-key.pem"), os.path.join(folder, "self.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "4",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True, timeout=60)
    return cert, key


class RadicaleServer:
    def __init__(self, folder, user="marie", password="tajne heslo", tls="ca"):
        self.folder = folder
        self.user, self.password = user, password
        self.tls = tls  # "ca", "self-signed" or None (plain http)
        self.process = None
        os.makedirs(folder, exist_ok=True)
        if tls == "ca":
            self.cacert, cert, key = make_certificates(folder)
        elif tls == "self-signed":
            cert, key = make_self_signed(folder)
            self.cacert = None
        else:
            self.cacert = cert = key = None
        self.cert, self.key = cert, key
        users = os.path.join(folder, "users")
        with open(users, "w") as f:
            f.write(f"{user}:{password}\n")
        self.storage = os.path.join(folder, "collections")
        self.config = os.path.join(folder, "config")
        self.users = users

    def _write_config(self, port):
        ssl_lines = (f"ssl = True\ncertificate = {self.cert}\nkey = {self.key}\n"
                     if self.cert else "ssl = False\n")
        with open(self.config, "w") as f:
            f.write(f"""[server]
hosts = 127.0.0.1:{port}
timeout = 10
max_content_length = 10000000
{ssl_lines}
[auth]
type = htpasswd
htpasswd_filename = {self.users}
htpasswd_encryption = plain
delay = 0

[rights]
type = owner_only

[storage]
filesystem_folder = {self.storage}

[web]
type = none

[logging]
level = warning
mask_passwords = True
""")

    @property
    def url(self):
        return f"{'https' if self.cert else 'http'}://127.0.0.1:{self.port}/"

    def context(self):
        if not self.cert:
            return None
        ctx = ssl.create_default_context(cafile=self.cacert) if self.cacert else ssl._create_unverified_context()
        return ctx

    def _answers(self):
        try:
            request = urllib.request.Request(self.url + ".well-known/caldav", method="OPTIONS")
            urllib.request.urlopen(request, timeout=2, context=self.context())
            return True
        except urllib.error.HTTPError:
            return True  # any HTTP answer: it is up
        except (OSError, ssl.SSLError):
            return False

    def start(self):
        for attempt in range(5):
            self.port = free_port()
            self._write_config(self.port)
            self.log = open(os.path.join(self.folder, "radicale.log"), "ab")
            self.process = subprocess.Popen(["radicale", "--config", self.config],
                                            stdout=self.log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
            deadline = time.monotonic() + START_SECONDS
            while time.monotonic() < deadline:
                if self.process.poll() is not None:
                    break  # the port was taken in the meantime: another one
                if self._answers():
                    return self
                time.sleep(0.1)
            self.stop()
        raise RuntimeError("radicale did not start; see " + os.path.join(self.folder, "radicale.log"))

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=10)
        self.process = None
        self.log.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


def have_radicale():
    return shutil.which("radicale") is not None and shutil.which("openssl") is not None
