"""End-to-end checks of the solver in a whole calculation run of the launcher.

Usage: test_solver_run.py --cmake PATH --build-dir DIR --expected DIR [--wine]

The build is installed once into a package folder (cmake --install), which holds the bundled
example model; each check copies it, starts orvandis there from a shell in a tmux pane of fixed
size, answers the prompts and reads the pane, the exit code and the results folder. The example's
results must equal the expected files checked in beside this script, so the
Linux and the Windows builds print the very same digits (up to the line ends, CR LF on Windows,
and the date of the run). With --wine the programs are the
Windows builds, run under Wine with a fresh prefix of their own.
"""

import os
import signal
import sys
import unittest

import processes
from e2e_platform import InstalledPackage, LauncherPlatform, argument_parser, run_checks
from tmux_terminal import TmuxTerminal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from frame_bench import write_frame  # noqa: E402  (the benchmark's frames, found beside it)

FIRST_PROMPT = "              Premere INVIO per passare al PRE-PROCESSING del file .csv."
LAST_PROMPT = "    Premere INVIO per chiudere ORVANDIS e vedere i Risultati."
SUCCESS = "    ESECUZIONE DEL CALCOLO RIUSCITA."
RUN_TIMEOUT = 120.0
HEIGHT = 80


# The nodes of a portal 6 m wide and 4 m high, in kN and m: feet 1 and 4, heads 2 and 3.
PORTAL_NODES = """\
UNITA
forza;lunghezza
kN;m
NODI
id;x;y
1;0;0
2;0;4
3;6;4
4;6;0
"""


def portal_members(beam_section):
    """A portal's two columns (section 1) and its beam, its feet clamped at nodes 1 and 4."""
    return ("ASTE\nid;nodo_i;nodo_j;materiale;sezione\n"
            f"1;1;2;1;1\n2;2;3;1;{beam_section}\n3;4;3;1;1\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n4;1;1;1\n")


# Two bars in a line, pinned at their far ends and hinged to each other: the middle node drops.
HINGE_CHAIN = """\
NODI
id;x;y
1;0;0
2;4;0
3;8;0
MATERIALI
id;E;G
1;210000000;80000000
SEZIONI
id;A;I
1;0,01;0,0001
ASTE
id;nodo_i;nodo_j;materiale;sezione;cerniera_i;cerniera_j
1;1;2;1;1;0;1
2;2;3;1;1;1;0
VINCOLI
nodo;ux;uy;rz
1;1;1;0
3;1;1;0
CARICHI_NODALI
caso;nodo;Fx;Fy;Mz
G;2;0;-10;0
"""

# The bundled example's cases as masses, and a horizontal and a vertical design spectrum.
SEISMIC_SECTIONS = """\
;;;;;;
MASSE;;;;;;
caso;fattore;;;;;
G;1;;;;;
Q;0,3;;;;;
;;;;;;
SPETTRO;;;;;;
nome;direzione;ag;F0;Tc;suolo;topografia;q
SLV_X;X;0,25;2,5;0,3;C;T1;3,9
SLV_Y;Y;0,25;2,5;0,3;C;T1;1,5
"""
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "telaio.csv")

# A portal frame with the kinds of action of the Italian code: self weight (G1), finishes (G2), an
# office floor's live load (category B), snow and wind; the code's combinations and envelopes are
# generated without a combination written by hand.
PORTAL_NTC = PORTAL_NODES + """\
MATERIALI
id;E;nu;gamma
1;3,1e7;0,2;25
SEZIONI
id;A;I;As
1;0,12;0,0016;0,1
2;0,18;0,0054;0,15
""" + portal_members(2) + """\
PESO_PROPRIO
caso;fattore
G1;1
CARICHI_ASTE
caso;asta;tipo;direzione;q_i
G2;2;distribuito;Y;-12
Qb;2;distribuito;Y;-9
neve;2;distribuito;Y;-4,8
CARICHI_NODALI
caso;nodo;Fx
vento;2;6
vento;3;3
CASI
caso;tipo;categoria
G1;G1
G2;G2
Qb;Q;B
neve;Q;neve
vento;Q;vento
"""
# The same portal in a seismic zone: its masses from the cases as the code says (G1 + G2 + psi2 Q),
# the design spectrum of a site, and the seismic combination's envelopes alone.
PORTAL_SEISMIC = PORTAL_NTC + """\
COMBINAZIONI_NTC
tipo
SISMICA
SPETTRO
nome;direzione;ag;F0;Tc;suolo;topografia;q
SLV;X;0,25;2,5;0,3;C;T1;3,9
"""
ENVELOPE_DRAWINGS = ["telaio_inviluppo_FREQUENTE.svg", "telaio_inviluppo_QUASI_PERMANENTE.svg",
                     "telaio_inviluppo_RARA.svg", "telaio_inviluppo_SLU.svg"]

# A portal with a temperature on its beam, a couple inside it and a stability check with P-Delta.
SECOND_ORDER_PORTAL = PORTAL_NODES + """\
MATERIALI
id;E;G;gamma;alfa
1;210000000;80000000;78,5;0,000012
SEZIONI
id;A;I;As;h
1;0,0053;0,0000836;0,0026;0,27
2;0,0098;0,00023;0,0045;0,4
""" + portal_members(2) + """\
CARICHI_NODALI
caso;nodo;Fx;Fy;Mz
G;2;0;-1500;0
G;3;0;-1500;0
Q;2;15;0;0
CARICHI_ASTE
caso;asta;tipo;direzione;q_i;q_j;a
G;2;distribuito;Y;-20;;
Q;2;coppia;;30;;2
CARICHI_TERMICI
caso;asta;dT;dT_facce
T;2;20;10
COMBINAZIONI
nome;caso;coefficiente
SLU;G;1,3
SLU;Q;1,5
SLU;T;0,9
STABILITA
combinazione;secondo_ordine
SLU;1
Q;0
"""

# A portal with self weight asked for but no material weight: solved, with a warning of the
# preprocessor that must reach risultati.txt although the launcher deletes preinput2.txt.
WARNED_PORTAL = """\
UNITA
forza;lunghezza
kN;m
NODI
id;x;y
1;0;0
2;0;3
3;4;3
4;4;0
MATERIALI
id;E;G
1;210000000;80000000
SEZIONI
id;A;I
1;0,01;0,0001
""" + portal_members(1) + """\
CARICHI_NODALI
caso;nodo;Fx;Fy;Mz
V;2;10;0;0
PESO_PROPRIO
caso;fattore
V;1
"""
DRAWINGS = ["telaio.html", "telaio_G.svg", "telaio_Q.svg", "telaio_SLU.svg", "telaio_V.svg"]
# The one line of the report that changes from run to run.
RUN_DATE = b"Data e ora:"


def comparable(text):
    """A text file's bytes with LF line ends and the run's date blanked out."""
    lines = text.replace(b"\r\n", b"\n").split(b"\n")
    return b"\n".join(RUN_DATE if line.startswith(RUN_DATE) else line for line in lines)


class Platform(LauncherPlatform):
    def terminal(self):
        env = {}
        if self.wine:
            env.update(self.wine_prefix.variables())
        return TmuxTerminal(80, HEIGHT, env)

    def input_file(self):
        """The solver's input as its messages name it: with the system's separator."""
        return "RISULTATI\\input.dat" if self.wine else "RISULTATI/input.dat"

    def command(self, folder, program):
        runner = "wine " if self.wine else ""
        return f'cd "{folder}"; clear; {runner}"{folder}/{program}"'


PLATFORM = None


class SolverRunTest(unittest.TestCase):
    def package(self, model=None):
        """A copy of the installed package; `model` replaces the example when given."""
        folder = PLATFORM.package.copy_for(self)
        if model is not None:
            with open(os.path.join(folder, "telaio.csv"), "w", newline="") as f:
                f.write(model)
        return folder

    def run_launcher(self, folder):
        """A whole run with both prompts answered: the last screen and the exit code."""
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        command = PLATFORM.command(folder, PLATFORM.program)
        terminal.start(command)
        terminal.wait_for(lambda s: s.find_row(FIRST_PROMPT) is not None, "first prompt",
                          RUN_TIMEOUT)
        terminal.press("Enter")
        screen = terminal.wait_for(lambda s: s.find_row(LAST_PROMPT) is not None, "last prompt",
                                   RUN_TIMEOUT)
        terminal.press("Enter")
        return screen, terminal.exit_code(command, RUN_TIMEOUT)

    def results(self, folder):
        return sorted(os.listdir(os.path.join(folder, "RISULTATI")))

    def read_result(self, folder, name):
        with open(os.path.join(folder, "RISULTATI", name), "rb") as f:
            return f.read()

    def assert_same_text(self, folder, name, crlf, model="telaio"):
        """The same text as the expected file up to line ends and the run's date; `crlf`:
        whether its lines end in CR LF."""
        actual = self.read_result(folder, name)
        with open(os.path.join(PLATFORM.options.expected, model + "_" + name), "rb") as f:
            expected = f.read()
        self.assertEqual(comparable(actual), comparable(expected), name)
        lines = actual.count(b"\n")
        self.assertEqual(actual.count(b"\r\n"), lines if crlf else 0, name)

    def test_the_example_is_solved_and_its_results_stay(self):
        folder = self.package()
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row(SUCCESS), screen)
        solved = screen.find_row(
            "Calcolo completato: risultati.txt, risultati.csv, telaio.html in RISULTATI.")
        self.assertIsNotNone(solved, screen)
        self.assertTrue(screen.text(solved - 5).startswith("RIEPILOGO"), screen)
        self.assertTrue(screen.text(solved - 4).startswith("  Spostamento massimo: "), screen)
        self.assertTrue(screen.text(solved - 3).startswith("  Verifica di equilibrio: "), screen)
        self.assertEqual(screen.text(solved - 1), "  Avvisi: nessuno", screen)
        self.assertEqual(self.results(folder),
                         ["Dati_RAM.txt", "risultati.csv", "risultati.txt"] + DRAWINGS)
        # The table's rows end in CR LF everywhere, as spreadsheets write them; the report's lines
        # as the system ends them.
        self.assert_same_text(folder, "risultati.csv", True)
        self.assert_same_text(folder, "risultati.txt", PLATFORM.wine)
        # The drawings too: the same on both systems.
        for name in DRAWINGS[1:]:
            self.assert_same_text(folder, name, PLATFORM.wine)
        index = self.read_result(folder, "telaio.html").decode()
        for name in DRAWINGS[1:]:
            self.assertIn(f'<a href="{name}">', index)

    def test_a_warning_of_the_preprocessor_reaches_the_report(self):
        folder = self.package(WARNED_PORTAL)
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row("  Avvisi: 1, elencati in risultati.txt"), screen)
        self.assertNotIn("preinput2.txt", self.results(folder))
        report = self.read_result(folder, "risultati.txt").decode().replace("\r\n", "\n")
        self.assertIn("\nModello:           telaio.csv (", report)
        self.assertIn("\nAVVISI: 1\n  telaio.csv, riga 30: peso proprio richiesto, ma nessun "
                      "materiale ha gamma: il peso e' nullo\n", report)
        self.assertLess(report.index("\nAVVISI: 1\n"), report.index("\nCONVENZIONI\n"))
        self.assertIn("\nREAZIONI VINCOLARI (Rx, Ry: kN; Mz: kN*m)\n", report)
        table = self.read_result(folder, "risultati.csv").decode().replace("\r\n", "\n")
        self.assertTrue(table.startswith("UNITA\nforza;lunghezza\nkN;m\n\nSPOSTAMENTI\n"), table)

    def test_the_example_with_masses_and_spectra_gives_its_modes_and_drawings(self):
        with open(EXAMPLE, newline="") as f:
            folder = self.package(f.read() + SEISMIC_SECTIONS)
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row(SUCCESS), screen)
        seismic = ["telaio_modi.svg", "telaio_spettro_SLV_X.svg", "telaio_spettro_SLV_Y.svg"]
        self.assertEqual(self.results(folder),
                         sorted(["Dati_RAM.txt", "risultati.csv", "risultati.txt"] + DRAWINGS +
                                seismic))
        self.assert_same_text(folder, "risultati.csv", True, "sismica")
        self.assert_same_text(folder, "risultati.txt", PLATFORM.wine, "sismica")
        for drawing in seismic[:2]:
            self.assert_same_text(folder, drawing, PLATFORM.wine, "sismica")
        index = self.read_result(folder, "telaio.html").decode()
        for name in seismic:
            self.assertIn(f'<a href="{name}">', index)

    def test_a_portal_frame_gets_the_code_combinations_and_their_envelopes(self):
        folder = self.package(PORTAL_NTC)
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row(SUCCESS), screen)
        results = self.results(folder)
        for name in ["Dati_RAM.txt", "risultati.csv", "risultati.txt", "telaio.html"]:
            self.assertIn(name, results)
        self.assert_same_text(folder, "risultati.csv", True, "portale_ntc")
        self.assert_same_text(folder, "risultati.txt", PLATFORM.wine, "portale_ntc")
        self.assert_same_text(folder, "telaio_inviluppo_SLU.svg", PLATFORM.wine, "portale_ntc")
        # The envelopes' drawings are listed by the index page beside those of the cases.
        index = self.read_result(folder, "telaio.html").decode()
        for name in ENVELOPE_DRAWINGS + ["telaio_G1.svg", "telaio_vento.svg"]:
            self.assertIn(name, results)
            self.assertIn(f'<a href="{name}">', index)

    def test_the_seismic_combination_envelopes_take_e_with_either_sign(self):
        folder = self.package(PORTAL_SEISMIC)
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row(SUCCESS), screen)
        self.assert_same_text(folder, "risultati.csv", True, "portale_sismica")
        self.assert_same_text(folder, "risultati.txt", PLATFORM.wine, "portale_sismica")
        self.assert_same_text(folder, "telaio_inviluppo_SISMICA.svg", PLATFORM.wine,
                              "portale_sismica")
        index = self.read_result(folder, "telaio.html").decode()
        self.assertIn('<a href="telaio_inviluppo_SISMICA.svg">', index)

    def test_stability_temperature_and_couples_give_the_expected_results(self):
        folder = self.package(SECOND_ORDER_PORTAL)
        screen, code = self.run_launcher(folder)
        self.assertEqual(code, 0, screen)
        self.assertIsNotNone(screen.find_row(SUCCESS), screen)
        self.assertIsNotNone(screen.find_row(
            "  Stabilita' di \"SLU\": alfa_cr = 4.27260e+00, verifica secondo_ordine"), screen)
        self.assertIsNotNone(screen.find_row("  Avvisi: nessuno"), screen)
        drawings = ["telaio_G.svg", "telaio_Q.svg", "telaio_SLU.svg", "telaio_SLU__II_ordine_.svg",
                    "telaio_T.svg", "telaio_instabilita_Q.svg", "telaio_instabilita_SLU.svg"]
        self.assertEqual(self.results(folder),
                         ["Dati_RAM.txt", "risultati.csv", "risultati.txt", "telaio.html"] +
                         drawings)
        self.assert_same_text(folder, "risultati.csv", True, "secondo_ordine")
        self.assert_same_text(folder, "risultati.txt", PLATFORM.wine, "secondo_ordine")
        index = self.read_result(folder, "telaio.html").decode()
        for name in drawings:
            self.assertIn(f'<a href="{name}">', index)
        drawing = self.read_result(folder, "telaio_instabilita_SLU.svg").decode()
        self.assertIn("<title>Forma critica di &quot;SLU&quot;: alfa_cr = 4.27260e+00</title>",
                      drawing)

    def test_a_mechanism_is_named_and_leaves_no_results(self):
        folder = self.package(HINGE_CHAIN)
        screen, code = self.run_launcher(folder)
        self.assertIsNotNone(screen.find_row("ERRORE: La struttura e' labile"), screen)
        self.assertIsNotNone(screen.find_row("  nodo 1: rz (rotazione)"), screen)
        self.assertIsNotNone(screen.find_row("  nodo 2: uy (spostamento Y)"), screen)
        self.assertIsNotNone(screen.find_row("  nodo 3: rz (rotazione)"), screen)
        self.assertIsNotNone(screen.find_row("Nessun risultato scritto."), screen)
        self.assertIsNotNone(screen.find_row(
            "    ESECUZIONE DEL CALCOLO NON RIUSCITA: solutore.exe ha restituito il codice 2."),
            screen)
        self.assertNotEqual(code, 0)
        results = self.results(folder)
        for name in ["risultati.csv", "risultati.txt", "telaio.html"]:
            self.assertNotIn(name, results)

    def test_the_solver_ends_with_the_launcher_killed_while_it_solves(self):
        if PLATFORM.wine:
            self.skipTest("a signal sent to the Linux program alone")
        folder = self.package()
        # A frame that takes the solver seconds.
        write_frame(os.path.join(folder, "telaio.csv"), 1000, 100)
        solver = os.path.join(folder, "solutore.exe")
        self.addCleanup(processes.kill_all, solver)
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        terminal.start(PLATFORM.command(folder, PLATFORM.program))
        terminal.wait_for(lambda s: s.find_row(FIRST_PROMPT) is not None, "first prompt",
                          RUN_TIMEOUT)
        terminal.press("Enter")
        solving = processes.wait_for_running(solver, 1, RUN_TIMEOUT)
        self.assertEqual(len(solving), 1, "the solver runs")
        [launcher] = processes.running_program(os.path.join(folder, PLATFORM.program))

        os.kill(launcher, signal.SIGTERM)
        self.assertEqual(processes.still_alive([launcher], RUN_TIMEOUT), [])
        self.assertEqual(processes.still_alive(solving, 1.0), [], "the solver runs on")
        # Nothing is left that could write them.
        for name in ["risultati.csv", "risultati.txt", "telaio.html"]:
            self.assertNotIn(name, self.results(folder))

    def run_solver(self, folder):
        """Runs solutore.exe alone in `folder`: its exit code and the screen after it."""
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        code = terminal.run(PLATFORM.command(folder, "solutore.exe"), RUN_TIMEOUT)
        return code, terminal.wait_for_prompt()

    def test_the_solver_without_input_says_so(self):
        folder = self.package()
        os.mkdir(os.path.join(folder, "RISULTATI"))
        code, screen = self.run_solver(folder)
        self.assertEqual(code, 1, screen)
        row = screen.find_row(
            f"ERRORE: il file {PLATFORM.input_file()} non esiste o non si puo' leggere.")
        self.assertIsNotNone(row, screen)
        self.assertEqual(screen.text(row + 1), "Eseguire prima il preprocessore (preproc.exe).")
        self.assertEqual(self.results(folder), [])

    def test_an_unreadable_input_is_named_once(self):
        cases = [
            ("", f"ERRORE: {PLATFORM.input_file()} e' vuoto: il preprocessore non lo ha scritto"),
            ("risultati di un altro programma\n",
             f"ERRORE: {PLATFORM.input_file()} non e' un file di input del solutore ORVANDIS"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                folder = self.package()
                os.mkdir(os.path.join(folder, "RISULTATI"))
                with open(os.path.join(folder, "RISULTATI", "input.dat"), "w") as f:
                    f.write(text)
                code, screen = self.run_solver(folder)
                self.assertEqual(code, 1, screen)
                row = screen.find_row(message)
                self.assertIsNotNone(row, screen)
                self.assertEqual(screen.text(row).count("input.dat"), 1, screen)
                self.assertEqual(screen.text(row + 1), "Nessun risultato scritto.")
                self.assertEqual(self.results(folder), ["input.dat"])

    def test_an_input_changed_after_the_preprocessor_is_refused(self):
        folder = self.package()
        os.mkdir(os.path.join(folder, "RISULTATI"))
        terminal = PLATFORM.terminal()
        self.addCleanup(terminal.close)
        self.assertEqual(terminal.run(PLATFORM.command(folder, "preproc.exe"), RUN_TIMEOUT), 0)
        path = os.path.join(folder, "RISULTATI", "input.dat")
        with open(path, "rb") as f:
            text = f.read()
        # The first node's x, one digit more: a file that still reads as a model.
        nodes = text.index(b"\nnodes ")
        first_node = text.index(b"\n", nodes + 1) + 1
        x = text.index(b" ", first_node) + 1
        with open(path, "wb") as f:
            f.write(text[:x] + b"1" + text[x:])
        code, screen = self.run_solver(folder)
        self.assertEqual(code, 1, screen)
        row = screen.find_row(
            f"ERRORE: {PLATFORM.input_file()} e' stato modificato: il checksum non corrisponde")
        self.assertIsNotNone(row, screen)
        self.assertEqual(screen.text(row + 1), "Eseguire di nuovo il preprocessore (preproc.exe).")
        self.assertEqual(screen.text(row + 2), "Nessun risultato scritto.")
        self.assertNotIn("risultati.txt", self.results(folder))


def main():
    global PLATFORM
    parser = argument_parser(__doc__)
    InstalledPackage.add_arguments(parser)
    parser.add_argument("--expected", required=True)
    options, rest = parser.parse_known_args()
    PLATFORM = Platform(options)
    run_checks(rest, *PLATFORM.set_ups())


if __name__ == "__main__":
    main()
