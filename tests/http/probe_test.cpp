// The update probe, the update check and the site link of a real front end against a stand-in site
// on a loopback address (tests/http/site_server.py runs this program and serves the site). The
// same cases run on every system.
#include "platform/internet.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using L = std::vector<std::string>;

// A site that hangs or drips would hold an unbounded probe for minutes; a bounded one ends in a few
// seconds, so this leaves a loaded machine plenty of room.
constexpr double kFreezeLimitSeconds = 15;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A file the server side names with its Unix path; a Windows program sees that file system as Z:.
std::string LocalPath(std::string path) {
#ifdef _WIN32
    if (!path.empty() && path.front() == '/') path = "Z:" + path;
#endif
    return path;
}

L ReadLines(const std::string& path) {
    L lines;
    std::ifstream in(LocalPath(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Request {
    std::string line; // "GET /path"
    std::string userAgent, cacheControl, pragma;
};

class SiteTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        StartUp();
        Form1->Show();
    }
    static void TearDownTestSuite() { ShutDown(); }

    void SetUp() override {
        site = Env("TOLVIK_TEST_SITE");
        ASSERT_FALSE(site.empty()) << "run under tests/http/site_server.py";
        seen = ReadLines(Env("TOLVIK_TEST_SITE_LOG")).size();
    }

    // The requests that arrived since the last call.
    std::vector<Request> Arrived() {
        const L lines = ReadLines(Env("TOLVIK_TEST_SITE_LOG"));
        std::vector<Request> out;
        for (std::size_t i = seen; i < lines.size(); ++i) {
            std::vector<std::string> fields(1);
            for (char ch : lines[i]) {
                if (ch == '|')
                    fields.emplace_back();
                else
                    fields.back().push_back(ch);
            }
            fields.resize(4);
            out.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
        seen = lines.size();
        return out;
    }
    L ArrivedLines() {
        L out;
        for (const auto& request : Arrived())
            out.push_back(request.line);
        return out;
    }

    // An address on which nothing listens on a test machine (the old discard service's port).
    std::string Closed() { return "http://127.0.0.1:9"; }

    std::string site;
    std::size_t seen = 0;
};

template <class F> double Seconds(F&& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const std::string& what, double seconds) {
    std::printf("[ FIGURE   ] %-44s %.2f s\n", what.c_str(), seconds);
    std::fflush(stdout);
}

TEST_F(SiteTest, ProbeReadsTheFinalStatusOnly) {
    const struct {
        const char* path;
        const char* status; // nullptr: no answer
    } cases[] = {
        {"/b/200", "200"},
        {"/b/404", "404"},
        {"/b/500", "500"},
        {"/b/204", "204"},
        {"/b/redirect", "200"},
        {"/b/redirect/b/404", "404"},
        {"/b/dripbody", "404"}, // the body is never waited for
        {"/b/reset", nullptr},
        {"/b/loop", nullptr},
        {"/b/raw/HTTP%2F1.0%20200%20OK", "200"},
        {"/b/raw/HTTP%2F1.1%20200", "200"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> status;
        const double seconds = Seconds([&] { status = platform::HttpStatus(site + c.path, "InetURL:/1.0"); });
        EXPECT_EQ(status, c.status ? std::optional<std::string>(c.status) : std::nullopt) << c.path;
        EXPECT_LT(seconds, kFreezeLimitSeconds) << c.path;
    }
}

TEST_F(SiteTest, StatusLinesThatAreNotExactlyTwoHundredDoNotCount) {
    for (const char* line : {"HTTP/1.1%202000%20OK", "HTTP/1.1%2020%20OK", "HTTP/1.1%20%20200%20OK",
                             "HTTP/1.1%20201%20OK", "HTTP/1.1%20299%20OK"}) {
        EXPECT_FALSE(UrlExists(site + "/b/raw/" + line)) << line;
    }
    EXPECT_TRUE(UrlExists(site + "/b/raw/HTTP%2F1.1%20200%20OK"));
}

TEST_F(SiteTest, ProbeAsksWithAGetThatNoCacheAnswers) {
    EXPECT_TRUE(UrlExists(site + "/b/200"));
    const auto arrived = Arrived();
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].line, "GET /b/200");
    EXPECT_EQ(arrived[0].userAgent, "InetURL:/1.0");
    EXPECT_TRUE(arrived[0].cacheControl.find("no-cache") != std::string::npos ||
                arrived[0].pragma.find("no-cache") != std::string::npos)
        << "Cache-Control: " << arrived[0].cacheControl << ", Pragma: " << arrived[0].pragma;
}

TEST_F(SiteTest, ProbeOfASiteThatHangsOrDripsEndsInBoundedTime) {
    for (const std::string& address : {site + "/b/silent", site + "/b/drip", Closed()}) {
        std::optional<std::string> status;
        const double seconds = Seconds([&] { status = platform::HttpStatus(address, "InetURL:/1.0"); });
        EXPECT_EQ(status, std::nullopt) << address;
        EXPECT_LT(seconds, kFreezeLimitSeconds) << address;
        Report("probe of " + address.substr(address.rfind('/')), seconds);
    }
}

// CheckForUpdate against whole sites: the root's behaviour and the version file's.
TEST_F(SiteTest, CheckShowsTheNoticeOnlyWhenTheSiteSaysTheVersionFileIsMissing) {
    const struct {
        const char* root;
        const char* version;
        bool asksVersion;
        bool notice;
        std::optional<bool> checked; // nullopt: either
    } cases[] = {
        {"200", "200", true, false, true},
        {"200", "404", true, true, true},
        {"200", "500", true, true, true},
        {"200", "redirect", true, false, true},
        {"403", "404", false, false, false},
        {"500", "404", false, false, false},
        {"200", "reset", true, false, false},
        {"200", "silent", true, false, false},
        {"200", "drip", true, false, false},
        {"silent", "404", false, false, false},
        {"drip", "404", false, false, false},
        {"loop", "404", false, false, false},
        // A reply that is not HTTP is no answer to some systems and an old-style 200 to others:
        // a notice on neither.
        {"200", "nothttp", true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string prefix = std::string("/s/") + c.root + "/" + c.version;
        SCOPED_TRACE(prefix);
        Form1->Update.SiteUrl = site + prefix;
        Form1->Update.UpdateChecked = false;
        Form1->Label2.SetVisible(false);
        const double seconds = Seconds([] { Form1->Update.CheckForUpdate(); });
        Report("check of " + prefix, seconds);
        EXPECT_LT(seconds, kFreezeLimitSeconds);

        L expected{"GET " + prefix};
        if (c.asksVersion) expected.push_back("GET " + prefix + "/new/soft/counter_tolvik/1.txt");
        L arrived = ArrivedLines();
        // A request repeated at once is the same probe: a redirect loop followed a few times before
        // the probe gives up, or a system's one retry after a connection reset.
        arrived.erase(std::unique(arrived.begin(), arrived.end()), arrived.end());
        if (std::string(c.version) == "redirect" && arrived.size() == 3 && arrived[2] == "GET /b/200")
            arrived.pop_back();
        EXPECT_EQ(arrived, expected);
        EXPECT_EQ(Form1->Label2.Visible(), c.notice);
        if (c.checked) {
            EXPECT_EQ(Form1->Update.UpdateChecked, *c.checked);
        }
    }
}

TEST_F(SiteTest, CheckAsksTheSiteRootAndThenTheVersionFile) {
    Form1->Update.SiteUrl = site;
    Form1->Update.UpdateChecked = false;
    Form1->Label2.SetVisible(false);
    const double seconds = Seconds([] { Form1->Update.CheckForUpdate(); });
    EXPECT_EQ(ArrivedLines(), (L{"GET /", "GET /new/soft/counter_tolvik/1.txt"}));
    EXPECT_TRUE(Form1->Update.UpdateChecked);
    EXPECT_FALSE(Form1->Label2.Visible());
    EXPECT_GE(seconds, 0.9) << "a second's pause between the probes";

    Form1->Update.SiteUrl = Closed();
    Form1->Update.UpdateChecked = false;
    Form1->Update.CheckForUpdate();
    EXPECT_FALSE(Form1->Update.UpdateChecked);
    EXPECT_FALSE(Form1->Label2.Visible());
}

TEST_F(SiteTest, SiteLinkOpensTheSiteInTheBrowser) {
    const std::string opened = Env("TOLVIK_TEST_OPENED");
    ASSERT_FALSE(opened.empty());
    Form1->Update.SiteUrl = site;
    const struct {
        void (TForm1::*click)();
        const char* name;
    } clicks[] = {{&TForm1::Label5Click, "Label5"}, {&TForm1::Label2Click, "Label2"}};
    L expected;
    for (const auto& click : clicks) {
        (Form1->*click.click)();
        expected.push_back(site);
        L lines;
        for (int i = 0; i < 200 && lines.size() < expected.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lines = ReadLines(opened);
        }
        ASSERT_EQ(lines.size(), expected.size()) << click.name << " opened nothing";
        // A browser may be handed the address with a trailing slash.
        EXPECT_TRUE(lines.back() == site || lines.back() == site + "/") << click.name << ": " << lines.back();
    }
    EXPECT_TRUE(Arrived().empty()) << "the link opens the browser, not a probe";
}

} // namespace
