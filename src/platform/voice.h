#pragma once
#include <memory>
#include <string>

namespace platform {

// The speech engine's voice object, reached by late binding through its ProgID.
class TVoice {
  public:
    virtual ~TVoice() = default;
    virtual void SetRate(int rate) = 0;
    // Speaks the text and returns when it has been spoken (flags 0).
    virtual void Speak(std::string& text, int flags) = 0;
};

} // namespace platform
