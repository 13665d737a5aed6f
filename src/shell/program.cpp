#include "shell/program.h"

#include "modes/floating_word.h"
#include "modes/scatter_board.h"
#include "platform/application.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "shell/main_window.h"
#include "shell/saved_state.h"
#include "shell/statistics_window.h"

void StartUp() {
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.CreateForm(Form2);
    Application.CreateForm(Form3);
    Form1->AttachWindows(*Form2, *Form3);
}

void RunMessageLoop() { Application.Run(); }

void ShutDown() {
    // While the windows still hold what the user left in them.
    EndSaving();
    // The voice is released before the system's speech services go; the dictionary lives on until
    // the process ends.
    if (Form1) Form1->ModeThree.Voice.reset();
    Application.ReleaseSystem();
    Application.DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr; // made at the first "статистика", if any
}

int TolvikMain(int argc, char** argv) {
    StartUp();
    RestoreState();
    // An end that skips the orderly one (the window system lost, the session over) still keeps the state.
    Application.OnEndingNow = SaveBeforeEnding;
    ChooseStartDictionary(platform::CommandLineArguments(argc, argv));
    RunMessageLoop();
    ShutDown();
    return 0;
}
