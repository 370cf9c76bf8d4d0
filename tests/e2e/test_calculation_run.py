"""End-to-end checks of a whole calculation run in a package folder of its own.

Usage: test_calculation_run.py --cmake PATH --build-dir DIR --stage-files PATH
                               --stage-fails PATH --stage-scrolls PATH
                               [--stage-waits PATH | --wine]

The build is installed once into a package folder (cmake --install); each check copies it, puts
the test suite's stage programs in place of the preprocessor and the solver, starts orvandis
from a shell in a tmux pane of fixed size and drives it like a user: the Enter prompts are
answered, the pane's cells and colours are read, the results folder and the exit code checked.
With --wine the programs are the Windows builds, run under Wine with a fresh prefix of their own.
The stage that waits (Linux only) keeps running, with a helper process of its own, until keys
are typed; it serves the checks of keys typed ahead and of signals sent to the launcher.
"""

import os
import shutil
import signal
import stat
import tempfile
import unittest

import processes
from e2e_platform import InstalledPackage, LauncherPlatform, argument_parser, run_checks
from tmux_terminal import TmuxTerminal

LIGHT_GREY = 37
LIGHT_BLUE = 94
LIGHT_GREEN = 92
LIGHT_CYAN = 96
LIGHT_RED = 91
LIGHT_MAGENTA = 95
YELLOW = 93
WHITE = 97
TERMINAL_DEFAULT = 39

FIRST_PROMPT = "              Premere INVIO per passare al PRE-PROCESSING del file .csv."
LAST_PROMPT = "    Premere INVIO per chiudere ORVANDIS e vedere i Risultati."
SUCCESS = "    ESECUZIONE DEL CALCOLO RIUSCITA."
REMINDER = "    *** Rimuovere la cartella RISULTATI prima di lanciare un nuovo calcolo.***"
DIRECTORY_CREATED = "   [ OK ]   La directory RISULTATI e' stata creata correttamente."
DIRECTORY_TAKEN = "   [ NO ]   La directory RISULTATI e' gia' esistente."
REMOVE_IT = "            Rimuoverla prima di continuare il calcolo."
INTERMEDIATE_FILES = ["preinput1.txt", "preinput2.txt", "input.dat", "test9m.dat"]
BOOT_SUBJECTS = [
    " Load Kernel Modules", " Control Kernel Modules", " Apply Kernel Variables",
    " Kernel Configuration Files", " Configuration CPU DEV", " Configuration GPU DEV",
    " Configuration RAM DEV", None,
    " Mount unit for Core Device", " Configuration Journal Service", " Set Console",
    " Configuration User Runtime", " Configuration Manager",
]
# A whole run takes its paced log (twelve lines at half a second), tones and the children.
RUN_TIMEOUT = 60.0
FAILED_RUN = 1
STAGE_WAITING = "Stage: waiting."
LINUX_ONLY = "a check of the Linux program's terminal and signals"


class Platform(LauncherPlatform):
    def stage(self, kind):
        return getattr(self.options, f"stage_{kind}")

    def terminal(self, height, env=None):
        env = dict(env or {})
        if self.wine:
            # Wine reads file names and writes the console in the locale's encoding.
            env.update(self.wine_prefix.variables(), LANG="C.UTF-8")
        return TmuxTerminal(80, height, env)

    def command(self, package_folder):
        """Starts orvandis from the package folder, the screen cleared first."""
        runner = "wine " if self.wine else ""
        return f'clear; {runner}"{package_folder}/{self.program}"'


PLATFORM = None


class CalculationRunTest(unittest.TestCase):
    def package_with(self, preproc="files", solutore="files"):
        """A copy of the installed package with the named test stages as its stage programs."""
        folder = PLATFORM.package.copy_for(self)
        for name, kind in [("preproc.exe", preproc), ("solutore.exe", solutore)]:
            target = os.path.join(folder, name)
            if os.path.exists(target):
                os.remove(target)
            if kind:
                shutil.copy(PLATFORM.stage(kind), target)
        return folder

    def start_run(self, package, height=25, cwd=None, env=None):
        """Starts orvandis with `cwd` (the package folder unless given) as current directory."""
        terminal = PLATFORM.terminal(height, env)
        self.addCleanup(terminal.close)
        self.command_line = f'cd "{cwd or package}"; ' + PLATFORM.command(package)
        terminal.start(self.command_line)
        return terminal

    def wait_for_row(self, terminal, text, colour, what, timeout=RUN_TIMEOUT):
        """Waits for a row that starts with `text` written in `colour` (a console places the
        characters of a cell before its colour) and returns the screen and the row."""

        def shown(screen):
            row = screen.find_row(text)
            return row is not None and all(
                c.fg == colour for c in screen.rows[row][: len(text)] if c.char != " ")

        screen = terminal.wait_for(shown, what, timeout)
        return screen, screen.find_row(text)

    def answer_first_prompt(self, terminal):
        screen, row = self.wait_for_row(terminal, FIRST_PROMPT, YELLOW, "first prompt")
        terminal.press("Enter")
        return screen, row

    def finish(self, terminal):
        """Answers the last prompt and returns the last screen and the exit code."""
        screen, row = self.wait_for_row(terminal, LAST_PROMPT, LIGHT_MAGENTA, "last prompt")
        terminal.press("Enter")
        return screen, row, terminal.exit_code(self.command_line)

    def assert_colour(self, screen, row, colour, start=0, length=None):
        text = screen.text(row)
        cells = screen.rows[row][start : len(text) if length is None else start + length]
        written = [c for c in cells if c.char != " "]
        self.assertTrue(written, f"row {row}:\n{screen}")
        for cell in written:
            self.assertEqual(cell.fg, colour, f"row {row} {cell}:\n{screen}")

    def assert_closing_lines(self, screen, result_row, result, result_colour):
        self.assertEqual(screen.text_from(result_row, 0, len(result)), result, screen)
        self.assert_colour(screen, result_row, result_colour)
        # A line as wide as the window has wrapped already: its line end leaves an empty row.
        result_row += len(result) // screen.width
        self.assertEqual(screen.text(result_row + 1), "", screen)
        self.assertEqual(screen.text(result_row + 2), REMINDER, screen)
        self.assert_colour(screen, result_row + 2, LIGHT_RED)
        self.assertEqual(screen.text(result_row + 3), "", screen)
        self.assertEqual(screen.text(result_row + 4), LAST_PROMPT, screen)
        self.assert_colour(screen, result_row + 4, LIGHT_MAGENTA)

    def results(self, package):
        return sorted(os.listdir(os.path.join(package, "RISULTATI")))

    def memory_report(self, package):
        with open(os.path.join(package, "RISULTATI", "Dati_RAM.txt"), errors="replace") as f:
            return f.read()

    def test_a_complete_run(self):
        package = self.package_with()
        # A pane tall enough to hold the whole start-up log without scrolling.
        terminal = self.start_run(package, height=45)
        screen, prompt_row = self.answer_first_prompt(terminal)

        self.assertEqual(screen.text(0), "", screen)
        self.assertIn("**", screen.text(1), "the banner's first row")
        self.assertEqual(screen.text(22), DIRECTORY_CREATED, screen)
        self.assert_colour(screen, 22, LIGHT_GREEN, 4, 4)
        self.assert_colour(screen, 22, WHITE, 9)
        row = 24
        for subject in BOOT_SUBJECTS:
            if subject is None:
                note = "            ( Il file RAM.txt contiene le impostazioni di memoria. )"
                self.assertEqual(screen.text(row), note, screen)
                self.assert_colour(screen, row, YELLOW, 13, len(note) - 14)
                self.assertEqual(screen.text(row + 1), "", screen)
                row += 2
                continue
            self.assertEqual(screen.text(row), f"   [ OK ]   Finished{subject}.", screen)
            self.assert_colour(screen, row, LIGHT_BLUE, 20, len(subject) - 1)
            row += 1
        self.assertEqual(screen.text(row), "", screen)
        self.assertEqual(screen.text(row + 1), "   [ 100% ]   Load FEM SOLVER.", screen)
        self.assert_colour(screen, row + 1, LIGHT_CYAN, 4, 6)
        self.assertEqual(screen.text(row + 2), "", screen)
        self.assertEqual(prompt_row, row + 3, screen)
        self.assert_colour(screen, prompt_row, YELLOW)
        self.assertIn("IMPOSTAZIONI DI MEMORIA", self.memory_report(package))

        screen, last_row, code = self.finish(terminal)
        # Each stage wrote one line from the top of the cleared window, in the terminal's own
        # colour rather than the prompt's yellow.
        self.assertEqual(screen.text(0), "Stage: files written.", screen)
        self.assertEqual(screen.text(1), "Stage: files written.", screen)
        self.assert_colour(screen, 0, TERMINAL_DEFAULT)
        self.assertEqual(screen.text(2), "", screen)
        self.assertEqual(screen.text(3), "", screen)
        self.assert_closing_lines(screen, 4, SUCCESS, LIGHT_GREEN)
        self.assertEqual(code, 0)
        self.assertEqual(self.results(package), ["Dati_RAM.txt", "risultati.txt"])

    def test_an_existing_results_folder_repeats_the_first_pass_until_it_is_removed(self):
        package = self.package_with()
        os.mkdir(os.path.join(package, "RISULTATI"))
        terminal = self.start_run(package, height=30)
        # The screen is redrawn pass after pass: wait for one with both lines whole.
        def no_screen(screen):
            return (screen.text(22) == DIRECTORY_TAKEN and screen.text(24) == REMOVE_IT
                    and all(c.fg == LIGHT_RED for c in screen.rows[22][4:8] if c.char != " ")
                    and all(c.fg == LIGHT_RED for c in screen.rows[24] if c.char != " "))

        screen = terminal.wait_for(no_screen, "the NO screen", RUN_TIMEOUT)
        self.assertEqual(screen.text(23), "", screen)
        self.assertEqual(self.results(package), [], "no child has run")

        os.rmdir(os.path.join(package, "RISULTATI"))
        self.answer_first_prompt(terminal)
        screen, last_row, code = self.finish(terminal)
        self.assertEqual(code, 0)
        self.assertIn("Dati_RAM.txt", self.results(package))

    def test_a_missing_preprocessor_is_reported_in_yellow_and_fails_the_run(self):
        package = self.package_with(preproc=None)
        terminal = self.start_run(package)
        self.answer_first_prompt(terminal)
        code = terminal.exit_code(self.command_line, RUN_TIMEOUT)
        screen = terminal.wait_for_prompt()
        heading = screen.text(0)
        self.assertRegex(heading, r"^Exception at [0-9A-F]{16}: EProcess:$", screen)
        message = "Failed to execute preproc.exe : 2."
        self.assertEqual(screen.text(1), " " * len(heading) + message, screen)
        self.assert_colour(screen, 0, YELLOW)
        self.assert_colour(screen, 1, YELLOW)
        self.assertEqual(code, FAILED_RUN)
        self.assertEqual(self.results(package), ["Dati_RAM.txt"])

    def test_a_failing_stage_is_reported_and_fails_the_run(self):
        cases = [
            # The solver is not started after a failed preprocessor.
            ("fails", "files", "preproc.exe", ["Dati_RAM.txt"]),
            # The intermediate files stay for diagnosis.
            ("files", "fails", "solutore.exe",
             sorted(["Dati_RAM.txt", "risultati.txt"] + INTERMEDIATE_FILES)),
        ]
        for preproc, solutore, failed, results in cases:
            with self.subTest(failed=failed):
                package = self.package_with(preproc, solutore)
                terminal = self.start_run(package)
                self.answer_first_prompt(terminal)
                screen, last_row, code = self.finish(terminal)
                line = f"    ESECUZIONE DEL CALCOLO NON RIUSCITA: {failed} ha restituito il codice 3."
                result_row = screen.find_row("Stage: failing.") + 3
                self.assert_closing_lines(screen, result_row, line, LIGHT_RED)
                self.assertEqual(code, FAILED_RUN)
                self.assertEqual(self.results(package), results)

    def test_closing_lines_follow_a_stage_that_scrolled_the_window(self):
        package = self.package_with(solutore="scrolls")
        terminal = self.start_run(package)
        self.answer_first_prompt(terminal)
        screen, last_row, code = self.finish(terminal)
        # The window scrolled: the last prompt is on its bottom row.
        self.assertEqual(last_row, terminal.height - 1, screen)
        self.assertEqual(screen.text(last_row - 7), "Stage line 40", screen)
        self.assertEqual(screen.text(last_row - 6), "", screen)
        self.assertEqual(screen.text(last_row - 5), "", screen)
        self.assert_closing_lines(screen, last_row - 4, SUCCESS, LIGHT_GREEN)
        self.assertEqual(code, 0)

    def start_waiting_stage(self):
        """A run whose preprocessor waits, with its helper, until two keys are typed; returns
        the terminal, the package and the stage's two processes once both run."""
        package = self.package_with(preproc="waits")
        stage = os.path.join(package, "preproc.exe")
        self.addCleanup(processes.kill_all, stage)
        terminal = self.start_run(package)
        self.answer_first_prompt(terminal)
        terminal.wait_for(lambda s: s.text(0) == STAGE_WAITING, "the waiting stage")
        running = processes.wait_for_running(stage, 2, RUN_TIMEOUT)
        self.assertEqual(len(running), 2, "the stage and its helper")
        return terminal, package, running

    def test_keys_typed_while_a_stage_runs_wait_unseen_for_the_closing_prompt(self):
        if PLATFORM.wine:
            self.skipTest(LINUX_ONLY)
        terminal, package, stage = self.start_waiting_stage()
        terminal.type_text("q")
        terminal.press("Enter")
        # Nothing more is typed: the Enter typed ahead answers the closing prompt.
        self.assertEqual(terminal.exit_code(self.command_line, RUN_TIMEOUT), 0)
        screen = terminal.wait_for_prompt()
        self.assertEqual([screen.text(row) for row in range(3)],
                         [STAGE_WAITING, "Stage: done.", "Stage: files written."], screen)
        self.assertEqual([screen.text(row) for row in [5, 7, 9]],
                         [SUCCESS, REMINDER, LAST_PROMPT + "q"], screen)

    def test_a_signal_to_the_launcher_alone_ends_the_running_stage_first(self):
        if PLATFORM.wine:
            self.skipTest(LINUX_ONLY)
        for number in [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]:
            with self.subTest(signal=number.name):
                terminal, package, stage = self.start_waiting_stage()
                [launcher] = processes.running_program(os.path.join(package, PLATFORM.program))
                os.kill(launcher, number)
                # Waited for in /proc: an interactive shell breaks off its command line after a
                # program ended by SIGINT, so the exit code is not written.
                self.assertEqual(processes.still_alive([launcher], RUN_TIMEOUT), [])
                self.assertEqual(processes.still_alive(stage, 1.0), [], "stage processes left")
                self.assertEqual(self.results(package), ["Dati_RAM.txt"], "no result written")

    def test_a_cmd_exe_in_the_current_directory_is_not_run(self):
        package = self.package_with()
        if PLATFORM.wine:
            # Windows looks in the launcher's folder, the package, before the system folder.
            work, env = package, {}
            shutil.copy(PLATFORM.stage("files"), os.path.join(package, "cmd.exe"))
        else:
            # The package holds the interpreter here; a.cmd is found on PATH.
            work = tempfile.mkdtemp(prefix="orv-e2e-work-")
            self.addCleanup(shutil.rmtree, work, True)
            env = {"PATH": package + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
            planted = os.path.join(work, "cmd.exe")
            with open(planted, "w") as f:
                f.write("#!/bin/sh\nmkdir -p RISULTATI\ntouch RISULTATI/preinput1.txt\n")
            os.chmod(planted, stat.S_IRWXU)
        terminal = self.start_run(package, cwd=work, env=env)
        # Read at the first prompt: the memory report is written, the stages have not started.
        self.wait_for_row(terminal, FIRST_PROMPT, YELLOW, "first prompt")
        self.assertIn("IMPOSTAZIONI DI MEMORIA", self.memory_report(work))
        self.assertEqual(self.results(work), ["Dati_RAM.txt"], "the planted program did not run")
        terminal.press("Enter")
        screen, last_row, code = self.finish(terminal)
        self.assertEqual(code, 0)


def main():
    global PLATFORM
    parser = argument_parser(__doc__)
    InstalledPackage.add_arguments(parser)
    for kind in ["files", "fails", "scrolls"]:
        parser.add_argument(f"--stage-{kind}", required=True)
    parser.add_argument("--stage-waits")
    options, rest = parser.parse_known_args()
    PLATFORM = Platform(options)
    run_checks(rest, *PLATFORM.set_ups())


if __name__ == "__main__":
    main()
