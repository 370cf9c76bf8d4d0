"""Every file both stages write, and what they print, for a fixed set of models: run it before
and after a change that must leave the results alone, then compare the two folders.

Usage: output_snapshot.py --preproc PATH --solver PATH [--wine] OUT

The models: the bundled example, the benchmark's regular frames of 10 x 10, 40 x 100 and
100 x 100, the end-to-end checks' models (both dialects, a mechanism, the portals with the
code's combinations, a spectrum and a second-order check) and point loads at the ends of members
whose lengths are not round numbers. For each, OUT/<model>/ receives the console output of each
stage with its exit code and every file left in RISULTATI but the solver's working record, whose
timings change from run to run. With --wine the programs are the Windows builds, run under Wine
(set WINEPREFIX to a prefix of your own).

    python3 bench/output_snapshot.py --preproc A/preproc.exe --solver A/solutore.exe before
    python3 bench/output_snapshot.py --preproc B/preproc.exe --solver B/solutore.exe after
    diff -r before after
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from frame_bench import write_frame  # noqa: E402
from test_preproc import ENGLISH_MODEL, ITALIAN_MODEL  # noqa: E402
from test_solver_run import HINGE_CHAIN, PORTAL_NTC, PORTAL_SEISMIC, SECOND_ORDER_PORTAL  # noqa: E402

WORKING_RECORD = "test9m.dat"

# Point loads at the very ends of two members at 45 degrees, at a equal to each length as the
# solver prints it: lengths whose last bit std::hypot gives otherwise than sqrt(dx*dx + dy*dy),
# on Linux, on Windows or on both.
POINT_LOADS_AT_MEMBER_ENDS = """\
NODI
id;x;y
1;0;0
2;3,8;3,8
3;5,85;1,75
MATERIALI
id;E;G
1;3e7;1,25e7
SEZIONI
id;A;I;As
1;0,12;0,0016;0,1
ASTE
id;nodo_i;nodo_j;materiale;sezione
1;1;2;1;1
2;2;3;1;1
VINCOLI
nodo;ux;uy;rz
1;1;1;1
3;1;1;0
CARICHI_ASTE
caso;asta;tipo;direzione;q_i;a
G;1;concentrato;Y;-10;5,374011537017761
G;2;concentrato;locale;5;2,899137802864845
G;2;concentrato;assiale;-3;0
"""


def models(folder):
    """Writes each model as telaio.csv into a folder of its own; yields the folders."""
    def place(name, text=None, encoding="cp1252", frame=None):
        where = os.path.join(folder, name)
        os.makedirs(os.path.join(where, "RISULTATI"))
        path = os.path.join(where, "telaio.csv")
        if frame:
            write_frame(path, *frame)
        elif text is not None:
            with open(path, "w", encoding=encoding, newline="") as f:
                f.write(text)
        return name, where

    with open(os.path.join(HERE, "..", "examples", "telaio.csv"), encoding="cp1252",
              newline="") as f:
        yield place("esempio", f.read())
    yield place("telaio_10x10", frame=(10, 10))
    yield place("telaio_40x100", frame=(40, 100))
    yield place("telaio_100x100", frame=(100, 100))
    yield place("portale_italiano", ITALIAN_MODEL)
    yield place("portale_inglese", ENGLISH_MODEL, encoding="utf-8")
    yield place("meccanismo", HINGE_CHAIN)
    yield place("carichi_in_fondo", POINT_LOADS_AT_MEMBER_ENDS)
    yield place("portale_ntc", PORTAL_NTC)
    yield place("portale_sismico", PORTAL_SEISMIC)
    yield place("portale_secondo_ordine", SECOND_ORDER_PORTAL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preproc", required=True)
    parser.add_argument("--solver", required=True)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("out")
    options = parser.parse_args()
    prefix = ["wine"] if options.wine else []
    work = tempfile.mkdtemp(prefix="orv-snapshot-")
    try:
        for name, where in models(work):
            target = os.path.join(options.out, name)
            os.makedirs(target, exist_ok=True)
            for stage, program in [("preproc", options.preproc), ("solutore", options.solver)]:
                run = subprocess.run(prefix + [os.path.abspath(program)], cwd=where,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                with open(os.path.join(target, stage + ".console"), "wb") as f:
                    f.write(run.stdout)
                    f.write(f"\n[codice {run.returncode}]\n".encode())
            results = os.path.join(where, "RISULTATI")
            for file in sorted(os.listdir(results)):
                if file != WORKING_RECORD:
                    shutil.copy(os.path.join(results, file), target)
            print(name, sorted(os.listdir(target)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
