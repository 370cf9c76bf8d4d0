// A stage program of the launcher's Linux tests that takes its time: it says so, starts a helper
// process of its own, and both wait, at most a minute, until two keys typed at the terminal wait
// in its input, which neither of them reads. Then it writes a result into RISULTATI, says so and
// ends with 0.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

bool TwoKeysWaiting() {
    int waiting = 0;
    return ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting >= 2;
}

void WaitForTwoKeys() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!TwoKeysWaiting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
}

} // namespace

int main() {
    std::printf("Stage: waiting.\n");
    std::fflush(stdout);
    const pid_t helper = ::fork();
    if (helper == 0) {
        WaitForTwoKeys();
        ::_exit(0);
    }
    WaitForTwoKeys();
    if (helper > 0)
        ::waitpid(helper, nullptr, 0);
    std::ofstream("RISULTATI/risultati.txt") << "result\n";
    std::printf("Stage: done.\n");
    return 0;
}
