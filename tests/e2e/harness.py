"""Shared pieces of the end-to-end tests: the real programs under Xvfb."""
import configparser
import os
import subprocess
import sys
import tempfile
import time
import unittest

BIN = os.environ.get("VELA_BIN", "")


def wait_until(condition, timeout, interval=0.05):
    """Polls condition() until it is true or timeout seconds pass; returns its last value."""
    end = time.monotonic() + timeout
    value = condition()
    while not value and time.monotonic() < end:
        time.sleep(interval)
        value = condition()
    return value


class Desktop:
    """A private home for one test: configuration, data and runtime folders."""

    def __init__(self):
        self.root = tempfile.TemporaryDirectory(prefix="vela-e2e-")
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(self.root.name, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        self.data_dir = os.path.join(self.root.name, "data")
        self.processes = []

    def settings(self):
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "Vela Scanner", "Vela Scanner.ini")
        parser = configparser.ConfigParser()
        parser.optionxform = str
        parser.read(path)
        return dict(parser["Settings"]) if parser.has_section("Settings") else {}

    def start(self, program, *args, **kwargs):
        process = subprocess.Popen([os.path.join(BIN, program), *args], env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
        self.processes.append(process)
        return process

    def companion(self, *args):
        return self.start("vela-companion", "--data-dir", self.data_dir, *args)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.root.cleanup()


def visible_windows(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                            capture_output=True, text=True)
    return result.stdout.split()


def main():
    global BIN
    if len(sys.argv) > 2 and sys.argv[1] == "--bin":
        BIN = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
