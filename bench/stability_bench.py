"""The critical load multiplier of a large frame: both stages with and without STABILITA.

Usage: stability_bench.py [--preproc P] [--solver S] [SIZE ...]

Each SIZE is STOREYSxBAYS (default: 1000x100), the frame of frame_bench.py, whose combination
"SLU" is checked for stability. For each, the wall time, processor time and peak memory of both
stages together, first without the check and then with it, and what the solver found. Measure a
Release build; the goal is under 15 s for 1000x100 with the check.

Figures of 1000x100 (303,000 unknowns), Release, on a machine loaded to 4.5 to 5.8 on 2 cores,
both stages together: without the check 5.4 to 5.8 s wall, 3.7 to 3.8 s processor, 463 MiB;
with it 11.4 to 13.8 s wall, 7.8 to 8.9 s processor, 585 MiB. The check adds a factorisation of
the stiffness, the Lanczos iterations (13 solves: the tall frame's sway modes lie close
together, and three digits only start the refinement) and one factorisation per round of the
exact refinement (two here), the last of which also gives the count that shows no mode lower.
The frame's alpha_cr is 0.166: a thousand storeys on these columns do not stand.
"""

import os
import shutil
import tempfile

from frame_bench import run_stages, stage_options, write_frame_apart


def solve(options, folder, check):
    """Both stages in `folder`, with the stability check of SLU when `check`."""
    model = os.path.join(folder, "telaio.csv")
    with open(model) as f:
        text = f.read().split("STABILITA\n")[0]
    with open(model, "w") as f:
        f.write(text + ("STABILITA\ncombinazione\nSLU\n" if check else ""))
    stages, figures = run_stages(options, folder)
    for stage, _, _, _, code in stages:
        if code != 0:
            raise RuntimeError(f"{stage} ended with code {code}")
    return figures


def main():
    options = stage_options(__doc__.splitlines()[0], ["1000x100"])
    print(f"{'telaio':>10} {'STABILITA':>10} {'tempo s':>9} {'CPU s':>7} {'memoria MiB':>12}")
    for size in options.sizes:
        storeys, bays = (int(n) for n in size.split("x"))
        folder = tempfile.mkdtemp(prefix="orv-bench-")
        try:
            write_frame_apart(os.path.join(folder, "telaio.csv"), storeys, bays)
            for check in (False, True):
                total, cpu, peak = solve(options, folder, check)
                print(f"{size:>10} {'si' if check else 'no':>10} {total:9.2f} {cpu:7.2f} "
                      f"{peak:12.0f}", flush=True)
            with open(os.path.join(folder, "RISULTATI", "risultati.csv")) as f:
                print("  " + f.read().split("STABILITA\n")[-1].replace("\n", "\n  ").rstrip())
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
