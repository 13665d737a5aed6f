#pragma once
// Grades given to the floating word without leaving the work at hand: while mode one runs in the
// learner's memory order, Ctrl+Alt+1 ("не знаю") and Ctrl+Alt+2 ("знаю"), which the whole desktop
// hands to the program, grade the word it shows. The program never takes the focus for them.
#include "learn/fsrs.h"
#include "learner/learner.h"
#include "modes/floating_word.h"
#include "platform/controls.h"
#include "platform/global_key.h"

#include <functional>
#include <string>

class FloatingGrades {
  public:
    // `notice` puts up the main window's red line where a key the program cannot have is told.
    FloatingGrades(FloatingWordMode& mode, learner::Learner& learner, std::function<void(const std::string&)> notice);

    // Takes the keys while they can be used (mode one running in the memory order) and gives them
    // back otherwise, so that other programs have them the rest of the time. A key the program cannot
    // have is told once a run, in the main window; mode one runs on without it.
    void Update();
    // The window closes.
    void Release();

    platform::TGlobalKey Again{U'1'};
    platform::TGlobalKey Good{U'2'};

  private:
    void Grade(learn::Grade grade);

    FloatingWordMode& mode_;
    learner::Learner& learner_;
    std::function<void(const std::string&)> notice_;
    bool told_ = false;
};
