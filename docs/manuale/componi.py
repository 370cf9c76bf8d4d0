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
import xml.etree.ElementTree as ET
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


def model_listing(text):
    """A model file as a listing set in two columns: its rows are short and many."""
    return code_block(text.rstrip("\n"), "colonne")


def code_block(text, css_class=None):
    fence = "~" * 8
    header = fence + (f" {{.{css_class}}}" if css_class else "")
    return f"{header}\n{text}\n{fence}"


def example_description(run):
    sections = read_sections(run.model_text)
    count = lambda name: len(sections.get(name, []))
    cases = []
    for name in ("CARICHI_NODALI", "CARICHI_ASTE", "PESO_PROPRIO", "CEDIMENTI"):
        for row in sections.get(name, []):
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
    text += ("Casi di carico: " + ", ".join(f"`{c}`" for c in cases) + ". ") if cases else ""
    if combinations:
        text += "Combinazioni: " + ", ".join(f"`{c}`" for c in combinations) + "."
    return text


SVG = "{http://www.w3.org/2000/svg}"


def drawing_panels(svg_path):
    """The solver's drawing is a column of panels, one group each, every panel titled by the
    first text of its group: yields (title, SVG text of that panel alone)."""
    ET.register_namespace("", SVG[1:-1])
    root = ET.parse(svg_path).getroot()
    width, height = float(root.get("width")), float(root.get("height"))
    groups = [child for child in root if child.tag == SVG + "g"]
    title_ys = [float(group.find(SVG + "text").get("y")) for group in groups]
    # Every panel has its title as far below its top as the first one has.
    tops = [y - title_ys[0] for y in title_ys]
    for k, group in enumerate(groups):
        bottom = tops[k + 1] if k + 1 < len(groups) else height
        panel = ET.Element(SVG + "svg", {
            "width": f"{width:g}", "height": f"{bottom - tops[k]:g}",
            "viewBox": f"0 {tops[k]:g} {width:g} {bottom - tops[k]:g}",
            "font-family": root.get("font-family", "sans-serif")})
        panel.append(group)
        yield group.find(SVG + "text").text, ET.tostring(panel, encoding="unicode")


def drawings(run, images_folder):
    """The structure and the drawings of the last combination (of the last case when there
    is none), each panel on a page of its own."""
    panels = list(drawing_panels(run.result("telaio.svg")))
    if len(panels) < 2:
        sys.exit("componi.py: the example's drawing has no panels to show")
    shown = [0] + list(range(len(panels) - 4, len(panels)))
    figures = [f"Il file `telaio.svg` dell'esempio contiene {len(panels)} disegni, uno sotto "
               "l'altro: la struttura con i numeri dei nodi e delle aste e, per ogni caso di carico "
               "e ogni combinazione, la deformata e i diagrammi di N, T e M. Qui la struttura e "
               "gli ultimi quattro, quelli della combinazione di progetto."]
    for k in shown:
        name = f"esempio-disegno-{k + 1}.svg"
        (images_folder / name).write_text(panels[k][1], encoding="utf-8")
        figures.append(f"![`RISULTATI/telaio.svg`, disegno {k + 1} di {len(panels)}.]"
                       f"({name}){{.disegno}}")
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


def results_listing(run):
    """risultati.txt as it stands, on landscape pages in a size that fits its longest line."""
    text = run.result("risultati.txt").read_text(encoding="utf-8").rstrip("\n")
    longest = max(len(line) for line in text.splitlines())
    # DejaVu Sans Mono advances 0.6 em; the landscape page is 257 mm wide inside its margins.
    size = min(7.5, 257 / (0.6 * longest) * 72 / 25.4)
    return code_block(text, f"risultati style=\"font-size: {size:.2f}pt\"")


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
    return "\n\n".join(parts)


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
    return (model_listing(run.model_text) +
            "\n\nIl solutore chiude con:\n\n" +
            code_block(console[console.index("RIEPILOGO"):]) +
            "\n\ne `risultati.txt` comincia con:\n\n" +
            code_block("\n".join(report[:7])))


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
