#include "update/update_check.h"

#include "platform/internet.h"
#include "platform/system.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <optional>

namespace {

const std::string kUserAgent = "InetURL:/1.0";

std::optional<std::string> UrlStatus(const std::string& url) { return platform::HttpStatus(url, kUserAgent); }

} // namespace

bool UrlExists(const std::string& url) { return UrlStatus(url) == "200"; }

void CheckForUpdate() {
    if (!UrlExists(SiteUrl)) return; // unreachable, or no 200 at its root: the next good load asks again
    Sleep(1000);
    const auto status = UrlStatus(SiteUrl + "/new/soft/counter_tolvik/" + VersionText + ".txt");
    // No answer at all says nothing about versions; only the site saying the file is not there does.
    if (!status) return;
    if (*status != "200") Form1->Label2.SetVisible(true);
    UpdateChecked = true;
}

void TForm1::Label2Click() { OpenUrl(*this, SiteUrl); }
void TForm1::Label5Click() { OpenUrl(*this, SiteUrl); }
void TForm1::Label2MouseMove() { Label5.SetFontColor(clBlue); }
void TForm1::Label5MouseMove() { Label5.SetFontColor(clBlue); }
void TForm1::Label2MouseLeave() { Label5.SetFontColor(clBlack); }
void TForm1::Label5MouseLeave() { Label5.SetFontColor(clBlack); }
