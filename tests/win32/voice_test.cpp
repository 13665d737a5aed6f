// The voice's COM path as a Windows program: the object registered as "SAPI.SpVoice" opened and
// called by late binding, against a small voice object of our own that records what it receives.
#include "platform/voice.h"
#include "recording_voice.h"

#include <gtest/gtest.h>

namespace {

using namespace recording;
RecorderFactory factory;

// Whether COM was still there on this thread when the last voice object went.
bool comHeldAtLastRelease = false;
void NoteComAtLastRelease() {
    const HRESULT other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    comHeldAtLastRelease = other == RPC_E_CHANGED_MODE; // the single-threaded apartment is there
    if (SUCCEEDED(other)) CoUninitialize();
}

// Whether this thread is without COM: only then can it enter the multithreaded apartment.
bool ComGone() {
    const HRESULT other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(other)) CoUninitialize();
    return other == S_OK;
}

// "SAPI.SpVoice" is the recording voice for the test's length; its class object lives in this
// process only.
class VoiceCom : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        script = Script();
        ASSERT_EQ(CoRegisterClassObject(kRecorderClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie_),
                  S_OK);
    }
    void TearDown() override {
        CoRevokeClassObject(cookie_);
        CoUninitialize();
    }
    // Runs `body` without the test's own hold on COM, as on a thread that has none.
    template <class F> void WithoutTestsCom(F&& body) {
        CoUninitialize();
        body();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    std::string SpeakError(const std::string& text) {
        auto voice = platform::OpenVoice();
        try {
            std::string spoken = text;
            voice->Speak(spoken);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    }
    VoiceProgId progId_{kRecorderClass};
    DWORD cookie_ = 0;
};

TEST_F(VoiceCom, RateAndSpeakReachTheObjectAsAutomationCalls) {
    auto voice = platform::OpenVoice();
    voice->SetRate(-3);
    std::string text = "cat";
    voice->Speak(text);
    std::string russian = "кот";
    voice->Speak(russian);
    EXPECT_EQ(script.calls, (std::vector<std::string>{
                                "GetIDsOfNames rate 1",
                                "Invoke 1 flags 4 locale 0 named -3 | I4 -3",
                                "GetIDsOfNames Speak 1",
                                "Invoke 2 flags 1 locale 0 named | I4 0 | BYREF|BSTR cat",
                                "GetIDsOfNames Speak 1",
                                "Invoke 2 flags 1 locale 0 named | I4 0 | BYREF|BSTR кот",
                            }));
    EXPECT_EQ(text, "cat");
    EXPECT_GT(script.liveReferences, 0);
    voice.reset();
    EXPECT_EQ(script.liveReferences, 0) << "every reference given back";
}

TEST_F(VoiceCom, TheTextComesBackAsTheEngineLeftIt) {
    auto voice = platform::OpenVoice();
    script.answer = L"пёс";
    std::string text = "cat";
    voice->Speak(text);
    EXPECT_EQ(text, "пёс");
}

TEST_F(VoiceCom, FailedCallsTellWhatWentWrong) {
    script.exceptionText = L"Голос занят. \r\n";
    EXPECT_EQ(SpeakError("cat"), "Голос занят");

    script = Script();
    script.knowsSpeak = false;
    EXPECT_EQ(SpeakError("cat"), "Method 'Speak' not supported by automation object");

    script = Script();
    script.speakResult = DISP_E_MEMBERNOTFOUND;
    EXPECT_EQ(SpeakError("cat"), "Method 'Speak' not supported by automation object");

    script = Script();
    script.speakResult = static_cast<HRESULT>(0x8004ABCD); // no system text for it
    EXPECT_EQ(SpeakError("cat"), "OLE error 8004ABCD");

    script = Script();
    script.speakResult = E_OUTOFMEMORY;
    const std::string text = SpeakError("cat");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("OLE error"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(script.liveReferences, 0);
}

TEST_F(VoiceCom, EachVoiceHoldsComUntilItsObjectIsReleased) {
    script.onLastRelease = NoteComAtLastRelease;
    auto voice = platform::OpenVoice();
    CoUninitialize(); // the test's own hold: the voice's is left
    std::string text = "cat";
    voice->Speak(text);
    EXPECT_EQ(script.calls.back(), "Invoke 2 flags 1 locale 0 named | I4 0 | BYREF|BSTR cat");
    voice.reset();
    EXPECT_EQ(script.liveReferences, 0);
    EXPECT_TRUE(comHeldAtLastRelease) << "the object went while the voice held COM";
    EXPECT_TRUE(ComGone()) << "and then the voice let go of COM";
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); // TearDown's
}

// "SAPI.SpVoice" without a class, and naming a class that no server provides: the system's reason
// for each, named as the voice is registered, and COM let go again.
TEST_F(VoiceCom, AVoiceThatCannotBeHadTellsTheSystemsReason) {
    const CLSID nowhere = {0x0b7c5e2a, 0x41d3, 0x4f6e, {0x8a, 0x90, 0x1c, 0x2d, 0x3e, 0x4f, 0x50, 0x61}};
    for (const auto& target : {std::optional<CLSID>(), std::optional<CLSID>(nowhere)}) {
        SCOPED_TRACE(target ? "a class no server provides" : "no class");
        VoiceProgId progId(target);
        WithoutTestsCom([] {
            try {
                platform::OpenVoice();
                ADD_FAILURE() << "a voice was opened";
            } catch (const std::exception& error) {
                const std::string text = error.what();
                std::cout << text << "\n";
                const std::string tail = ", ProgID: \"SAPI.SpVoice\"";
                ASSERT_GT(text.size(), tail.size());
                EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
                const char last = text[text.size() - tail.size() - 1];
                EXPECT_NE(last, '.');
                EXPECT_NE(last, ' ');
                EXPECT_NE(last, '\n');
            }
            EXPECT_TRUE(ComGone()) << "a failed open lets go of COM";
        });
    }
}

} // namespace
