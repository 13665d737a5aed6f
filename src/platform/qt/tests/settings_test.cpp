// The settings file on Qt, and files dropped on the real main window. Runs on a
// virtual display (scripts/xsession.sh).
#include "platform/native.h"
#include "platform/settings.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "failing_rename.h"
#include "program_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using platform::TSettings;

// Runs the settings code against a throwaway configuration folder and compares both the parsed map
// and the raw bytes of the ini file. The fixture redirects the environment before a test body
// calls the platform functions, and its Write and Read go round those functions, so loading and
// saving can be checked apart. The drop test at the end needs the running program instead: it
// sends Qt drag events straight to the main window and waits for the caption that shows the word
// count.
class QtSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test goes on to write without a valid
        // temporary folder.
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        path = folder.path().toStdString() + "/tolvik/tolvik.ini";
    }
    // The folder is created first because an ofstream does not create missing directories. Opening
    // the file this way also empties what an earlier call wrote.
    void Write(const std::string& bytes) const {
        std::filesystem::create_directories(folder.path().toStdString() + "/tolvik");
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    QTemporaryDir folder;
    std::string path;
};

TEST_F(QtSettings, TheFileLivesUnderTheConfigurationFolder) { EXPECT_EQ(platform::SettingsPath(), path); }

TEST_F(QtSettings, ValuesComeBackAsTheyWereWritten) {
    const TSettings written{
        {{"Dictionary", "Path"}, "/home/ученик/мои слова, часть 1/@словарь=1.txt"},
        {{"FloatingWord", "FontName"}, "Times New Roman"},
        {{"FloatingWord", "FontColor"}, "#FF0000"},
        {{"ModeOne", "Pause"}, "-20"},
        {{"ModeTwo", "EraseEarlier"}, "true"},
    };
    platform::WriteSettings(written);
    EXPECT_EQ(platform::ReadSettings(), written);
    // Plain UTF-8 that a person can read and edit.
    EXPECT_NE(Read().find("FontName=Times New Roman"), std::string::npos) << Read();
    EXPECT_NE(Read().find("ученик"), std::string::npos) << Read();
    // Written again over the old file, with nothing left beside it.
    platform::WriteSettings({{{"ModeOne", "Pause"}, "5"}});
    // Comparing the whole map shows that WriteSettings replaces everything: the five earlier keys
    // must be gone, where UpdateSettings would merge.
    EXPECT_EQ(platform::ReadSettings(), (TSettings{{{"ModeOne", "Pause"}, "5"}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path().toStdString() + "/tolvik"), {}),
              1);
}

TEST_F(QtSettings, BadFilesGiveWhatCanBeRead) {
    struct Case {
        const char* kind;
        std::string bytes;
        TSettings read;
    };
    // The binary case passes its length, 16, because a string built from the bare literal would
    // stop at the zero byte in front and be empty. The huge case puts 2 << 20 = 2097152 characters
    // on one line after a good key, which must still be read.
    const Case cases[] = {
        {"missing", "", {}},
        {"binary", std::string("\x00\xFF\xFE[\x01=\x02\n\x89PNG\r\n\x1A\n\x00\x00", 16), {}},
        {"huge", "[ModeOne]\nPause=5\n" + std::string(2 << 20, 'x'), {{{"ModeOne", "Pause"}, "5"}}},
        {"truncated", "[ModeOne]\nPause=5\n[ModeTwo]\nFontSi", {{{"ModeOne", "Pause"}, "5"}}},
        {"hand-written list",
         "[FloatingWord]\nFontName=Times, bold\n",
         {{{"FloatingWord", "FontName"}, "Times, bold"}}},
        // Earlier versions wrote a value with a comma, a semicolon or an "=" in quotes.
        {"written by an earlier version",
         "[Dictionary]\nPath=\"/home/u/\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0, \\\"1\\\"=a;b.txt\"\n",
         {{{"Dictionary", "Path"}, "/home/u/\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0, \"1\"=a;b.txt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The missing case has to stay first: the cases share one folder and none removes the
        // file, so later on it would find the previous case's bytes.
        if (std::string(c.kind) != "missing") Write(c.bytes);
        const TSettings read = platform::ReadSettings();
        // Only the expected keys are checked, so extra ones pass.
        for (const auto& [key, value] : c.read) {
            ASSERT_TRUE(read.contains(key)) << key.first << "/" << key.second;
            EXPECT_EQ(read.at(key), value);
        }
        // With nothing expected the loop above checks nothing, so this makes sure that no pause is
        // made up.
        if (c.read.empty()) {
            EXPECT_FALSE(read.contains({"ModeOne", "Pause"}));
        }
    }
}

TEST_F(QtSettings, ASaveCutOffBeforeTheRenameLeavesTheOldFileWhole) {
    platform::WriteSettings({{{"ModeOne", "Pause"}, "300"}});
    const std::string before = Read();
    // The flag outlasts the statement, so it is reset below. EXPECT_THROW, unlike ASSERT_THROW,
    // carries on to that reset even when nothing is thrown.
    failRename = true;
    EXPECT_THROW(platform::WriteSettings({{{"ModeOne", "Pause"}, "400"}}), std::exception);
    failRename = false;
    EXPECT_EQ(Read(), before);
    // The failed save must also clear up after itself: one entry means only the old ini file
    // remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path().toStdString() + "/tolvik"), {}),
              1);
}

// A save merges into the file as it stands and keeps its other lines; one it cannot read whole it
// leaves as it is and says why.
TEST_F(QtSettings, ASaveKeepsTheFilesOtherLinesAndNeverWritesOverOneNotReadWhole) {
    Write("# written by hand\n[ModeOne]\nPause=5\n\n[Mine]\nkept=yes\n");
    platform::UpdateSettings({{{"ModeOne", "Pause"}, "7"}, {{"ModeTwo", "Pause"}, "9"}}, {});
    // The pause changes in place, and the section that was not there is added at the end after a
    // blank line.
    EXPECT_EQ(Read(), "# written by hand\n[ModeOne]\nPause=7\n\n[Mine]\nkept=yes\n\n[ModeTwo]\nPause=9\n");

    // A folder in the file's place gives a path that exists but cannot be read as a file. The file
    // must go first, since create_directory does not replace it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    try {
        platform::UpdateSettings({{{"ModeOne", "Pause"}, "8"}}, {});
        ADD_FAILURE() << "saved over a folder";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("файл не прочитан целиком"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

using QtDrop = QtProgramTest;

// Drops the files on the widget as a file manager does, then lets the load run.
void Drop(QWidget* target, const std::vector<std::string>& paths) {
    // The events only point to this object, which is enough because sendEvent returns after the
    // widget has handled them.
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A failure here leaves only this helper; the calling test carries on to its own wait.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST_F(QtDrop, AFileDroppedOnTheMainWindowLoadsTheFirst) {
    QTemporaryDir files;
    const std::string first = files.path().toStdString() + "/первый.txt";
    const std::string second = files.path().toStdString() + "/second.txt";
    // Three entries against one in the second file, so a count of 3 tells which file was loaded.
    std::ofstream(first, std::ios::binary) << "a=b\r\nc=d\r\ne=f\r\n";
    std::ofstream(second, std::ios::binary) << "a=b\r\n";
    Drop(window, {first, second});
    EXPECT_TRUE(
        QTest::qWaitFor([] { return Form1->Label15.Caption() == "кооличество слов в словаре 3"; }, 5000))
        << Form1->Label15.Caption();
    EXPECT_EQ(Form1->Learner.Words.Path, first);
}

} // namespace
