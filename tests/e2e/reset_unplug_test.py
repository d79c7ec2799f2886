"""A reset asked for from the menu, and the scanner unplugged during the
half minute the reset takes: the owner is told, and the chips the scanner
held before the reset erased them are in the list; plugged in again, they are
still in the run's scan log (File > Save) and in the day's scan journal."""
import glob
import os

import harness

CHIPS = ["964000123456789", "826012345678901"]
QUESTION = "Do you want to clear the scanned chips from memory?"


class ResetUnplug(harness.DesktopTest):
    def list_chips(self):
        return [name.split()[0] for role, name in harness.accessible_tree() if role == "list item"]

    def answer(self, text):
        self.assertTrue(harness.wait_until(lambda: text in harness.labels(), 10), harness.labels())
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(lambda: text not in harness.labels(), 5), harness.labels())

    def test_unplugged_while_resetting(self):
        link = os.path.join(self.desktop.root.name, "scanner")
        self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        window = harness.visible_windows(harness.MAIN_WINDOW)[0]
        harness.xdotool("windowfocus", "--sync", window)
        # Advanced > Reset Scanner, the menu's last item, from the keyboard.
        harness.xdotool("key", "--delay", "150", "alt+a", "Up", "Return")
        self.answer("Are you Sure you want to reset the scanner?")
        self.answer("Please unplug any attached scanners and then click OK and wait for 5 seconds before plugging "
                    "the scanner back in.")

        args = ["--serial", "12345"]
        for chip in CHIPS:
            args += ["--chip", chip]
        scanner, _ = self.desktop.scanner(*args)
        self.assertTrue(harness.wait_until(
            lambda: any(label.startswith("Progress: Resetting Scanner") for label in harness.labels()), 15),
            harness.labels())
        # The chips are listed before the reset erases them from the scanner.
        self.assertEqual(self.list_chips(), CHIPS)
        scanner.terminate()  # unplugged while the scanner erases its memory
        output, _ = scanner.communicate(timeout=5)
        self.assertIn("CE", output.splitlines())

        box = "Device Unplugged during write: SE"
        self.assertTrue(harness.wait_until(lambda: box in harness.labels(), 45), harness.labels())
        self.assertEqual(self.list_chips(), CHIPS)
        harness.xdotool("key", "Return")
        with open(os.path.join(self.desktop.data_dir, "CSM00012345.err"), "rb") as f:
            self.assertEqual(f.read(), b"ReWrite", "the next sync rebuilds the scanner's list")
        self.assertTrue(harness.wait_until(lambda: "Progress: No scanner attached" in harness.labels(), 5))

        # Plugged in again: the reset left the scanner empty.
        scanner, _ = self.desktop.scanner("--serial", "12345")
        self.answer(QUESTION)
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 10))
        self.assertEqual(self.list_chips(), [])

        saved = os.path.join(self.desktop.root.name, "chips.txt")
        log = harness.save_scan_log(self, window, saved)
        self.assertEqual([line.split()[0] for line in log.split("\r\n") if line], CHIPS)

        journals = glob.glob(os.path.join(self.desktop.data_dir, "scans", "*.txt"))
        self.assertEqual(len(journals), 1, journals)
        with open(journals[0], "rb") as f:
            journal = f.read().decode("cp1252")
        self.assertEqual(journal + "\r\n", log, "the journal holds the saved file's lines")


if __name__ == "__main__":
    harness.main()
