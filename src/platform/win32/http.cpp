// The Windows front end's internet: the status probe over WinINet, and the site link through the
// shell's default verb.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/late_loaded.h"
#include "platform/win32/win32.h"

#include <shellapi.h>
#include <wininet.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform::win32 {
namespace {

// WinINet, loaded when the first probe is made rather than at every start (the check runs only
// once a dictionary is loaded): HttpStatus asks for it on the GUI thread before any worker starts,
// and goes no further without it.
const WinInet& Inet() { return *Loaded<WinInet>(); }

// An internet handle closed with InternetCloseHandle; closing a session also ends what is pending
// on it.
class InternetHandle {
  public:
    explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { reset(); }
    void reset() {
        if (handle_) Inet().InternetCloseHandle(std::exchange(handle_, nullptr));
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
    std::atomic<bool> abandoned = false;
    std::mutex lock;
    std::optional<std::string> status;
};

constexpr int kMaxRedirects = 10;

std::wstring QueryText(HINTERNET request, DWORD info) {
    DWORD size = 0;
    DWORD index = 0;
    const WinInet& inet = Inet();
    inet.HttpQueryInfoW(request, info, nullptr, &size, &index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    index = 0;
    if (!inet.HttpQueryInfoW(request, info, text.data(), &size, &index)) return {};
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The status code of an answer: the query's text, read into a small buffer. An answer without a
// status line (the connection closed before any came) is no answer.
std::optional<std::string> StatusOf(HINTERNET request) {
    if (QueryText(request, HTTP_QUERY_RAW_HEADERS_CRLF).rfind(L"HTTP/", 0) != 0) return std::nullopt;
    wchar_t code[5] = {}; // ten bytes: a three-digit code and its end, with room to spare
    DWORD size = sizeof code;
    DWORD index = 0;
    if (!Inet().HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, code, &size, &index)) return std::nullopt;
    return Narrow(std::wstring_view(code, size / sizeof(wchar_t)));
}

// The address a redirect answer points to, resolved against the address asked; empty when the
// answer is not a redirect.
std::wstring RedirectTarget(HINTERNET request, const std::string& status, const std::wstring& url) {
    if (status.size() != 3 || status[0] != '3') return {};
    const std::wstring location = QueryText(request, HTTP_QUERY_LOCATION);
    if (location.empty()) return {};
    const WinInet& inet = Inet();
    DWORD size = 0;
    inet.InternetCombineUrlW(url.c_str(), location.c_str(), nullptr, &size, 0);
    std::wstring target(size + 1, L'\0');
    if (!inet.InternetCombineUrlW(url.c_str(), location.c_str(), target.data(), &size, 0)) return {};
    target.resize(size);
    return target;
}

// The request itself, with the system's synchronous calls, which may block for as long as their
// own time-outs allow. Redirects are followed here, a bounded number of times and only to web
// addresses: the system's own following has no end on some systems.
std::optional<std::string> Fetch(Probe& probe) {
    std::wstring url = probe.url;
    for (int hop = 0; hop <= kMaxRedirects && !probe.abandoned; ++hop) {
        if (url.rfind(L"http://", 0) != 0 && url.rfind(L"https://", 0) != 0) return std::nullopt;
        const InternetHandle request(Inet().InternetOpenUrlW(
            probe.session, url.c_str(), nullptr, 0,
            INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_AUTO_REDIRECT, 0));
        if (!request.get()) return std::nullopt;
        auto status = StatusOf(request.get());
        if (!status) return std::nullopt;
        std::wstring target = RedirectTarget(request.get(), *status, url);
        if (target.empty()) return status;
        url = std::move(target);
    }
    return std::nullopt;
}

DWORD WINAPI ProbeThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Probe>> owned(static_cast<std::shared_ptr<Probe>*>(parameter));
    Probe& probe = **owned;
    auto status = Fetch(probe);
    const std::lock_guard guard(probe.lock);
    probe.status = std::move(status);
    return 0;
}

void SetTimeouts(HINTERNET session, DWORD ms) {
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        Inet().InternetSetOptionW(session, option, &ms, sizeof ms);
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
    // Without WinINet there is no answer, as without a connection.
    const WinInet* inet = Loaded<WinInet>();
    if (!inet) return std::nullopt;
    InternetHandle session(
        inet->InternetOpenW(Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return std::nullopt;
    SetTimeouts(session.get(), timeoutMs);

    auto probe = std::make_shared<Probe>();
    probe->url = Widen(url);
    probe->session = session.get();
    auto parameter = std::make_unique<std::shared_ptr<Probe>>(probe);
    const UniqueHandle worker(CreateThread(nullptr, 0, ProbeThread, parameter.get(), 0, nullptr));
    if (!worker.valid()) return std::nullopt;
    static_cast<void>(parameter.release()); // the worker's share now, which it lets go when it ends
    if (WaitForSingleObject(worker.get(), timeoutMs) != WAIT_OBJECT_0) {
        // Past the deadline: closing the session cancels the request; a worker that still does not
        // end is left to finish on its own, holding only its share of the probe.
        probe->abandoned = true;
        session.reset();
        WaitForSingleObject(worker.get(), 500);
        return std::nullopt;
    }
    const std::lock_guard guard(probe->lock);
    return probe->status;
}

void OpenUrl(TForm& owner, const std::string& url) {
    ShellExecuteW(platform::win32::WindowHandle(owner), nullptr, platform::win32::Widen(url).c_str(), nullptr,
                  nullptr, SW_SHOWNORMAL);
}

} // namespace platform::native
