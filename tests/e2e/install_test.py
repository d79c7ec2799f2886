"""The packages: the .deb files that CPack makes, one for the program with
what the desktop needs and one for the simulators, pass Debian's lintian, the
program's dependencies are Debian's and leave out the simulators' HTTP
server, its manual page reads; and the program installed from them runs:
started at login hidden in the tray, it finds a scanner, downloads it and
opens its own guide."""
import configparser
import glob
import os
import re
import shlex
import struct
import subprocess
import tempfile
import time
import unittest

import harness

PROGRAM_PACKAGE = "vela-companion"
SIMULATORS_PACKAGE = "vela-companion-simulators"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
CHIPS = ["964000123456789", "826012345678901"]


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    return parser["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


def installed_version(package):
    """The version of an installed package, or None."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Version}", package],
                            capture_output=True, text=True)
    status, _, version = result.stdout.partition(" ")
    return version if result.returncode == 0 and status.startswith("ii") else None


def satisfied(dependency):
    """Whether this system satisfies one dependency such as "libc6 (>= 2.34)"."""
    name, relation, version = re.fullmatch(r"([^\s(]+)\s*(?:\((\S+)\s+([^)]+)\))?", dependency.strip()).groups()
    have = installed_version(name)
    if have is None or relation is None:
        return have is not None
    return subprocess.run(["dpkg", "--compare-versions", have, relation, version]).returncode == 0


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="vela-package-")
        build = os.path.dirname(os.path.realpath(harness.BIN))
        made = subprocess.run([os.environ.get("CPACK", "cpack"), "-G", "DEB", "-B", cls.scratch.name,
                               "--config", os.path.join(build, "CPackConfig.cmake")], capture_output=True, text=True)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        cls.debs = {}
        for deb in glob.glob(os.path.join(cls.scratch.name, "*.deb")):
            cls.debs[cls.field(deb, "Package")] = deb
        root = os.path.join(cls.scratch.name, "root")
        for deb in cls.debs.values():
            subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        cls.usr = os.path.join(root, "usr")

    @staticmethod
    def field(deb, name):
        return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()

    def contents(self, package):
        """The files of a package, as paths below /usr."""
        listing = subprocess.run(["dpkg-deb", "-c", self.debs[package]], capture_output=True, text=True,
                                 check=True).stdout
        return {line.split()[-1].removeprefix("./usr/") for line in listing.splitlines() if not line.endswith("/")}

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def installed(self, path):
        return os.path.join(self.usr, path)

    def test_package_holds_the_programs_and_the_desktop_files(self):
        self.assertEqual(sorted(self.debs), [PROGRAM_PACKAGE, SIMULATORS_PACKAGE])
        programs = {PROGRAM_PACKAGE: ["bin/vela-companion"],
                    SIMULATORS_PACKAGE: ["bin/vela-scanner-sim", "bin/vela-service-sim"]}
        files = {PROGRAM_PACKAGE: ["share/vela-companion/back.jpg", "share/vela-companion/UserGuide.pdf",
                                   "share/vela-companion/wedge-setup.png",
                                   "share/vela-companion/icons/scanner-on-48.png",
                                   "share/vela-companion/icons/scanner-off-48.png",
                                   f"share/applications/{harness.DESKTOP_ID}.desktop",
                                   f"share/metainfo/{harness.DESKTOP_ID}.metainfo.xml",
                                   "lib/udev/rules.d/70-vela-scanner.rules",
                                   "share/man/man1/vela-companion.1.gz"],
                 SIMULATORS_PACKAGE: ["share/man/man1/vela-scanner-sim.1.gz",
                                      "share/man/man1/vela-service-sim.1.gz"]}
        for package in self.debs:
            files[package] += [f"share/doc/{package}/copyright", f"share/doc/{package}/changelog.gz"]
            for path in programs[package] + files[package]:
                with self.subTest(package=package, path=path):
                    self.assertIn(path, self.contents(package))
                    self.assertGreater(os.path.getsize(self.installed(path)), 0)
                    self.assertEqual(os.access(self.installed(path), os.X_OK), path in programs[package])
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = self.installed(f"share/icons/hicolor/{size}x{size}/apps/{harness.DESKTOP_ID}.png")
                self.assertEqual(png_size(icon), (size, size))

        desktop_file = self.installed(f"share/applications/{harness.DESKTOP_ID}.desktop")
        metainfo = self.installed(f"share/metainfo/{harness.DESKTOP_ID}.metainfo.xml")
        validators = [["desktop-file-validate", desktop_file], ["appstreamcli", "validate", "--no-net", metainfo],
                      ["lintian", "--fail-on", "error", *self.debs.values()]]
        for command in validators:
            with self.subTest(validator=command[0]):
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        # The files name each other: the menu entry starts an installed program
        # and shows an installed icon; the metainfo launches the menu entry.
        entry = desktop_entry(desktop_file)
        self.assertTrue(os.access(self.installed("bin/" + entry["Exec"].split()[0]), os.X_OK))
        self.assertEqual(entry["Icon"], harness.DESKTOP_ID)
        with open(metainfo, encoding="utf-8") as f:
            self.assertIn(f'<launchable type="desktop-id">{harness.DESKTOP_ID}.desktop</launchable>', f.read())

        depends = {package: self.field(deb, "Depends") for package, deb in self.debs.items()}
        self.assertIn("libqt6widgets6", depends[PROGRAM_PACKAGE])
        self.assertIn("libqt6serialport6", depends[PROGRAM_PACKAGE])
        self.assertNotIn("libqt6httpserver6", depends[PROGRAM_PACKAGE], "the simulators' server stays with them")
        self.assertIn("libqt6httpserver6", depends[SIMULATORS_PACKAGE])
        for package, clauses in depends.items():
            for clause in clauses.split(","):
                with self.subTest(package=package, dependency=clause.strip()):
                    self.assertTrue(any(satisfied(choice) for choice in clause.split("|")),
                                    "met by Debian's packages")

    def test_manual_page_lists_every_option_of_the_help(self):
        page = self.installed("share/man/man1/vela-companion.1.gz")
        shown = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                               env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        text = shown.stdout
        self.assertRegex(text, r"NAME\s+vela-companion - ")
        for section in ("SYNOPSIS", "OPTIONS", "FILES"):
            self.assertIn("\n" + section + "\n", text)
        usage = subprocess.run([self.installed("bin/vela-companion"), "--help"], capture_output=True, text=True,
                               check=True).stdout
        options = set(re.findall(r"--[a-z][a-z-]+", usage))
        self.assertGreaterEqual(len(options), 8, usage)
        for option in sorted(options):
            with self.subTest(option=option):
                self.assertIn(option, text)

    def test_installed_program_started_at_login_downloads_and_opens_its_guide(self):
        desktop = harness.Desktop(accessibility=True)
        desktop.use_stub_opener()
        self.addCleanup(desktop.close)
        program = self.installed("bin/vela-companion")
        link = os.path.join(desktop.root.name, "scanner")
        options = ["--data-dir", desktop.data_dir, "--serial-port", "5=" + link]

        turned_on = subprocess.run([program, *options, "--autostart", "on"], env=desktop.env, capture_output=True,
                                   text=True, timeout=20)
        self.assertEqual(turned_on.returncode, 0, turned_on.stdout + turned_on.stderr)
        login_entry = os.path.join(desktop.env["XDG_CONFIG_HOME"], "autostart", "vela-companion.desktop")
        validated = subprocess.run(["desktop-file-validate", login_entry], capture_output=True, text=True)
        self.assertEqual(validated.returncode, 0, validated.stdout)
        entry = desktop_entry(login_entry)
        self.assertEqual(entry["Icon"], harness.DESKTOP_ID)
        at_login = shlex.split(entry["Exec"])
        self.assertEqual(at_login, [program, *options, "--hidden"])

        # As the desktop does at login, whose panel has a notification area:
        # the program starts with no window, its icon in the tray. Once it is
        # known to the screen reader it runs; it then stays hidden past its
        # first looks for scanners (once a second) and for a second start
        # (twice a second): no window on screen, none for a screen reader.
        area = desktop.notification_area()
        started = desktop.start(*at_login)
        self.assertTrue(harness.wait_until(lambda: harness.accessible_tree(), 10), "the program runs")
        self.assertTrue(harness.wait_until(lambda: area.docked, 10), "its icon is in the tray")
        shown = set()
        settled = time.monotonic() + 3
        while time.monotonic() < settled:
            shown.update(harness.accessible_windows())
            shown.update(("X window", window) for window in harness.process_windows(started))
            time.sleep(0.1)
        self.assertEqual(shown, set(), "hidden in the tray")
        self.assertIsNone(started.poll())

        # A scanner plugged in brings the window up and is downloaded.
        args = ["--serial", "12345", "--version", "H2"]
        for chip in CHIPS:
            args += ["--chip", chip]
        desktop.scanner(*args, program=self.installed("bin/vela-scanner-sim"))
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows(harness.MAIN_WINDOW), 5))
        # The desktop ties the window to its menu entry by the window's class.
        menu_entry = desktop_entry(self.installed(f"share/applications/{harness.DESKTOP_ID}.desktop"))
        of_class = harness.xdotool("search", "--onlyvisible", "--class", f"^{menu_entry['StartupWMClass']}$").split()
        self.assertIn(harness.visible_windows(harness.MAIN_WINDOW)[0], of_class)
        list_lines = lambda: [name.split()[0] for role, name in harness.accessible_tree() if role == "list item"]
        self.assertTrue(harness.wait_until(lambda: list_lines() == CHIPS, 5), list_lines())
        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 5))
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 5))

        # Its guide is the installed one.
        harness.xdotool("windowfocus", "--sync", harness.visible_windows(harness.MAIN_WINDOW)[0])
        harness.xdotool("key", "--delay", "150", "alt+h", "Return")
        guide = os.path.realpath(self.installed("share/vela-companion/UserGuide.pdf"))
        self.assertTrue(harness.wait_until(lambda: desktop.opened() == [guide], 5), desktop.opened())

        turned_off = subprocess.run([program, "--autostart", "off"], env=desktop.env, capture_output=True, text=True,
                                    timeout=20)
        self.assertEqual(turned_off.returncode, 0, turned_off.stderr)
        self.assertFalse(os.path.exists(login_entry))


if __name__ == "__main__":
    harness.main()
