#pragma once
#include <memory>
#include <string>

namespace platform {

// The system's speech voice.
class TVoice {
  public:
    virtual ~TVoice() = default;
    virtual void SetRate(int rate) = 0;
    // Speaks the text and returns when it has been spoken; the text is then what the engine handed
    // back, which the next reading speaks.
    virtual void Speak(std::string& text) = 0;
};

// A new voice. Each front end provides it; when none can be had it raises the error
// "<system's reason>, ProgID: "SAPI.SpVoice"", naming the voice as Windows registers it.
std::unique_ptr<TVoice> OpenVoice();

// The text of that error.
inline std::string VoiceErrorText(const std::string& reason) { return reason + ", ProgID: \"SAPI.SpVoice\""; }

} // namespace platform
