#pragma once
#include "platform/controls.h"

using namespace platform;

// The scatter screen of mode two.
class TForm3 : public TForm {
  public:
    TForm3();
    void FormCreate();
};

extern TForm3* Form3;
