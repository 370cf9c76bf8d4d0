// The plane-frame model shared by the preprocessor and the solver: what the user's spreadsheet
// describes, with the user's own numbers for nodes, materials, sections and members. Units are
// whatever consistent set the user chose; results come back in the same units.
//
// Axes: X to the right, Y up, rotations counter-clockwise. A member's local x runs from its node
// i to its node j; local y is local x turned 90 degrees counter-clockwise.
//
// A new field is read from its column in the spreadsheet reader's section table
// (spreadsheet_reader.cpp), written and read back by input_file.cpp, whose round-trip test fails
// until both carry it, and echoed by the preprocessor's report of the model (preproc/reports.cpp).
#pragma once

#include <string>
#include <vector>

namespace orv::model {

struct Node {
    int id = 0;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Node&, const Node&) = default;
};

struct Material {
    int id = 0;
    double E = 0.0;
    // Shear modulus; the reader computes it from nu when the spreadsheet gives only nu.
    double G = 0.0;
    // Weight per unit volume, for self weight; 0 when not given.
    double gamma = 0.0;
    // Thermal expansion coefficient; 0 when not given (no thermal load may then act).
    double alfa = 0.0;

    friend bool operator==(const Material&, const Material&) = default;
};

struct Section {
    int id = 0;
    double A = 0.0;
    double I = 0.0;
    // Shear area; 0 means the member does not deform in shear.
    double As = 0.0;
    // Depth in the frame's plane, for a difference of temperature between the faces; 0 when not
    // given.
    double h = 0.0;

    friend bool operator==(const Section&, const Section&) = default;
};

struct Member {
    int id = 0;
    int nodeI = 0;
    int nodeJ = 0;
    int material = 0;
    int section = 0;
    // A hinge releases the bending moment at that end.
    bool hingeI = false;
    bool hingeJ = false;

    friend bool operator==(const Member&, const Member&) = default;
};

// Components of a node: translations along X and Y, rotation about Z.
struct Restraint {
    int node = 0;
    bool ux = false;
    bool uy = false;
    bool rz = false;

    friend bool operator==(const Restraint&, const Restraint&) = default;
};

struct Spring {
    int node = 0;
    double kx = 0.0;
    double ky = 0.0;
    double kr = 0.0;

    friend bool operator==(const Spring&, const Spring&) = default;
};

// Prescribed displacements of restrained components, in one load case.
struct Settlement {
    std::string loadCase;
    int node = 0;
    double ux = 0.0;
    double uy = 0.0;
    double rz = 0.0;

    friend bool operator==(const Settlement&, const Settlement&) = default;
};

// Forces and moment on a node, global axes, in one load case.
struct NodalLoad {
    std::string loadCase;
    int node = 0;
    double Fx = 0.0;
    double Fy = 0.0;
    double Mz = 0.0;

    friend bool operator==(const NodalLoad&, const NodalLoad&) = default;
};

enum class MemberLoadKind {
    // Linear from qi at the i end to qj at the j end, per unit length of the member.
    kDistributed,
    // Force qi at distance a from the i end.
    kPoint,
    // Couple qi at distance a from the i end, counter-clockwise.
    kCouple,
};

enum class LoadDirection {
    kLocalY,  // "locale": perpendicular to the member
    kLocalX,  // "assiale": along the member
    kGlobalX, // "X"
    kGlobalY, // "Y"
};

struct MemberLoad {
    std::string loadCase;
    int member = 0;
    MemberLoadKind kind = MemberLoadKind::kDistributed;
    LoadDirection direction = LoadDirection::kLocalY;
    double qi = 0.0;
    double qj = 0.0;
    double a = 0.0;

    friend bool operator==(const MemberLoad&, const MemberLoad&) = default;
};

// Self weight gamma * A * factor along -Y on every member, in one load case.
struct SelfWeight {
    std::string loadCase;
    double factor = 0.0;

    friend bool operator==(const SelfWeight&, const SelfWeight&) = default;
};

// One term of a combination: the combination is the sum of its cases times their coefficients.
struct CombinationTerm {
    std::string combination;
    std::string loadCase;
    double coefficient = 0.0;

    friend bool operator==(const CombinationTerm&, const CombinationTerm&) = default;
};

// How the spreadsheet wrote numbers, so that results go back to it the same way.
struct SpreadsheetDialect {
    char separator = ';';
    char decimalMark = '.';

    friend bool operator==(const SpreadsheetDialect&, const SpreadsheetDialect&) = default;
};

// What kind of action a load case is, for the design combinations of the Italian code (NTC
// 2018): structural permanent, non-structural permanent, prestress, variable.
enum class ActionType { kG1, kG2, kP, kQ };

// The categories of variable actions of the code's table of combination factors (Tab. 2.5.I).
enum class VariableCategory {
    kNone,
    kA,
    kB,
    kC,
    kD,
    kE,
    kF,
    kG,
    kH,
    kI,
    kK,
    kWind,
    kSnow,     // site up to 1000 m above sea level
    kSnowHigh, // above 1000 m
    kTemperature,
};

// One row of CASI, with the factors the combinations use: psi and the partial factors are the
// category's and the code's unless the row gives them.
struct CaseAction {
    std::string loadCase;
    ActionType type = ActionType::kG1;
    VariableCategory category = VariableCategory::kNone;
    double psi0 = 0.0;
    double psi1 = 0.0;
    double psi2 = 0.0;
    double gammaUnfavourable = 0.0;
    double gammaFavourable = 0.0;

    friend bool operator==(const CaseAction&, const CaseAction&) = default;
};

// The families of design combinations the code defines.
enum class CombinationFamily { kUltimate, kCharacteristic, kFrequent, kQuasiPermanent, kSeismic };

// One row of COMBINAZIONI_NTC: a family to generate.
struct FamilyRequest {
    CombinationFamily family = CombinationFamily::kUltimate;

    friend bool operator==(const FamilyRequest&, const FamilyRequest&) = default;
};

// The names of the units the model's numbers are in, as the user wrote them ("kN", "m"); they
// only label the reports.
struct Units {
    std::string force;
    std::string length;

    friend bool operator==(const Units&, const Units&) = default;
};

// A change of temperature of one member in one load case: dTu uniform, dTm the face on the
// positive local y side warmer than the other by that much.
struct ThermalLoad {
    std::string loadCase;
    int member = 0;
    double dTu = 0.0;
    double dTm = 0.0;

    friend bool operator==(const ThermalLoad&, const ThermalLoad&) = default;
};

// A case or combination whose critical load multiplier is asked for; with secondOrder, its
// P-Delta analysis too.
struct StabilityRequest {
    std::string combination;
    bool secondOrder = false;

    friend bool operator==(const StabilityRequest&, const StabilityRequest&) = default;
};

// The vertical loads of a case, taken as weights: divided by g and times the factor, they become
// masses where they act.
struct MassCase {
    std::string loadCase;
    double factor = 0.0;

    friend bool operator==(const MassCase&, const MassCase&) = default;
};

// Mass added at a node, in X and Y alike, and rotational inertia.
struct NodalMass {
    int node = 0;
    double m = 0.0;
    double J = 0.0;

    friend bool operator==(const NodalMass&, const NodalMass&) = default;
};

enum class SpectrumDirection {
    kHorizontal, // "X"
    kVertical,   // "Y"
};

enum class SoilCategory { kA, kB, kC, kD, kE };

enum class Topography { kT1, kT2, kT3, kT4 };

// A design response spectrum of the Italian code and the ground motion it stands for.
struct ResponseSpectrum {
    std::string name;
    SpectrumDirection direction = SpectrumDirection::kHorizontal;
    double ag = 0.0;     // peak ground acceleration, as a fraction of g
    double F0 = 0.0;     // amplification of the plateau
    double TcStar = 0.0; // seconds
    SoilCategory soil = SoilCategory::kA;
    Topography topography = Topography::kT1;
    double q = 1.0;       // behaviour factor; 1 is the elastic spectrum
    double damping = 5.0; // percent of critical
    double g = 9.81;      // the acceleration of gravity in the model's units
    int modes = 0;        // most modes to combine; 0 when not limited

    friend bool operator==(const ResponseSpectrum&, const ResponseSpectrum&) = default;
};

struct Model {
    std::string sourceFile;
    SpreadsheetDialect dialect;

    std::vector<Node> nodes;
    std::vector<Material> materials;
    std::vector<Section> sections;
    std::vector<Member> members;
    std::vector<Restraint> restraints;
    std::vector<Spring> springs;
    std::vector<Settlement> settlements;
    std::vector<NodalLoad> nodalLoads;
    std::vector<MemberLoad> memberLoads;
    std::vector<SelfWeight> selfWeights;
    std::vector<CombinationTerm> combinations;

    // Load case names in the order they first appear in the spreadsheet.
    std::vector<std::string> loadCases;

    // The kind of action of each load case; empty when the model asks for no design
    // combinations.
    std::vector<CaseAction> caseActions;
    // The families asked for; empty with caseActions given means every family but the seismic.
    std::vector<FamilyRequest> families;
    // At most one row (UNITA); none: the reports say "unita' del modello".
    std::vector<Units> units;

    std::vector<ThermalLoad> thermalLoads;
    std::vector<StabilityRequest> stability;
    std::vector<MassCase> massCases;
    std::vector<NodalMass> nodalMasses;
    std::vector<ResponseSpectrum> spectra;

    friend bool operator==(const Model&, const Model&) = default;
};

} // namespace orv::model
