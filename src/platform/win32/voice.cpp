// The voice on Windows: the speech engine's automation object, created by its ProgID and called by
// late binding through IDispatch.
#include "platform/voice.h"
#include "platform/win32/system_dll.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <utility>

namespace platform::win32 {
namespace {

// The automation strings' DLL, loaded when the first voice is made rather than at every start, and
// kept for the process's life.
struct OleAutomation {
    HMODULE module = LoadSystemDll(L"oleaut32.dll");
    decltype(&SysAllocStringLen) AllocStringLen =
        SystemProc<decltype(&SysAllocStringLen)>(module, "SysAllocStringLen");
    decltype(&SysFreeString) FreeString = SystemProc<decltype(&SysFreeString)>(module, "SysFreeString");
    decltype(&SysStringLen) StringLen = SystemProc<decltype(&SysStringLen)>(module, "SysStringLen");

    static const OleAutomation& Get() {
        static const OleAutomation instance;
        if (!instance.AllocStringLen || !instance.FreeString || !instance.StringLen)
            throw rtl::EOutOfResources("Cannot load oleaut32.dll");
        return instance;
    }
};

// One counted reference to a COM object, released when the owner goes.
template <class T> class ComRef {
  public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (object_) object_->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    // For a call that hands out a new reference.
    void** out() { return reinterpret_cast<void**>(&object_); }

  private:
    T* object_ = nullptr;
};

// A string of the automation kind, freed when the owner goes.
class BStr {
  public:
    explicit BStr(const std::wstring& text = {})
        : bstr_(OleAutomation::Get().AllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!bstr_ && !text.empty()) throw rtl::EOutOfResources("Out of memory");
    }
    BStr(const BStr&) = delete;
    BStr& operator=(const BStr&) = delete;
    ~BStr() { OleAutomation::Get().FreeString(bstr_); }
    BSTR* address() { return &bstr_; }
    std::wstring text() const {
        return bstr_ ? std::wstring(bstr_, OleAutomation::Get().StringLen(bstr_)) : std::wstring();
    }

  private:
    BSTR bstr_;
};

// What the engine reports in an exception, its strings freed when the owner goes.
struct ExceptionInfo : EXCEPINFO {
    ExceptionInfo() : EXCEPINFO{} {}
    ExceptionInfo(const ExceptionInfo&) = delete;
    ExceptionInfo& operator=(const ExceptionInfo&) = delete;
    ~ExceptionInfo() {
        const OleAutomation& automation = OleAutomation::Get();
        automation.FreeString(bstrSource);
        automation.FreeString(bstrDescription);
        automation.FreeString(bstrHelpFile);
    }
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

class ComVoice : public TVoice {
  public:
    // Takes a reference of its own.
    explicit ComVoice(IDispatch* object) : object_(object) { object_->AddRef(); }
    ComVoice(const ComVoice&) = delete;
    ComVoice& operator=(const ComVoice&) = delete;
    ~ComVoice() override { object_->Release(); }

    void SetRate(int rate) override {
        VARIANTARG value{}; // VT_EMPTY, as VariantInit leaves it
        value.vt = VT_I4;
        value.lVal = rate;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        Invoke("rate", DISPATCH_PROPERTYPUT, params);
    }

    void Speak(std::string& text, int flags) override {
        BStr spoken(Widen(text));
        // Arguments go last first: the flags, then the text by reference.
        VARIANTARG args[2] = {};
        args[0].vt = VT_I4;
        args[0].lVal = flags;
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
        ExceptionInfo info;
        HRESULT code = object_->GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &id);
        if (FAILED(code)) RaiseCallError(code, info, name);
        code = object_->Invoke(id, IID_NULL, 0, kind, &params, nullptr, &info, nullptr);
        if (code == DISP_E_EXCEPTION && info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        if (FAILED(code)) RaiseCallError(code, info, name);
    }

    IDispatch* object_;
};

} // namespace
} // namespace platform::win32

namespace platform {

std::unique_ptr<TVoice> CreateOleObject(const std::string& progId) {
    using namespace win32;
    // The calls on the voice need the automation DLL: a voice is made only where it is there.
    OleAutomation::Get();
    CLSID classId{};
    HRESULT code = CLSIDFromProgID(Widen(progId, CP_ACP).c_str(), &classId);
    ComRef<IDispatch> object;
    if (SUCCEEDED(code))
        code = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                object.out());
    if (FAILED(code)) throw rtl::Exception(OleCreateErrorText(OleErrorText(code), progId));
    // The voice holds its own reference; the creation's goes with `object` when this returns.
    return std::make_unique<ComVoice>(object.get());
}

} // namespace platform
