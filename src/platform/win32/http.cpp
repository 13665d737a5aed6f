// The Windows front end's internet: the status probe over WinINet, and the site link through the
// shell's default verb.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32.h"

#include <shellapi.h>
#include <wininet.h>

#include <memory>
#include <mutex>

namespace platform::win32 {
namespace {

// An internet handle closed with InternetCloseHandle; closing a session also ends what is pending
// on it.
class InternetHandle {
  public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { reset(); }
    void reset() {
        if (handle_) InternetCloseHandle(std::exchange(handle_, nullptr));
    }
    HINTERNET get() const { return handle_; }

  private:
    HINTERNET handle_;
};

// One probe, shared by the GUI thread and the worker that makes the request: the GUI thread may
// stop waiting before the worker is done, so the worker keeps its own reference.
struct Probe {
    std::wstring url;
    HINTERNET session = nullptr; // owned by the GUI thread's side
    std::mutex lock;
    std::optional<std::string> status;
};

// The request itself: the system's synchronous calls, which may block for as long as they like.
std::optional<std::string> Fetch(const std::wstring& url, HINTERNET session) {
    const InternetHandle request(
        InternetOpenUrlW(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
    if (!request.get()) return std::nullopt;
    wchar_t code[5] = {}; // room for a three-digit code and more, as the query's buffer
    DWORD size = sizeof code;
    DWORD index = 0;
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE, code, &size, &index)) return std::nullopt;
    return Narrow(std::wstring_view(code, size / sizeof(wchar_t)));
}

DWORD WINAPI ProbeThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Probe>> owned(static_cast<std::shared_ptr<Probe>*>(parameter));
    Probe& probe = **owned;
    auto status = Fetch(probe.url, probe.session);
    const std::lock_guard guard(probe.lock);
    probe.status = std::move(status);
    return 0;
}

void SetTimeouts(HINTERNET session, DWORD ms) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionW(session, option, &ms, sizeof ms);
}

} // namespace
} // namespace platform::win32

namespace platform::native {

// The request runs on a worker thread so that the GUI thread can stop waiting at the deadline: the
// system's own time-outs count each wait for a byte alone, and a site that drips its answer a byte
// at a time would hold them for ever. The GUI thread blocks meanwhile, as a synchronous call would.
std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent,
                                      std::uint32_t timeoutMs) {
    using namespace platform::win32;
    InternetHandle session(
        InternetOpenW(Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return std::nullopt;
    SetTimeouts(session.get(), timeoutMs);

    auto probe = std::make_shared<Probe>();
    probe->url = Widen(url);
    probe->session = session.get();
    auto* parameter = new std::shared_ptr<Probe>(probe);
    const UniqueHandle worker(CreateThread(nullptr, 0, ProbeThread, parameter, 0, nullptr));
    if (!worker.valid()) {
        delete parameter;
        return std::nullopt;
    }
    if (WaitForSingleObject(worker.get(), timeoutMs) != WAIT_OBJECT_0) {
        // Past the deadline: closing the session cancels the request; a worker that still does not
        // end is left to finish on its own, holding only its share of the probe.
        session.reset();
        WaitForSingleObject(worker.get(), 500);
        return std::nullopt;
    }
    const std::lock_guard guard(probe->lock);
    return probe->status;
}

void OpenUrl(TForm& owner, const std::string& url) {
    ShellExecuteW(platform::win32::NativeWindow(owner), nullptr, platform::win32::Widen(url).c_str(), nullptr,
                  nullptr, SW_SHOWNORMAL);
}

} // namespace platform::native
