// Answers two prompts through the line input and writes back what each one got, for the
// end-to-end tests of keyboard input:
//   line_probe [n]   n paced lines first ("Line 1" .. "Line n", 500 ms apart), then the prompt
//                    "Line? " in yellow, read with ReadLine after its characters are taken one by
//                    one, then "Char? " in light magenta, read with ReadChar.
// Each answer is written back in light grey with its bytes outside printable ASCII as \xNN.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "platform/startup.h"

namespace {

std::string Shown(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code < 127 && c != '\\' && c != '"') {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            shown += escaped;
        }
    }
    return shown;
}

class LineProbe : public orv::app::TCustomApplication {
  public:
    explicit LineProbe(int pacedLines) : pacedLines_(pacedLines) { StopOnException = true; }

  protected:
    void DoRun() override {
        using namespace orv::console;
        for (int i = 1; i <= pacedLines_; ++i) {
            WriteLine("Line " + std::to_string(i));
            Delay(500);
        }
        TextColor(14);
        Write("Line? ");
        // The stored line up to its CR, then ReadLine takes the line end.
        std::string line;
        for (char c = ReadChar(); c != '\r'; c = ReadChar()) {
            line += c;
        }
        ReadLine();
        TextColor(7);
        WriteLine("Got: \"" + Shown(line) + "\"");
        TextColor(13);
        Write("Char? ");
        const char first = ReadChar();
        TextColor(7);
        WriteLine("Char: " + Shown(std::string(1, first)));
        Terminate();
    }

  private:
    int pacedLines_;
};

} // namespace

int main(int argc, char** argv) {
    using namespace orv;
    const int pacedLines = argc > 1 ? std::atoi(argv[1]) : 0;
    const std::unique_ptr<platform::ConsolePort> console = platform::OpenSystemConsole();
    return app::RunProgram(*console, platform::GetModuleFileName(), {},
                           [&] { return std::make_unique<LineProbe>(pacedLines); });
}
