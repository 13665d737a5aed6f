#include "modes/scatter_board.h"

#include "shell/state.h"

TForm3* Form3 = nullptr;

TForm3::TForm3() : TForm("Form3") {
    OnCreate = [this] { FormCreate(); };
}

void TForm3::FormCreate() { ScatterIndex = 0; }
