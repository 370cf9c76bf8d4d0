// What the reports say about the run besides its results: the model as the user wrote it, what
// the preprocessor passed on, when the run was, and the names of the units.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/input_file.h"
#include "model/model.h"
#include "solver/analysis/frame_analysis.h"

namespace orv::solver {

struct ReportContext {
    const model::Model& model;
    const model::PreprocessorNotes& notes;
    // Date and time of the run, as the heading prints it.
    std::string when;
};

// "ORVANDIS 1.0.0": the package's name and version.
const char* ProgramName();

// The warnings of the whole run, one text each: the preprocessor's, then the solver's.
std::vector<std::string> RunWarnings(const ReportContext& context, const Analysis& analysis);

// The names of the model's units (section UNITA), empty when it gives none.
struct UnitNames {
    std::string force;
    std::string length;

    bool Given() const { return !force.empty(); }
    std::string Moment() const { return force + "*" + length; }
};

UnitNames UnitsOf(const model::Model& model);

// What a quantity is measured in, for the headings of tables.
enum class Quantity {
    kLength,
    kArea,
    kSecondMoment,
    kRotation,
    kForce,
    kMoment,
    kForcePerLength,
    kForcePerArea,
    kForcePerVolume,
    // Changes of temperature and the thermal expansion coefficient, whatever the model's UNITA.
    kTemperature,
    kPerDegree,
    kMass,         // force * s^2 / length
    kMassMoment,   // force * s^2 * length
    kAcceleration, // length / s^2
    kTime,         // s, whatever the model's units
    kFrequency,    // Hz, whatever the model's units
};

// "(ux, uy: m; rz: rad)" for {{"ux, uy", kLength}, {"rz", kRotation}}; without the model's
// units "(unita' del modello; rz: rad)".
struct UnitGroup {
    const char* names;
    Quantity quantity;
};
std::string UnitNote(const UnitNames& units, std::initializer_list<UnitGroup> groups);

} // namespace orv::solver
