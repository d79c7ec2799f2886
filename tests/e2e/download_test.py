"""A scanner plugged in is found, read and listed; unplugging it is noticed,
and plugging it in again reads it again."""
import os

import harness

CHIPS = ["964000123456789", "826012345678901", "250269604012345"]
# What a read session sends to an "H2" scanner, answering Yes to the clear question.
READ_SESSION = ["PA", "SN", "VR", "VY 02", "SC", "DL", "SE 00 00 00", "CC",
                "SE 1F A0 00", "SE 1F B0 00", "SE 1F C0 00", "SE 1F D0 00", "EF", "LP"]


class Download(harness.DesktopTest):
    def list_lines(self):
        return [name for role, name in harness.accessible_tree() if role == "list item"]

    def test_download_copy_and_unplug(self):
        companion = self.desktop.companion("--serial-port", "5=" + self.desktop.root.name + "/scanner")
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))

        args = ["--serial", "12345", "--version", "H2"]
        for chip in CHIPS:
            args += ["--chip", chip]
        scanner, _ = self.desktop.scanner(*args)

        # Found by the next look for scanners, once a second; how fast is the
        # benchmarks' business, the bound only guards against a hang (the
        # sanitizer builds are many times slower).
        self.assertTrue(harness.wait_until(lambda: len(self.list_lines()) == 3, 30), self.list_lines())
        self.assertEqual([line.split()[0] for line in self.list_lines()], CHIPS)

        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 5))
        harness.xdotool("key", "Return")  # the default button: Yes
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 5))

        # As a person copies them: focus the list, select everything, copy.
        window = harness.xdotool("search", "--onlyvisible", "--name", harness.MAIN_WINDOW).split()[0]
        harness.xdotool("windowfocus", "--sync", window)
        harness.xdotool("mousemove", "--window", window, "150", "250", "click", "1")
        harness.xdotool("key", "ctrl+a", "ctrl+c")
        self.assertTrue(harness.wait_until(lambda: harness.clipboard() == "".join(c + "\r\n" for c in CHIPS), 3),
                        repr(harness.clipboard()))

        scanner.terminate()  # unplugged
        output, _ = scanner.communicate(timeout=5)
        self.assertEqual(output.splitlines()[1:], READ_SESSION)
        self.assertTrue(harness.wait_until(
            lambda: "Progress: No scanner attached" in harness.labels(), 3),
            harness.labels())
        self.assertIsNone(companion.poll())

    def test_replug_through_the_command_pipe_downloads_again(self):
        # As the README has a person do it: the simulator in the background
        # takes its commands from a named pipe.
        link = os.path.join(self.desktop.root.name, "scanner")
        pipe = os.path.join(self.desktop.root.name, "scanner.commands")
        self.desktop.companion("--serial-port", "5=" + link)
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 10))
        scanner, _ = self.desktop.scanner("--serial", "12345", "--chip", CHIPS[0], commands=pipe)
        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 30))
        self.assertEqual([line.split()[0] for line in self.list_lines()], CHIPS[:1])
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 10))

        with open(pipe, "w") as commands:
            commands.write(f"scan {CHIPS[1]}\nreplug\n")
        self.assertTrue(harness.wait_until(lambda: "Progress: No scanner attached" in harness.labels(), 10),
                        "the companion sees the scanner unplugged")
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 30), "and plugged in again")
        self.assertEqual([line.split()[0] for line in self.list_lines()], CHIPS[1:2])
        harness.xdotool("key", "Return")

        with open(pipe, "w") as commands:
            commands.write("quit\n")
        output, _ = scanner.communicate(timeout=10)
        self.assertEqual(output.splitlines().count("PA"), 2, output)
        self.assertFalse(os.path.exists(pipe), "the pipe the simulator made goes with it")


if __name__ == "__main__":
    harness.main()
