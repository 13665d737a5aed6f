/*
 * Gives COM callers a scripted voice and the means to have it created instead of the registered
 * one. The factory creates voice objects; a caller looks up a member's number by name and passes
 * it to Invoke, which writes the call down and answers it. Calls, answers and the reference count
 * sit in one shared script, so a test sets the answers before the calls and reads the record after
 * them, even when the object is gone. The registry helpers at the end redirect the ProgID for as
 * long as a guard object lives.
 */
#pragma once
// A voice automation object of our own that records the calls it receives and answers as scripted:
// a stand-in for the speech engine, for the tests of the COM path.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <optional>
#include <string>
#include <vector>

namespace recording {

// {5B0E8F4A-3C2D-4E71-9A6B-7D1E2F3A4B5C}
inline const CLSID kRecorderClass = {
    0x5b0e8f4a, 0x3c2d, 0x4e71, {0x9a, 0x6b, 0x7d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5c}};

// Converts in two passes, the first only to learn the size. A negative length means text up to its
// null, which is then counted too and has to be removed: L"да" gives 5 bytes, of which 4 are kept.
// With an explicit length no null is added, so nothing is removed. Null text gives an empty
// string.
std::string Utf8(const wchar_t* text, int length = -1) {
    if (!text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();
    return out;
}

// What the recording voice was asked, and how it is to answer.
struct Script {
    void (*onLastRelease)() = nullptr; // called when an object's last reference goes
    std::vector<std::string> calls;
    // Summed over all voice objects, so zero means that every reference taken to any of them was
    // given back.
    LONG liveReferences = 0;
    std::optional<std::wstring> exceptionText; // Speak raises an exception with this description
    HRESULT speakResult = S_OK;                // else Speak fails with this code
    // When false, the lookup of "Speak" fails with DISP_E_UNKNOWNNAME, as for an object without
    // that method.
    bool knowsSpeak = true;
    std::wstring answer; // when set, Speak hands this back in place of the text
};
inline Script script;

// Splits off the by-reference flag and names the rest: VT_BSTR | VT_BYREF becomes "BYREF|BSTR".
// Types without a name here appear as their number, so VT_R8 gives "5".
std::string VariantTypeName(VARTYPE type) {
    std::string name;
    if (type & VT_BYREF) name = "BYREF|";
    switch (type & ~VT_BYREF) {
    case VT_I4:
        return name + "I4";
    case VT_BSTR:
        return name + "BSTR";
    default:
        return name + std::to_string(type & ~VT_BYREF);
    }
}

class RecordingVoice : public IDispatch {
  public:
    // A new object starts with one reference, which belongs to its creator. Going through AddRef
    // counts it in the script as well.
    RecordingVoice() { AddRef(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IDispatch) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        ++script.liveReferences;
        return static_cast<ULONG>(++refs_);
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The shared count falls before the object can go, so onLastRelease already sees it
        // lowered. The callback runs after the deletion and must use only the script; the result
        // is returned from a local because refs_ no longer exists then.
        --script.liveReferences;
        const ULONG left = static_cast<ULONG>(--refs_);
        if (left == 0) {
            delete this;
            if (script.onLastRelease) script.onLastRelease();
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Resolves only the first name but records how many were asked for, as in "GetIDsOfNames Speak
    // 1". The comparison is case-sensitive, so "Rate" is unknown. The numbers 1 and 2 given here
    // are those Invoke receives.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        const std::string name = Utf8(names[0]);
        script.calls.push_back("GetIDsOfNames " + name + " " + std::to_string(count));
        if (name == "rate")
            ids[0] = 1;
        else if (name == "Speak" && script.knowsSpeak)
            ids[0] = 2;
        else
            return DISP_E_UNKNOWNNAME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT*) override {
        // The parts that depend on the caller all go into one line. Setting the rate to 5 as a
        // property reads "Invoke 1 flags 4 locale 0 named -3 | I4 5", where -3 is
        // DISPID_PROPERTYPUT. The marks "iid?" and "result?" appear only when the caller passes an
        // interface other than IID_NULL or asks for a result.
        std::string call = "Invoke " + std::to_string(id) + " flags " + std::to_string(flags) + " locale " +
                           std::to_string(locale) + (iid == IID_NULL ? "" : " iid?") +
                           (result ? " result?" : "") + " named";
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            call += " " + std::to_string(params->rgdispidNamedArgs[i]);
        // Arguments are listed as they are stored, and COM stores them last first, so a call's
        // final argument comes first in the line.
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANTARG& arg = params->rgvarg[i];
            call += " | " + VariantTypeName(arg.vt) + " ";
            if (arg.vt == VT_I4) call += std::to_string(arg.lVal);
            if (arg.vt == (VT_BSTR | VT_BYREF)) call += Utf8(*arg.pbstrVal);
        }
        script.calls.push_back(call);
        // Only number 2, Speak, follows the script; any other call is recorded and succeeds.
        if (id != 2) return S_OK;
        if (script.exceptionText) {
            // The description is a fresh BSTR that the caller frees, as COM requires for
            // EXCEPINFO. An exception comes before both the answer and speakResult.
            exception->bstrDescription = SysAllocString(script.exceptionText->c_str());
            exception->scode = E_FAIL;
            return DISP_E_EXCEPTION;
        }
        // Of two arguments stored in reverse, index 1 is the first one: the text, passed by
        // reference. The old string is freed before its pointer is overwritten, and the caller
        // owns the new one as it owned the old.
        if (!script.answer.empty() && params->cArgs == 2 && params->rgvarg[1].vt == (VT_BSTR | VT_BYREF)) {
            SysFreeString(*params->rgvarg[1].pbstrVal);
            *params->rgvarg[1].pbstrVal = SysAllocString(script.answer.c_str());
        }
        return script.speakResult;
    }

  private:
    // Private, so code outside the class can't delete a voice or put one on the stack; Release
    // ends its life.
    virtual ~RecordingVoice() = default;
    LONG refs_ = 0;
};

class RecorderFactory : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The counts are constants, never zero: references don't decide how long a factory lives, so
    // it must outlast its users. That is also why its QueryInterface adds none.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* voice = new RecordingVoice;
        const HRESULT result = voice->QueryInterface(iid, out);
        // Gives up the creator's reference. On success the count goes 1, 2, 1 and the caller holds
        // the last one; if the interface was refused it goes 1, 0, which deletes the voice and
        // calls onLastRelease.
        voice->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Creates the key if it isn't there and does nothing if it can't be opened. A null name sets the
// key's default value. The size is in bytes and includes the closing null: a class text of 38
// characters takes 78.
inline void SetRegistryText(HKEY root, const std::wstring& key, const wchar_t* name,
                            const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyW(root, key.c_str(), &handle) != ERROR_SUCCESS) return;
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

inline std::wstring ClassText(const CLSID& id) {
    wchar_t text[64] = {};
    StringFromGUID2(id, text, 64);
    return text;
}

// Points the ProgID "SAPI.SpVoice", by which the program opens its voice, at a class or at none while
// it lives, and puts back what the prefix had. Those who use it run one at a time: there is one key.
class VoiceProgId {
  public:
    explicit VoiceProgId(const std::optional<CLSID>& target) {
        wchar_t old[128] = {};
        // RegQueryValueW takes the size in bytes, not characters. The old value has to be read
        // before the key is changed below.
        LONG size = sizeof old;
        if (RegQueryValueW(HKEY_CLASSES_ROOT, kKey, old, &size) == ERROR_SUCCESS) old_ = old;
        if (target)
            SetRegistryText(HKEY_CLASSES_ROOT, kKey, nullptr, ClassText(*target));
        else
            RegDeleteKeyW(HKEY_CLASSES_ROOT, kKey);
    }
    // A copy would restore the key a second time, perhaps while another object is redirecting it.
    VoiceProgId(const VoiceProgId&) = delete;
    VoiceProgId& operator=(const VoiceProgId&) = delete;
    ~VoiceProgId() {
        if (old_)
            SetRegistryText(HKEY_CLASSES_ROOT, kKey, nullptr, *old_);
        else
            RegDeleteKeyW(HKEY_CLASSES_ROOT, kKey);
    }

  private:
    static constexpr wchar_t kKey[] = L"SAPI.SpVoice\\CLSID";
    // Empty when the old value could not be read; the destructor then deletes the key instead of
    // writing a value back.
    std::optional<std::wstring> old_;
};

} // namespace recording
