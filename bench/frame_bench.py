"""Time and peak memory of both stages, preproc.exe and solutore.exe, on regular frames.

Usage: frame_bench.py [--preproc PATH] [--solver PATH] [SIZE ...]

Each SIZE is STOREYSxBAYS (default: 10x10 40x100 100x100 1000x100). For each, a frame of that
many storeys (3.2 m) and bays (5 m) with fixed bases, self weight, floor loads, a point load on
every beam, wind at every floor and a design combination is written as telaio.csv into a
temporary folder, and the two stages run there one after the other as the launcher runs them.
Prints wall time, processor time and peak resident memory of each stage; the goals are both
stages together under 50 ms of processor time for 40x100, and under 10 s and 2 GiB on one core
for 1000x100. Measure a Release build. A stage's peak memory counts this program's own (about
15 MiB), which a child process inherits as its starting figure.

Figures of 1000x100 (303,000 unknowns, 2.41 M non-zeros in the upper triangle), measured on a
2-core machine shared with a load of about 12, so wall times were 3 to 4 times the processor
times and even processor times are inflated by the shared caches:

  before the report work:  preproc 1.45 s CPU, solutore 10.4 s CPU (30.3 s wall), 525 MiB;
                           callgrind on 100x100: 6.12 G instructions, of which std::to_chars
                           31 %, the three report files 58 %, the factorisation 30 %.
  after it:                preproc 2.0 s CPU, solutore 9.55 s CPU (31.2 s wall, heavier load),
                           525 MiB; callgrind on 100x100: 3.8 G instructions, the report files
                           1.27 G of them (from 3.57 G), the factorisation 1.84 G (48 %).

Reading and setting up, 1000x100, the machine less loaded (about 4), processor seconds; page
faults are pages of memory touched for the first time, each costing some microseconds here:

  before:  preproc 1.47 to 1.57 s CPU, 180 MiB, 71,800 page faults, nearly half of the time in
           the kernel handing out fresh pages: preinput1.txt (56 MB) and input.dat (19 MB)
           each built whole in one string, the spreadsheet's text copied, lists grown by
           doubling, a hash-table or tree node per item in the checks and the numbering;
           solutore reading input.dat 0.33 s (19,700 pages) and setting up the frame 0.28 s
           (17,900 pages), as input_read_bench measures them.
  after:   preproc 0.50 to 0.58 s CPU, 60 MiB, 15,500 page faults: the files handed to the
           stream in blocks of a megabyte, the spreadsheet read in place, each section's list
           reserved for the lines up to the next section, items found through a table by their
           numbers, members on the same nodes found by sorting;
           solutore reading 0.14 s (7,400 pages; input.dat read a block at a time, never held
           whole beside the model) and setting up 0.23 s (15,100 pages, 8,200 of them the span
           loads of every member in every load case).
  checksum: input.dat (19.05 MB) sealed with a CRC-32, checked in a pass of its own before
           the reading: solutore reading 0.154 to 0.158 s against 0.144 to 0.147 s without it
           (fastest of 10 to 20 runs each, load about 7); the CRC-32 alone, eight bytes a step,
           0.019 s (one byte a step, with a call each: 0.11 s).
  Of the 0.9 s that solutore spends outside its timed steps, the largest part is not the
  reading but the member tables of the extremes, zero-filled first (144 bytes a member and
  load state, 116 MB here, about 0.4 s).

Factorisations of the same 1000x100 matrix, processor seconds (ordering with symbolic analysis
/ numeric factorisation), L non-zeros, |Ku-f|/|f|; a throwaway program over the assembled
stiffness, the Linux-only libraries from Debian's libsuitesparse-dev and libmetis-dev:

  Eigen SimplicialLDLT, AMD                0.98 / 5.01   26.8 M   2.1e-08
  Eigen SimplicialLLT, AMD                 0.97 / 5.54   27.1 M   2.1e-08
  Eigen SimplicialLDLT, preprocessor's
    reverse Cuthill-McKee, NaturalOrdering 0.41 / 13.2   89.9 M   2.8e-08  (1.28 GiB)
  Eigen SimplicialLDLT, COLAMD             on 100x100 already 44 times slower than AMD
  Eigen SimplicialLDLT, METIS              1.23 / 5.07   20.6 M   1.8e-08
  Eigen SparseLU, COLAMD                   0.57 / 8.73            1.3e-08  (1.2 GiB)
  CHOLMOD simplicial LDLT (its AMD)        0.25 / 5.19            1.5e-08
  CHOLMOD supernodal, reference BLAS       0.28 / 5.91            9.4e-09
  CHOLMOD supernodal, OpenBLAS (serial)    0.23 / 3.25            8.1e-09
  ours, supernodal on Eigen's dense
    products, AMD on the nodes (in use)    0.17 / 1.1-1.5 26.8 M   1.3e-10 to 1.8e-09

Among the libraries, only a supernodal factorisation on an optimised BLAS gained (about 1.5
times), and neither SuiteSparse nor METIS nor an optimised BLAS is available for MinGW; a
Linux-only factoriser would also make the Linux and Windows results differ in their last
digits. Hence solver/supernodal_ldlt.cpp: the same fill as Eigen's simplicial LDLT, the work
done as dense block products by Eigen (the same code on both platforms, with the cache sizes
that split the products fixed), and AMD run on the graph of nodes rather than of unknowns.

Figures of 1000x100 with it, machine nearly idle (load about 1), processor seconds:
preproc 0.50 s, 59 MiB; solutore 4.69 s, 459 MiB (assembly 0.54, ordering and symbolic analysis
0.51, factorisation 1.50, solution 0.17, member actions 0.19, risultati.txt 0.46, risultati.csv
0.39, telaio.svg 0.11); both stages together 5.19 s, against 12.17 s with Eigen's simplicial
LDLT on the same idle machine.

Both stages on 40x100 (12,120 unknowns, 95,691 non-zeros, 592,008 in the factor) and again
1000x100, processor seconds and the benchmark's peak MiB, medians of runs taking turns with the
code before, the machine shared with a load of about 5:

  before:  40x100 preproc 0.037 s, solutore 0.167 s (0.20 together; the benchmark line 0.28
           to 0.29 in these runs). Of the solver's time, more than a third went to 6,361 page
           faults (the preprocessor's: 1,112), each about 12 microseconds of kernel time here,
           where a page of 2 MiB costs under 1 microsecond a 4 KiB; about 4 ms of each stage to
           loading the shared C++ runtime at start; callgrind counted 872 M instructions in the
           solver (the three report files 473 M, 340 M of them formatting numbers; factorisation
           147 M; the stiffness through a list of triplets and Eigen's transposed copy 26 M,
           with more page faults than the factor), 181 M in the preprocessor.
           1000x100 preproc 0.49 s, 59 MiB; solutore 4.76 to 4.84 s, 459 MiB.
  after:   40x100 preproc 0.016 s, solutore 0.060 s (0.076 together; benchmark line 0.08),
           peak 16 MiB (measured apart: preproc 6 MiB, solutore 16 MiB, from 7 and 18).
           Page faults 86 and 109: the heap reserves its address space at start, advised for
           transparent huge pages, and keeps what a step frees for the next; both programs
           linked statically start as fast as /bin/true. Callgrind: solver 662 M instructions
           (factorisation 144 M; the three report files 299 M, 175 M of them formatting numbers;
           symbolic analysis 44 M, tables 34 M, reading 33 M, solution 31 M, assembly 30 M),
           preprocessor 162 M (reading the spreadsheet 90 M).
           1000x100 preproc 0.34 to 0.37 s, 58 MiB; solutore 2.81 to 2.88 s, 447 MiB (the factor
           freed once the cases are solved, before the member results take its memory).
  The goal of 50 ms for 40x100 is not met. What is left is mostly arithmetic whose order fixes
  the printed digits (the factorisation and the solution, some 20 ms, as Eigen's products on
  blocks of these sizes do them), formatting 1.3 million numbers of 18 MB of reports, and the
  spreadsheet reader of the preprocessor.

The reports once more, after the model's echo, fixed notation and the drawings of every state
had made them larger (24 MB for 40x100: risultati.txt 11.7, risultati.csv 6.7, four drawings
5.8), processor seconds, medians of 10 runs taking turns with the code before, load about 2.4:

  before:  40x100 preproc 0.015 s, solutore 0.067 s (0.082 together); callgrind on the solver
           823 M instructions: risultati.txt 166 M, the drawings 154 M, the factorisation 148 M
           (a scaled copy of the matrix among them), risultati.csv 125 M, the rest the analysis
           and reading input.dat. Steps of the solver's record, fastest of 10: risultati.txt
           12.9 to 13.1 ms, risultati.csv 8.8 to 9.1, the drawings 10.3 to 10.8.
  after:   40x100 preproc 0.015 s, solutore 0.060 s (0.076 together); callgrind 707 M:
           risultati.txt 121 M, the drawings 93 M, the factorisation 146 M, risultati.csv
           116 M. Steps: risultati.txt 9.1 ms, risultati.csv 8.4 to 8.6, the drawings 8.7.
           1000x100, pairs of runs taking turns (load about 2.6): solutore 2.92 and 2.76 s
           before, 2.43 and 2.57 s after; preproc 0.29 to 0.30 s, 58 MiB; solutore 463 MiB
           either way.
  Per number, much of the time is waiting rather than arithmetic: a number written into a buffer
  a digit pair at a time and then copied must wait for those small stores before the copy can
  read them (with a copy of a fixed sixteen characters, perf placed most of the one-decimal
  format's samples on that load), and a sign written under a branch is mispredicted where signs
  mix. The formats now count the digits first and write them in place, fixed-notation cells are
  written from the cell's right end over its spaces, and the rows of the tables and the paths and
  arrows of the drawings are gathered and appended once. Formatting is still about a quarter of
  the solver's time (some 10 ns a number, the chain of a scaling, a truncation and a rounding
  test); the 50 ms goal stays out of reach without changing what the reports hold.

Both stages once more, every output byte for byte as before on Linux and under Wine, on a 15-core
machine about 1.7 times slower per instruction than the one above (the same 707 M instructions
of the solver took 0.104 s of user time here); processor times from perf stat over 30 runs, the
machine nearly idle, and callgrind's instruction counts, which do not depend on the machine:

  before:  40x100 preproc 21.2 ms, 180.0 M instructions; solutore 76.9 ms (67.1 user, 11.2
           system), 707.3 M; 0.097 s together (medians of 30 runs taking turns with the code
           after). 1000x100 preproc 0.44 s, solutore 2.71 s (3.15 s together), 463 MiB.
  after:   40x100 preproc 12.2 ms, 103.5 M; solutore 62.9 ms (53.3 user, 12.3 system), 561.8 M;
           0.075 s together. 1000x100 preproc 0.27 s, solutore 2.27 s (2.55 s together),
           459 MiB.
  The preprocessor's reader views its cells in place and finds their ends through a table of
  bytes, counts a section's rows in one pass, reads plain decimals and whole numbers without
  std::from_chars, and builds its messages only for a fault; the reports write their common
  cells with no call, keep a few recent texts of values that repeat (the distances along the
  members, the drawings' coordinates), and append finished rows together; the solver reads
  input.dat with fewer steps a character, builds each member's element once for every case,
  assembles through one pass down each member's rows, and gives Eigen's minimum degree the
  node graph without forming A^T + A again.
  Where the 62.9 ms of the solver go, fastest of 10 runs: the analysis 25.6 ms (assembly 2.5,
  ordering and symbolic analysis 5.5, factorisation 10.6, solution 4.5, member actions 2.5),
  277 M instructions, half of them the factorisation's 58.8 M multiply-adds on blocks mostly
  three columns wide, done at the speed of this processor's SSE2 products and in an order that
  fixes the printed digits; the reports 26.9 ms (219 M instructions for 1.3 million numbers, and
  the kernel's writing of their 24 MB, which takes 9 ms here for any program writing as much
  into new files); fresh memory, about 5 ms; the rest reading input.dat and the tables. The
  goal of 50 ms for both stages is below what the analysis and the writing alone cost on this
  machine; it would take reports that hold less at this size, or factorisation products whose
  order of additions differs from today's, and so other last digits.
"""

import argparse
import multiprocessing
import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "build", "stages")


def write_frame(path, storeys, bays):
    def node(level, column):
        return level * (bays + 1) + column + 1

    lines = ["NODI", "id;x;y"]
    for level in range(storeys + 1):
        for column in range(bays + 1):
            lines.append(f"{node(level, column)};{5 * column};{3.2 * level:.1f}")
    lines += ["MATERIALI", "id;E;nu;gamma", "1;31476000;0.2;25",
              "SEZIONI", "id;A;I;As", "1;0.15;0.003125;0.125", "2;0.18;0.0054;0.15",
              "ASTE", "id;nodo_i;nodo_j;materiale;sezione"]
    member = 0
    beams = []
    for level in range(1, storeys + 1):
        for column in range(bays + 1):
            member += 1
            lines.append(f"{member};{node(level - 1, column)};{node(level, column)};1;1")
        for column in range(bays):
            member += 1
            beams.append(member)
            lines.append(f"{member};{node(level, column)};{node(level, column + 1)};1;2")
    lines += ["VINCOLI", "nodo;ux;uy;rz"]
    lines += [f"{node(0, column)};1;1;1" for column in range(bays + 1)]
    lines += ["PESO_PROPRIO", "caso;fattore", "G;1"]
    lines += ["CARICHI_ASTE", "caso;asta;tipo;direzione;q_i;q_j;a"]
    for b in beams:
        lines.append(f"G;{b};distribuito;Y;-18;-18;")
        lines.append(f"Q;{b};distribuito;Y;-9;-6;")
        lines.append(f"Q;{b};concentrato;Y;-20;;2.5")
    lines += ["CARICHI_NODALI", "caso;nodo;Fx;Fy;Mz"]
    lines += [f"V;{node(level, 0)};10;0;0" for level in range(1, storeys + 1)]
    lines += ["COMBINAZIONI", "nome;caso;coefficiente", "SLU;G;1.3", "SLU;Q;1.5", "SLU;V;0.9"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return (storeys + 1) * (bays + 1), member


def write_frame_apart(path, storeys, bays):
    """write_frame in a process of its own. A child's peak resident memory starts from its
    parent's, so a bench that held the frame's text would report at least that much for each
    stage."""
    writer = multiprocessing.get_context("spawn").Process(target=write_frame,
                                                          args=(path, storeys, bays))
    writer.start()
    writer.join()
    if writer.exitcode != 0:
        raise RuntimeError(f"telaio.csv {storeys}x{bays} not written")
    return (storeys + 1) * (bays + 1), storeys * (2 * bays + 1)


def run(program, folder):
    """Wall time (s), processor time (s), peak resident memory (MiB) and exit code of one
    stage. On a busy machine the processor time is the fairer figure."""
    start = time.monotonic()
    process = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return (time.monotonic() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024,
            os.waitstatus_to_exitcode(status))


def stage_options(description, sizes):
    """The options every benchmark takes: the two programs and the frames' sizes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--preproc", default=os.path.join(BUILD, "preproc", "preproc.exe"))
    parser.add_argument("--solver", default=os.path.join(BUILD, "solver", "solutore.exe"))
    parser.add_argument("sizes", nargs="*", default=sizes)
    return parser.parse_args()


def run_stages(options, folder):
    """Both stages in `folder`, in a fresh RISULTATI: each stage's (name, wall s, processor s,
    MiB, exit code), then the wall and processor time of both together and their peak memory."""
    shutil.rmtree(os.path.join(folder, "RISULTATI"), ignore_errors=True)
    os.mkdir(os.path.join(folder, "RISULTATI"))
    stages = [(stage,) + run(os.path.abspath(program), folder)
              for stage, program in [("preproc", options.preproc), ("solutore", options.solver)]]
    return stages, (sum(s[1] for s in stages), sum(s[2] for s in stages),
                    max(s[3] for s in stages))


def main():
    options = stage_options(__doc__.splitlines()[0], ["10x10", "40x100", "100x100", "1000x100"])
    print(f"{'telaio':>10} {'nodi':>8} {'aste':>8} {'stadio':>10} {'tempo s':>9} "
          f"{'CPU s':>7} {'memoria MiB':>12} {'codice':>6}")
    for size in options.sizes:
        storeys, bays = (int(n) for n in size.split("x"))
        folder = tempfile.mkdtemp(prefix="orv-bench-")
        try:
            nodes, members = write_frame_apart(os.path.join(folder, "telaio.csv"), storeys,
                                               bays)
            stages, (total, cpu_total, peak) = run_stages(options, folder)
            for stage, seconds, cpu, mib, code in stages:
                print(f"{size:>10} {nodes:>8} {members:>8} {stage:>10} {seconds:>9.2f} "
                      f"{cpu:>7.2f} {mib:>12.0f} {code:>6}")
            with open(os.path.join(folder, "RISULTATI", "test9m.dat")) as f:
                record = f.read()
            print(f"{size:>10} {'':>8} {'':>8} {'insieme':>10} {total:>9.2f} {cpu_total:>7.2f} "
                  f"{peak:>12.0f}")
            for line in record.splitlines():
                if line.startswith(("incognite", "termini", "riempimento", "  ")) and \
                        "caso" not in line and "combinazione" not in line:
                    print(f"{'':>30}{line}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
