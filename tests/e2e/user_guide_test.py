"""The user guide: made into a PDF by the build, with its chapters and every
picture, an outline of the chapters and links that jump within it, the same
bytes from two builds at the same SOURCE_DATE_EPOCH; and opened by Help >
User Guide through the desktop's opener, or, where nothing can open it,
a box that says where it is."""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import harness

GUIDE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "user-guide.md")
# What a user looks for in the guide, as its outline shows it: (depth, chapter).
OUTLINE = [(0, "Starting the companion"), (1, "Starting at login"), (0, "Plugging in the scanner"),
           (0, "Reading chips"), (0, "Copying and saving"), (1, "The scan journal"),
           (0, "Keyboard wedge and the end key"),
           (1, "Every number ends with the end key"), (1, "Keyboard mode under Wayland"),
           (0, "Your registration, About and updates"), (1, "About"), (1, "Changing your registration"),
           (1, "Checking for updates"), (0, "Resetting the scanner"), (0, "Troubleshooting")]
CHAPTERS = [title for _, title in OUTLINE]


def guide_pdf():
    return os.path.realpath(os.path.join(harness.BIN, "..", "share", "vela-companion", "UserGuide.pdf"))


def png_size(path):
    with open(path, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    return width, height


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, check=True, env=env).stdout


class PdfAsPoppler:
    """The PDF as Poppler reads it (pdftohtml -xml): each page's lines, the
    outline as (depth, title, page), and the links as (text, target)."""

    def __init__(self, pdf):
        root = ElementTree.fromstring(run("pdftohtml", "-xml", "-stdout", "-i", "-q", pdf))
        self.page_lines = {int(page.get("number")): ["".join(text.itertext()).strip() for text in page.iter("text")]
                           for page in root.iter("page")}
        self.outline = []
        top = root.find("outline")
        if top is not None:
            self._read_outline(top, 0)
        self.links = [("".join(a.itertext()).strip(), a.get("href")) for a in root.iter("a")]

    def _read_outline(self, outline, depth):
        for element in outline:
            if element.tag == "item":
                self.outline.append((depth, "".join(element.itertext()).strip(), int(element.get("page"))))
            elif element.tag == "outline":
                self._read_outline(element, depth + 1)

    def pages_with_line(self, line):
        return [number for number, lines in self.page_lines.items() if line in lines]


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

    def test_outline_and_links_lead_to_the_chapters(self):
        pdf = PdfAsPoppler(guide_pdf())
        self.assertEqual([(depth, title) for depth, title, _ in pdf.outline], OUTLINE)
        heading_page = {}
        for _, title, page in pdf.outline:
            with self.subTest(chapter=title):
                self.assertIn(page, pdf.pages_with_line(title), "the entry opens the page of the heading")
                heading_page[title] = page

        # Every link of the guide to one of its chapters jumps to the chapter's
        # page in the PDF (Poppler shows a jump as "UserGuide.html#PAGE"; a web
        # link to "#anchor", which a PDF reader cannot follow, stays as it is).
        with open(GUIDE_SOURCE, encoding="utf-8") as f:
            internal = re.findall(r"(?<!!)\[([^\]]+)\]\(#([^)\s]+)\)", f.read())
        self.assertGreaterEqual(len(internal), 2, internal)
        for text, anchor in internal:
            text = " ".join(text.split())  # a link's text may run over two lines of the source
            with self.subTest(link=anchor):
                targets = {target for link_text, target in pdf.links if link_text == text}
                self.assertEqual(targets, {f"UserGuide.html#{heading_page[text]}"})
        self.assertEqual([target for _, target in pdf.links if target.startswith("#")], [], "no dead links")

    def test_same_source_date_gives_the_same_bytes(self):
        tool = os.path.join(harness.BIN, "..", "tools", "vela-guide-pdf")
        scratch = tempfile.TemporaryDirectory(prefix="vela-guide-")
        self.addCleanup(scratch.cleanup)
        env = dict(os.environ, SOURCE_DATE_EPOCH="1765584000")  # 2025-12-13 00:00:00 UTC
        made = []
        for name in ("first.pdf", "second.pdf"):
            made.append(os.path.join(scratch.name, name))
            run(tool, GUIDE_SOURCE, made[-1], env=env)
        with open(made[0], "rb") as first, open(made[1], "rb") as second:
            self.assertTrue(first.read() == second.read(), "byte for byte the same")
        info = run("pdfinfo", "-isodates", made[0])
        self.assertRegex(info, r"CreationDate:\s+2025-12-13T00:00:00(Z|\+00)")

    def test_help_user_guide_opens_it_or_says_where_it_is(self):
        # The program finds the guide beside its own folder: in the build tree
        # it is there; a copy of the program on its own has none and opens nothing.
        alone = tempfile.TemporaryDirectory(prefix="vela-alone-")
        self.addCleanup(alone.cleanup)
        os.makedirs(os.path.join(alone.name, "bin"))
        lone_program = shutil.copy(os.path.join(harness.BIN, "vela-companion"), os.path.join(alone.name, "bin"))
        built_program = os.path.join(harness.BIN, "vela-companion")
        # (program, what the desktop's opener ends with, what it is asked to open, whether the user is told)
        cases = [(built_program, 0, [guide_pdf()], False),
                 (built_program, 3, [guide_pdf()], True),  # no PDF viewer: xdg-open's status
                 (lone_program, 0, [], False)]

        main_window_only = [("frame", harness.MAIN_WINDOW)]
        for program, opener_status, expected, told in cases:
            with self.subTest(program=program, opener_status=opener_status):
                desktop = harness.Desktop(accessibility=True)
                desktop.use_stub_opener(opener_status)
                self.addCleanup(desktop.close)
                companion = desktop.companion(program=program)
                self.assertTrue(harness.wait_until(lambda: harness.accessible_windows() == main_window_only, 10))
                harness.xdotool("windowfocus", "--sync", harness.visible_windows(harness.MAIN_WINDOW)[0])
                # Help > User Guide, the first item: the menu opens, and closes on it.
                harness.xdotool("key", "alt+h")
                self.assertTrue(harness.wait_until(lambda: len(harness.process_windows(companion)) == 2, 5),
                                "the Help menu opens")
                harness.xdotool("key", "Return")
                # The menu closes on User Guide (and a box may come at once).
                self.assertTrue(harness.wait_until(lambda: len(harness.process_windows(companion)) == 1 + told, 5),
                                "the menu closes on User Guide")
                if expected:
                    self.assertTrue(harness.wait_until(lambda: desktop.opened() == expected, 5), desktop.opened())
                if told:
                    told_where = lambda: [label for label in harness.labels() if guide_pdf() in label]
                    self.assertTrue(harness.wait_until(told_where, 5), harness.labels())
                    self.assertIn("No application could open the user guide", told_where()[0])
                    self.assertIn(("alert", "Vela Scanner"), harness.accessible_windows())
                    harness.xdotool("key", "Return")
                    self.assertTrue(harness.wait_until(lambda: harness.accessible_windows() == main_window_only, 5),
                                    "the box closes")
                else:
                    # Long enough for a message or the opener to come.
                    harness.wait_until(lambda: desktop.opened() != expected
                                       or harness.accessible_windows() != main_window_only, 2)
                    self.assertEqual(desktop.opened(), expected)
                    self.assertEqual(harness.accessible_windows(), main_window_only, "no message, no dialog")
                    self.assertEqual(len(harness.process_windows(companion)), 1, "no other window on screen")
                self.assertIsNone(companion.poll())
                desktop.close()


if __name__ == "__main__":
    harness.main()
