"""Builds the PDF manual: runs the stage programs on the bundled example and on the checking
models, puts their real output into the chapters, and typesets them with pandoc and weasyprint.

Usage: componi.py --sorgenti DIR --lavoro DIR --uscita PDF --versione X.Y.Z
                  --preproc PATH --solutore PATH --memoria PATH --esempio CSV

Chapters are the files NN-*.md of the source folder, in name order. A line of the form
<!-- genera: NAME --> is replaced by what the build produced for NAME (see GENERATORS); @VERSIONE@
becomes the version. Any failure of a stage program stops the build with its output.
"""

import argparse
import csv
import io
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

DIRECTIVE = re.compile(r"^<!-- genera: ([a-z-]+) -->$")
ANSI_SEQUENCE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")


def run_program(program, folder):
    done = subprocess.run([program], cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True)
    if done.returncode != 0:
        sys.exit(f"componi.py: {program} ended with code {done.returncode}:\n{done.stderr}")
    return done.stdout


class Run:
    """One model run through the preprocessor and the solver in a folder of its own."""

    def __init__(self, folder, model_name, model_text, programs, refused=False):
        """Runs `programs` in order, as the launcher does, until one fails. A model meant to be
        `refused` must make one of them fail; any other must pass them all."""
        self.folder = Path(folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        (self.folder / "RISULTATI").mkdir(parents=True)
        (self.folder / model_name).write_text(model_text, encoding="utf-8")
        self.model_text = model_text
        self.console = ""
        self.ran = 0
        for program in programs:
            self.ran += 1
            done = subprocess.run([program], cwd=self.folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = done.stdout.decode("utf-8", errors="replace")
            self.console += output
            if done.returncode != 0 and refused:
                return
            if done.returncode != 0:
                sys.exit(f"componi.py: {program} in {self.folder} ended with code "
                         f"{done.returncode}:\n{output}")
        if refused:
            sys.exit(f"componi.py: the faulty model in {self.folder} was not refused")

    def result(self, name):
        return self.folder / "RISULTATI" / name

    def console_text(self):
        """The console as a person saw it: progress lines rewritten in place show their last
        state, colour sequences are dropped."""
        rows = []
        for row in ANSI_SEQUENCE.sub("", self.console).split("\n"):
            rows.append(row.rstrip("\r").split("\r")[-1].rstrip())
        while rows and not rows[-1]:
            rows.pop()
        return "\n".join(rows)

    def csv_sections(self):
        """risultati.csv as {section: [row dict, ...]}, numbers as floats."""
        text = self.result("risultati.csv").read_text(encoding="utf-8-sig")
        return read_sections(text)


def read_sections(text):
    separator = ";" if ";" in text else ","
    sections, current, columns = {}, None, None
    for cells in csv.reader(io.StringIO(text), delimiter=separator):
        cells = [c.strip() for c in cells]
        if not any(cells) or cells[0].startswith("#"):
            continue
        if len([c for c in cells if c]) == 1 and cells[0].isupper():
            current, columns = cells[0], None
            sections[current] = []
        elif current and columns is None:
            columns = [c.lower() for c in cells]
        elif current:
            sections[current].append(dict(zip(columns, cells)))
    return sections


def number(text):
    return float(text.replace(",", "."))


# Characters of a listing's line that fit half the page's width at the listings' size.
HALF_PAGE_CHARACTERS = 44


def model_listing(text):
    """A model file as a listing, every row whole: in two columns where its rows are short
    enough, else across the page."""
    text = text.rstrip("\n")
    longest = max(len(line) for line in text.splitlines())
    return code_block(text, "colonne" if longest <= HALF_PAGE_CHARACTERS else "modello")


def code_block(text, css_class=None):
    fence = "~" * 8
    header = fence + (f" {{.{css_class}}}" if css_class else "")
    return f"{header}\n{text}\n{fence}"


def example_description(run):
    sections = read_sections(run.model_text)
    count = lambda name: len(sections.get(name, []))
    # The cases in the order the solver computes them: that of their first appearance in the
    # file, whichever section it is in.
    cases = []
    for name, rows in sections.items():
        if name in ("CARICHI_NODALI", "CARICHI_ASTE", "PESO_PROPRIO", "CEDIMENTI"):
            for row in rows:
                case = row.get("caso", "1")
                if case not in cases:
                    cases.append(case)
    combinations = []
    for row in sections.get("COMBINAZIONI", []):
        if row["nome"] not in combinations:
            combinations.append(row["nome"])
    text = (f"L'esempio è un telaio di {count('NODI')} nodi e {count('ASTE')} aste, con "
            f"{count('VINCOLI')} nodi vincolati, {count('MATERIALI')} "
            f"{'materiale' if count('MATERIALI') == 1 else 'materiali'} e {count('SEZIONI')} "
            f"{'sezione' if count('SEZIONI') == 1 else 'sezioni'}. ")
    text += ("Casi di carico, nell'ordine in cui il solutore li calcola e li riporta: " +
             ", ".join(f"`{c}`" for c in cases) + ". ") if cases else ""
    if combinations:
        text += "Combinazioni, calcolate dopo i casi: " + ", ".join(
            f"`{c}`" for c in combinations) + "."
    return text


def drawing_files(run):
    """The drawings the index page telaio.html links, in its order: (file, title)."""
    index = run.result("telaio.html").read_text(encoding="utf-8")
    items = re.findall(r'<li><a href="([^"]+)">([^<]+)</a></li>', index)
    if not items:
        sys.exit("componi.py: telaio.html links no drawing")
    return [(name, title.replace("&quot;", '"')) for name, title in items]


def drawings(run, images_folder):
    """The drawing of the first case and that of the last combination, each a landscape page
    across the page's width."""
    files = drawing_files(run)
    shown = [files[0], files[-1]] if len(files) > 1 else files
    figures = [f"L'esempio ha {len(files)} disegni, elencati e mostrati da `telaio.html`: " +
               ", ".join(f"`{name}`" for name, _ in files) + ". Qui il primo e l'ultimo."]
    for name, title in shown:
        shutil.copyfile(run.result(name), images_folder / name)
        figures.append(f"![`RISULTATI/{name}`: {title}.]({name}){{.disegno}}")
    return "\n\n".join(figures)


def equilibrium_check(run):
    """The last equilibrium check of risultati.txt: that of the last case or combination."""
    lines = run.result("risultati.txt").read_text(encoding="utf-8").splitlines()
    starts = [k for k, line in enumerate(lines) if line.startswith("VERIFICA DI EQUILIBRIO")]
    if not starts:
        sys.exit("componi.py: risultati.txt has no equilibrium check")
    block = []
    for line in lines[starts[-1]:]:
        if not line.strip():
            break
        block.append(line)
    return code_block("\n".join(block))


# Characters of a line that fit the width of a portrait page at 7 pt.
PORTRAIT_CHARACTERS = 110


def results_listing(run):
    """The head of risultati.txt and the first case's tables, whole lines on portrait pages at
    a readable size; the tables too wide for the page (the extremes along the members) are
    named, not printed."""
    lines = run.result("risultati.txt").read_text(encoding="utf-8").rstrip("\n").split("\n")
    rules = [k for k, line in enumerate(lines) if line.startswith("=====")]
    # The first case ends where the second's rule begins.
    end = rules[2] if len(rules) > 2 else len(lines)
    shown, skipping = [], False
    for line in lines[:end]:
        if line.startswith("ESTREMI LUNGO LE ASTE"):
            shown.append(line)
            shown.append("  [tabella piu' larga della pagina: si legge nel file]")
            skipping = True
        elif skipping and not line.strip():
            skipping = False
            shown.append(line)
        elif not skipping:
            shown.append(line)
    longest = max(len(line) for line in shown)
    if longest > PORTRAIT_CHARACTERS:
        sys.exit(f"componi.py: a line of risultati.txt of {longest} characters does not fit")
    return code_block("\n".join(shown).rstrip("\n"), "risultati")


# The checking models: each is written here, run by the real programs, and its results are set
# beside the closed-form answers computed from the same numbers.
E, NU, B, H = 30e6, 0.2, 0.30, 0.50
G = E / (2 * (1 + NU))
A, I = B * H, B * H**3 / 12
AS = A / 1.2

MATERIAL_AND_SECTION = (f"MATERIALI\nid;E;nu\n1;{E:.0f};{NU:g}\n"
                        f"SEZIONI\nid;A;I;As\n1;{A:g};{I:.6g};{AS:.6g}\n")


def cantilever_model(length, load):
    return ("# Mensola con carico all'estremo libero\n"
            f"NODI\nid;x;y\n1;0;0\n2;{length:g};0\n" + MATERIAL_AND_SECTION +
            "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n"
            f"CARICHI_NODALI\nnodo;Fx;Fy;Mz\n2;0;{-load:g};0\n").replace(".", ",")


def simple_beam_model(length, load):
    half = length / 2
    return ("# Trave appoggiata con carico uniforme, nodo in mezzeria\n"
            f"NODI\nid;x;y\n1;0;0\n2;{half:g};0\n3;{length:g};0\n" + MATERIAL_AND_SECTION +
            "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n2;2;3;1;1\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;0\n3;0;1;0\n"
            "CARICHI_ASTE\nasta;tipo;direzione;q_i;q_j;a\n"
            f"1;distribuito;Y;{-load:g};{-load:g};0\n"
            f"2;distribuito;Y;{-load:g};{-load:g};0\n").replace(".", ",")


HEADER = "UNITA\nforza;lunghezza\nkN;m\n"


def hinged_beam_model(length, load):
    half = length / 2
    return ("# Trave incastrata agli estremi con una cerniera in mezzeria\n" + HEADER +
            f"NODI\nid;x;y\n1;0;0\n2;{half:g};0\n3;{length:g};0\n" + MATERIAL_AND_SECTION +
            "ASTE\nid;nodo_i;nodo_j;materiale;sezione;cerniera_i;cerniera_j\n"
            "1;1;2;1;1;0;1\n2;2;3;1;1;0;0\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n3;1;1;1\n"
            f"CARICHI_NODALI\nnodo;Fx;Fy;Mz\n2;0;{-load:g};0\n").replace(".", ",")


def spring_cantilever_model(length, load, stiffness):
    return ("# Mensola con una molla verticale all'estremo libero\n" + HEADER +
            f"NODI\nid;x;y\n1;0;0\n2;{length:g};0\n" + MATERIAL_AND_SECTION +
            "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n"
            f"MOLLE\nnodo;kx;ky;kr\n2;0;{stiffness:g};0\n"
            f"CARICHI_NODALI\nnodo;Fx;Fy;Mz\n2;0;{-load:g};0\n").replace(".", ",")


def settled_prop_model(length, load, settlement, coefficient):
    return ("# Trave incastrata e appoggiata: cedimento dell'appoggio, carico, combinazione\n" +
            HEADER + f"NODI\nid;x;y\n1;0;0\n2;{length:g};0\n" + MATERIAL_AND_SECTION +
            "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n"
            "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n2;0;1;0\n"
            f"CEDIMENTI\ncaso;nodo;ux;uy;rz\nC;2;0;{-settlement:g};0\n"
            "CARICHI_ASTE\ncaso;asta;tipo;direzione;q_i;q_j;a\n"
            f"q;1;distribuito;Y;{-load:g};{-load:g};\n"
            f"COMBINAZIONI\nnome;caso;coefficiente\nSLU;q;{coefficient:g}\nSLU;C;1\n"
            ).replace(".", ",")


def case_row(rows, case, key, value):
    return row_of([row for row in rows if row.get("caso") == case], key, value)


def row_of(rows, key, value):
    for row in rows:
        if row.get(key) == value:
            return row
    sys.exit(f"componi.py: no row with {key} = {value} in the checking model's results")


def italian(value, digits=7):
    """A number as the manual prints it: decimal comma, true minus sign, powers of ten."""
    if value == 0:
        return "0"
    text = f"{value:.{digits}g}"
    if "e" in text or abs(value) < 1e-2:
        mantissa, exponent = f"{value:.{digits - 1}e}".split("e")
        mantissa = mantissa.rstrip("0").rstrip(".") if "." in mantissa else mantissa
        text = f"{mantissa} · 10{str(int(exponent)).translate(SUPERSCRIPT)}"
    return text.replace(".", ",").replace("-", "−")


SUPERSCRIPT = str.maketrans("-0123456789", "⁻⁰¹²³⁴⁵⁶⁷⁸⁹")


# The manual shows a checking model only when the program meets its closed-form answer.
# The results files carry six significant digits.
LARGEST_RELATIVE_DIFFERENCE = 1e-5


def comparison_table(lines):
    table = ["| Grandezza | Formula | Valore esatto | ORVANDIS | Scarto relativo |",
             "|---|---|---|---|---|"]
    for name, formula, exact, computed in lines:
        difference = abs(computed - exact) / abs(exact)
        if difference > LARGEST_RELATIVE_DIFFERENCE:
            sys.exit(f"componi.py: {name}: the program gives {computed!r}, the closed form "
                     f"{exact!r}")
        table.append(f"| {name} | {formula} | {italian(exact)} | {italian(computed)} | "
                     f"{italian(difference, 1)} |")
    return "\n".join(table)


def verification(work, programs):
    parts = []
    length, load = 3.0, 20.0
    run = Run(work / "verifica-mensola", "mensola.csv", cantilever_model(length, load), programs)
    sections = run.csv_sections()
    tip = row_of(sections["SPOSTAMENTI"], "nodo", "2")
    base = row_of(sections["REAZIONI"], "nodo", "1")
    member = row_of(sections["SOLLECITAZIONI"], "asta", "1")
    bending = load * length**3 / (3 * E * I)
    shear = load * length / (G * AS)
    parts.append("## Mensola con carico all'estremo\n\n"
                 f"Mensola di luce L = {length:g} m incastrata nel nodo 1, con una forza "
                 f"P = {load:g} kN verso il basso nel nodo 2. Il file del modello:\n\n" +
                 model_listing(run.model_text) + "\n\n" +
                 f"Il taglio è costante e vale P; la freccia all'estremo ha una parte "
                 f"flessionale, P L³ / (3 E I) = {italian(bending)} m, e una parte a taglio, "
                 f"P L / (G A~s~) = {italian(shear)} m, cioè il "
                 f"{italian(100 * shear / (bending + shear), 2)} % del totale per questa trave "
                 f"tozza.\n\n" +
                 comparison_table([
                     ("uy del nodo 2 (m)", "−(P L³/3EI + P L/G A~s~)", -(bending + shear),
                      number(tip["uy"])),
                     ("rz del nodo 2 (rad)", "−P L²/2EI", -load * length**2 / (2 * E * I),
                      number(tip["rz"])),
                     ("Ry del nodo 1 (kN)", "P", load, number(base["ry"])),
                     ("Mz del nodo 1 (kNm)", "P L", load * length, number(base["mz"])),
                     ("T_i dell'asta 1 (kN)", "P", load, number(member["t_i"])),
                     ("M_i dell'asta 1 (kNm)", "−P L", -load * length, number(member["m_i"])),
                 ]))
    length, load = 6.0, 15.0
    run = Run(work / "verifica-trave", "trave.csv", simple_beam_model(length, load), programs)
    sections = run.csv_sections()
    middle = row_of(sections["SPOSTAMENTI"], "nodo", "2")
    left = row_of(sections["SPOSTAMENTI"], "nodo", "1")
    support = row_of(sections["REAZIONI"], "nodo", "1")
    member = row_of(sections["SOLLECITAZIONI"], "asta", "1")
    bending = 5 * load * length**4 / (384 * E * I)
    shear = load * length**2 / (8 * G * AS)
    parts.append("## Trave appoggiata con carico uniforme\n\n"
                 f"Trave di luce L = {length:g} m su una cerniera (nodo 1) e un carrello "
                 f"(nodo 3), divisa in due aste dal nodo 2 in mezzeria, con un carico "
                 f"q = {load:g} kN/m verso il basso su tutta la luce:\n\n" +
                 model_listing(run.model_text) + "\n\n" +
                 f"La freccia in mezzeria somma la parte flessionale 5 q L⁴ / (384 E I) e quella "
                 f"a taglio q L² / (8 G A~s~); la rotazione delle sezioni agli appoggi non "
                 f"dipende dal taglio.\n\n" +
                 comparison_table([
                     ("uy del nodo 2 (m)", "−(5qL⁴/384EI + qL²/8GA~s~)", -(bending + shear),
                      number(middle["uy"])),
                     ("rz del nodo 1 (rad)", "−q L³/24EI", -load * length**3 / (24 * E * I),
                      number(left["rz"])),
                     ("Ry del nodo 1 (kN)", "q L/2", load * length / 2, number(support["ry"])),
                     ("M_j dell'asta 1 (kNm)", "q L²/8", load * length**2 / 8,
                      number(member["m_j"])),
                 ]))
    parts.append(indeterminate_checks(work, programs))
    return "\n\n".join(parts)


def indeterminate_checks(work, programs):
    """Statically indeterminate structures: a hinge, a spring, a settlement and a combination,
    each against its closed form."""
    parts = []
    EI, GAS = E * I, G * AS

    def cantilever_flexibility(length):
        return length**3 / (3 * EI) + length / GAS

    length, load = 6.0, 40.0
    half = length / 2
    run = Run(work / "verifica-cerniera", "cerniera.csv", hinged_beam_model(length, load),
              programs)
    sections = run.csv_sections()
    middle = row_of(sections["SPOSTAMENTI"], "nodo", "2")
    left = row_of(sections["REAZIONI"], "nodo", "1")
    member = row_of(sections["SOLLECITAZIONI"], "asta", "1")
    parts.append("## Trave incastrata con una cerniera in mezzeria\n\n"
                 f"Trave di luce L = {length:g} m incastrata ai due estremi, con una cerniera "
                 f"all'estremo j dell'asta 1, nel nodo 2 in mezzeria, dove agisce una forza "
                 f"P = {load:g} kN verso il basso. La struttura è iperstatica; per simmetria "
                 f"ciascuna metà è una mensola di luce L/2 caricata da P/2 all'estremo, e la "
                 f"cerniera non trasmette momento:\n\n" +
                 model_listing(run.model_text) + "\n\n" +
                 comparison_table([
                     ("uy del nodo 2 (m)", "−P/2 ((L/2)³/3EI + (L/2)/GA~s~)",
                      -load / 2 * cantilever_flexibility(half), number(middle["uy"])),
                     ("Ry del nodo 1 (kN)", "P/2", load / 2, number(left["ry"])),
                     ("Mz del nodo 1 (kNm)", "P L/4", load * length / 4, number(left["mz"])),
                     ("M_i dell'asta 1 (kNm)", "−P L/4", -load * length / 4,
                      number(member["m_i"])),
                 ]) +
                 f"\n\nIl momento all'estremo incernierato vale {member['m_j']} nel file "
                 f"`risultati.csv`: zero, come deve.")

    length, load, stiffness = 3.0, 20.0, 10000.0
    run = Run(work / "verifica-molla", "molla.csv",
              spring_cantilever_model(length, load, stiffness), programs)
    sections = run.csv_sections()
    tip = row_of(sections["SPOSTAMENTI"], "nodo", "2")
    spring = row_of(sections["REAZIONI"], "nodo", "2")
    base = row_of(sections["REAZIONI"], "nodo", "1")
    beam = 1 / cantilever_flexibility(length)
    deflection = load / (stiffness + beam)
    parts.append("## Mensola su una molla\n\n"
                 f"La mensola del primo esempio, L = {length:g} m, con all'estremo libero una "
                 f"molla verticale di rigidezza k = {italian(stiffness)} kN/m e la forza "
                 f"P = {load:g} kN. Mensola e molla lavorano in parallelo: la mensola ha "
                 f"rigidezza k~m~ = 1 / (L³/3EI + L/GA~s~) = {italian(beam)} kN/m, la freccia "
                 f"è P / (k + k~m~) e la molla porta k volte la freccia:\n\n" +
                 model_listing(run.model_text) + "\n\n" +
                 comparison_table([
                     ("uy del nodo 2 (m)", "−P/(k + k~m~)", -deflection, number(tip["uy"])),
                     ("Ry del nodo 2, molla (kN)", "k P/(k + k~m~)", stiffness * deflection,
                      number(spring["ry"])),
                     ("Ry del nodo 1 (kN)", "k~m~ P/(k + k~m~)", beam * deflection,
                      number(base["ry"])),
                 ]))

    length, load, settlement, coefficient = 6.0, 15.0, 0.01, 1.3
    run = Run(work / "verifica-cedimento", "cedimento.csv",
              settled_prop_model(length, load, settlement, coefficient), programs)
    sections = run.csv_sections()
    flexibility = cantilever_flexibility(length)
    # The prop's reaction: it gives back at the tip what the cantilever alone would deflect.
    settled = -settlement / flexibility
    loaded = (load * length**4 / (8 * EI) + load * length**2 / (2 * GAS)) / flexibility
    combined = coefficient * loaded + settled
    clamp = coefficient * (load * length**2 / 2 - loaded * length) - settled * length
    parts.append("## Cedimento di un appoggio e una combinazione\n\n"
                 f"Trave di luce L = {length:g} m incastrata nel nodo 1 e appoggiata nel nodo 2. "
                 f"Nel caso `C` l'appoggio cede di δ = {settlement:g} m; nel caso `q` la trave "
                 f"porta un carico uniforme q = {load:g} kN/m; la combinazione `SLU` è "
                 f"{coefficient:g} q + C. La reazione dell'appoggio è quella che riporta "
                 f"l'estremo della mensola alla quota prescritta: con la flessibilità "
                 f"f = L³/3EI + L/GA~s~ vale −δ/f per il cedimento e "
                 f"(qL⁴/8EI + qL²/2GA~s~)/f per il carico; la combinazione somma i casi per i "
                 f"loro coefficienti:\n\n" +
                 model_listing(run.model_text) + "\n\n" +
                 comparison_table([
                     ("Ry del nodo 2, caso C (kN)", "−δ/f", settled,
                      number(case_row(sections["REAZIONI"], "C", "nodo", "2")["ry"])),
                     ("Mz del nodo 1, caso C (kNm)", "δ L/f", -settled * length,
                      number(case_row(sections["REAZIONI"], "C", "nodo", "1")["mz"])),
                     ("Ry del nodo 2, caso q (kN)", "(qL⁴/8EI + qL²/2GA~s~)/f", loaded,
                      number(case_row(sections["REAZIONI"], "q", "nodo", "2")["ry"])),
                     ("Ry del nodo 2, SLU (kN)", f"{italian(coefficient)} R~q~ + R~C~", combined,
                      number(case_row(sections["REAZIONI"], "SLU", "nodo", "2")["ry"])),
                     ("Mz del nodo 1, SLU (kNm)", f"{italian(coefficient)} (qL²/2 − R~q~ L) − R~C~ L",
                      clamp, number(case_row(sections["REAZIONI"], "SLU", "nodo", "1")["mz"])),
                 ]))
    return "\n\n".join(parts)


def member_lengths(sections):
    nodes = {row["id"]: (number(row["x"]), number(row["y"])) for row in sections["NODI"]}
    lengths = {}
    for row in sections["ASTE"]:
        (xi, yi), (xj, yj) = nodes[row["nodo_i"]], nodes[row["nodo_j"]]
        lengths[row["id"]] = ((xj - xi) ** 2 + (yj - yi) ** 2) ** 0.5
    return lengths, nodes


def applied_forces(sections, case):
    """The resultant of a case's loads by statics alone, from the model's own numbers: forces
    in global X and Y and the moment about the origin. Loads in the global directions only."""
    lengths, nodes = member_lengths(sections)
    members = {row["id"]: row for row in sections["ASTE"]}
    areas = {row["id"]: number(row["a"]) for row in sections["SEZIONI"]}
    weights = {row["id"]: number(row.get("gamma") or "0") for row in sections["MATERIALI"]}
    fx = fy = mz = 0.0

    def add(x, y, force_x, force_y):
        nonlocal fx, fy, mz
        fx, fy, mz = fx + force_x, fy + force_y, mz + x * force_y - y * force_x

    def along(member, a):
        (xi, yi), (xj, yj) = nodes[member["nodo_i"]], nodes[member["nodo_j"]]
        t = a / lengths[member["id"]]
        return xi + t * (xj - xi), yi + t * (yj - yi)

    for row in sections.get("CARICHI_NODALI", []):
        if row.get("caso", "1") == case:
            x, y = nodes[row["nodo"]]
            add(x, y, number(row.get("fx") or "0"), number(row.get("fy") or "0"))
            mz += number(row.get("mz") or "0")
    for row in sections.get("CARICHI_ASTE", []):
        if row.get("caso", "1") != case:
            continue
        if row["direzione"] not in ("X", "Y"):
            sys.exit("componi.py: the example's check takes loads in X or Y only")
        member = members[row["asta"]]
        length = lengths[row["asta"]]
        qi = number(row["q_i"])
        if row["tipo"] == "concentrato":
            force, (x, y) = qi, along(member, number(row["a"]))
        else:
            qj = number(row["q_j"]) if row.get("q_j") else qi
            force = (qi + qj) / 2 * length
            # The centroid of the trapezoid, from the i end.
            centroid = length / 3 * (qi + 2 * qj) / (qi + qj) if qi + qj else length / 2
            x, y = along(member, centroid)
        add(x, y, force if row["direzione"] == "X" else 0.0,
            force if row["direzione"] == "Y" else 0.0)
    for row in sections.get("PESO_PROPRIO", []):
        if row.get("caso", "1") == case:
            for member in sections["ASTE"]:
                weight = (weights[member["materiale"]] * areas[member["sezione"]] *
                          lengths[member["id"]] * number(row["fattore"]))
                x, y = along(member, lengths[member["id"]] / 2)
                add(x, y, 0.0, -weight)
    return fx, fy, mz


def example_check(run):
    """The bundled example's reactions against the statics of its loads."""
    sections = read_sections(run.model_text)
    results = run.csv_sections()
    _, nodes = member_lengths(sections)
    cases = []
    for name, rows in sections.items():
        if name in ("CARICHI_NODALI", "CARICHI_ASTE", "PESO_PROPRIO", "CEDIMENTI"):
            cases += [row.get("caso", "1") for row in rows if row.get("caso", "1") not in cases]
    lines = []
    resultants = {}
    for case in cases:
        rows = [row for row in results["REAZIONI"] if row["caso"] == case]
        rx = sum(number(row["rx"]) for row in rows)
        ry = sum(number(row["ry"]) for row in rows)
        moment = sum(number(row["mz"]) + nodes[row["nodo"]][0] * number(row["ry"]) -
                     nodes[row["nodo"]][1] * number(row["rx"]) for row in rows)
        fx, fy, mz = applied_forces(sections, case)
        resultants[case] = (fx, fy)
        if fy:
            lines.append((f"somma di Ry, caso {case} (kN)", "−Σ carichi verticali", -fy, ry))
        if fx:
            lines.append((f"somma di Rx, caso {case} (kN)", "−Σ carichi orizzontali", -fx, rx))
            lines.append((f"momento delle reazioni rispetto all'origine, caso {case} (kNm)",
                          "−Σ x F~y~ − y F~x~", -mz, moment))
    for name in dict.fromkeys(row["nome"] for row in sections.get("COMBINAZIONI", [])):
        terms = [(row["caso"], number(row["coefficiente"]))
                 for row in sections["COMBINAZIONI"] if row["nome"] == name]
        ry = sum(number(row["ry"]) for row in results["REAZIONI"] if row["caso"] == name)
        lines.append((f"somma di Ry, combinazione {name} (kN)", "Σ coefficiente × caso",
                      -sum(c * resultants[case][1] for case, c in terms), ry))
    return ("## I numeri principali dell'esempio\n\n"
            "Le reazioni dell'esempio del capitolo [Il primo calcolo](#il-primo-calcolo-passo-per-"
            "passo) confrontate con le forze dei suoi carichi sommate a mano dal file del "
            "modello, senza il solutore: carichi distribuiti per la lunghezza dell'asta, carichi "
            "concentrati, forze sui nodi e peso proprio γ A L di ogni asta. La somma delle "
            "reazioni deve valere quella dei carichi cambiata di segno, in ogni caso e nella "
            "combinazione:\n\n" + comparison_table(lines))


# Faulty models whose messages the checks chapter shows as the programs write them.
FAULTY_MODELS = {
    "messaggi-lettura": (
        "# Una colonna scritta male, un numero illeggibile, un'asta su un nodo che manca\n"
        "NODI\nid;x;y\n1;0;0\n2;4;0\n3;4;3,0,0\n"
        "MATERIALI\nid;E;nu\n1;30000000;0,2\n"
        "SEZIONI\nid;A;I\n1;0,15;0,003125\n"
        "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n2;2;4;1;1\n"
        "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n"
        "CARICHI_NODALI\nnodo;Fx;Fy;Mx\n2;10;0;0\n"),
    "messaggi-labile": (
        "# Portale con quattro cerniere: un meccanismo\n"
        "NODI\nid;x;y\n1;0;0\n2;0;3\n3;5;3\n4;5;0\n"
        "MATERIALI\nid;E;nu\n1;30000000;0,2\n"
        "SEZIONI\nid;A;I\n1;0,15;0,003125\n"
        "ASTE\nid;nodo_i;nodo_j;materiale;sezione;cerniera_i;cerniera_j\n"
        "1;1;2;1;1;0;1\n2;2;3;1;1;1;1\n3;4;3;1;1;0;1\n"
        "VINCOLI\nnodo;ux;uy;rz\n1;1;1;0\n4;1;1;0\n"
        "CARICHI_NODALI\nnodo;Fx;Fy;Mz\n2;10;0;0\n"),
}


# The four-hinge portal with fixed bases, clamped joints and a beam made rigid with E = 1e19:
# solved, with the warning on its conditioning.
RIGID_BEAM_PORTAL = (
    "# Portale con il traverso reso rigido (E = 1e19)\n"
    "NODI\nid;x;y\n1;0;0\n2;0;3\n3;5;3\n4;5;0\n"
    "MATERIALI\nid;E;nu\n1;30000000;0,2\n2;1e19;0,2\n"
    "SEZIONI\nid;A;I\n1;0,15;0,003125\n"
    "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n2;2;3;2;1\n3;4;3;1;1\n"
    "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n4;1;1;1\n"
    "CARICHI_NODALI\nnodo;Fx;Fy;Mz\n2;10;0;0\n")


def rigid_beam_warning(work, programs):
    run = Run(work / "avviso-mal-condizionato", "telaio.csv", RIGID_BEAM_PORTAL, programs)
    console = run.console_text()
    report = run.result("risultati.txt").read_text(encoding="utf-8").split("\n")
    heading = report[:report.index("CONVENZIONI")]
    return (model_listing(run.model_text) +
            "\n\nIl solutore chiude con:\n\n" +
            code_block(console[console.index("RIEPILOGO"):]) +
            "\n\ne `risultati.txt` comincia con:\n\n" +
            code_block("\n".join(heading).rstrip("\n")))


def faulty_model(name, work, programs):
    run = Run(work / name, "telaio.csv", FAULTY_MODELS[name], programs, refused=True)
    who = "Il preprocessore scrive" if run.ran == 1 else "Il preprocessore e il solutore scrivono"
    return (model_listing(run.model_text) + f"\n\n{who}:\n\n" +
            code_block(run.console_text()))


def main():
    parser = argparse.ArgumentParser()
    for option in ("sorgenti", "lavoro", "uscita", "versione", "preproc", "solutore",
                   "memoria", "esempio"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    sources, work = Path(args.sorgenti), Path(args.lavoro)
    programs = [os.path.abspath(args.preproc), os.path.abspath(args.solutore)]
    work.mkdir(parents=True, exist_ok=True)
    images = work / "html"
    shutil.rmtree(images, ignore_errors=True)
    shutil.copytree(sources / "figure", images)

    example_path = Path(args.esempio)
    example = Run(work / "esempio", example_path.name,
                  example_path.read_text(encoding="utf-8-sig"), programs)
    generators = {
        "esempio-descrizione": lambda: example_description(example),
        "esempio-modello": lambda: model_listing(example.model_text),
        "esempio-console": lambda: code_block(example.console_text()),
        "esempio-disegni": lambda: drawings(example, images),
        "esempio-risultati": lambda: results_listing(example),
        "esempio-equilibrio": lambda: equilibrium_check(example),
        "verifica": lambda: verification(work, programs),
        "verifica-esempio": lambda: example_check(example),
        "messaggi-lettura": lambda: faulty_model("messaggi-lettura", work, programs),
        "messaggi-labile": lambda: faulty_model("messaggi-labile", work, programs),
        "avviso-mal-condizionato": lambda: rigid_beam_warning(work, programs),
        "rapporto-memoria": lambda: code_block(
            run_program(os.path.abspath(args.memoria), work).rstrip("\n")),
    }

    chapters = []
    for chapter in sorted(sources.glob("[0-9][0-9]-*.md")):
        lines = []
        for line in chapter.read_text(encoding="utf-8").splitlines():
            match = DIRECTIVE.match(line.strip())
            if match:
                if match.group(1) not in generators:
                    sys.exit(f"componi.py: {chapter.name}: unknown directive {match.group(1)}")
                line = generators[match.group(1)]()
            lines.append(line.replace("@VERSIONE@", args.versione))
        chapters.append("\n".join(lines))
    markdown = images / "manuale.md"
    markdown.write_text("\n\n".join(chapters) + "\n", encoding="utf-8")

    page = images / "manuale.html"
    subprocess.run(["pandoc", str(markdown), "--from", "markdown", "--to", "html5",
                    "--standalone", "--template", str(sources / "modello.html"),
                    "--toc", "--toc-depth=2", "--number-sections",
                    "--metadata", "title=Manuale d'uso",
                    "--metadata", "subtitle=Analisi elastica lineare di telai piani",
                    "--metadata", f"versione={args.versione}",
                    "--output", str(page)], check=True)
    shutil.copyfile(sources / "manuale.css", images / "manuale.css")
    subprocess.run(["weasyprint", "--stylesheet", str(images / "manuale.css"),
                    "--presentational-hints", str(page), args.uscita], check=True)


if __name__ == "__main__":
    main()
