// The update check after a dictionary load, and the site link and notice labels, on the headless
// front end with scripted answers from the site.
#include "fixture.h"

#include "platform/internet.h"
#include "update/update_check.h"

#include <map>

namespace {

using UpdateTest = ProgramTest;
using L = std::vector<std::string>;
using Status = std::optional<std::string>;

// The tests append the number of entries to this and compare the whole caption, so the text must
// match the program's label exactly.
const std::string kCount = "кооличество слов в словаре ";

// The site answers from a table; addresses it does not know get a 404, and nullopt is no answer.
void Site(std::map<std::string, Status> table, Status otherwise = "404") {
    // The handler is called long after Site has returned, so it owns its table and default answer.
    // A later call to Site replaces the earlier answers, which lets a test change the site's mind
    // between loads.
    headless::OnHttpStatus([table = std::move(table), otherwise](const std::string& url) {
        const auto it = table.find(url);
        return it == table.end() ? otherwise : it->second;
    });
}

// This is a function because Form1, and with it the address, exists only while the program is
// running.
std::string VersionUrl() { return Form1->Update.SiteUrl + "/new/soft/counter_tolvik/1.txt"; }

// Addresses are listed in the order they were requested and repeats are kept, so the tests can
// check both the order and the number of probes.
L Asked() {
    L out;
    for (const auto& request : headless::HttpRequests())
        out.push_back(request.Url);
    return out;
}

// A good load probes the site's root first and then the version file. A "200" for that file means
// this version is current; the check then counts as done, and UpdateChecked keeps later loads from
// asking.
TEST_F(UpdateTest, CurrentVersionShowsNothingAndIsAskedOncePerRun) {
    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), "200"}});
    const std::string good = MakeFile("good.txt", "a=1\r\nb=2\r\n");
    Load(good);

    ASSERT_EQ(Asked(), (L{Form1->Update.SiteUrl, Form1->Update.SiteUrl + "/new/soft/counter_tolvik/1.txt"}));
    const auto& requests = headless::HttpRequests();
    EXPECT_EQ(requests[1].At - requests[0].At, 1000u) << "a second's pause between the probes";
    for (const auto& request : requests) {
        EXPECT_EQ(request.UserAgent, "InetURL:/1.0");
        EXPECT_EQ(request.TimeoutMs, platform::kHttpProbeTimeoutMs);
    }
    EXPECT_FALSE(Form1->Label2.Visible());
    EXPECT_TRUE(Form1->Update.UpdateChecked);
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");

    Load(good);
    Load(std::nullopt);
    EXPECT_EQ(Asked().size(), 2u) << "later loads ask nothing";
}

// The status is compared as text, not as a number, so "200 " and "0200" count as other answers
// just as "404" does.
TEST_F(UpdateTest, AnyAnswerButTwoHundredForTheVersionFileShowsTheNotice) {
    for (const char* status : {"404", "500", "301", "201", "200 ", "0200", ""}) {
        SCOPED_TRACE(testing::PrintToString(std::string(status)));
        // Reset clears the recorded requests but not the program's own state, so the notice and
        // UpdateChecked are put back by hand. With UpdateChecked left true, the second pass would
        // send no request at all.
        headless::Reset();
        Form1->Label2.SetVisible(false);
        Form1->Update.UpdateChecked = false;
        Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), status}});
        Load(MakeFile("good.txt", "a=1"));
        EXPECT_EQ(Asked().size(), 2u);
        EXPECT_TRUE(Form1->Label2.Visible());
        EXPECT_EQ(Form1->Label2.Font().Color, clRed);
        EXPECT_TRUE(Form1->Update.UpdateChecked);
    }
}

TEST_F(UpdateTest, NoticeStaysForTheRestOfTheRun) {
    // The version file is not in this table and so gets the default "404", which brings up the
    // notice.
    Site({{Form1->Update.SiteUrl, "200"}});
    Load(MakeFile("good.txt", "a=1"));
    ASSERT_TRUE(Form1->Label2.Visible());
    // The site would now report the version as current, but the check is already done: the count
    // stays at 2 and nothing hides the notice.
    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), "200"}});
    Load(MakeFile("bad.txt", "no sign"));
    Load(MakeFile("good.txt", "a=1"));
    Load(std::nullopt);
    EXPECT_TRUE(Form1->Label2.Visible());
    EXPECT_EQ(Asked().size(), 2u);
}

TEST_F(UpdateTest, SiteThatDoesNotAnswerTwoHundredIsAskedAgainAtTheNextGoodLoad) {
    // Any root answer but "200" ends the check after one request and leaves UpdateChecked false,
    // so the next good load tries again. The dictionary itself is loaded regardless, as the count
    // of 1 shows.
    for (Status root : {Status("403"), Status("500"), Status("302"), Status(std::nullopt)}) {
        SCOPED_TRACE(testing::PrintToString(root));
        headless::Reset();
        Form1->Update.UpdateChecked = false;
        Site({{Form1->Update.SiteUrl, root}});
        Load(MakeFile("good.txt", "a=1"));
        EXPECT_EQ(Asked(), L{Form1->Update.SiteUrl}) << "no second request";
        EXPECT_FALSE(Form1->Update.UpdateChecked);
        EXPECT_FALSE(Form1->Label2.Visible());
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "1");
        // A cancelled dialog counts as a good load: the dictionary stays and the site is asked again.
        Load(std::nullopt);
        EXPECT_EQ(Asked(), (L{Form1->Update.SiteUrl, Form1->Update.SiteUrl}));
    }
}

TEST_F(UpdateTest, NoAnswerForTheVersionFileIsNotANewVersion) {
    // The version file is in the table with nullopt, so the lookup finds it and gives no answer
    // instead of falling back to "404". A "404" would show the notice; silence decides nothing and
    // leaves the check open.
    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), std::nullopt}});
    Load(MakeFile("good.txt", "a=1"));
    EXPECT_EQ(Asked().size(), 2u);
    EXPECT_FALSE(Form1->Label2.Visible());
    EXPECT_FALSE(Form1->Update.UpdateChecked) << "the next good load checks again";

    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), "200"}});
    Load(std::nullopt);
    // Two probes from the first load and two from the second: a repeated check starts again from
    // the root.
    EXPECT_EQ(Asked().size(), 4u);
    EXPECT_TRUE(Form1->Update.UpdateChecked);
    EXPECT_FALSE(Form1->Label2.Visible());
}

// The check comes after a successful load, so neither a malformed line nor a file that cannot be
// opened reaches the network.
TEST_F(UpdateTest, LoadsThatFailMakeNoRequest) {
    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), "200"}});
    Load(MakeFile("bad.txt", "a=1\r\nno sign here\r\n"));
    Load((dir / "missing.txt").string());
    ASSERT_EQ(headless::Boxes().size(), 2u);
    // Lines are numbered from 0 in this message: the sign is missing from the second line of the
    // file.
    EXPECT_EQ(headless::Boxes()[0].Text, "в строке 1 нет знака =");
    EXPECT_EQ(headless::Boxes()[1].Icon, TBoxIcon::Stop) << "the open error";
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(Form1->Update.UpdateChecked);
}

TEST_F(UpdateTest, EmptyDictionaryAndCancelledFirstDialogCheckToo) {
    Site({{Form1->Update.SiteUrl, "200"}, {VersionUrl(), "200"}});
    // Cancelling with nothing loaded yet still counts as a good load, of 0 entries, and runs both
    // probes.
    Load(std::nullopt);
    EXPECT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "0");
}

TEST_F(UpdateTest, UrlExistsOnlyForTheExactTextTwoHundred) {
    const struct {
        Status status;
        bool exists;
    } cases[] = {{"200", true},   {"204", false}, {" 200", false},
                 {"2000", false}, {"404", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        headless::OnHttpStatus([&](const std::string&) { return c.status; });
        EXPECT_EQ(UrlExists("http://site.test"), c.exists) << testing::PrintToString(c.status);
    }
}

// Either label lights up the link in Label5, while the notice in Label2 stays red throughout.
TEST_F(UpdateTest, BothLabelsOpenTheSiteAndColourTheLink) {
    auto& f = *Form1;
    headless::Click(f.Label5);
    EXPECT_EQ(headless::OpenedUrls(), L{Form1->Update.SiteUrl});
    headless::Click(f.Label2);
    EXPECT_EQ(headless::OpenedUrls().size(), 1u) << "a hidden notice takes no clicks";

    f.Label2.SetVisible(true);
    headless::Click(f.Label2);
    EXPECT_EQ(headless::OpenedUrls(), (L{Form1->Update.SiteUrl, Form1->Update.SiteUrl}));

    // The link starts in the system text colour but is set to clBlack when the mouse leaves, so
    // the first hover changes its resting colour for good.
    EXPECT_EQ(f.Label5.Font().Color, clWindowText) << "before the first hover";
    const struct {
        TLabel* over;
        bool leave;
        TColor link;
    } steps[] = {{&f.Label2, false, clBlue},
                 {&f.Label2, true, clBlack},
                 {&f.Label5, false, clBlue},
                 {&f.Label5, true, clBlack}};
    // The steps run in order on the same labels, each move being followed by its leave, so every
    // row starts from the colour the one before it left.
    for (const auto& step : steps) {
        if (step.leave)
            headless::MouseLeave(*step.over);
        else
            headless::MouseMove(*step.over);
        EXPECT_EQ(f.Label5.Font().Color, step.link) << step.over->Name << (step.leave ? " leave" : " move");
        EXPECT_EQ(f.Label2.Font().Color, clRed);
    }
    // Opening the site hands the address over to be opened and does not go through the status
    // probes, so clicks and hovers leave the request list empty.
    EXPECT_TRUE(headless::HttpRequests().empty());
}

} // namespace
