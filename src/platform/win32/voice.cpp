// The voice on Windows: the speech engine's automation object, created by its ProgID and called by
// late binding through IDispatch.
#include "platform/voice.h"
#include "platform/win32/com.h"
#include "platform/win32/late_loaded.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <cstdio>

namespace platform::win32 {
namespace {

constexpr wchar_t kVoiceProgId[] = L"SAPI.SpVoice";

// A string of the automation kind, freed when the owner goes.
class BStr {
  public:
    BStr(const OleAut32& automation, const std::wstring& text)
        : automation_(automation),
          bstr_(automation.SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!bstr_ && !text.empty()) throw rtl::EOutOfResources("Out of memory");
    }
    BStr(const BStr&) = delete;
    BStr& operator=(const BStr&) = delete;
    ~BStr() { automation_.SysFreeString(bstr_); }
    BSTR* address() { return &bstr_; }
    std::wstring text() const {
        return bstr_ ? std::wstring(bstr_, automation_.SysStringLen(bstr_)) : std::wstring();
    }

  private:
    const OleAut32& automation_;
    BSTR bstr_;
};

// What the engine reports in an exception, its strings freed when the owner goes.
struct ExceptionInfo : EXCEPINFO {
    explicit ExceptionInfo(const OleAut32& automation) : EXCEPINFO{}, automation_(automation) {}
    ExceptionInfo(const ExceptionInfo&) = delete;
    ExceptionInfo& operator=(const ExceptionInfo&) = delete;
    ~ExceptionInfo() {
        automation_.SysFreeString(bstrSource);
        automation_.SysFreeString(bstrDescription);
        automation_.SysFreeString(bstrHelpFile);
    }

  private:
    const OleAut32& automation_;
};

// The system's description of a failure code, or "OLE error XXXXXXXX" when it has none, the code in
// upper-case hexadecimal as the system's own texts write codes.
std::string OleErrorText(HRESULT code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text =
        length ? rtl::TrimSystemMessage(Narrow(std::wstring_view(buffer, length))) : std::string();
    LocalFree(buffer);
    if (text.empty()) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "OLE error %.8lX", static_cast<unsigned long>(code));
        text = fallback;
    }
    return text;
}

[[noreturn]] void RaiseCallError(HRESULT code, const ExceptionInfo& info, const std::string& name) {
    if (code == DISP_E_EXCEPTION) {
        if (info.bstrDescription)
            throw rtl::Exception(rtl::TrimSystemMessage(Narrow(std::wstring_view(info.bstrDescription))));
        throw rtl::Exception(OleErrorText(info.scode ? info.scode : code));
    }
    if (code == DISP_E_MEMBERNOTFOUND || code == DISP_E_UNKNOWNNAME)
        throw rtl::Exception("Method '" + name + "' not supported by automation object");
    throw rtl::Exception(OleErrorText(code));
}

// The object registered as the voice; raises the voice's error text with the system's reason when
// none can be had.
ScopedComPtr<IDispatch> CreateVoiceObject() {
    CLSID classId{};
    HRESULT code = CLSIDFromProgID(kVoiceProgId, &classId);
    ScopedComPtr<IDispatch> object;
    if (SUCCEEDED(code))
        code = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                object.out());
    if (FAILED(code)) throw rtl::Exception(VoiceErrorText(OleErrorText(code)));
    return object;
}

class ComVoice : public TVoice {
  public:
    // The calls on the voice need the automation DLL: a voice is made only where it is there.
    ComVoice() : automation_(Required<OleAut32>()), object_(CreateVoiceObject()) {}

    void SetRate(int rate) override {
        VARIANTARG value{}; // VT_EMPTY, as VariantInit leaves it
        value.vt = VT_I4;
        value.lVal = rate;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        Invoke("rate", DISPATCH_PROPERTYPUT, params);
    }

    void Speak(std::string& text) override {
        BStr spoken(automation_, Widen(text));
        // Arguments go last first: the flags (none: the call returns once the text is spoken), then
        // the text by reference.
        VARIANTARG args[2] = {};
        args[0].vt = VT_I4;
        args[0].lVal = 0;
        args[1].vt = VT_BSTR | VT_BYREF;
        args[1].pbstrVal = spoken.address();
        DISPPARAMS params{args, nullptr, 2, 0};
        Invoke("Speak", DISPATCH_METHOD, params);
        // The engine may hand the string back changed; the next reading speaks what it returned.
        text = Narrow(spoken.text());
    }

  private:
    // The name is looked up at every call, as a late-bound call does.
    void Invoke(const std::string& name, WORD kind, DISPPARAMS& params) {
        std::wstring wideName = Widen(name, CP_ACP);
        LPOLESTR names[] = {wideName.data()};
        DISPID id = 0;
        ExceptionInfo info(automation_);
        HRESULT code = object_->GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &id);
        if (FAILED(code)) RaiseCallError(code, info, name);
        code = object_->Invoke(id, IID_NULL, 0, kind, &params, nullptr, &info, nullptr);
        if (code == DISP_E_EXCEPTION && info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        if (FAILED(code)) RaiseCallError(code, info, name);
    }

    // Each voice holds COM on its thread for its own life: declared first, the apartment goes only
    // after the object is released.
    ScopedCom com_;
    const OleAut32& automation_;
    ScopedComPtr<IDispatch> object_;
};

} // namespace
} // namespace platform::win32

namespace platform {

std::unique_ptr<TVoice> OpenVoice() { return std::make_unique<win32::ComVoice>(); }

} // namespace platform
