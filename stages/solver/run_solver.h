// The solver's whole run: read the model of input.dat in the results folder, solve every load
// case and combination, and write the result files there, all of them or none.
#pragma once

#include <filesystem>
#include <ostream>

namespace orv::solver {

// Runs in `directory` and tells the user what it does on `console`. Returns one of
// contract::solver_exit.
int RunSolver(const std::filesystem::path& directory, std::ostream& console);

} // namespace orv::solver
