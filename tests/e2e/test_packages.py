"""End-to-end checks of the packages users install, as they install them.

Usage: test_packages.py --dist FOLDER --version X.Y.Z (--linux | --wine)

--wine:  the Windows zip, unpacked into a fresh folder, runs the bundled example whole under
         Wine (a fresh prefix) in a tmux pane.
--linux: the Linux tarball does the same natively; the Debian package is installed with dpkg
         (as root), `orvandis -h` and a whole run of the example work from PATH, and the package
         is removed again.
Every package holds the programs, the scripts, the example and the Italian manual.

When the packages have not been made (scripts/package.sh makes them), the checks are skipped
with exit code 77, unless ORV_REQUIRE_PACKAGES=1 (the test command sets it).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tarfile
import time
import unittest
import zipfile

from e2e_platform import WinePrefix
from tmux_terminal import TmuxTerminal

SKIPPED = 77
FIRST_PROMPT = "Premere INVIO per passare al PRE-PROCESSING del file .csv."
SUCCESS_LINE = "    ESECUZIONE DEL CALCOLO RIUSCITA."
LAST_PROMPT = "Premere INVIO per chiudere ORVANDIS e vedere i Risultati."
RESULT_FILES = ["Dati_RAM.txt", "risultati.txt", "risultati.csv", "telaio.html", "telaio_G.svg",
                "telaio_Q.svg", "telaio_SLU.svg", "telaio_V.svg"]
INTERMEDIATE_FILES = ["preinput1.txt", "preinput2.txt", "input.dat", "test9m.dat"]
DOCUMENTS = ["telaio.csv", "Manuale_ORVANDIS.pdf", "LEGGIMI.txt"]
LINUX_PROGRAMS = ["orvandis", "preproc.exe", "solutore.exe", "memoria.exe", "cmd.exe", "a.cmd"]
DEB_PROGRAM_DIR = "/usr/lib/orvandis"
DEB_DOC_DIR = "/usr/share/doc/orvandis"

OPTIONS = None


def package_path(name):
    return os.path.join(OPTIONS.dist, name)


def windows_zip():
    return package_path(f"ORVANDIS-{OPTIONS.version}-win64.zip")


def linux_tarball():
    return package_path(f"ORVANDIS-{OPTIONS.version}-linux-x86_64.tar.gz")


def debian_package():
    return package_path(f"orvandis_{OPTIONS.version}_amd64.deb")


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def dpkg(*arguments, timeout=300.0):
    """dpkg with these arguments, once no other package tool holds the package database."""
    deadline = time.monotonic() + timeout
    while True:
        done = subprocess.run(["dpkg", *arguments], capture_output=True, text=True)
        if done.returncode == 0:
            return done.stdout
        if "lock" not in done.stderr or time.monotonic() > deadline:
            raise AssertionError(f"dpkg {' '.join(arguments)}: {done.stderr}")
        time.sleep(1)


class PackageTest(unittest.TestCase):
    def new_terminal(self, env=None, height=25):
        terminal = TmuxTerminal(80, height, env)
        self.addCleanup(terminal.close)
        return terminal

    def assert_whole_run(self, terminal, folder, command_line):
        """Runs the bundled example through the launcher in `folder`, answering both prompts,
        and checks the success line, the exit code and the results folder."""
        terminal.start(f"clear; cd {folder} && {command_line}")
        terminal.wait_for(lambda s: FIRST_PROMPT in s.all_text(), "the first prompt", timeout=90)
        terminal.press("Enter")
        screen = terminal.wait_for(lambda s: LAST_PROMPT in s.all_text(), "the last prompt",
                                   timeout=180)
        self.assertIsNotNone(screen.find_row(SUCCESS_LINE), screen)
        terminal.press("Enter")
        self.assertEqual(terminal.exit_code(command_line, timeout=60), 0)
        results = os.path.join(folder, "RISULTATI")
        for name in RESULT_FILES:
            with self.subTest(result=name):
                self.assertGreater(os.path.getsize(os.path.join(results, name)), 0)
        for name in INTERMEDIATE_FILES:
            self.assertFalse(os.path.exists(os.path.join(results, name)), name)

    def assert_manual(self, pdf_path):
        """The manual is the Italian one of this version, its accents kept as text."""
        text = run("pdftotext", "-enc", "UTF-8", pdf_path, "-")
        for words in [f"Versione {OPTIONS.version}", "Il formato del foglio elettronico",
                      "Assi e convenzioni di segno", "Un esempio verificato",
                      "perché", "è", "più"]:
            self.assertIn(words, text)


class WindowsZipTest(PackageTest):
    def setUp(self):
        self.wine_prefix = WinePrefix()
        self.addCleanup(self.wine_prefix.stop)
        self.wine_prefix.start()

    def test_unpacked_zip_runs_the_example_whole(self):
        terminal = self.new_terminal(self.wine_prefix.variables())
        with zipfile.ZipFile(windows_zip()) as archive:
            archive.extractall(terminal.path("scompattato"))
        folder = terminal.path(f"scompattato/ORVANDIS-{OPTIONS.version}-win64")
        for name in ["orvandis.exe", "preproc.exe", "solutore.exe", "memoria.exe", "a.cmd",
                     *DOCUMENTS]:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        with open(os.path.join(folder, "LEGGIMI.txt"), "rb") as f:
            self.assertIn(b"\r\n", f.read(), "LEGGIMI.txt has Windows line ends")
        self.assert_manual(os.path.join(folder, "Manuale_ORVANDIS.pdf"))
        self.assert_whole_run(terminal, folder, "wine orvandis.exe")


class LinuxPackagesTest(PackageTest):
    def test_unpacked_tarball_runs_the_example_whole(self):
        terminal = self.new_terminal()
        with tarfile.open(linux_tarball()) as archive:
            archive.extractall(terminal.path("scompattato"))
        folder = terminal.path(f"scompattato/ORVANDIS-{OPTIONS.version}-linux-x86_64")
        for name in LINUX_PROGRAMS:
            self.assertTrue(os.access(os.path.join(folder, name), os.X_OK), name)
        for name in DOCUMENTS:
            self.assertTrue(os.path.isfile(os.path.join(folder, name)), name)
        self.assert_manual(os.path.join(folder, "Manuale_ORVANDIS.pdf"))
        self.assert_whole_run(terminal, folder, "./orvandis")

    def test_debian_package_installs_runs_from_path_and_goes(self):
        if os.geteuid() != 0:
            self.skipTest("installing a Debian package needs root")
        dpkg("-i", debian_package())
        self.addCleanup(dpkg, "-r", "orvandis")

        installed = dpkg("-L", "orvandis").split()
        expected = [f"{DEB_PROGRAM_DIR}/{name}" for name in LINUX_PROGRAMS] + [
            "/usr/bin/orvandis", f"{DEB_DOC_DIR}/Manuale_ORVANDIS.pdf",
            f"{DEB_DOC_DIR}/esempio/telaio.csv", "/usr/share/man/man1/orvandis.1.gz"]
        for path in expected:
            self.assertIn(path, installed)
        self.assertEqual(os.path.realpath("/usr/bin/orvandis"), f"{DEB_PROGRAM_DIR}/orvandis")
        self.assert_manual(f"{DEB_DOC_DIR}/Manuale_ORVANDIS.pdf")

        # The help screen names the program by its real path: the command found on PATH is the
        # link to the program in its own folder. The pane holds the whole help screen.
        terminal = self.new_terminal(height=40)
        self.assertEqual(terminal.run("clear; orvandis -h"), 0)
        screen = terminal.wait_for_prompt()
        self.assertEqual(screen.text(0), f"Usage: {DEB_PROGRAM_DIR}/orvandis -h", screen)
        self.assertIsNotNone(screen.find_row(
            "   Per ogni altra cosa fare riferimento al Manuale in PDF allegato."), screen)

        # A working folder of the user's own, with only the example model in it.
        work = terminal.path("lavoro")
        os.mkdir(work)
        shutil.copy(f"{DEB_DOC_DIR}/esempio/telaio.csv", work)
        self.assert_whole_run(terminal, work, "orvandis")

        dpkg("-r", "orvandis")
        self.assertFalse(os.path.lexists("/usr/bin/orvandis"))
        self.assertFalse(os.path.exists(DEB_PROGRAM_DIR))


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--version", required=True)
    platform = parser.add_mutually_exclusive_group(required=True)
    platform.add_argument("--linux", action="store_true")
    platform.add_argument("--wine", action="store_true")
    OPTIONS, rest = parser.parse_known_args()
    needed = [windows_zip()] if OPTIONS.wine else [linux_tarball(), debian_package()]
    missing = [path for path in needed if not os.path.isfile(path)]
    if missing:
        print("packages not made (scripts/package.sh makes them): " + ", ".join(missing))
        sys.exit(1 if os.environ.get("ORV_REQUIRE_PACKAGES") == "1" else SKIPPED)
    test_case = WindowsZipTest if OPTIONS.wine else LinuxPackagesTest
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(test_case)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
