// The voice on Linux: the eSpeak NG engine, speaking straight to the sound device and returning when
// the sound has been played, with a rate on the Windows speech scale.
#include "platform/voice.h"
#include "platform/qt/late_library.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The engine's own default speed, in words a minute, and the bounds it accepts.
constexpr double kDefaultWordsPerMinute = espeakRATE_NORMAL;
constexpr int kSlowestWordsPerMinute = espeakRATE_MINIMUM;
constexpr int kFastestWordsPerMinute = espeakRATE_MAXIMUM;

// The engine's library is opened with the first voice, not with the program: it and the sound
// libraries it brings cost start-up time and memory that the first window never needs.
struct EspeakApi {
    static constexpr const char* kName = "libespeak-ng.so.1";
    explicit EspeakApi(qt::LateLibrary& library) {
        library.Take(GetStatusCodeMessage, "espeak_ng_GetStatusCodeMessage");
        library.Take(InitializeOutput, "espeak_ng_InitializeOutput");
        library.Take(InitializePath, "espeak_ng_InitializePath");
        library.Take(Initialize, "espeak_ng_Initialize");
        library.Take(ClearErrorContext, "espeak_ng_ClearErrorContext");
        library.Take(SetVoiceByName, "espeak_ng_SetVoiceByName");
        library.Take(Terminate, "espeak_ng_Terminate");
        library.Take(SetParameter, "espeak_ng_SetParameter");
        library.Take(Synthesize, "espeak_ng_Synthesize");
    }
    decltype(&espeak_ng_GetStatusCodeMessage) GetStatusCodeMessage = nullptr;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
    decltype(&espeak_ng_InitializePath) InitializePath = nullptr;
    decltype(&espeak_ng_Initialize) Initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) ClearErrorContext = nullptr;
    decltype(&espeak_ng_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_ng_Terminate) Terminate = nullptr;
    decltype(&espeak_ng_SetParameter) SetParameter = nullptr;
    decltype(&espeak_ng_Synthesize) Synthesize = nullptr;
};

const EspeakApi* Espeak() { return qt::LateApi<EspeakApi>::Get(); }

std::string StatusText(espeak_ng_STATUS status) {
    char message[512] = {};
    Espeak()->GetStatusCodeMessage(status, message, sizeof message);
    return rtl::TrimSystemMessage(message);
}

void Check(espeak_ng_STATUS status) {
    if (status != ENS_OK) throw rtl::Exception(StatusText(status));
}

// The engine is one per process: loaded with its data at the first voice and kept to the end.
class Engine {
  public:
    static Engine& Get() {
        if (!Espeak()) throw rtl::Exception(VoiceErrorText(qt::LateApi<EspeakApi>::Error()));
        static Engine engine;
        if (engine.status_ != ENS_OK) throw rtl::Exception(VoiceErrorText(StatusText(engine.status_)));
        return engine;
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The sound device is sought at each reading until one is found, so that a device plugged in
    // later is used and a missing one is told like any failed call.
    void OpenOutput() {
        if (outputOpen_) return;
        Check(Espeak()->InitializeOutput(
            static_cast<espeak_ng_OUTPUT_MODE>(ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO), 0,
            nullptr));
        outputOpen_ = true;
    }

  private:
    Engine() {
        Espeak()->InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        status_ = Espeak()->Initialize(&context);
        Espeak()->ClearErrorContext(&context);
        // Both languages that dictionaries pair must be there.
        if (status_ == ENS_OK) status_ = Espeak()->SetVoiceByName("ru");
        if (status_ == ENS_OK) status_ = Espeak()->SetVoiceByName("en");
        if (status_ == ENS_OK) live_ = true;
    }
    ~Engine() {
        if (live_) Espeak()->Terminate();
    }

    espeak_ng_STATUS status_ = ENS_OK;
    bool live_ = false;
    bool outputOpen_ = false;
};

bool HasCyrillic(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t ch = rtl::DecodeUtf8(text, i);
        if (ch >= 0x400 && ch <= 0x52F) return true;
    }
    return false;
}

class EspeakVoice : public TVoice {
  public:
    explicit EspeakVoice(Engine& engine) : engine_(engine) {}

    // Each step of the scale is 3^(1/10) times the engine's default speed, as on the Windows scale,
    // where 10 steps make three times faster or slower.
    void SetRate(int rate) override {
        const double wordsPerMinute = kDefaultWordsPerMinute * std::pow(3.0, rate / 10.0);
        wordsPerMinute_ = std::clamp(static_cast<int>(std::lround(wordsPerMinute)), kSlowestWordsPerMinute,
                                     kFastestWordsPerMinute);
    }

    void Speak(std::string& text) override {
        engine_.OpenOutput();
        Check(Espeak()->SetVoiceByName(HasCyrillic(text) ? "ru" : "en"));
        Check(Espeak()->SetParameter(espeakRATE, wordsPerMinute_, 0));
        // Synchronous output: this returns once the sound has been played.
        Check(Espeak()->Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                   nullptr, nullptr));
    }

  private:
    Engine& engine_;
    int wordsPerMinute_ = static_cast<int>(kDefaultWordsPerMinute);
};

} // namespace

std::unique_ptr<TVoice> OpenVoice() { return std::make_unique<EspeakVoice>(Engine::Get()); }

} // namespace platform
