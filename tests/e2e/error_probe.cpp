// Escapes an error on demand, for the end-to-end tests of the error display and of the
// last-resort report:
//   error_probe raise     an error raised inside a pass (shown by the run loop, exit code 0)
//   error_probe outside   an error while the application object is created (exit code 217)
//   error_probe wait      a pass that pauses for a minute, to be ended from outside
#include <memory>
#include <string>

#include "app/program.h"
#include "console/screen.h"
#include "platform/startup.h"

namespace {

ORV_DECLARE_ERROR_CLASS(EProcess);

class ProbeApplication : public orv::app::TCustomApplication {
  public:
    explicit ProbeApplication(std::string mode) : mode_(std::move(mode)) {
        StopOnException = true;
        if (mode_ == "outside")
            orv::app::Raise(EProcess("Failed to create the application object"));
    }

  protected:
    void DoRun() override {
        if (mode_ == "wait") {
            orv::console::WriteLine("Waiting.");
            orv::console::Delay(60000);
            Terminate();
            return;
        }
        orv::app::Raise(EProcess("Failed to execute preproc.exe : 2"));
    }

  private:
    std::string mode_;
};

} // namespace

int main(int argc, char** argv) {
    using namespace orv;
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::unique_ptr<platform::ConsolePort> console = platform::OpenSystemConsole();
    return app::RunProgram(*console, platform::GetModuleFileName(), {},
                           [&] { return std::make_unique<ProbeApplication>(mode); });
}
