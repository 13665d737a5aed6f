#include "shell/program.h"

#include "learner/learner.h"
#include "modes/floating_word.h"
#include "modes/scatter_board.h"
#include "platform/application.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "shell/main_window.h"
#include "shell/saved_state.h"
#include "shell/statistics_window.h"

#include <memory>

namespace {

// What a run is made of, from its start to its end.
struct Program {
    learner::Learner learner;
    std::unique_ptr<SavedState> state;
};

std::unique_ptr<Program> program;

// The statistics window is made when first asked for: most runs never show it.
void ShowStatistics(const learn::Statistics& figures, const learn::WeightsChoice& weights) {
    if (!Form4) Application.CreateForm(Form4);
    Form4->ShowFigures(figures, weights);
}

} // namespace

void StartUp() {
    program = std::make_unique<Program>();
    Application.Initialize();
    Application.CreateForm(Form1, program->learner);
    Application.CreateForm(Form2);
    Application.CreateForm(Form3);
    Form1->AttachWindows(*Form2, *Form3);
    Form1->ShowStatisticsWindow = ShowStatistics;
    SavedState& state = *(program->state = std::make_unique<SavedState>(*Form1, *Form2, program->learner));
    Form1->OnStateChanged = [&state] { state.Changed(); };
    Form1->OnStateProgressed = [&state] { state.Progressed(); };
    Form1->OnSaveSoon = [&state] { state.SaveSoon(); };
}

void RunMessageLoop() { Application.Run(); }

void RestoreState() { program->state->Restore(); }
void SaveState() { program->state->Save(); }
void ChooseStartDictionary(const std::vector<std::string>& arguments) {
    program->state->ChooseStartDictionary(arguments);
}

void ShutDown() {
    // While the windows still hold what the user left in them.
    program->state->EndSaving();
    // The voice is released before the system's speech services go.
    if (Form1) Form1->ModeThree.Voice.reset();
    Application.ReleaseSystem();
    Application.OnEndingNow = nullptr;
    program->state.reset();
    Application.DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr; // made at the first "статистика", if any
    // The learner goes last: the windows showed it to the end.
    program.reset();
}

int TolvikMain(int argc, char** argv) {
    StartUp();
    RestoreState();
    // An end that skips the orderly one (the window system lost, the session over) still keeps the state.
    Application.OnEndingNow = [] { program->state->SaveBeforeEnding(); };
    ChooseStartDictionary(platform::CommandLineArguments(argc, argv));
    RunMessageLoop();
    ShutDown();
    return 0;
}
