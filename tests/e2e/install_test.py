"""The package: the .deb that CPack makes holds the programs and what the
desktop needs, its dependencies are Debian's, and the program installed from
it runs: started at login hidden in the tray, it finds a scanner, downloads
it and opens its own guide."""
import configparser
import glob
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness

DESKTOP_ID = "com.chipsentinel.VelaScanner"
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
        (cls.deb,) = glob.glob(os.path.join(cls.scratch.name, "*.deb"))
        root = os.path.join(cls.scratch.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, root], check=True)
        cls.usr = os.path.join(root, "usr")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def installed(self, path):
        return os.path.join(self.usr, path)

    def test_package_holds_the_programs_and_the_desktop_files(self):
        programs = ["bin/vela-companion", "bin/vela-scanner-sim", "bin/vela-service-sim"]
        files = ["share/vela-companion/back.jpg", "share/vela-companion/UserGuide.pdf",
                 "share/vela-companion/wedge-setup.png", "share/vela-companion/icons/scanner-on-48.png",
                 "share/vela-companion/icons/scanner-off-48.png",
                 f"share/applications/{DESKTOP_ID}.desktop", f"share/metainfo/{DESKTOP_ID}.metainfo.xml",
                 "lib/udev/rules.d/70-vela-scanner.rules"]
        for path in programs + files:
            with self.subTest(path=path):
                self.assertGreater(os.path.getsize(self.installed(path)), 0)
                self.assertEqual(os.access(self.installed(path), os.X_OK), path in programs)
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = self.installed(f"share/icons/hicolor/{size}x{size}/apps/{DESKTOP_ID}.png")
                self.assertEqual(png_size(icon), (size, size))

        desktop_file = self.installed(f"share/applications/{DESKTOP_ID}.desktop")
        metainfo = self.installed(f"share/metainfo/{DESKTOP_ID}.metainfo.xml")
        validators = [["desktop-file-validate", desktop_file], ["appstreamcli", "validate", "--no-net", metainfo]]
        for command in validators:
            with self.subTest(validator=command[0]):
                if shutil.which(command[0]) is None:
                    self.skipTest(command[0] + " is not installed")
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        # The files name each other: the menu entry starts an installed program
        # and shows an installed icon; the metainfo launches the menu entry.
        entry = desktop_entry(desktop_file)
        self.assertTrue(os.access(self.installed("bin/" + entry["Exec"].split()[0]), os.X_OK))
        self.assertEqual(entry["Icon"], DESKTOP_ID)
        with open(metainfo, encoding="utf-8") as f:
            self.assertIn(f'<launchable type="desktop-id">{DESKTOP_ID}.desktop</launchable>', f.read())

        depends = subprocess.run(["dpkg-deb", "-f", self.deb, "Depends"], capture_output=True, text=True,
                                 check=True).stdout
        self.assertIn("libqt6widgets6", depends)
        self.assertIn("libqt6serialport6", depends)
        for clause in depends.split(","):
            with self.subTest(dependency=clause.strip()):
                self.assertTrue(any(satisfied(choice) for choice in clause.split("|")), "met by Debian's packages")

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
        self.assertEqual(entry["Icon"], DESKTOP_ID)
        at_login = shlex.split(entry["Exec"])
        self.assertEqual(at_login, [program, *options, "--hidden"])

        # As the desktop does at login: the program starts with no window.
        desktop.start(*at_login)
        self.assertTrue(harness.wait_until(lambda: harness.accessible_tree(), 10), "the program runs")
        self.assertFalse(harness.wait_until(lambda: harness.visible_windows("Vela Scanner V1.2"), 1.5),
                         "hidden in the tray")

        # A scanner plugged in brings the window up and is downloaded.
        args = ["--serial", "12345", "--version", "H2"]
        for chip in CHIPS:
            args += ["--chip", chip]
        desktop.scanner(*args, program=self.installed("bin/vela-scanner-sim"))
        self.assertTrue(harness.wait_until(lambda: harness.visible_windows("Vela Scanner V1.2"), 5))
        list_lines = lambda: [name.split()[0] for role, name in harness.accessible_tree() if role == "list item"]
        self.assertTrue(harness.wait_until(lambda: list_lines() == CHIPS, 5), list_lines())
        question = "Do you want to clear the scanned chips from memory?"
        self.assertTrue(harness.wait_until(lambda: question in harness.labels(), 5))
        harness.xdotool("key", "Return")
        self.assertTrue(harness.wait_until(
            lambda: "Progress: Scanner connected, safe to remove" in harness.labels(), 5))

        # Its guide is the installed one.
        harness.xdotool("windowfocus", "--sync", harness.visible_windows("Vela Scanner V1.2")[0])
        harness.xdotool("key", "--delay", "150", "alt+h", "Return")
        guide = os.path.realpath(self.installed("share/vela-companion/UserGuide.pdf"))
        self.assertTrue(harness.wait_until(lambda: desktop.opened() == [guide], 5), desktop.opened())

        turned_off = subprocess.run([program, "--autostart", "off"], env=desktop.env, capture_output=True, text=True,
                                    timeout=20)
        self.assertEqual(turned_off.returncode, 0, turned_off.stderr)
        self.assertFalse(os.path.exists(login_entry))


if __name__ == "__main__":
    harness.main()
