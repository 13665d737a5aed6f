// A voice that records what it is asked to say, and fails where a test scripts it to.
#include "platform/voice.h"
#include "platform/headless/headless.h"
#include "rtl/errors.h"

#include <array>

namespace headless {
namespace {

struct Voices {
    int created = 0;
    int live = 0;
    std::array<std::optional<std::string>, 3> errors;
};

Voices& V() {
    static Voices voices;
    return voices;
}

void FailIfScripted(VoiceStep step) {
    if (const auto& error = V().errors[static_cast<std::size_t>(step)]) throw rtl::Exception(*error);
}

class RecordingVoice : public platform::TVoice {
  public:
    RecordingVoice() : id_(std::to_string(++V().created)) { ++V().live; }
    ~RecordingVoice() override {
        --V().live;
        RecordCall("Release voice " + id_);
    }
    void SetRate(int rate) override {
        RecordCall("Voice " + id_ + " rate " + std::to_string(rate));
        FailIfScripted(VoiceStep::Rate);
    }
    void Speak(std::string& text) override {
        RecordCall("Voice " + id_ + " Speak " + text);
        FailIfScripted(VoiceStep::Speak);
    }

  private:
    std::string id_;
};

} // namespace

void SetVoiceError(VoiceStep step, std::optional<std::string> message) {
    V().errors[static_cast<std::size_t>(step)] = std::move(message);
}
int LiveVoices() { return V().live; }
void ResetVoices() { V() = Voices(); }

} // namespace headless

namespace platform {

// As the Windows front end opens it: COM for the thread, then the object registered as the voice.
std::unique_ptr<TVoice> OpenVoice() {
    headless::RecordCall("CoInitialize");
    headless::RecordCall("CreateOleObject SAPI.SpVoice");
    if (const auto& reason = headless::V().errors[static_cast<std::size_t>(headless::VoiceStep::Create)])
        throw rtl::Exception(VoiceErrorText(*reason));
    return std::make_unique<headless::RecordingVoice>();
}

} // namespace platform
