// preproc.exe: started by the launcher in the user's working directory, with no arguments.
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>

#include "contract/results_folder.h"
#include "model/heap_pages.h"
#include "preproc/preprocessor.h"

int main() {
    orv::model::PrepareHeap();
    try {
        return orv::preproc::RunPreprocessor(std::filesystem::current_path(), std::cout);
    } catch (const std::bad_alloc&) {
        std::cout << "Errore: memoria insufficiente per questo modello\n" << std::flush;
    } catch (const std::exception& error) {
        std::cout << "Errore imprevisto: " << error.what() << "\n" << std::flush;
    }
    return orv::contract::preprocessor_exit::kCannotRun;
}
