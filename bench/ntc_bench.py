"""Time and peak memory of both stages on a regular frame with the design combinations of the
Italian code generated: 2 permanent and 4 variable load cases, all four families.

Usage: ntc_bench.py [--preproc PATH] [--solver PATH] [SIZE ...]

Each SIZE is STOREYSxBAYS (default: 100x100 1000x100). The frame is frame_bench.py's (self weight
and floor loads in G, floor live load in Q, wind in V), with finishes on every beam in G2, a
second live load of category C on every other bay and snow on the roof; CASI gives each case
its kind, and COMBINAZIONI_NTC is left out, so SLU, RARA, FREQUENTE and QUASI_PERMANENTE are
generated with their envelopes. Goal for 1000x100: both stages together under 20 s and 3 GiB.
Measure a Release build.

Figures of 1000x100 (6 cases, 13 generated combinations and a hand-written one: 20 load states),
on a 2-core machine shared with a load of about 7, so that wall times were about four times the
processor times:

  before the merge with the report's heading, units and fixed notation (every state in full in
  risultati.txt, one tall telaio.svg):
                 preproc 0.66 s CPU, 142 MiB; solutore 18.99 s CPU, 1288 MiB (load about 5).
  after it, every state in full in risultati.txt and one drawing per state:
                 preproc 0.55 s CPU; solutore 22.77 s CPU (97.1 s wall), 1411 MiB;
                 envelopes 13.6 s wall, risultati.txt 15.5 s, risultati.csv 30.6 s, the 14
                 drawings of generated combinations about 20 s together.
  with the generated combinations' full tables left out of risultati.txt (as now):
                 preproc 0.82 s CPU; solutore 20.21 s CPU (78.7 s wall), 1411 MiB;
                 risultati.txt 5.0 s wall, risultati.csv 17.9 s, the drawings as above.
With member envelopes exact along the whole length (candidate choices from the stretches where
no case changes sign, taken once per pattern of signs), at a load of about 0.7:
                 preproc 0.47 s CPU; solutore 16.53 s CPU (16.56 s wall), 1523 MiB;
                 envelopes 3.7 s, risultati.txt 1.1 s, risultati.csv 3.5 s.
With the reports' numbers written in place (and no scaled copy in the factorisation), at a load
of about 0.6: preproc 0.48 s CPU; solutore 15.39 s CPU (15.41 s wall), 1401 MiB.
Both goals are met: 15.9 s for both stages, 1.4 GiB.
"""

import os
import shutil
import tempfile

from frame_bench import run_stages, stage_options, write_frame

CASES = ["CASI", "caso;tipo;categoria", "G;G1", "G2;G2", "Q;Q;B", "Q2;Q;C", "N;Q;neve",
         "V;Q;vento"]


def write_ntc_frame(path, storeys, bays):
    nodes, members = write_frame(path, storeys, bays)
    with open(path) as f:
        lines = f.read().splitlines()
    beams = [int(line.split(";")[1]) for line in lines if line.startswith("G;")
             and ";distribuito;" in line]
    roof = beams[-bays:]
    extra = [f"G2;{b};distribuito;Y;-6;-6;" for b in beams]
    extra += [f"Q2;{b};distribuito;Y;-5;-5;" for b in beams[::2]]
    extra += [f"N;{b};distribuito;Y;-4;-4;" for b in roof]
    at = lines.index("caso;asta;tipo;direzione;q_i;q_j;a") + 1
    lines[at:at] = extra
    with open(path, "w") as f:
        f.write("\n".join(lines + CASES) + "\n")
    return nodes, members


def main():
    options = stage_options(__doc__.splitlines()[0], ["100x100", "1000x100"])
    print(f"{'telaio':>10} {'nodi':>8} {'aste':>8} {'stadio':>10} {'tempo s':>9} "
          f"{'CPU s':>7} {'memoria MiB':>12} {'codice':>6}")
    for size in options.sizes:
        storeys, bays = (int(n) for n in size.split("x"))
        folder = tempfile.mkdtemp(prefix="orv-ntc-bench-")
        try:
            nodes, members = write_ntc_frame(os.path.join(folder, "telaio.csv"), storeys, bays)
            stages, (total, cpu_total, peak) = run_stages(options, folder)
            for stage, seconds, cpu, mib, code in stages:
                print(f"{size:>10} {nodes:>8} {members:>8} {stage:>10} {seconds:>9.2f} "
                      f"{cpu:>7.2f} {mib:>12.0f} {code:>6}")
            print(f"{size:>10} {'':>8} {'':>8} {'insieme':>10} {total:>9.2f} {cpu_total:>7.2f} "
                  f"{peak:>12.0f}")
            with open(os.path.join(folder, "RISULTATI", "test9m.dat")) as f:
                for line in f.read().splitlines():
                    if line.startswith("  ") and "caso" not in line and \
                            "combinazione" not in line:
                        print(f"{'':>30}{line}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
