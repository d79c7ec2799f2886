"""The program closed while a session waits (the window's close, or SIGTERM
as at a logout): the session ends through its failure path at once, leaving
the recovery marker an unplug would leave, the process ends within the 3
seconds it promises, and the next start shows its window instead of handing
over to a copy still running."""
import ctypes
import os
import subprocess
import threading
import time

import harness

# The promise: the process is gone within 3 seconds. The grace covers only
# this test's own polling of the process, not any work of the program.
ENDS_WITHIN = 3.0
GRACE = 0.25
MARKER = "CSM00012345.err"


def close_as_window_manager(window):
    """Asks a window to close as a window manager's close button does: the
    WM_DELETE_WINDOW message of the X11 window protocols."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


class ExitDuringSession(harness.DesktopTest):
    def start_reset_wait(self):
        """A scanner with a chip plugged in after Advanced > Reset Scanner: its
        read session erases it and waits 31 seconds for the erase to finish."""
        link = os.path.join(self.desktop.root.name, "scanner")
        companion = self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        harness.xdotool("windowfocus", "--sync", harness.visible_windows(harness.MAIN_WINDOW)[0])
        harness.xdotool("key", "--delay", "150", "alt+a", "Up", "Return")  # the last item: Reset Scanner
        self.assertTrue(harness.wait_until(
            lambda: "Are you Sure you want to reset the scanner?" in harness.labels(), 5), harness.labels())
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(
            lambda: any(label.startswith("Please unplug any attached scanners") for label in harness.labels()), 5))
        harness.xdotool("key", "Return")
        self.desktop.scanner("--serial", "12345", "--chip", "964000123456789")
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Resetting Scanner 03%" in harness.labels(), 10), harness.labels())
        return companion, link

    def start_silent_web_request(self):
        """An online session waiting for a lost-list reply that never comes:
        it would wait for the request's 30-second time-out."""
        service, url = self.desktop.service("server-time=1700000000", "never-answer=getlost.php")
        requested = threading.Event()

        def watch():
            for line in service.stdout:
                if "getlost.php" in line:
                    requested.set()
        threading.Thread(target=watch, daemon=True).start()
        link = os.path.join(self.desktop.root.name, "scanner")
        companion = self.desktop.companion("--online", "--server", url, "--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        self.desktop.scanner("--serial", "12345", "--chip", "964000123456789")
        self.assertTrue(requested.wait(20), harness.labels())
        return companion, link

    def check_closed(self, companion, link, close, marker):
        asked = time.monotonic()
        close(companion)
        try:
            status = companion.wait(ENDS_WITHIN + GRACE)
        except subprocess.TimeoutExpired:
            self.fail(f"the program still runs {ENDS_WITHIN + GRACE} s after it was closed")
        self.assertLess(time.monotonic() - asked, ENDS_WITHIN + GRACE)
        self.assertEqual(status, 0)
        self.assertEqual(self.marker(), marker)

        again = self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10),
                        "the next start shows its window")
        self.assertIsNone(again.poll(), "the next start runs, rather than handing over")

    def marker(self):
        try:
            with open(os.path.join(self.desktop.data_dir, MARKER), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def test_window_closed_during_a_reset(self):
        companion, link = self.start_reset_wait()
        # An unplug during the wait fails the erase after it, "SE".
        self.check_closed(companion, link, lambda _: close_as_window_manager(int(harness.visible_windows(harness.MAIN_WINDOW)[0])),
                          b"ReWrite")

    def test_terminated_during_a_reset(self):
        companion, link = self.start_reset_wait()
        self.check_closed(companion, link, lambda companion: companion.terminate(), b"ReWrite")

    def test_terminated_during_a_web_request(self):
        companion, link = self.start_silent_web_request()
        # A failed web request leaves no marker while the scanner's list is untouched.
        self.check_closed(companion, link, lambda companion: companion.terminate(), None)


if __name__ == "__main__":
    harness.main()
