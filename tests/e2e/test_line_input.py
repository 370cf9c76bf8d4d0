"""End-to-end checks of the keyboard line input in a real terminal, through line_probe.

Usage: test_line_input.py --probe PATH [--wine]

line_probe writes a yellow prompt "Line? ", reads a line, writes back what it stored as
'Got: "..."' (bytes outside printable ASCII as \\xNN), then a light magenta prompt "Char? " read
with ReadChar, written back as "Char: c". Keys are sent with tmux send-keys, as a user types them.
"""

import time
import unittest

import test_console_program as console_program
from e2e_platform import argument_parser, run_checks

YELLOW = 93
LIGHT_MAGENTA = 95
LINE_PROMPT = "Line? "
CHAR_PROMPT = "Char? "

PLATFORM = None

# Under Wine the terminal belongs to Wine's own console, which keeps the terminal's interrupt and
# suspend keys, leaves the terminal's line editing on while no program reads (keys typed ahead
# are echoed by the terminal and Enter arrives as a line feed), holds a lone Esc, and does not
# read the Home of a VT220 terminal (ESC [ 1 ~, as tmux sends it). Those keys are Wine's to
# decode; the checks of them run against the Linux program only.
WINE_TERMINAL_KEYS = "Wine's console decodes this key from the terminal itself"


class Keys:
    """Keys to press: text is typed as it stands, names in <> are tmux key names."""

    def __init__(self, *keys):
        self.keys = keys

    def send(self, terminal):
        for key in self.keys:
            if key.startswith("<") and key.endswith(">"):
                terminal.press(key[1:-1])
            else:
                terminal.type_text(key)


class LineInputTest(unittest.TestCase):
    def start(self, command_line=None, paced_lines=0):
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        self.command_line = command_line or PLATFORM.command("PROBE", str(paced_lines or ""))
        terminal.start(self.command_line)
        return terminal

    def wait_for_row(self, terminal, prefix, what=None):
        screen = terminal.wait_for(lambda s: s.find_row(prefix) is not None, what or repr(prefix))
        return screen, screen.find_row(prefix)

    def wait_for_reading_prompt(self, terminal, prompt):
        """The prompt on the screen and its read under way, so that keys typed now are the
        program's to echo."""
        self.wait_for_row(terminal, prompt.rstrip())
        terminal.wait_for_keys_read()

    def finish(self, terminal):
        self.assertEqual(terminal.exit_code(self.command_line), 0)
        return terminal.wait_for_prompt()

    def answer(self, keys, char_keys=Keys("x", "<Enter>")):
        """Answers both prompts; returns the terminal, the screen and the row of 'Got:'."""
        terminal = self.start()
        self.wait_for_reading_prompt(terminal, LINE_PROMPT)
        keys.send(terminal)
        terminal.press("Enter")
        self.wait_for_reading_prompt(terminal, CHAR_PROMPT)
        char_keys.send(terminal)
        screen = self.finish(terminal)
        return terminal, screen, screen.find_row("Got: ")

    def test_typed_text_echoes_in_the_prompt_colour(self):
        terminal = self.start()
        self.wait_for_reading_prompt(terminal, LINE_PROMPT)
        terminal.type_text("abc")
        screen = self.wait_for_echo(terminal, LINE_PROMPT, "abc", YELLOW)
        row = screen.find_row(LINE_PROMPT)
        for cell in screen.cells_from(row, 0, len(LINE_PROMPT) + 3):
            if cell.char != " ":
                self.assertEqual(cell.fg, YELLOW, f"{cell}\n{screen}")
        self.assertEqual(terminal.cursor(), (len(LINE_PROMPT) + 3, row))
        terminal.press("Enter")
        self.wait_for_reading_prompt(terminal, CHAR_PROMPT)
        terminal.type_text("xy")
        screen = self.wait_for_echo(terminal, CHAR_PROMPT, "xy", LIGHT_MAGENTA)
        cells = screen.cells_from(screen.find_row(CHAR_PROMPT), len(CHAR_PROMPT), 2)
        self.assertEqual([c.fg for c in cells], [LIGHT_MAGENTA] * 2, screen)
        terminal.press("Enter")
        screen = self.finish(terminal)
        self.assertEqual(screen.text(row + 1), 'Got: "abc"', screen)
        self.assertEqual(screen.text(row + 3), "Char: x", screen)
        self.assert_terminal_usable(terminal)

    @staticmethod
    def wait_for_echo(terminal, prompt, text, colour):
        """The screen once `text` stands after `prompt` in `colour` with the cursor after it: Wine's
        console may draw characters a moment before their colour and the cursor follow."""

        def echoed(screen):
            row = screen.find_row(prompt + text)
            return (row is not None
                    and all(c.fg == colour for c in screen.cells_from(row, len(prompt), len(text)))
                    and terminal.cursor() == (len(prompt) + len(text), row))

        return terminal.wait_for(echoed, f"echo of {text!r}")

    def assert_terminal_usable(self, terminal):
        # Wine's console, a process of its own, gives the terminal back a moment after the
        # program has ended.
        deadline = time.monotonic() + (60 if PLATFORM.wine else 0)
        while True:
            self.assertEqual(terminal.run("stty -a > stty.txt"), 0)
            try:
                console_program.ConsoleProgramTest.assert_terminal_settings_restored(
                    self, terminal, "stty.txt")
                return
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def test_editing_keys(self):
        cases = [
            (Keys("hello", "<Left>", "<Left>", "XY", "<End>", "!"), "helXY!", "helXY!"),
            (Keys("abc", "<BSpace>", "d"), "abd", "abd"),
            (Keys("abc", "<Left>", "<BSpace>"), "abc", "abc"),
            (Keys("ab", "<Home>", "<Right>", "<Right>", "<Right>", "c"), "abc", "abc"),
            (Keys("a", "<Up>", "<Delete>", "<F1>", "<C-Left>", "<PageUp>", "b"), "ab", "ab"),
        ]
        if not PLATFORM.wine:
            cases += [
                (Keys("hello", "<Left>", "<Left>", "XY", "<Home>", "J"), "JelXY", "JelXY"),
                (Keys("a", "<C-z>", "b"), "ab", "ab"),
            ]
        for keys, stored, echoed in cases:
            with self.subTest(keys=keys.keys):
                terminal, screen, got = self.answer(keys)
                self.assertEqual(screen.text(got), f'Got: "{stored}"', screen)
                self.assertEqual(screen.text(got - 1), LINE_PROMPT + echoed, screen)

    def test_esc_erases_the_whole_line(self):
        if PLATFORM.wine:
            self.skipTest(WINE_TERMINAL_KEYS)
        terminal = self.start()
        self.wait_for_reading_prompt(terminal, LINE_PROMPT)
        Keys("abc", "<Left>", "<Left>").send(terminal)
        terminal.wait_for(lambda s: terminal.cursor()[0] == len(LINE_PROMPT) + 1, "cursor on b")
        # A key typed at once after Esc would make the two Alt with that key, as in any terminal.
        terminal.press("Escape")
        terminal.wait_for(lambda s: s.find_row(LINE_PROMPT + "a") is None, "erased")
        Keys("z", "<Enter>", "x", "<Enter>").send(terminal)
        screen = self.finish(terminal)
        got = screen.find_row("Got: ")
        self.assertEqual(screen.text(got), 'Got: "z"', screen)
        self.assertEqual(screen.text(got - 1), LINE_PROMPT + "z", screen)

    def test_ctrl_c_is_echoed_and_stored_and_ends_nothing(self):
        if PLATFORM.wine:
            self.skipTest(WINE_TERMINAL_KEYS)
        terminal, screen, got = self.answer(Keys("a", "<C-c>", "b"))
        self.assertEqual(screen.text(got), 'Got: "a\\x03b"', screen)
        echo = screen.text(got - 1)[len(LINE_PROMPT):]
        self.assertEqual((len(echo), echo[0], echo[2]), (3, "a", "b"), screen)

    def test_accented_letter_is_one_code_page_1252_byte(self):
        if PLATFORM.wine:
            self.skipTest("a Windows console gives a key's character in its input code page")
        terminal, screen, got = self.answer(Keys("perch\u00e8"))
        self.assertEqual(screen.text(got), 'Got: "perch\\xE8"', screen)
        self.assertEqual(screen.text(got - 1), LINE_PROMPT + "perch\u00e8", screen)

    def test_keys_typed_during_paced_output_answer_the_prompt(self):
        if PLATFORM.wine:
            self.skipTest(WINE_TERMINAL_KEYS)
        terminal = self.start(paced_lines=3)
        self.wait_for_row(terminal, "Line 1")
        Keys("early", "<Left>", "E", "<Enter>", "q", "<Enter>").send(terminal)
        screen = self.finish(terminal)
        got = screen.find_row("Got: ")
        self.assertIsNotNone(got, screen)
        self.assertEqual(screen.text(got - 1), LINE_PROMPT + "earlE", screen)
        self.assertEqual(screen.text(got), 'Got: "earlE"', screen)
        self.assertEqual(screen.text(got + 2), "Char: q", screen)

    def test_standard_input_that_is_not_a_terminal(self):
        runner = "wine " if PLATFORM.wine else ""
        cases = [
            (f'{runner}"$PROBE" < /dev/null', 'Got: ""', "Char: \\x0D"),
            (f"printf 'first\\r\\nsecond\\n' | {runner}\"$PROBE\"", 'Got: "first"', "Char: s"),
        ]
        for command, got_text, char_text in cases:
            with self.subTest(command=command):
                # Output that was there first stays; the program writes below it (under Wine the
                # console assumes the cursor at the top-left cell, so nothing is written first).
                before = "" if PLATFORM.wine else "printf 'one\\ntwo\\n'; "
                terminal = self.start(f"clear; {before}{command}")
                screen = self.finish(terminal)
                top = 0 if PLATFORM.wine else 2
                if not PLATFORM.wine:
                    self.assertEqual([screen.text(0), screen.text(1)], ["one", "two"], screen)
                rows = [screen.text(top + i) for i in range(4)]
                self.assertEqual(rows, [LINE_PROMPT.rstrip(), got_text, CHAR_PROMPT.rstrip(),
                                        char_text], screen)


def main():
    global PLATFORM
    parser = argument_parser(__doc__)
    parser.add_argument("--probe", required=True)
    options, rest = parser.parse_known_args()
    PLATFORM = console_program.Platform(options.probe, options.probe, options.wine, None)
    run_checks(rest, PLATFORM, PLATFORM.wine_prefix)


if __name__ == "__main__":
    main()
