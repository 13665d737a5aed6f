#pragma once
#include "platform/controls.h"

using namespace platform;

// The floating word window of mode one: a borderless, always-on-top window whose key-coloured
// background is see-through, so that only the current line floats over whatever lies beneath.
class TForm2 : public TForm {
  public:
    TForm2();

    TLabel Label1{this, "Label1"};

    void FormShow();
    // The label's font from the next showing on: the font dialog's size, colour and face.
    TFont ShowingFont();
};

extern TForm2* Form2;
