"""Shared pieces of the end-to-end tests: the real programs under Xvfb."""
import configparser
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

BIN = os.environ.get("VELA_BIN", "")
# The program's identity as the build set it (main() reads it from the
# command line): the main window's caption and the desktop id.
MAIN_WINDOW = ""
DESKTOP_ID = ""


def wait_until(condition, timeout, interval=0.05):
    """Polls condition() until it is true or timeout seconds pass; returns its last value."""
    end = time.monotonic() + timeout
    value = condition()
    while not value and time.monotonic() < end:
        time.sleep(interval)
        value = condition()
    return value


def wait_for_output(process, prefix, timeout):
    """Reads the process's output until a line starts with prefix; false
    when none has come within timeout seconds."""
    found = threading.Event()

    def read():
        for line in process.stdout:
            if line.startswith(prefix):
                found.set()
                return

    threading.Thread(target=read, daemon=True).start()
    return found.wait(timeout)


_accessibility_bus = None


def start_accessibility_bus():
    """One accessibility bus for the whole test run: the screen-reader library
    keeps its connection to it for the life of the process."""
    global _accessibility_bus
    if _accessibility_bus is None:
        _accessibility_bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)


class Desktop:
    """A private home for one test: configuration, data and runtime folders.
    With accessibility, the programs' windows can be read as a screen reader does."""

    def __init__(self, accessibility=False):
        self.root = tempfile.TemporaryDirectory(prefix="vela-e2e-")
        self.env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(self.root.name, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        self.data_dir = os.path.join(self.root.name, "data")
        self.processes = []
        if accessibility:
            self.env["QT_ACCESSIBILITY"] = "1"
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            start_accessibility_bus()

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

    def companion(self, *args, program="vela-companion"):
        return self.start(program, "--data-dir", self.data_dir, *args)

    def scanner(self, *args, program="vela-scanner-sim", commands="-"):
        """vela-scanner-sim on a pseudo-terminal, taking commands from `commands`:
        its standard input (process.stdin) or a named pipe; returns the process
        and its link path."""
        link = os.path.join(self.root.name, "scanner")
        process = self.start(program, "--link", link, "--commands", commands, *args, stdin=subprocess.PIPE)
        wait_until(lambda: os.path.exists(link), 5)
        return process, link

    def service(self, *lines):
        """vela-service-sim answering as service.txt's `lines` say; returns the
        process and the service's base URL."""
        folder = os.path.join(self.root.name, "service")
        os.makedirs(folder)
        with open(os.path.join(folder, "service.txt"), "w") as f:
            f.write("".join(line + "\n" for line in lines))
        process = self.start("vela-service-sim", "--port", "0", "--data", folder)
        first = process.stdout.readline()
        match = re.search(r"(http://127\.0\.0\.1:\d+/)", first)
        if match is None:
            raise RuntimeError(f"the service stand-in did not start: {first!r}")
        return process, match.group(1) + "beta/"

    def notification_area(self):
        """A notification area on the display, as a desktop's panel has one
        (the test display has none)."""
        return NotificationArea(self.start("vela-tray-stand-in"))

    def use_stub_opener(self, status=0):
        """The desktop's document opener (xdg-open) becomes a stub that only
        records what it is asked to open, then ends with `status` (xdg-open's
        3 when no application could open the document); opened() lists it."""
        stub_dir = os.path.join(self.root.name, "opener")
        os.makedirs(stub_dir)
        self.opener_record = os.path.join(self.root.name, "opened.txt")
        stub = os.path.join(stub_dir, "xdg-open")
        with open(stub, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opener_record}"\nexit {status}\n')
        os.chmod(stub, 0o755)
        self.env["PATH"] = stub_dir + os.pathsep + self.env.get("PATH", "")

    def opened(self):
        """What the stub opener was asked to open, as local paths."""
        try:
            with open(self.opener_record) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [urllib.parse.unquote(urllib.parse.urlparse(line).path) if line.startswith("file:") else line
                for line in lines]

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.root.cleanup()


class NotificationArea:
    """The system tray of the X display, held by vela-tray-stand-in; docked
    lists the windows of the icons docked into it."""

    def __init__(self, process):
        self.process = process
        self.docked = []
        ready = threading.Event()

        def read():
            for line in process.stdout:
                if line.strip() == "ready":
                    ready.set()
                elif line.startswith("docked "):
                    self.docked.append(line.split()[1])

        threading.Thread(target=read, daemon=True).start()
        if not ready.wait(10):
            raise AssertionError("the notification area did not start")


def accessible_tree(application="vela-companion"):
    """(role, name) of every accessible object of the application, in tree order."""
    import pyatspi  # from Debian's python3-pyatspi

    def walk(node, out):
        try:
            out.append((node.getRoleName(), node.name or ""))
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    walk(child, out)
        except Exception:  # an object that went away meanwhile
            pass
        return out

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            return walk(app, [])
    return []


def accessible_windows(application="vela-companion"):
    """(role, name) of the application's windows on screen, as a screen reader
    lists them: "frame" for a main window, "dialog", "alert" for a message."""
    import pyatspi

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            windows = (app.getChildAtIndex(i) for i in range(app.childCount))
            return [(window.getRoleName(), window.name or "") for window in windows if window is not None]
    return []


def process_windows(process):
    """The X windows on screen that belong to a process: its windows, dialogs and open menus."""
    return xdotool("search", "--onlyvisible", "--pid", str(process.pid)).split()


def accessible_names(role, application="vela-companion"):
    return [name for r, name in accessible_tree(application) if r == role]


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=False).stdout


def clipboard():
    """The clipboard's text, line ends as they are."""
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True).stdout.decode()


def visible_windows(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                            capture_output=True, text=True)
    return result.stdout.split()


def labels():
    """The texts of the window's labels, as a screen reader reads them."""
    return accessible_names("label")


class DesktopTest(unittest.TestCase):
    """A test on a desktop of its own; the accessibility bridge is on unless
    the class says otherwise."""
    accessibility = True

    def setUp(self):
        self.desktop = Desktop(accessibility=self.accessibility)

    def tearDown(self):
        self.desktop.close()


def save_scan_log(test, window, path):
    """File > Save through the save dialog, into path; returns the saved text."""
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--delay", "200", "alt+f", "Return")  # File > Save: the first item in use
    test.assertTrue(wait_until(lambda: visible_windows("Save As"), 5), "the save dialog opens")
    xdotool("key", "--delay", "100", "ctrl+a")
    xdotool("type", "--delay", "20", path)
    xdotool("key", "Return")
    test.assertTrue(wait_until(lambda: os.path.exists(path), 5), "the file is saved")
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def main():
    global BIN, MAIN_WINDOW, DESKTOP_ID
    options = {"--bin": "", "--main-window": "", "--desktop-id": ""}
    while len(sys.argv) > 2 and sys.argv[1] in options:
        options[sys.argv[1]] = sys.argv[2]
        del sys.argv[1:3]
    BIN, MAIN_WINDOW, DESKTOP_ID = options["--bin"] or BIN, options["--main-window"], options["--desktop-id"]
    # Each test on a line of its own, a skipped one with its reason.
    unittest.main(verbosity=2)
