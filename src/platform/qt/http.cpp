// The Linux front end's internet: the status probe over libcurl, and the site link through the
// desktop's handler for web addresses.
#include "platform/native.h"

#include <QDesktopServices>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <memory>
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

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void EnsureGlobalInit() {
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

} // namespace

std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent,
                                      std::uint32_t timeoutMs) {
    EnsureGlobalInit();
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return std::nullopt;
    // A reload asks every cache on the way to pass the request on to the site.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (headers) headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    Answer answer;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // No signals: the GUI thread must not be interrupted by the resolver's alarm.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A proxy's answer to opening a tunnel is not the site's.
    curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_perform(c);
    // Whatever ended the transfer (the body cut off, a time-out while it came), a final answer whose
    // headers were complete is the answer.
    if (!answer.final || answer.status.empty()) return std::nullopt;
    return answer.status;
}

void OpenUrl(TForm&, const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

} // namespace platform::native
