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

// A new voice object of the class registered under the ProgID. Each front end provides it; when no
// object can be had it raises the error "<system's reason>, ProgID: "<progId>"".
std::unique_ptr<TVoice> CreateOleObject(const std::string& progId);

// The creation error: "%s, ProgID: "%s"".
inline std::string OleCreateErrorText(const std::string& reason, const std::string& progId) {
    return reason + ", ProgID: \"" + progId + "\"";
}

} // namespace platform
