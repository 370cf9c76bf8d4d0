// Undo steps for changes made to the terminal and the process, run newest first.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace orv::platform::posix {

class UndoStack {
  public:
    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    ~UndoStack() { RunAll(); }

    void Push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }

    void RunAll() {
        while (!steps_.empty()) {
            const std::function<void()> undo = std::move(steps_.back());
            steps_.pop_back();
            undo();
        }
    }

  private:
    std::vector<std::function<void()>> steps_;
};

} // namespace orv::platform::posix
