// The Linux front end's internet: the status probe over libcurl, and the site link through the
// desktop's handler for web addresses.
#include "platform/native.h"
#include "platform/qt/late_library.h"

#include <QDesktopServices>
#include <QUrl>

// The calls go through pointers: without the checking macros, which expect the functions by name.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::native {
namespace {

// The status line of the last answer seen, and whether that answer ended its headers as a final
// one rather than as a redirect that is followed or an interim 1xx.
struct Answer {
    std::string status;
    bool hasLocation = false;
    bool final = false;
};

std::string StatusCode(std::string_view line) {
    const auto start = line.find(' ');
    if (start == std::string_view::npos) return {};
    const auto end = line.find_first_of(" \r\n", start + 1);
    return std::string(line.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        answer = Answer{StatusCode(line)};
    } else if (StartsWithNoCase(line, "location:")) {
        answer.hasLocation = true;
    } else if (line == "\r\n" || line == "\n") {
        const char kind = answer.status.empty() ? '\0' : answer.status.front();
        answer.final = kind != '1' && !(kind == '3' && answer.hasLocation);
    }
    return size * count;
}

// The body is never kept: the first piece of it ends the transfer.
std::size_t OnBody(char*, std::size_t, std::size_t, void*) { return 0; }

// libcurl is opened at the first probe, not with the program: it and the TLS, directory and
// compression libraries it brings cost start-up time and memory that the first window never needs.
struct CurlApi {
    static constexpr const char* kName = "libcurl.so.4";
    explicit CurlApi(qt::LateLibrary& library) {
        library.Take(global_init, "curl_global_init");
        library.Take(easy_init, "curl_easy_init");
        library.Take(easy_setopt, "curl_easy_setopt");
        library.Take(easy_perform, "curl_easy_perform");
        library.Take(easy_cleanup, "curl_easy_cleanup");
        library.Take(slist_append, "curl_slist_append");
        library.Take(slist_free_all, "curl_slist_free_all");
        // libcurl's own global state, once, before the first transfer.
        if (library.Error().empty()) global_init(CURL_GLOBAL_DEFAULT);
    }
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Null when the library or one of its functions is missing: the probe then has no answer.
const CurlApi* Curl() { return qt::LateApi<CurlApi>::Get(); }

struct CurlDeleter {
    void operator()(CURL* curl) const { Curl()->easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { Curl()->slist_free_all(list); }
};

} // namespace

std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent,
                                      std::uint32_t timeoutMs) {
    const CurlApi* const api = Curl();
    if (!api) return std::nullopt;
    const std::unique_ptr<CURL, CurlDeleter> curl(api->easy_init());
    if (!curl) return std::nullopt;
    // A reload asks every cache on the way to pass the request on to the site.
    std::unique_ptr<curl_slist, SlistDeleter> headers(api->slist_append(nullptr, "Cache-Control: no-cache"));
    if (headers) headers.reset(api->slist_append(headers.release(), "Pragma: no-cache"));

    Answer answer;
    CURL* c = curl.get();
    api->easy_setopt(c, CURLOPT_URL, url.c_str());
    api->easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
    api->easy_setopt(c, CURLOPT_HTTPGET, 1L);
    api->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    api->easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // No signals: the GUI thread must not be interrupted by the resolver's alarm.
    api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A proxy's answer to opening a tunnel is not the site's.
    api->easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    api->easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    api->easy_setopt(c, CURLOPT_HEADERDATA, &answer);
    api->easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    api->easy_perform(c);
    // Whatever ended the transfer (the body cut off, a time-out while it came), a final answer whose
    // headers were complete is the answer.
    if (!answer.final || answer.status.empty()) return std::nullopt;
    return answer.status;
}

void OpenUrl(TForm&, const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

} // namespace platform::native
