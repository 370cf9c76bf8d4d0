// The solver's whole run: read the model of input.dat in the results folder, solve every load
// case and combination, and write the result files there, all of them or none.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace orv::solver {

// The date and time of the run as the report's heading prints it; tests give a fixed one.
using RunClock = std::function<std::string()>;

// The local time now, "15/12/2026 21:30:00".
std::string LocalDateTime();

// Runs in `directory` and tells the user what it does on `console`. Returns one of
// contract::solver_exit.
int RunSolver(const std::filesystem::path& directory, std::ostream& console,
              const RunClock& clock = LocalDateTime);

} // namespace orv::solver
