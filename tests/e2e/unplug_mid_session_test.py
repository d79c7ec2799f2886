"""A scanner unplugged in the middle of a read session: the user is told
which step failed, the recovery marker is left, and the chips are all there
once the scanner is plugged in again (they are cleared only after a download
that completed)."""
import os

import harness

CHIPS = ["964000123456789", "826012345678901"]
MARKER = "CSM00012345.err"


class UnplugMidSession(harness.DesktopTest):
    def scanner(self, *extra):
        args = ["--serial", "12345"]
        for chip in CHIPS:
            args += ["--chip", chip]
        return self.desktop.scanner(*args, *extra)

    def check_fault_then_replug(self, unplug):
        link = os.path.join(self.desktop.root.name, "scanner")
        self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))

        scanner = unplug()
        box = "Device Unplugged during write: SC"
        self.assertTrue(harness.wait_until(lambda: box in harness.labels(), 10), harness.labels())
        harness.xdotool("key", "Return")
        scanner.terminate()  # a scanner that stopped answering is unplugged too
        scanner.wait(5)
        marker = os.path.join(self.desktop.data_dir, MARKER)
        self.assertTrue(harness.wait_until(lambda: os.path.exists(marker), 5))
        with open(marker, "rb") as f:
            self.assertEqual(f.read(), b"ok")
        self.assertTrue(harness.wait_until(lambda: "Progress: No scanner attached" in harness.labels(), 5))

        scanner, _ = self.scanner()  # plugged in again, with the same chips still in it
        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 10))
        lines = [name.split()[0] for role, name in harness.accessible_tree() if role == "list item"]
        self.assertEqual(lines, CHIPS)
        harness.xdotool("key", "Return")

    def test_scanner_stops_answering(self):
        self.check_fault_then_replug(lambda: self.scanner("--stop-at", "SC")[0])

    def test_line_closed_under_the_program(self):
        def unplug():
            scanner, _ = self.scanner("--stop-at", "SC")
            # The download is asked for (the simulator prints each command it
            # receives); the program now waits for its reply.
            self.assertTrue(harness.wait_for_output(scanner, "SC", 10))
            scanner.kill()  # the pseudo-terminal goes away under the program
            return scanner
        self.check_fault_then_replug(unplug)


if __name__ == "__main__":
    harness.main()
