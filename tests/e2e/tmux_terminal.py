"""A terminal of fixed size in a private tmux server, driven like a user at a shell prompt.

Each terminal has its own tmux server (its own socket name) and its own working folder, so
tests do not share state and a left-over server cannot disturb the next run.
"""

import os
import shutil
import subprocess
import tempfile
import time
import uuid

from screen_grid import ScreenGrid

PROMPT = "$ "
SESSION = "main"


class Timeout(AssertionError):
    pass


class TmuxTerminal:
    def __init__(self, width=80, height=25, env=None):
        self.width = width
        self.height = height
        self.folder = tempfile.mkdtemp(prefix="orv-e2e-")
        self._socket = "orv-e2e-" + uuid.uuid4().hex[:12]
        shell_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/root"),
            "TERM": "screen",
            "LANG": "C",
            "PS1": PROMPT,
        }
        shell_env.update(env or {})
        exported = " ".join(f"{k}={_quote(v)}" for k, v in shell_env.items())
        self._tmux(
            "new-session", "-d", "-s", SESSION, "-x", str(width), "-y", str(height), "-c", self.folder,
            f"env -i {exported} bash --norc --noprofile",
        )
        self._tmux("set-option", "-g", "window-size", "manual")
        # `clear` leaves the scroll-back alone, so it holds only what scrolled off the top.
        self._tmux("set-option", "-gw", "scroll-on-clear", "off")
        self.wait_for(lambda screen: screen.text(0) == PROMPT.rstrip(), "first prompt")

    def close(self):
        subprocess.run(["tmux", "-L", self._socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def path(self, name):
        return os.path.join(self.folder, name)

    def type_text(self, text):
        """Types `text` as it stands, each character a key."""
        self._tmux("send-keys", "-t", SESSION, "-l", text)

    def type_line(self, text):
        """Types `text` at the prompt and presses Enter."""
        self.type_text(text)
        self._tmux("send-keys", "-t", SESSION, "Enter")

    def clear(self):
        """Clears the screen; the prompt is then on the top row."""
        self.type_line("clear")
        self.wait_for(lambda s: s.text(0) == PROMPT.rstrip() and s.text(1) == "", "cleared")

    def run(self, command_line, timeout=60.0):
        """Runs a command line at the prompt and returns its exit code once the shell is back."""
        self.start(command_line)
        return self.exit_code(command_line, timeout)

    def start(self, command_line):
        """Types a command line at the prompt without waiting for it to end."""
        if os.path.exists(self._rc_file()):
            os.remove(self._rc_file())
        self.type_line(f"{command_line}; echo $? > {self._rc_file()}")

    def exit_code(self, command_line, timeout=60.0):
        """Waits for the command line started last to end and returns its exit code."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self._rc_file()):
                with open(self._rc_file()) as f:
                    content = f.read()
                if content.endswith("\n"):
                    return int(content)
            time.sleep(0.05)
        raise Timeout(f"{command_line!r} did not end within {timeout} s:\n{self.screen()}")

    def press(self, key):
        """Presses one key, named as tmux names it (C-c, C-\\, Enter...)."""
        self._tmux("send-keys", "-t", SESSION, key)

    def screen(self):
        captured = self._tmux("capture-pane", "-p", "-e", "-t", SESSION)
        return ScreenGrid(captured, self.width, self.height)

    def wait_for(self, predicate, what, timeout=30.0):
        """Polls the screen until `predicate(screen)` holds; returns that screen."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise Timeout(f"no {what} within {timeout} s; screen:\n{screen}")
            time.sleep(0.05)

    def wait_for_keys_read(self, timeout=30.0):
        """Waits until the terminal no longer echoes keys itself, that is until the program in the
        pane has taken the keyboard. Wine's console leaves the terminal's own line editing on
        while no program reads, so a key typed between a prompt and the read behind it would be
        echoed twice: once by the terminal, once by the program."""
        tty = self._tmux("display-message", "-p", "-t", SESSION, "#{pane_tty}")
        deadline = time.monotonic() + timeout
        while True:
            settings = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True,
                                      text=True).stdout.split()
            if "-echo" in settings:
                return
            if time.monotonic() > deadline:
                raise Timeout(f"the terminal still echoes keys after {timeout} s:\n{self.screen()}")
            time.sleep(0.02)

    def wait_for_prompt(self, timeout=30.0):
        """Waits until the cursor stands just after a prompt, that is the shell is reading."""

        def at_prompt(screen):
            x, y = self.cursor()
            return x == len(PROMPT) and screen.text(y) == PROMPT.rstrip()

        return self.wait_for(at_prompt, "prompt", timeout)

    def cursor(self):
        x, y = self._tmux("display-message", "-p", "-t", SESSION, "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def history_size(self):
        """Rows in the terminal's scroll-back, above the visible screen."""
        return int(self._tmux("display-message", "-p", "-t", SESSION, "#{history_size}"))

    def _rc_file(self):
        return self.path("rc")

    def _tmux(self, *args):
        result = subprocess.run(
            ["tmux", "-L", self._socket, "-f", "/dev/null", *args],
            capture_output=True, text=True, check=True,
        )
        return result.stdout.rstrip("\n")


def _quote(value):
    return "'" + value.replace("'", "'\\''") + "'"
