#include "modes/floating_word.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("Form2") { SetClientSize(336, 48); }
