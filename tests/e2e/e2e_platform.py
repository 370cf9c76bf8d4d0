"""What the end-to-end scripts set up around their checks: a Wine prefix of their own for the
Windows builds, the build installed into a package folder, and the run of a script's checks
between the set-up and the clean-up.
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest


def argument_parser(script_doc):
    """A parser for a script's own options, --wine among them; the options it does not know
    are unittest's."""
    parser = argparse.ArgumentParser(description=script_doc.splitlines()[0])
    parser.add_argument("--wine", action="store_true",
                        help="run the Windows builds under Wine, in a fresh prefix")
    return parser


class WinePrefix:
    """A fresh Wine prefix, so no check depends on the state a previous Wine run left behind."""

    def __init__(self):
        self.path = None

    def start(self):
        self.path = tempfile.mkdtemp(prefix="orv-e2e-wine-")
        subprocess.run(["wineboot", "-i"], env=dict(os.environ, **self.variables()), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        """Ends the prefix's Wine server, then removes the prefix; harmless when not started."""
        if self.path:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, **self.variables()),
                           check=False)
            shutil.rmtree(self.path, ignore_errors=True)
            self.path = None

    def variables(self):
        """The environment variables that run a program in this prefix, Wine's own log off."""
        return {"WINEPREFIX": self.path, "WINEDEBUG": "-all"}


class InstalledPackage:
    """The build installed into a package folder of its own, as `cmake --install` lays it out."""

    def __init__(self, options):
        self.cmake = options.cmake
        self.build_dir = options.build_dir
        self.folder = None

    @staticmethod
    def add_arguments(parser):
        parser.add_argument("--cmake", required=True)
        parser.add_argument("--build-dir", required=True)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="orv-e2e-package-")
        subprocess.run([self.cmake, "--install", self.build_dir, "--prefix", self.folder],
                       check=True, stdout=subprocess.DEVNULL)

    def stop(self):
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def copy_for(self, test):
        """A fresh copy of the package for one check, which may change it; removed after it."""
        folder = tempfile.mkdtemp(prefix="orv-e2e-run-")
        test.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(self.folder, folder, dirs_exist_ok=True)
        return folder


class LauncherPlatform:
    """The launcher of an installed package folder, natively or under a Wine prefix of its own."""

    def __init__(self, options):
        self.options = options
        self.wine = options.wine
        self.wine_prefix = WinePrefix() if self.wine else None
        self.package = InstalledPackage(options)
        self.program = "orvandis.exe" if self.wine else "orvandis"

    def set_ups(self):
        return self.package, self.wine_prefix


def run_checks(unittest_arguments, *set_ups):
    """Runs the checks of the script started as __main__, verbosely, with the command line
    arguments the script left to unittest (test names, -k patterns). Each set-up (None for one
    the platform does not need) is started in turn before and stopped in reverse order after,
    also when the checks fail or a later set-up cannot start."""
    with contextlib.ExitStack() as stack:
        for set_up in filter(None, set_ups):
            stack.callback(set_up.stop)
            set_up.start()
        unittest.main(module="__main__", argv=[sys.argv[0], "-v", *unittest_arguments])
