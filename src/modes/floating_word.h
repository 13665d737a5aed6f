#pragma once
#include "platform/controls.h"

using namespace platform;

// The floating word window of mode one.
class TForm2 : public TForm {
  public:
    TForm2();
};

extern TForm2* Form2;
