// solutore.exe: started by the launcher in the user's working directory, with no arguments, after
// the preprocessor has written RISULTATI's input.dat.
#include <filesystem>
#include <iostream>

#include "model/heap_pages.h"
#include "solver/run_solver.h"

int main() {
    orv::model::PrepareHeap();
    return orv::solver::RunSolver(".", std::cout);
}
