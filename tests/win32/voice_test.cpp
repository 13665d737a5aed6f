// The voice's COM path as a Windows program: creation by ProgID and the late-bound calls, against a
// small voice object of our own that records what it receives.
#include "platform/voice.h"
#include "recording_voice.h"

#include <gtest/gtest.h>

namespace {

using namespace recording;
RecorderFactory factory;

// Registers the recording voice under a ProgID of the test's own (tests run side by side) for the
// test's length; the class object lives in this process only.
class VoiceCom : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        script = Script();
        wchar_t classText[64];
        StringFromGUID2(kRecorderClass, classText, 64);
        progId_ = std::string("Tolvik.RecordingVoice.") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::wstring key(progId_.begin(), progId_.end());
        ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, (key + L"\\CLSID").c_str(), REG_SZ, classText,
                               static_cast<DWORD>(wcslen(classText) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        ASSERT_EQ(CoRegisterClassObject(kRecorderClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie_),
                  S_OK);
    }
    void TearDown() override {
        CoRevokeClassObject(cookie_);
        const std::wstring key(progId_.begin(), progId_.end());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, (key + L"\\CLSID").c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
        CoUninitialize();
    }
    std::string SpeakError(const std::string& text) {
        auto voice = platform::CreateOleObject(progId_);
        try {
            std::string spoken = text;
            voice->Speak(spoken, 0);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    }
    DWORD cookie_ = 0;
    std::string progId_;
};

TEST_F(VoiceCom, RateAndSpeakReachTheObjectAsAutomationCalls) {
    auto voice = platform::CreateOleObject(progId_);
    voice->SetRate(-3);
    std::string text = "cat";
    voice->Speak(text, 0);
    std::string russian = "кот";
    voice->Speak(russian, 0);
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
    auto voice = platform::CreateOleObject(progId_);
    script.answer = L"пёс";
    std::string text = "cat";
    voice->Speak(text, 0);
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

TEST_F(VoiceCom, AnUnregisteredProgIdTellsTheSystemsReason) {
    const std::string progId = "Tolvik.NoSuchVoice";
    try {
        platform::CreateOleObject(progId);
        ADD_FAILURE() << progId << " was created";
    } catch (const std::exception& error) {
        const std::string text = error.what();
        std::cout << text << "\n";
        const std::string tail = ", ProgID: \"" + progId + "\"";
        ASSERT_GT(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        const char last = text[text.size() - tail.size() - 1];
        EXPECT_NE(last, '.');
        EXPECT_NE(last, ' ');
        EXPECT_NE(last, '\n');
    }
}

} // namespace
