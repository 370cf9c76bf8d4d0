/*
 * Writes the seismic part of the text report: the masses and warnings, the table of modes, then
 * for each spectrum its parameters, the accelerations of the combined modes and the CQC effects on
 * nodes, supports and members. WriteSeismicText is the entry point and does nothing when there are
 * no seismic results. Each table is made in two steps, first a pass for the largest value, then
 * the rows, because the number format of a column depends on that largest value. Headings go
 * through the stream operator, while rows are appended to the writer's text and closed with Done.
 */
#include "solver/reports/seismic_report.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/seismic_words.h"
#include "solver/reports/number_format.h"
#include "solver/reports/text_columns.h"

namespace orv::solver {

namespace {

// Participating masses in percent with two decimals, whatever the largest.
const FixedFormat kPercent(100.0, kSignificant);

// The unit note is built from the groups given, so these must name the quantities in the order and
// with the symbols the columns use.
void Title(model::BlockWriter& out, const std::string& title, const UnitNames& units,
           std::initializer_list<UnitGroup> groups) {
    out << "\n" << title << " " << UnitNote(units, groups) << "\n";
}

const char* DirectionName(const model::ResponseSpectrum& s) {
    return s.direction == model::SpectrumDirection::kVertical ? "Y (verticale)" : "X (orizzontale)";
}

void WriteModes(const SeismicResults& seismic, const UnitNames& units, model::BlockWriter& out) {
    Title(out, "MODI DI VIBRARE (masse partecipanti in % della massa totale)", units,
          {{"T", Quantity::kTime}, {"f", Quantity::kFrequency}});
    Heading(out, {"T", "f", "mx %", "my %", "mx cum. %", "my cum. %"});
    double longest = 0.0, highest = 0.0;
    for (const Mode& m : seismic.modes) {
        longest = std::max(longest, m.period);
        highest = std::max(highest, m.frequency);
    }
    // One format serves the whole column, chosen from its largest value, so the decimals line up
    // from row to row.
    const FixedFormat period(longest, kSignificant), frequency(highest, kSignificant);
    // A reference to the writer's own text, not a copy: cells appended to it are already in the
    // output.
    std::string& line = out.text();
    double x = 0.0, y = 0.0;
    for (std::size_t i = 0; i < seismic.modes.size(); ++i) {
        const Mode& m = seismic.modes[i];
        // The running sums take in the row's own mode before it is printed: 0.70 followed by 0.20
        // shows 70 and then 90 percent.
        x += m.massRatio[kUx];
        y += m.massRatio[kUy];
        Id(line, static_cast<int>(i + 1));
        Number(line, m.period, period);
        Number(line, m.frequency, frequency);
        for (const double ratio : {m.massRatio[kUx], m.massRatio[kUy], x, y}) {
            Number(line, 100.0 * ratio, kPercent);
        }
        line += '\n';
        out.Done();
    }
}

void WriteSpectrum(const Analysis& a, const SpectrumResponse& r, const UnitNames& units,
                   model::BlockWriter& out) {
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
        << "   smorzamento = " << Short(s.damping) << " %\n";
    out << "  g = " << Short(s.g) << " " << UnitNote(units, {{"g", Quantity::kAcceleration}})
        << "\n";
    out << "  SS = " << Short(h.SS) << "   CC = " << Short(h.CC) << "   ST = " << Short(h.ST)
        << "   S = " << Short(h.S) << "   TB = " << Short(h.TB) << " s   TC = " << Short(h.TC)
        << " s   TD = " << Short(h.TD) << " s\n";
    // A q of exactly 1 selects the wording for the elastic spectrum, reduced by eta; with another
    // q the factor is 1/q, so q = 2 gives 0.5. The last figure is the same field in both
    // directions, only its label changes.
    out << "  eta = " << Short(h.eta) << " (dello smorzamento; lo spettro di progetto usa "
        << (s.q == 1.0 ? "eta: q = 1, spettro elastico" : "1/q = " + Short(1.0 / s.q)) << ")   "
        << (s.direction == model::SpectrumDirection::kVertical ? "Fv" : "F0") << " = " << Short(h.F)
        << "\n";
    out << "  Modi combinati (CQC): " << std::to_string(r.modesUsed)
        << "   massa partecipante: " << kPercent.Text(100.0 * r.massReached)
        << " %   mu_d = " << Short(r.displacementFactor) << "\n";
    Title(out, "ACCELERAZIONI SPETTRALI DEI MODI COMBINATI", units,
          {{"T", Quantity::kTime}, {"Sd", Quantity::kAcceleration}});
    Heading(out, {"T", "Sd"});
    // The combination uses the first modesUsed modes, which can be fewer than those in the table
    // of modes, so the loops below stop there.
    const auto used = static_cast<std::size_t>(r.modesUsed);
    double longest = 0.0, highest = 0.0;
    for (std::size_t i = 0; i < used; ++i) {
        longest = std::max(longest, a.seismic.modes[i].period);
        highest = std::max(highest, r.acceleration[i]);
    }
    const FixedFormat period(longest, kSignificant), acceleration(highest, kSignificant);
    std::string& line = out.text();
    for (std::size_t i = 0; i < used; ++i) {
        Id(line, static_cast<int>(i + 1));
        Number(line, a.seismic.modes[i].period, period);
        Number(line, r.acceleration[i], acceleration);
        line += '\n';
        out.Done();
    }
    const Frame& f = a.frame;
    // Magnitudes that are only rounding noise of a zero (beside a hinge, say) print as zero.
    NoiseFloor translation, rotation, force, moment;
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = r.displacements[n];
        // The columns of dEe and dE share one floor and one format, so the floor must see the
        // larger of the two. With mu_d = 1.5 and a largest translation of 0.02 it sees 0.03; with
        // mu_d below 1 the unscaled value counts.
        translation.See(std::max(1.0, r.displacementFactor) * std::max(u[kUx], u[kUy]));
        // Rotations are printed only as dEe, so mu_d doesn't enter here.
        rotation.See(u[kRz]);
        force.See(std::max(r.reactions[n][kUx], r.reactions[n][kUy]));
        moment.See(r.reactions[n][kRz]);
    }
    for (const Vector6& e : r.endForces) {
        // Support reactions and member end forces feed the same floors, so both tables use the
        // same decimals and the same threshold for zero.
        force.See(std::max({e(0), e(1), e(3), e(4)}));
        moment.See(std::max(e(2), e(5)));
    }
    // The formats must be made after the passes above, once the floors know their largest values.
    const FixedFormat translationFormat(translation.Largest(), kSignificant),
        rotationFormat(rotation.Largest(), kSignificant),
        forceFormat(force.Largest(), kSignificant), momentFormat(moment.Largest(), kSignificant);
    out << "\nEFFETTI DELLO SPETTRO \"" << s.name
        << "\" (valori assoluti della combinazione CQC, da prendere con entrambi i segni)\n";
    Title(out, "SPOSTAMENTI NODALI (dEe dello spettro di progetto; dE = mu_d dEe)", units,
          {{"ux, uy", Quantity::kLength}, {"rz", Quantity::kRotation}});
    Heading(out, {"ux", "uy", "rz", "ux (dE)", "uy (dE)"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        const auto& u = r.displacements[n];
        Id(line, f.nodes[n].id);
        Number(line, u[kUx], translation, translationFormat);
        Number(line, u[kUy], translation, translationFormat);
        // A node without a rotation equation has no rotation of its own to report, so the cell
        // says so instead of showing a zero.
        if (f.nodes[n].equation[kRz] == kUndefined) {
            Cell(line, "n.d.");
        } else {
            Number(line, u[kRz], rotation, rotationFormat);
        }
        Number(line, r.displacementFactor * u[kUx], translation, translationFormat);
        Number(line, r.displacementFactor * u[kUy], translation, translationFormat);
        line += '\n';
        out.Done();
    }
    Title(out, "REAZIONI VINCOLARI", units,
          {{"Rx, Ry", Quantity::kForce}, {"Mz", Quantity::kMoment}});
    Heading(out, {"Rx", "Ry", "Mz"});
    for (std::size_t n = 0; n < f.nodes.size(); ++n) {
        // Free nodes are left out, though the reactions are indexed by all nodes; n must stay the
        // node's index and not a count of rows.
        if (f.nodes[n].Supported()) {
            const auto& q = r.reactions[n];
            Id(line, f.nodes[n].id);
            Number(line, q[kUx], force, forceFormat);
            Number(line, q[kUy], force, forceFormat);
            Number(line, q[kRz], moment, momentFormat);
            line += '\n';
            out.Done();
        }
    }
    Title(out, "SOLLECITAZIONI DI ESTREMITA' DELLE ASTE", units,
          {{"N, T", Quantity::kForce}, {"M", Quantity::kMoment}});
    Heading(out, {"N_i", "T_i", "M_i", "N_j", "T_j", "M_j"});
    for (std::size_t m = 0; m < f.members.size(); ++m) {
        const Vector6& e = r.endForces[m];
        Id(line, f.members[m].id);
        // The six end forces are stored end by end as N, T, M, so the second turn reads entries 3,
        // 4 and 5.
        for (int end = 0; end < 2; ++end) {
            Number(line, e(3 * end), force, forceFormat);
            Number(line, e(3 * end + 1), force, forceFormat);
            Number(line, e(3 * end + 2), moment, momentFormat);
        }
        line += '\n';
        out.Done();
    }
}

} // namespace

void WriteSeismicText(const Analysis& a, const UnitNames& units, model::BlockWriter& out) {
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
    // Both directions share the format of the larger mass, so the two totals can be compared digit
    // by digit.
    const FixedFormat mass(std::max(seismic.totalMass[kUx], seismic.totalMass[kUy]), kSignificant);
    out << "  Massa totale " << UnitNote(units, {{"massa", Quantity::kMass}}) << ": in X "
        << mass.Text(seismic.totalMass[kUx]) << "   in Y " << mass.Text(seismic.totalMass[kUy])
        << "\n";
    // Warnings come before the tables, so that they are read before the numbers they concern.
    for (const std::string& warning : seismic.warnings) {
        out << "  ATTENZIONE: " << warning << "\n";
    }
    WriteModes(seismic, units, out);
    // The modes are common to the spectra and are printed once above; each spectrum then refers to
    // them by their number, counted from 1.
    for (const SpectrumResponse& r : seismic.spectra) {
        WriteSpectrum(a, r, units, out);
    }
}

} // namespace orv::solver
