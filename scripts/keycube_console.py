"""Drives `keycube --headless --console` from a script: one line in, one JSON
answer out, with a deadline on every answer. Shared by the kill trials and
the soak run."""
import json
import os
import queue
import subprocess
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def default_binary():
    return os.environ.get("KEYCUBE_BIN", os.path.join(ROOT, "build", "keycube"))


class Hang(Exception):
    """No answer within the deadline."""


class Gone(Exception):
    """The process ended (crashed, or was killed)."""


class Keycube:
    def __init__(self, data_dir, seed=1, binary=None, extra=(), stderr=None):
        args = [binary or default_binary(), "--headless", "--console", "--data-dir", data_dir, "--seed", str(seed)]
        args += list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr if stderr is not None else subprocess.DEVNULL,
                                     text=True, encoding="utf-8", errors="replace", bufsize=1)
        self.answers = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.answers.put(line)
        self.answers.put(None)

    def send(self, line):
        """Writes a line without waiting for its answer."""
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            raise Gone(line)

    def answer(self, timeout=10.0, line=""):
        try:
            got = self.answers.get(timeout=timeout)
        except queue.Empty:
            raise Hang(line)
        if got is None:
            raise Gone(line)
        return json.loads(got)

    def ask(self, line, timeout=10.0):
        self.send(line)
        return self.answer(timeout, line)

    def ok(self, line, timeout=10.0):
        a = self.ask(line, timeout)
        if not a.get("ok"):
            raise RuntimeError(f"{line}: {a.get('error')}")
        return a

    def rss_kib(self):
        try:
            with open(f"/proc/{self.proc.pid}/status") as f:
                for row in f:
                    if row.startswith("VmRSS:"):
                        return int(row.split()[1])
        except OSError:
            pass
        return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()

    def quit(self, timeout=20.0):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (Gone, OSError):
            pass
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Hang("quit")
