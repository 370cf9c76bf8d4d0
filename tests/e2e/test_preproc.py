"""End-to-end checks of preproc.exe in a real terminal.

Usage: test_preproc.py --program PATH [--wine]

Each check puts a model into the working folder of a shell in a tmux pane of fixed size, makes
the results folder as the launcher does, runs the preprocessor there, waits for the shell to come
back and reads the pane, the exit code and the files. With --wine the program is the Windows
build, run under Wine with a fresh prefix of its own.
"""

import os
import unittest
import zlib

from e2e_platform import WinePrefix, argument_parser, run_checks
from tmux_terminal import TmuxTerminal

WIDTH = 200
HEIGHT = 40
MODEL_READY, MODEL_FAULTY, CANNOT_RUN = 0, 1, 2
RESULTS = "RISULTATI"
THREE_FILES = ["input.dat", "preinput1.txt", "preinput2.txt"]

# A portal frame with loads, in the two dialects spreadsheets write.
ITALIAN_MODEL = """\
# Portale di prova; unita' kN e m
NODI;;;
id;x;y
1;0;0
2;0;3,5
3;4,5;3,5
4;4,5;0
MATERIALI;;;
id;E;nu;gamma
1;2,1E+08;0,3;78,5
SEZIONI;;;
id;A;I;As
1;0,0053;8,36E-05;0,0026
ASTE;;;
id;nodo_i;nodo_j;materiale;sezione
1;1;2;1;1
2;2;3;1;1
3;3;4;1;1
VINCOLI;;;
nodo;ux;uy;rz
1;1;1;1
4;1;1;1
CARICHI_ASTE;;;
caso;asta;tipo;direzione;q_i
"Permanenti; G1";2;distribuito;Y;-12,5
CARICHI_NODALI;;;
caso;nodo;Fx
Vento;2;8
COMBINAZIONI;;;
nome;caso;coefficiente
SLU;"Permanenti; G1";1,3
SLU;Vento;1,5
"""

ENGLISH_MODEL = (
    "\ufeffNODI,,\r\nid,x,y\r\n1,0,0\r\n2,0,3.5\r\n3,4.5,3.5\r\n"
    "MATERIALI,,\r\nid,E,G\r\n1,2.1e8,8.1e7\r\n"
    "SEZIONI,,\r\nid,A,I\r\n1,0.0053,8.36e-5\r\n"
    "ASTE,,\r\nid,nodo_i,nodo_j,materiale,sezione,cerniera_i,cerniera_j\r\n"
    "1,1,2,1,1,0,0\r\n2,2,3,1,1,0,1\r\n"
    "VINCOLI,,\r\nnodo,ux,uy,rz\r\n1,1,1,1\r\n3,1,1,0\r\n"
    "CARICHI_NODALI,,\r\nnodo,Fx,Fy\r\n2,\"1000.5\",0\r\n"
)


class Platform:
    def __init__(self, program, wine):
        self.program = os.path.realpath(program)
        self.wine = wine
        self.wine_prefix = WinePrefix() if wine else None

    def terminal(self):
        env = {"PREPROC": self.program}
        if self.wine:
            env.update(self.wine_prefix.variables())
        return TmuxTerminal(WIDTH, HEIGHT, env)

    def command(self):
        runner = "wine " if self.wine else ""
        return f'clear; {runner}"$PREPROC"'


PLATFORM = None


class PreprocessorTest(unittest.TestCase):
    def run_preproc(self, files, results_folder=True):
        """Writes `files` (name: text or bytes) into a fresh working folder and runs the
        preprocessor there; returns the terminal, the exit code and the screen's text."""
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        if results_folder:
            os.mkdir(terminal.path(RESULTS))
        for name, content in files.items():
            data = content if isinstance(content, bytes) else content.encode("utf-8")
            with open(terminal.path(name), "wb") as f:
                f.write(data)
        code = terminal.run(PLATFORM.command())
        screen = terminal.wait_for_prompt().all_text()
        return terminal, code, screen

    def results(self, terminal):
        folder = terminal.path(RESULTS)
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else None

    def assert_model_ready(self, files, separator, decimal_mark, counts):
        terminal, code, screen = self.run_preproc(files)
        self.assertEqual(code, MODEL_READY, screen)
        self.assertEqual(self.results(terminal), THREE_FILES, screen)
        self.assertIn(f'Separatore "{separator}", segno decimale "{decimal_mark}"', screen)
        self.assertIn(counts, screen)
        self.assertIn("Controlli superati", screen)
        with open(terminal.path(os.path.join(RESULTS, "input.dat")), "rb") as f:
            written = f.read()
        self.assertTrue(written.startswith(b"ORVANDIS-INPUT 3\n"))
        # The last line: the CRC-32 of the rest, the same on every system.
        rest = written[:written.rindex(b"\nchecksum ") + 1]
        self.assertEqual(written[len(rest):], b"checksum %08x\n" % zlib.crc32(rest))
        return terminal, screen

    def test_italian_dialect_gives_the_three_files(self):
        terminal, screen = self.assert_model_ready(
            {"telaio.csv": ITALIAN_MODEL.encode("cp1252")}, ";", ",", "Letti 4 nodi, 3 aste")
        self.assertIn("Modello: telaio.csv", screen)
        with open(terminal.path(os.path.join(RESULTS, "input.dat")), encoding="utf-8") as f:
            text = f.read()
        self.assertIn('\n"Permanenti; G1" 2 distribuito Y -12.5 -12.5 0\n', text)
        self.assertIn("\n3 4.5 3.5\n", text)

    def test_english_dialect_gives_the_three_files(self):
        self.assert_model_ready({"portale.csv": ENGLISH_MODEL}, ",", ".", "Letti 3 nodi, 2 aste")

    def test_faulty_model_is_placed_and_gets_no_input_file(self):
        faulty = ITALIAN_MODEL.replace("3;3;4;1;1", "3;3;9;1;1").replace("2;0;3,5", "2;0;tre")
        terminal, code, screen = self.run_preproc({"telaio.csv": faulty})
        self.assertEqual(code, MODEL_FAULTY, screen)
        self.assertIn("Errori nel modello: 2", screen)
        self.assertIn('telaio.csv, riga 5, colonna 3: y: atteso un numero, trovato "tre"', screen)
        self.assertIn("telaio.csv, riga 18, colonna 3: l'asta 3 fa riferimento al nodo 9, che "
                      "non esiste", screen)
        self.assertEqual(self.results(terminal), ["preinput1.txt", "preinput2.txt"], screen)

    def test_two_models_without_telaio_csv_are_listed(self):
        terminal, code, screen = self.run_preproc(
            {"primo.csv": ITALIAN_MODEL, "secondo.csv": ITALIAN_MODEL})
        self.assertEqual(code, CANNOT_RUN, screen)
        self.assertIn("nella cartella corrente ci sono 2 file .csv (primo.csv, secondo.csv) e "
                      "nessuno si chiama telaio.csv", screen)
        self.assertEqual(self.results(terminal), [], screen)

    def test_missing_results_folder_is_said(self):
        terminal, code, screen = self.run_preproc({"telaio.csv": ITALIAN_MODEL},
                                                  results_folder=False)
        self.assertEqual(code, CANNOT_RUN, screen)
        self.assertIn("Errore: manca la cartella RISULTATI nella cartella corrente", screen)
        self.assertIsNone(self.results(terminal))


def main():
    global PLATFORM
    parser = argument_parser(__doc__)
    parser.add_argument("--program", required=True)
    options, rest = parser.parse_known_args()
    PLATFORM = Platform(options.program, options.wine)
    run_checks(rest, PLATFORM.wine_prefix)


if __name__ == "__main__":
    main()
