"""End-to-end checks of orvandis and error_probe in a real terminal.

Usage: test_console_program.py --program PATH --error-probe PATH
                              [--wine --raw-command-line PATH]

Each check starts a shell in a tmux pane of fixed size, types a command line, waits for the
shell to come back and reads the pane's cells and colours, the files and the exit code. With
--wine the programs are the Windows builds, run under Wine with a fresh prefix of their own.
Every command line starts with `clear`, so the program starts with the terminal cursor at the
top-left cell (Wine's console assumes exactly that) and its first row is the pane's top row.
"""

import os
import re
import shutil
import signal
import tempfile
import unittest

from e2e_platform import WinePrefix, argument_parser, run_checks
from tmux_terminal import TmuxTerminal

# SGR foreground codes of the console colours the programs use.
LIGHT_GREY = 37
LIGHT_BLUE = 94
LIGHT_GREEN = 92
LIGHT_RED = 91
WHITE = 97
TERMINAL_DEFAULT = 39

INVALID_OPTION_HEADING = "Exception at 0000000000000000: Exception:"
# A rejected command line ends the program with its own exit code, for calling scripts.
REJECTED_COMMAND_LINE = 1

# Rows of the help screen after the usage row: (row number, text or pattern, colour).
HELP_ROWS = [
    (2, "", None),
    (3, "   **************************", LIGHT_BLUE),
    (4, "   *   ISTRUZIONI DI HELP   *", LIGHT_BLUE),
    (5, "   **************************", LIGHT_BLUE),
    (7, "   Il programma in questione permette l'Analisi elastica lineare", WHITE),
    (10, "   a taglio e a momento flettente.", WHITE),
    (14, "   Per ogni altra cosa fare riferimento al Manuale in PDF allegato.", WHITE),
    (15, "", None),
    (17, "   " + "*" * 66, LIGHT_RED),
    (18, "   *" + "WARNING".center(64) + "*", LIGHT_RED),
    (19, "   *" + "-" * 64 + "*", LIGHT_RED),
    (20, re.compile(r"   \*( +)\S.*\S\1\*"), LIGHT_RED),
    (24, "   " + "*" * 66, LIGHT_RED),
    (26, re.compile(r"   \S.{36}"), LIGHT_GREEN),
    (27, re.compile(r" {8}\* \d\d/\d\d/\d{4} - \d\d/\d\d/\d{4} \*"), LIGHT_GREEN),
    (28, "", None),
]
HELP_ROW_COUNT = 28


class Platform:
    """How to start the programs in a shell, and what the console looks like there."""

    def __init__(self, program, error_probe, wine, raw_command_line=None):
        self.program = os.path.realpath(program)
        self.error_probe = os.path.realpath(error_probe)
        self.wine = wine
        self.raw_command_line = raw_command_line and os.path.realpath(raw_command_line)
        self.wine_prefix = WinePrefix() if wine else None
        self.accented_folder = None
        # Wine's console draws the start-up colour (light grey) as the terminal's default.
        self.startup_colour = TERMINAL_DEFAULT if wine else LIGHT_GREY

    def start(self):
        # A copy of the program in a folder whose name is not plain ASCII.
        self.accented_folder = tempfile.mkdtemp(prefix="orv-e2e-")
        accented = os.path.join(self.accented_folder, "dàti")
        os.mkdir(accented)
        self.accented_program = shutil.copy(self.program, accented)

    def stop(self):
        if self.accented_folder:
            shutil.rmtree(self.accented_folder, ignore_errors=True)

    def terminal(self, height=25):
        env = {"ORV": self.program, "PROBE": self.error_probe,
               "ORV_ACCENTED": self.accented_program}
        if self.wine:
            env["RAW_COMMAND_LINE"] = self.raw_command_line
            # Wine reads command lines and file names, and writes the console, in the locale's
            # character set; the terminal's is UTF-8.
            env.update(self.wine_prefix.variables(), LANG="C.UTF-8")
        return TmuxTerminal(80, height, env)

    def command(self, variable, arguments):
        """A command line that clears the screen and starts the program named by `variable`."""
        runner = "wine " if self.wine else ""
        return f'clear; {runner}"${variable}" {arguments}'.rstrip()

    def exact_command(self, arguments):
        """A command line that clears the screen and starts the program with `arguments` exactly
        as a Windows command interpreter passes them on, quotes and backslashes included."""
        line = f'"{self.module_file_name()}" {arguments}'
        return f"clear; ORV_COMMAND_LINE='{line}' wine \"$RAW_COMMAND_LINE\""

    def module_file_name(self, variable="ORV"):
        """The path of the program named by `variable` as the program itself reports it."""
        program = self.accented_program if variable == "ORV_ACCENTED" else self.program
        if self.wine:
            return "Z:" + program.replace("/", "\\")
        return program


PLATFORM = None


def rows_taken(length, width):
    """Rows a written line of `length` characters and its line end take: a line that fills
    the last column has already wrapped, so its line end leaves an empty row."""
    return length // width + 1


class ConsoleProgramTest(unittest.TestCase):
    def run_in_terminal(self, variable, arguments, height=25):
        terminal = PLATFORM.terminal(height)
        self.addCleanup(terminal.close)
        code = terminal.run(PLATFORM.command(variable, arguments))
        return terminal, code, terminal.wait_for_prompt()

    def assert_colour(self, cells, colour, where):
        written = [c for c in cells if c.char != " "]
        self.assertTrue(written, where)
        for cell in written:
            self.assertEqual(cell.fg, colour, f"{where}: {cell}")
            self.assertEqual(cell.bg, 49, f"{where}: {cell}")

    def assert_invalid_option_display(self, arguments, message, exact=False):
        if exact:
            terminal = PLATFORM.terminal()
            self.addCleanup(terminal.close)
            code = terminal.run(PLATFORM.exact_command(arguments))
            screen = terminal.wait_for_prompt()
        else:
            terminal, code, screen = self.run_in_terminal("ORV", arguments)
        self.assertEqual(code, REJECTED_COMMAND_LINE)
        self.assertEqual(screen.text(0), INVALID_OPTION_HEADING, screen)
        # The message starts one row lower, after the heading's last column, and may wrap.
        second_part = " " * len(INVALID_OPTION_HEADING) + message
        self.assertEqual(screen.text_from(1, 0, len(second_part)), second_part, screen)
        self.assert_colour(screen.rows[0], PLATFORM.startup_colour, "heading")
        cells = screen.cells_from(1, 0, len(second_part))
        self.assert_colour(cells, PLATFORM.startup_colour, "message")
        prompt_row = 1 + rows_taken(len(second_part), terminal.width)
        self.assertEqual(terminal.cursor(), (2, prompt_row), "the prompt follows on the next row")

    def test_invalid_option_is_shown_with_its_position(self):
        cases = [
            ("-x", 'Invalid option at position 1: "x".'),
            ("file.txt -x", 'Invalid option at position 2: "x".'),
            ("--foo", 'Invalid option at position 1: "foo".'),
            ("--help=", "Option at position 1 does not allow an argument: help."),
            ("-è", 'Invalid option at position 1: "è".'),
        ]
        if PLATFORM.wine:
            # Only a Windows command line carries its quotes to the program's own splitting.
            cases.append(('"-h x"', 'Invalid option at position 1: " ".'))
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                self.assert_invalid_option_display(arguments, message)
        if PLATFORM.wine:
            # A backslash never escapes a quote: the path keeps its final backslash.
            arguments, message = '"C:\\dati\\" -x', 'Invalid option at position 2: "x".'
            with self.subTest(exact_command_line=arguments):
                self.assert_invalid_option_display(arguments, message, exact=True)

    def assert_help_screen(self, arguments, height, variable="ORV"):
        terminal, code, screen = self.run_in_terminal(variable, arguments, height)
        self.assertEqual(code, 0)
        usage = "Usage: " + PLATFORM.module_file_name(variable) + " -h"
        usage_rows = rows_taken(len(usage), terminal.width)
        # The help ends with the cursor on the row after its last one; rows beyond the pane's
        # bottom row scroll the window up.
        last_row = usage_rows + HELP_ROW_COUNT - 1
        scrolled = max(0, last_row - (height - 1))

        def screen_row(help_row):
            return (0 if help_row == 1 else usage_rows + help_row - 2) - scrolled

        if screen_row(1) >= 0:
            self.assertEqual(screen.text_from(0, 0, len(usage)), usage, screen)
            cells = screen.cells_from(0, 0, len(usage))
            self.assert_colour(cells, PLATFORM.startup_colour, "usage")
        for help_row, text, colour in HELP_ROWS:
            row = screen_row(help_row)
            if row < 0:
                continue
            with self.subTest(help_row=help_row, height=height):
                if isinstance(text, re.Pattern):
                    self.assertRegex(screen.text(row), f"^{text.pattern}$", screen)
                else:
                    self.assertEqual(screen.text(row), text, screen)
                if colour is not None:
                    self.assert_colour(screen.rows[row], colour, f"help row {help_row}")
        self.assertEqual(terminal.cursor(), (2, last_row - scrolled))
        # The console window scrolls inside itself: rows leaving its top are overwritten.
        self.assertEqual(terminal.history_size(), 0, "rows went into the scroll-back")

    def test_help_screen_rows_and_colours(self):
        # A tall pane shows every row where it was written; a standard one has to scroll.
        cases = [("-h", 40, "ORV"), ("--help", 40, "ORV"), ("-h", 25, "ORV"),
                 ("file.txt -h", 25, "ORV"), ("-h", 40, "ORV_ACCENTED")]
        for arguments, height, variable in cases:
            with self.subTest(arguments=arguments, height=height, program=variable):
                self.assert_help_screen(arguments, height, variable)

    def test_doubled_quotes_inside_a_parameter_are_dropped(self):
        if not PLATFORM.wine:
            self.skipTest("only a Windows command line carries the quotes to the program")
        terminal, code, screen = self.run_in_terminal("ORV", "'a\"\"b' -h", 40)
        self.assertEqual(code, 0)
        self.assertIsNotNone(screen.find_row("   *   ISTRUZIONI DI HELP   *"), screen)

    def test_redirected_output_receives_nothing(self):
        for arguments, exit_code in [("-x", REJECTED_COMMAND_LINE), ("-h", 0)]:
            with self.subTest(arguments=arguments):
                terminal, code, screen = self.run_in_terminal("ORV", arguments + " > out.txt")
                self.assertEqual(code, exit_code)
                self.assertEqual(os.path.getsize(terminal.path("out.txt")), 0)
                self.assertEqual(terminal.cursor(), (2, 0), f"nothing drawn:\n{screen}")

    def test_terminal_is_usable_afterwards(self):
        for arguments in ["-x", "-h"]:
            with self.subTest(arguments=arguments):
                terminal, code, screen = self.run_in_terminal("ORV", arguments)
                self.assertEqual(terminal.run("stty -a > stty.txt"), 0)
                self.assert_terminal_settings_restored(terminal, "stty.txt")

    def assert_terminal_settings_restored(self, terminal, stty_file):
        with open(terminal.path(stty_file)) as f:
            text = f.read()
        for flag in ["icanon", "echo", "isig", "icrnl", "opost"]:
            self.assertIn(flag, text.split())
        self.assertIn("intr = ^C;", text)

    def test_break_key_ends_the_program_and_gives_the_terminal_back(self):
        if PLATFORM.wine:
            self.skipTest("the break key of a terminal is Ctrl+\\ only for the Linux program")
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        # An interactive shell puts the terminal settings back itself after a job killed by a
        # signal, so the settings are read by a plain shell right after the program ends; that
        # shell survives the break key through its trap.
        command_line = ('sh -c \'trap true QUIT; "$PROBE" wait; echo $? > probe_rc; '
                        "stty -a > stty.txt'")
        terminal.start(command_line)
        terminal.wait_for(lambda s: s.find_row("Waiting.") is not None, "the waiting pass")
        terminal.press("C-c")  # an ordinary key while processed input is off: nothing ends
        terminal.press("C-\\")
        self.assertEqual(terminal.exit_code(command_line), 0)
        with open(terminal.path("probe_rc")) as f:
            self.assertEqual(int(f.read()), 128 + signal.SIGQUIT)
        self.assert_terminal_settings_restored(terminal, "stty.txt")

    def test_error_in_the_run_loop_is_shown_with_its_address(self):
        terminal, code, screen = self.run_in_terminal("PROBE", "raise")
        self.assertEqual(code, 0)
        heading = screen.text(0)
        match = re.fullmatch(r"Exception at ([0-9A-F]{16}): EProcess:", heading)
        self.assertIsNotNone(match, screen)
        self.assertNotEqual(int(match.group(1), 16), 0)
        message_row = screen.text(1)
        self.assertEqual(message_row[: len(heading)], " " * len(heading), screen)
        self.assertRegex(message_row[len(heading) :], r"^\S.*\.$", screen)

    def test_error_outside_the_run_loop_ends_with_217(self):
        terminal, code, screen = self.run_in_terminal("PROBE", "outside 2> err.txt")
        self.assertEqual(code, 217)
        with open(terminal.path("err.txt"), newline="") as f:
            first_line = f.read().splitlines()[0]
        self.assertRegex(first_line, r"^An unhandled exception occurred at \$[0-9A-Fa-f]{16}:$")


def main():
    global PLATFORM
    parser = argument_parser(__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--error-probe", required=True)
    parser.add_argument("--raw-command-line", help="launcher of exact Windows command lines")
    options, rest = parser.parse_known_args()
    if options.wine and not options.raw_command_line:
        parser.error("--wine needs --raw-command-line")
    PLATFORM = Platform(options.program, options.error_probe, options.wine,
                        options.raw_command_line)
    run_checks(rest, PLATFORM, PLATFORM.wine_prefix)


if __name__ == "__main__":
    main()
