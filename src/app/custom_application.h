// The console application base: a pass loop that runs until an end is requested, the display of
// an error that escapes a pass, and the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/exception.h"
#include "app/options.h"

namespace orv::app {

class TCustomApplication {
  public:
    TCustomApplication() = default;
    virtual ~TCustomApplication() = default;
    TCustomApplication(const TCustomApplication&) = delete;
    TCustomApplication& operator=(const TCustomApplication&) = delete;

    virtual void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }

    // Calls DoRun again and again, each pass under a guard that hands every escaping error to
    // HandleException, until Terminated is found set between two passes.
    void Run();

    // Shows the error in flight and, when StopOnException is set, ends the loop with
    // ExceptionExitCode. Must be called while an exception is being handled.
    virtual void HandleException(TCustomApplication* sender);
    virtual void ShowException(const Exception& error);
    // Neither interrupts the pass in progress.
    virtual void Terminate();
    virtual void Terminate(std::int32_t exitCode);

    bool Terminated() const { return terminated_; }

    bool StopOnException = false;
    std::int32_t ExceptionExitCode = 0;
    char OptionChar = '-';
    bool CaseSensitiveOptions = true;

    std::string GetExeName() const;
    std::string CheckOptions(std::string_view shortOptions, std::string_view longOptions,
                             bool allErrors) const;
    bool HasOption(char letter, std::string_view name) const;
    int FindOptionIndex(std::string_view name) const;

  protected:
    virtual void DoRun() {}

  private:
    OptionSyntax Syntax() const { return {OptionChar, CaseSensitiveOptions}; }

    std::string title_;
    bool terminated_ = false;
};

} // namespace orv::app
