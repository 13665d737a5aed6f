// The recording voice as an in-process server, for the real program to create by its ProgID. It
// writes the calls it received to the file named like itself with ".log" added, and "released"
// when an object's last reference goes.
#include "recording_voice.h"

#include <cstdio>

namespace {

HMODULE self = nullptr;
recording::RecorderFactory factory;

void WriteLog() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH - 4);
    lstrcpyW(path + length, L".log");
    if (FILE* log = _wfopen(path, L"ab")) {
        for (const auto& call : recording::script.calls)
            std::fprintf(log, "%s\n", call.c_str());
        std::fprintf(log, "released\n");
        std::fclose(log);
    }
    recording::script.calls.clear();
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        recording::script.onLastRelease = WriteLog;
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** out) {
    if (classId != recording::kRecorderClass) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
