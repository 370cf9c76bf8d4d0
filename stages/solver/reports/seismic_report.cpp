#include "solver/reports/seismic_report.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/seismic_words.h"
#include "solver/reports/number_format.h"

namespace orv::solver {

namespace {

constexpr std::size_t kColumn = 14;

// Right-aligned in a column, with at least one space before it.
void Cell(std::string& line, std::string_view text) {
    line.append(text.size() >= kColumn ? 1 : kColumn - text.size(), ' ');
    line += text;
}

void Row(model::BlockWriter& out, std::string_view label,
         std::initializer_list<std::string> cells) {
    std::string line = "  ";
    line += label;
    line.append(label.size() < 8 ? 8 - label.size() : 1, ' ');
    for (const std::string& cell : cells) {
        Cell(line, cell);
    }
    out << line << "\n";
    out.Done();
}

std::string Percent(double ratio) {
    return Short(100.0 * ratio);
}

const char* DirectionName(const model::ResponseSpectrum& s) {
    return s.direction == model::SpectrumDirection::kVertical ? "Y (verticale)" : "X (orizzontale)";
}

void WriteModes(const SeismicResults& seismic, model::BlockWriter& out) {
    out << "\nMODI DI VIBRARE (masse partecipanti in % della massa totale)\n";
    Row(out, "modo", {"T [s]", "f [Hz]", "mx %", "my %", "mx cum. %", "my cum. %"});
    double x = 0.0, y = 0.0;
    for (std::size_t i = 0; i < seismic.modes.size(); ++i) {
        const Mode& m = seismic.modes[i];
        x += m.massRatio[kUx];
        y += m.massRatio[kUy];
        Row(out, std::to_string(i + 1),
            {Scientific(m.period), Scientific(m.frequency), Percent(m.massRatio[kUx]),
             Percent(m.massRatio[kUy]), Percent(x), Percent(y)});
    }
}

void WriteSpectrum(const Analysis& a, const SpectrumResponse& r, model::BlockWriter& out) {
    const model::ResponseSpectrum& s = r.spectrum;
    const SpectrumShape& h = r.shape;
    const std::string rule(78, '=');
    out << "\n"
        << rule << "\nSPETTRO DI PROGETTO \"" << s.name << "\", direzione " << DirectionName(s)
        << "\n"
        << rule << "\n";
    out << "  ag = " << Short(s.ag) << " g   F0 = " << Short(s.F0) << "   TC* = " << Short(s.TcStar)
        << " s   suolo " << std::string(model::LoadWord(s.soil)) << "   topografia "
        << std::string(model::LoadWord(s.topography)) << "   q = " << Short(s.q)
        << "   smorzamento = " << Short(s.damping) << " %   g = " << Short(s.g) << "\n";
    out << "  SS = " << Short(h.SS) << "   CC = " << Short(h.CC) << "   ST = " << Short(h.ST)
        << "   S = " << Short(h.S) << "   TB = " << Short(h.TB) << " s   TC = " << Short(h.TC)
        << " s   TD = " << Short(h.TD) << " s\n";
    out << "  eta = " << Short(h.eta) << " (dello smorzamento; lo spettro di progetto usa "
        << (s.q == 1.0 ? "eta: q = 1, spettro elastico" : "1/q = " + Short(1.0 / s.q)) << ")   "
        << (s.direction == model::SpectrumDirection::kVertical ? "Fv" : "F0") << " = " << Short(h.F)
        << "\n";
    out << "  Modi combinati (CQC): " << std::to_string(r.modesUsed)
        << "   massa partecipante: " << Percent(r.massReached)
        << " %   mu_d = " << Short(r.displacementFactor) << "\n";
    Row(out, "modo", {"T [s]", "Sd"});
    for (int i = 0; i < r.modesUsed; ++i) {
        Row(out, std::to_string(i + 1),
            {Scientific(a.seismic.modes[static_cast<std::size_t>(i)].period),
             Scientific(r.acceleration[static_cast<std::size_t>(i)])});
    }
    const Frame& f = a.frame;
    // Magnitudes that are only rounding noise of a zero (beside a hinge, say) print as zero.
    NoiseFloor translation, rotation, force, moment;
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = r.displacements[n];
        translation.See(r.displacementFactor * std::max(u[kUx], u[kUy]));
        rotation.See(u[kRz]);
        force.See(std::max(r.reactions[n][kUx], r.reactions[n][kUy]));
        moment.See(r.reactions[n][kRz]);
    }
    for (const Vector6& e : r.endForces) {
        force.See(std::max({e(0), e(1), e(3), e(4)}));
        moment.See(std::max(e(2), e(5)));
    }
    const auto at = [](const NoiseFloor& floor, double value) {
        return Scientific(floor.Clean(value));
    };
    out << "\nEFFETTI DELLO SPETTRO \"" << s.name
        << "\" (valori assoluti della combinazione CQC, da prendere con entrambi i segni)\n";
    out << "\nSPOSTAMENTI NODALI (dEe dello spettro di progetto; dE = mu_d dEe)\n";
    Row(out, "", {"ux", "uy", "rz", "ux (dE)", "uy (dE)"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = r.displacements[n];
        Row(out, std::to_string(f.nodes[n].id),
            {at(translation, u[kUx]), at(translation, u[kUy]),
             f.nodes[n].equation[kRz] == kUndefined ? "n.d." : at(rotation, u[kRz]),
             at(translation, r.displacementFactor * u[kUx]),
             at(translation, r.displacementFactor * u[kUy])});
    }
    out << "\nREAZIONI VINCOLARI\n";
    Row(out, "", {"Rx", "Ry", "Mz"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        if (f.nodes[n].Supported()) {
            const auto& q = r.reactions[n];
            Row(out, std::to_string(f.nodes[n].id),
                {at(force, q[kUx]), at(force, q[kUy]), at(moment, q[kRz])});
        }
    }
    out << "\nSOLLECITAZIONI DI ESTREMITA' DELLE ASTE\n";
    Row(out, "", {"N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const Vector6& e = r.endForces[m];
        Row(out, std::to_string(f.members[m].id),
            {at(force, e(0)), at(force, e(1)), at(moment, e(2)), at(force, e(3)), at(force, e(4)),
             at(moment, e(5))});
    }
}

} // namespace

void WriteSeismicText(const Analysis& a, model::BlockWriter& out) {
    const SeismicResults& seismic = a.seismic;
    if (seismic.Empty()) {
        return;
    }
    const std::string rule(78, '=');
    out << "\n"
        << rule << "\nANALISI SISMICA DINAMICA LINEARE (NTC 2018, 7.3.3.1)\n"
        << rule << "\n";
    out << "  Masse concentrate nei nodi (matrice delle masse diagonale): traslazionali in X e\n"
        << "  in Y, inerzia rotazionale dove data. Le masse dei componenti vincolati si muovono\n"
        << "  col suolo e non partecipano.\n";
    out << "  Massa totale: in X " << Scientific(seismic.totalMass[kUx]) << "   in Y "
        << Scientific(seismic.totalMass[kUy]) << "\n";
    for (const std::string& warning : seismic.warnings) {
        out << "  ATTENZIONE: " << warning << "\n";
    }
    WriteModes(seismic, out);
    for (const SpectrumResponse& r : seismic.spectra) {
        WriteSpectrum(a, r, out);
    }
}

} // namespace orv::solver
