/*
 * Gathers what the report headings and warning lists need from the model and the analysis. UnitsOf
 * takes the unit names from the model; UnitNote turns them, with a table's groups of columns, into
 * one bracketed note, asking UnitOf for each group's text. Quantities with units of their own,
 * such as rotations, are still labelled when the model names no units. RunWarnings joins the
 * warnings of three sources into one list.
 */
#include "solver/reports/report_context.h"

#include <utility>

#include "solver/analysis/conditioning.h"

namespace orv::solver {

const char* ProgramName() {
    return "ORVANDIS " ORV_VERSION;
}

std::vector<std::string> RunWarnings(const ReportContext& context, const Analysis& analysis) {
    std::vector<std::string> warnings = context.notes.warnings;
    const std::string condition = ConditionWarning(analysis.record.conditionEstimate);
    // An empty text means the conditioning gives nothing to report; adding it would put a blank
    // warning in the list.
    if (!condition.empty()) {
        warnings.push_back(condition);
    }
    warnings.insert(warnings.end(), analysis.seismic.warnings.begin(),
                    analysis.seismic.warnings.end());
    return warnings;
}

UnitNames UnitsOf(const model::Model& model) {
    // Only the first entry counts. Without one both names stay empty, which Given() reads as no
    // units.
    if (model.units.empty()) {
        return {};
    }
    return {model.units[0].force, model.units[0].length};
}

namespace {

std::string UnitOf(const UnitNames& units, Quantity quantity) {
    switch (quantity) {
    case Quantity::kLength:
        return units.length;
    case Quantity::kArea:
        return units.length + "^2";
    case Quantity::kSecondMoment:
        return units.length + "^4";
    case Quantity::kRotation:
        return "rad";
    case Quantity::kForce:
        return units.force;
    case Quantity::kMoment:
        return units.Moment();
    case Quantity::kForcePerLength:
        return units.force + "/" + units.length;
    case Quantity::kForcePerArea:
        return units.force + "/" + units.length + "^2";
    case Quantity::kForcePerVolume:
        return units.force + "/" + units.length + "^3";
    case Quantity::kTemperature:
        return "gradi C";
    case Quantity::kPerDegree:
        return "1/gradi C";
    case Quantity::kMass:
        return units.force + "*s^2/" + units.length;
    case Quantity::kMassMoment:
        return units.force + "*s^2*" + units.length;
    case Quantity::kAcceleration:
        return units.length + "/s^2";
    case Quantity::kTime:
        return "s";
    case Quantity::kFrequency:
        return "Hz";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "";
}

// Units the model's UNITA does not choose.
bool Fixed(Quantity quantity) {
    return quantity == Quantity::kRotation || quantity == Quantity::kTemperature ||
           quantity == Quantity::kPerDegree || quantity == Quantity::kTime ||
           quantity == Quantity::kFrequency;
}

} // namespace

std::string UnitNote(const UnitNames& units, std::initializer_list<UnitGroup> groups) {
    std::string note;
    bool modelUnits = false;
    for (const UnitGroup& g : groups) {
        if (!units.Given() && !Fixed(g.quantity)) {
            // std::exchange returns the old flag, so the phrase enters once: without units, the
            // groups N (kForce), M (kMoment) and t (kTime) give "(unita' del modello; t: s)".
            if (!std::exchange(modelUnits, true)) {
                note += (note.empty() ? "" : "; ") + std::string("unita' del modello");
            }
            continue;
        }
        note +=
            (note.empty() ? "" : "; ") + std::string(g.names) + ": " + UnitOf(units, g.quantity);
    }
    return "(" + note + ")";
}

} // namespace orv::solver
