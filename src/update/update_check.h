#pragma once
// The update check run after a good dictionary load: it asks the maker's site whether the running
// version is still current and says so through a callback; it knows no window.
#include <functional>
#include <string>

// True exactly when the site's final answer for url has the status code "200".
bool UrlExists(const std::string& url);

class UpdateCheck {
  public:
    // `newVersion` runs when the site says a newer version exists.
    explicit UpdateCheck(std::function<void()> newVersion);

    // The maker's site: scheme and host, no trailing slash.
    std::string SiteUrl;
    // The running version, which names the probe's file.
    std::string VersionText;
    // A check has reached the site in this run; the loads ask no more.
    bool UpdateChecked = false;

    // Asks the site: its root first, a second later the file of the running version.
    void CheckForUpdate();

  private:
    std::function<void()> newVersion_;
};
