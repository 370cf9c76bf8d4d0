"""Time and peak memory of both stages on a regular frame with masses and a design spectrum:
the first 20 modes and the spectrum's CQC effects.

Usage: seismic_bench.py [--preproc PATH] [--solver PATH] [SIZE ...]

Each SIZE is STOREYSxBAYS (default: 1000x100, about 300,000 unknowns): frame_bench.py's frame,
its cases G and Q taken as masses (Q times 0.3) and one horizontal spectrum combining at most
20 modes. The goal for 1000x100 is both stages together under 30 s and 3 GiB on one core.
Measure a Release build.

Figures of 1000x100 (303,000 unknowns; 20 modes, their Lanczos iteration on the solver's own
factorisation of K, one solve per step; 1 spectrum), machine shared with other builds:
preproc 0.36 s CPU, 58 MiB; solutore 7.9 s CPU (11.9 s wall), 663 MiB peak, of which the modes
and the spectrum's CQC effects 6.8 s wall and the factorisation 2.1 s.
With the report in fixed notation, the drawings' index page and modes sought until no mode left
out can pass 5 % (here the spectrum's limit of 20 still decides): preproc 0.36 s CPU, 58 MiB;
solutore 8.3 s CPU, 693 MiB peak, measured while two builds shared the machine (wall times
meaningless then). On a quiet machine (load about 1): both stages 9.2 s wall, 9.2 s CPU, 707 MiB;
modes and effects 4.8 s, the factorisation 1.4 s.
"""

import os
import shutil
import tempfile

from frame_bench import run_stages, stage_options, write_frame_apart

SEISMIC_SECTIONS = """MASSE
caso;fattore
G;1
Q;0.3
SPETTRO
nome;direzione;ag;F0;Tc;suolo;topografia;q;modi
SLV;X;0.25;2.5;0.3;C;T1;3.9;20
"""


def main():
    options = stage_options(__doc__.splitlines()[0], ["1000x100"])
    print(f"{'telaio':>10} {'stadio':>10} {'tempo s':>9} {'CPU s':>7} {'memoria MiB':>12} "
          f"{'codice':>6}")
    for size in options.sizes:
        storeys, bays = (int(n) for n in size.split("x"))
        folder = tempfile.mkdtemp(prefix="orv-seismic-bench-")
        try:
            model = os.path.join(folder, "telaio.csv")
            write_frame_apart(model, storeys, bays)
            with open(model, "a") as f:
                f.write(SEISMIC_SECTIONS)
            stages, (total, cpu_total, peak) = run_stages(options, folder)
            for stage, seconds, cpu, mib, code in stages:
                print(f"{size:>10} {stage:>10} {seconds:9.2f} {cpu:7.2f} {mib:12.0f} {code:6}")
            print(f"{size:>10} {'insieme':>10} {total:9.2f} {cpu_total:7.2f} {peak:12.0f}")
            with open(os.path.join(folder, "RISULTATI", "test9m.dat")) as f:
                for line in f:
                    if "modi" in line or "fattorizzazione" in line:
                        print("           " + line.rstrip())
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
