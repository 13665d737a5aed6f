// The headless front end's internet: scripted answers, and a record of what was asked and opened.
#include "platform/headless/headless.h"
#include "platform/native.h"

namespace headless {
namespace {

struct Internet {
    std::function<std::optional<std::string>(const std::string&)> answer;
    std::vector<HttpRequest> requests;
    std::vector<std::string> opened;
};

// Never destroyed, so it outlasts other statics at exit.
Internet& Net() {
    static Internet* const net = new Internet;
    return *net;
}

} // namespace

// Drops the scripted answer along with both records, so later probes get nullopt until a new one
// is set.
void ResetInternet() { Net() = Internet(); }

void OnHttpStatus(std::function<std::optional<std::string>(const std::string& url)> answer) {
    Net().answer = std::move(answer);
}
const std::vector<HttpRequest>& HttpRequests() { return Net().requests; }
const std::vector<std::string>& OpenedUrls() { return Net().opened; }

} // namespace headless

namespace platform::native {

std::optional<std::string> HttpStatus(const std::string& url, const std::string& userAgent,
                                      std::uint32_t timeoutMs) {
    auto& net = headless::Net();
    // Recorded before the answer is sought, so a probe that gets none still counts, and At is the
    // time of asking even if the answer moves the clock.
    net.requests.push_back({url, userAgent, timeoutMs, headless::Now()});
    return net.answer ? net.answer(url) : std::nullopt;
}

// The form is not used: the address is recorded and no browser starts.
void OpenUrl(TForm&, const std::string& url) { headless::Net().opened.push_back(url); }

} // namespace platform::native
