"""The user guide: made into a PDF by the build, with its chapters and every
picture, and opened by Help > User Guide through the desktop's opener."""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness

GUIDE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "user-guide.md")
# What a user looks for in the guide.
CHAPTERS = ["Starting the companion", "Plugging in the scanner", "Reading chips", "Copying and saving",
            "Keyboard wedge and the end key", "Every number ends with the end key", "Keyboard mode under Wayland",
            "Your registration, About and updates", "About",
            "Changing your registration", "Checking for updates", "Resetting the scanner",
            "Troubleshooting"]


def guide_pdf():
    return os.path.realpath(os.path.join(harness.BIN, "..", "share", "vela-companion", "UserGuide.pdf"))


def png_size(path):
    with open(path, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    return width, height


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


class UserGuide(unittest.TestCase):
    def test_pdf_holds_every_chapter_and_picture(self):
        pdf = guide_pdf()
        self.assertTrue(os.path.isfile(pdf), "the build makes " + pdf)

        lines = [line.strip() for line in run("pdftotext", pdf, "-").splitlines()]
        for chapter in CHAPTERS:
            self.assertIn(chapter, lines, "a heading of its own")

        with open(GUIDE_SOURCE, encoding="utf-8") as f:
            pictures = sorted(set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", f.read())))
        self.assertGreaterEqual(len(pictures), 5, pictures)
        expected = sorted(png_size(os.path.join(os.path.dirname(GUIDE_SOURCE), p)) for p in pictures)
        # pdfimages -list: two heading lines, then page, num, type, width, height, ...
        rows = [line.split() for line in run("pdfimages", "-list", pdf).splitlines()[2:]]
        embedded = sorted((int(row[3]), int(row[4])) for row in rows if row[2] == "image")
        self.assertEqual(embedded, expected, "every picture, at its full size")

    def test_help_user_guide_asks_the_desktop_to_open_it(self):
        # The program finds the guide beside its own folder: in the build tree
        # it is there; a copy of the program on its own has none and opens nothing.
        alone = tempfile.TemporaryDirectory(prefix="vela-alone-")
        self.addCleanup(alone.cleanup)
        os.makedirs(os.path.join(alone.name, "bin"))
        lone_program = shutil.copy(os.path.join(harness.BIN, "vela-companion"), os.path.join(alone.name, "bin"))
        cases = [(os.path.join(harness.BIN, "vela-companion"), [guide_pdf()]), (lone_program, [])]

        for program, expected in cases:
            with self.subTest(program=program):
                desktop = harness.Desktop()
                desktop.use_stub_opener()
                self.addCleanup(desktop.close)
                companion = desktop.companion(program=program)
                self.assertTrue(harness.wait_until(lambda: harness.visible_windows("Vela Scanner V1.2"), 10))
                harness.xdotool("windowfocus", "--sync", harness.visible_windows("Vela Scanner V1.2")[0])
                harness.xdotool("key", "--delay", "150", "alt+h", "Return")  # Help > User Guide
                if expected:
                    self.assertTrue(harness.wait_until(lambda: desktop.opened() == expected, 5), desktop.opened())
                else:
                    harness.wait_until(lambda: desktop.opened(), 2)
                    self.assertEqual(desktop.opened(), [])
                    self.assertEqual(harness.visible_windows("^Vela Scanner$"), [], "no message")
                self.assertIsNone(companion.poll())
                desktop.close()


if __name__ == "__main__":
    harness.main()
