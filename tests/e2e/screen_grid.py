"""The cells of a terminal screen, read from `tmux capture-pane -p -e` output.

capture-pane -e writes each row as text interleaved with SGR escapes that describe only the
changes from the cell before, across row ends too, so the colour state is carried from row to
row. Colours are kept as SGR codes: foreground 30-37/90-97 or 39 (default), background
40-47/100-107 or 49 (default).
"""

import re
from dataclasses import dataclass

DEFAULT_FG = 39
DEFAULT_BG = 49

_ESCAPE = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])")


@dataclass(frozen=True)
class Cell:
    char: str = " "
    fg: int = DEFAULT_FG
    bg: int = DEFAULT_BG
    bold: bool = False


def _palette_index_to_sgr(index, base, bright_base):
    if index < 8:
        return base + index
    if index < 16:
        return bright_base + index - 8
    return ("256", index)


class _Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = DEFAULT_FG
        self.bg = DEFAULT_BG
        self.bold = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.replace(":", ";").split(";")]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif 30 <= code <= 37 or 90 <= code <= 97 or code == DEFAULT_FG:
                self.fg = code
            elif 40 <= code <= 47 or 100 <= code <= 107 or code == DEFAULT_BG:
                self.bg = code
            elif code in (38, 48) and i + 1 < len(codes):
                # Extended colours: 5;n picks a palette entry, 2;r;g;b a direct colour.
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    if code == 38:
                        self.fg = _palette_index_to_sgr(codes[i + 2], 30, 90)
                    else:
                        self.bg = _palette_index_to_sgr(codes[i + 2], 40, 100)
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = ("rgb",) + tuple(codes[i + 2 : i + 5])
                    if code == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
                    i += 4
            i += 1

    def cell(self, char):
        return Cell(char, self.fg, self.bg, self.bold)


class ScreenGrid:
    """A width x height grid of cells, rows and columns counted from 0."""

    def __init__(self, captured, width, height):
        self.width = width
        self.height = height
        self.rows = []
        pen = _Pen()
        for line in captured.split("\n")[:height]:
            row = []
            pos = 0
            for match in _ESCAPE.finditer(line):
                row.extend(pen.cell(ch) for ch in line[pos : match.start()])
                if match.group(2) == "m":
                    pen.apply(match.group(1))
                pos = match.end()
            row.extend(pen.cell(ch) for ch in line[pos:])
            # Cells past the captured text are blank in the default colours.
            row = row[:width] + [Cell()] * (width - len(row))
            self.rows.append(row)
        self.rows.extend([[Cell()] * width for _ in range(height - len(self.rows))])

    def text(self, row):
        """The characters of one row, trailing blanks removed."""
        return "".join(cell.char for cell in self.rows[row]).rstrip()

    def text_from(self, row, column, length):
        """`length` characters read from (row, column) on, continuing on the next rows as a
        line wrapped at the right edge does."""
        cells = self.cells_from(row, column, length)
        return "".join(cell.char for cell in cells)

    def cells_from(self, row, column, length):
        flat = [cell for r in self.rows[row:] for cell in r]
        return flat[column : column + length]

    def all_text(self):
        return "\n".join(self.text(r) for r in range(self.height))

    def find_row(self, prefix):
        """Index of the first row that starts with `prefix`, or None."""
        for r in range(self.height):
            if self.text(r).startswith(prefix):
                return r
        return None

    def __str__(self):
        return self.all_text()
