#include "update/update_check.h"

#include "platform/internet.h"
#include "platform/system.h"

#include <optional>
#include <utility>

namespace {

const std::string kUserAgent = "InetURL:/1.0";

std::optional<std::string> UrlStatus(const std::string& url) { return platform::HttpStatus(url, kUserAgent); }

} // namespace

bool UrlExists(const std::string& url) { return UrlStatus(url) == "200"; }

UpdateCheck::UpdateCheck(std::function<void()> newVersion) : newVersion_(std::move(newVersion)) {}

void UpdateCheck::CheckForUpdate() {
    if (!UrlExists(SiteUrl)) return; // unreachable, or no 200 at its root: the next good load asks again
    platform::Sleep(1000);
    const auto status = UrlStatus(SiteUrl + "/new/soft/counter_tolvik/" + VersionText + ".txt");
    // No answer at all says nothing about versions; only the site saying the file is not there does.
    if (!status) return;
    if (*status != "200" && newVersion_) newVersion_();
    UpdateChecked = true;
}
