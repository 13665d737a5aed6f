#pragma once
#include "platform/controls.h"
#include "platform/timer.h"

using namespace platform;

// The scatter board of mode two: a maximised window onto which the dictionary's lines are painted
// one per tick at random places, slants and colours.
class TForm3 : public TForm {
  public:
    TForm3();

    TTimer Timer1{"Timer1"};

    void FormCreate();
    void FormClose();
    void Timer1Timer();
};

extern TForm3* Form3;
