/*
 * Loads dictionaries into the headless program and checks what the user would see: the lines held,
 * the count in Label15 and the message boxes. Most tests write exact bytes with MakeFile, pass the
 * path to Load and compare Lines, BoxTexts and the caption. Where a file must be refused, a good
 * one is usually loaded first, to show that the failed load leaves the dictionary and its count in
 * place; headless::Reset before the bad load keeps earlier boxes out of the comparison. Two tests
 * near the end call platform::ReadWholeFile directly, to check how a file arrives in pieces.
 */
#include "deadline.h"
#include "files.h"
#include "fixture.h"

#include "platform/files.h"
#include "platform/system.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"
#include "shell/program.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

using LoadTest = ProgramTest;
using L = std::vector<std::string>;

// The caption a load writes and the caption at start are different strings. That lets a test tell
// a zero written by loading an empty file from a label that no load has touched.
const std::string kCount = "кооличество слов в словаре ";
const std::string kStartCount = "количество слов в словаре 0";

std::string Rejected(int line) { return "в строке " + std::to_string(line) + " нет знака ="; }

// The line end after the last pair closes that line and does not open a fourth, empty one, which
// would have no sign and reject the file.
TEST_F(LoadTest, GoodFileIsLoadedAndCounted) {
    Load(MakeFile("good.txt", "кот = cat\r\nпёс = dog\r\nёж = hedgehog\r\n"));
    EXPECT_EQ(Lines(), (L{"кот = cat", "пёс = dog", "ёж = hedgehog"}));
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "3");
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, EveryLineEndGivesTheSameLines) {
    const L expected{"a=1", "b=2", "c=3"};
    // CR LF, CR and LF each end a line, also when mixed in one file, and the last line may go
    // without an end.
    for (const char* text :
         {"a=1\r\nb=2\r\nc=3\r\n", "a=1\rb=2\rc=3", "a=1\nb=2\nc=3\n", "a=1\r\nb=2\rc=3\n"}) {
        Load(MakeFile("endings.txt", text));
        EXPECT_EQ(Lines(), expected) << testing::PrintToString(std::string(text));
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "3");
    }
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, LineWithoutTheSignRejectsTheFileAndKeepsTheDictionary) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"extra line end", "a=1\r\nb=2\r\nc=3\r\n\r\n", 3},
        {"first line", "word\r\nb=2", 0},
        {"LF CR endings", "a=1\n\rb=2\n\r", 1},
        {"last line", "a=1\nb=2\nc", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, so the lines and the count of 2 checked below do not depend
        // on the case before.
        Load(MakeFile("good.txt", "x=1\ny=2"));
        headless::Reset();
        Load(MakeFile("bad.txt", c.bytes));
        ASSERT_EQ(BoxTexts(), L{Rejected(c.line)});
        EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::None);
        EXPECT_EQ(Lines(), (L{"x=1", "y=2"})) << "the dictionary loaded before stays";
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");
    }
}

// Nothing was loaded before, so the valid "a=1" ahead of the bad line must not get into the
// dictionary either.
TEST_F(LoadTest, RejectedFileAtStartLeavesTheDictionaryEmpty) {
    Load(MakeFile("bad.txt", "a=1\nb"));
    EXPECT_EQ(BoxTexts(), L{Rejected(1)});
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 0);
    EXPECT_EQ(Form1->Label15.Caption(), kStartCount) << "the count keeps its text";
}

// Builds UTF-16 text with its byte-order mark from UTF-8.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Appends one 16-bit unit, its two bytes in the order the mark has announced.
    auto unit = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // The loop has no step of its own: DecodeUtf8 moves i past the character it reads.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = rtl::DecodeUtf8(utf8, i);
        // Characters above U+FFFF take two units. For U+1D11E the rest is 0xD11E: its upper bits,
        // 0x34, give 0xD834 and its lower ten, 0x11E, give 0xDD1E.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

TEST_F(LoadTest, Utf16FilesAreReadAsTheirCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        L lines;           // the dictionary after the load, when it passes
        int rejected = -1; // the line named in the message, when it does not
    };
    const std::string pairs = "кот = cat\r\nёж = hedgehog\r\n";
    const L pairLines{"кот = cat", "ёж = hedgehog"};
    const Case cases[] = {
        {"LE, CR LF", Utf16(pairs, false), pairLines},
        {"BE, CR LF", Utf16(pairs, true), pairLines},
        {"LE, LF", Utf16("кот = cat\nёж = hedgehog\n", false), pairLines},
        {"BE, CR", Utf16("кот = cat\rёж = hedgehog", true), pairLines},
        {"LE, mixed ends", Utf16("a=1\r\nb=2\rc=3\n", false), {"a=1", "b=2", "c=3"}},
        {"LE, LF CR ends", Utf16("a=1\n\rb=2", false), {}, 1},
        {"BE, first line without =", Utf16("кот cat\r\nёж = hedgehog", true), {}, 0},
        {"LE, extra line end", Utf16(pairs + "\r\n", false), {}, 2},
        // Characters whose bytes hold "=", CR or LF are neither signs nor line ends.
        {"LE, U+3D00 is no sign", Utf16("a\u3D00b", false), {}, 0},
        {"BE, U+3D0A is no line end", Utf16("=\u3D0A\u0A0D=", true), {"=\u3D0A\u0A0D="}},
        {"LE, U+0000 ends the text",
         Utf16("a=1\r\nb=2\r\n", false) + std::string("\0\0g\0a\0r\0b\0", 10),
         {"a=1", "b=2"}},
        {"BE, UTF-8 longer than the UTF-16",
         Utf16("日本語=nihongo\n語=go", true),
         {"日本語=nihongo", "語=go"}},
        {"LE, a pair of surrogates", Utf16("\U0001D11E=clef", false), {"\U0001D11E=clef"}},
        {"LE, only the first mark is dropped", Utf16("\uFEFFa=1", false), {"\uFEFFa=1"}},
        {"LE, only the mark", "\xFF\xFE", {}},
        {"LE, odd byte after U+0000", std::string("\xFF\xFE=\0\0\0x", 7), {"="}},
        // Not well-formed UTF-16: read as 8-bit text, where the first zero byte ends it.
        {"LE, odd length", std::string("\xFF\xFE=\0k\0x", 7), {"яю="}},
        {"LE, lone high surrogate", std::string("\xFF\xFE=\0\x00\xD8", 6), {"яю="}},
        {"BE, lone low surrogate", std::string("\xFE\xFF\0=\xDC\x00\0k", 8), {}, 0},
        {"LE, high surrogate before a letter", std::string("\xFF\xFE=\0\x00\xD8k\0", 8), {"яю="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A known one-line dictionary before each case shows whether the load replaced it or left
        // it.
        Load(MakeFile("good.txt", "x=1"));
        headless::Reset();
        Load(MakeFile("utf16.txt", c.bytes));
        if (c.rejected >= 0) {
            EXPECT_EQ(BoxTexts(), L{Rejected(c.rejected)});
            EXPECT_EQ(Lines(), L{"x=1"});
        } else {
            EXPECT_EQ(BoxTexts(), L{});
            EXPECT_EQ(Lines(), c.lines);
            EXPECT_EQ(Form1->Label15.Caption(), kCount + std::to_string(c.lines.size()));
        }
    }
}

// The sign is the whole condition: either side may be empty, a second sign is allowed and so are
// spaces around the text.
TEST_F(LoadTest, LinesPassWithTheSignAnywhere) {
    Load(MakeFile("signs.txt", "=\n=start\nend=\na==b\n a = b "));
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 5);
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, RunningModesSeeOnlyThePreviousLinesWhileTheMessageIsOpen) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    // A mode's tick in small: each one shows the next line of the dictionary.
    TTimer ticker("ticker");
    // Ticks every 10 ms of the headless clock, so the three advances below make three ticks.
    ticker.SetInterval(10);
    std::vector<std::string> shown;
    int next = 0;
    // The index wraps at the current count: two lines and three ticks give a, b, a. Had the new
    // lines been put in place before the whole file was checked, "new=1" would appear here.
    ticker.OnTimer = [&] { shown.push_back(Form1->Learner.Words.WordList[next++ % Form1->Learner.Words.WordList.Count()]); };
    // Has to be set before the load, because the box opens, and this runs, inside that call.
    headless::OnNextBox([&](const headless::Box&) {
        for (int i = 0; i < 3; ++i)
            headless::Advance(10);
    });
    Load(MakeFile("bad.txt", "new=1\nnew=2\nno sign"));
    EXPECT_EQ(BoxTexts(), L{Rejected(2)});
    EXPECT_EQ(shown, (L{"a=1", "b=2", "a=1"}));
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"}));
}

TEST_F(LoadTest, ZeroByteEndsTheText) {
    // The explicit length carries the bytes after the zero into the file. The text there has no
    // sign, so reading past the zero would reject the file.
    Load(MakeFile("zero.txt", std::string("a=1\r\nb=2\r\n\0garbage\r\nwithout sign", 31)));
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"}));
    Load(MakeFile("binary.bin", std::string("\x7F"
                                            "ELF\x02\x01\x01\0\0\0\x03\x00",
                                            12)));
    EXPECT_EQ(BoxTexts(), L{Rejected(0)});
}

// An empty file is a valid dictionary of no lines: it replaces the one before without a message,
// unlike a file that is refused.
TEST_F(LoadTest, EmptyFileGivesAnEmptyDictionary) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    Load(MakeFile("empty.txt", ""));
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 0);
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "0");
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, EncodingsAreDecodedForShowing) {
    // These bytes carry no mark and are not valid UTF-8, so the encoding has to be found from the
    // content.
    Load(MakeFile("cp1251.txt", rtl::Utf8ToCp1251("кот = cat\r\nёж = hedgehog\r\n")));
    EXPECT_EQ(Lines(), (L{"кот = cat", "ёж = hedgehog"}));
    Load(MakeFile("utf8-bom.txt", "\xEF\xBB\xBFкот = cat\nёж = hedgehog\n"));
    EXPECT_EQ(Lines(), (L{"кот = cat", "ёж = hedgehog"})) << "the byte-order mark is not part of line 0";
    // Despite the file's name this is UTF-8 with Cyrillic letters and no mark, so UTF-8 must be
    // recognised without one.
    Load(MakeFile("ascii.txt", "cat = кошка? no: cat = kot\n"));
    EXPECT_EQ(Lines(), (L{"cat = кошка? no: cat = kot"}));
}

TEST_F(LoadTest, CancelShowsTheCountOfWhatIsLoaded) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    // An absent path stands for a dialog that was cancelled.
    Load(std::nullopt);
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"}));
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");

    Load(MakeFile("bad.txt", "a=1\nb"));
    Load(std::nullopt);
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"})) << "a rejected file leaves the dictionary";
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");
}

TEST_F(LoadTest, FilesThatCannotBeOpenedShowTheOpenError) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    const std::string missing = (dir / "missing.txt").string();
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {missing, "Cannot open file \"" + missing + "\". " + MissingFileMessage() + "."},
    };
    const std::string lockedPath = MakeFile("locked.txt", "a=1");
    const auto lock = LockAgainstReading(lockedPath);
    // Where the file cannot be locked against reading there is no error to expect, so this case is
    // left out instead of failing.
    if (lock) cases.push_back({lockedPath, "Cannot open file \"" + lockedPath + "\". " + lock->Message() + "."});
    for (const auto& c : cases) {
        headless::Reset();
        Load(c.path);
        ASSERT_EQ(BoxTexts(), L{c.message});
        // A file that cannot be opened gets the stop icon, unlike a file with a line without the
        // sign, whose box has none.
        EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::Stop);
        EXPECT_EQ(headless::Boxes()[0].Caption, "tolvik");
        EXPECT_EQ(Lines(), (L{"a=1", "b=2"})) << "the dictionary loaded before stays";
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");
        Load(std::nullopt);
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "2") << "a cancel shows the count of what is loaded";
    }
}

// Only a regular file is read: the open of a FIFO would wait for a writer forever, /dev/zero would
// fill the memory, a device name on Windows is the console or a port. Each is refused with a
// message that names it, whichever way it comes, before anything is read; the dictionary stays.
TEST_F(LoadTest, PathsThatAreNoRegularFileAreRefusedWithoutBlocking) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    // Each way of loading, which returns the path as the load was given it: the dialog's folder
    // before a bare name, the command line's path made absolute.
    const auto ways = {
        std::pair<const char*, std::string (*)(const std::string&)>{
            "the dialog",
            [](const std::string& path) {
                // The answer must be in place before the click, because the dialog opens during
                // it.
                headless::OnNextOpenDialog([path](const headless::OpenRequest&) { return path; });
                headless::Click(Form1->Button7);
                return Form1->OpenDialog1.FileName;
            }},
        {"a drop",
         [](const std::string& path) {
             Form1->DropFiles({path});
             return path;
         }},
        {"the command line",
         [](const std::string& path) {
             ChooseStartDictionary({path});
             // The start dictionary is chosen first and loaded once the program's clock moves on,
             // so the box can be looked for only after this step.
             headless::Advance(1);
             return Form1->StartDictionary;
         }},
    };
    // The failure feared here is a load that does not return, which no expectation could report;
    // the deadline limits the wait.
    const Deadline deadline(std::chrono::seconds(60), "a load of a path that is no regular file");
    for (const NotAFile& c : NotRegularFiles(dir.string())) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(platform::FileExists(c.path)) << "a start would load it from the settings";
        for (const auto& [way, load] : ways) {
            SCOPED_TRACE(way);
            headless::Reset();
            const std::string named = load(c.path);
            ASSERT_EQ(BoxTexts(),
                      L{"Нельзя открыть «" + named + "»: это " + c.kind + ", а не обычный файл."});
            EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::Stop);
            EXPECT_EQ(Lines(), (L{"a=1", "b=2"})) << "the dictionary loaded before stays";
            EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");
        }
    }
    // The counterpart to the refusals: a FileExists that answered no to everything would pass the
    // loop above.
    EXPECT_TRUE(platform::FileExists((dir / "good.txt").string()));
}

TEST_F(LoadTest, DialogStartsInTheProgramFolderWithTheLastFile) {
    const std::string first = MakeFile("first.txt", "a=1");
    Load(first);
    Load(std::nullopt);
    const auto& requests = headless::OpenDialogs();
    ASSERT_EQ(requests.size(), 2u);
    // Joining with an empty name leaves a separator at the end of the folder, and the dialog is
    // expected to get it in that form.
    EXPECT_EQ(requests[0].InitialDir, (dir / "").string());
    EXPECT_EQ(requests[0].FileName, "");
    EXPECT_EQ(requests[1].FileName, first);
}

TEST_F(LoadTest, LoadLeavesTheCursorsAlone) {
    Load(MakeFile("long.txt", "a=1\nb=2\nc=3\nd=4\ne=5"));
    // Both are valid for five lines and past the end of the one-line file loaded next. A load does
    // not bring them back, so a cursor beyond the last line is a state that can follow it.
    Form1->Cursor.Index = 3;
    Form1->ModeTwo.ScatterIndex = 4;
    Load(MakeFile("short.txt", "a=1"));
    EXPECT_EQ(Form1->Cursor.Index, 3);
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 4);
}

TEST_F(LoadTest, VeryLongSingleLine) {
    // 100 MiB with its one sign in the middle, so the search has to go through half of it. Sizes
    // are compared instead of texts, which keeps a failure from printing the line.
    std::string line(100 * 1024 * 1024, 'x');
    line[line.size() / 2] = '=';
    Load(MakeFile("long-line.txt", line));
    ASSERT_EQ(Form1->Learner.Words.WordList.Count(), 1);
    EXPECT_EQ(Form1->Learner.Words.WordList[0].size(), line.size());
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "1");
}

// A file is handed over in pieces while it is read (a big one by a reading thread): every piece
// extends the one before, the last ends at the file's size, the whole comes back exactly, and an
// error raised by whoever takes the pieces ends the reading and reaches the caller.
TEST_F(LoadTest, FilesArriveInPiecesThatAddUpToTheFile) {
    // Nothing, a single byte, one byte over 256 KiB and 5 MiB, to cover both an uneven remainder
    // and a long read.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{256 * 1024 + 1}, std::size_t{5 << 20}}) {
        std::string bytes(size, '\0');
        // The pattern repeats after 251 bytes, a prime, so it does not line up with blocks sized
        // by powers of two, and a piece put at the wrong offset shows up.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 131 % 251);
        const std::string path = MakeFile("pieces.bin", bytes);
        std::vector<std::size_t> arrivals;
        bool intact = true;
        // The count is the total filled so far, not the size of the new piece, and data points to
        // the start of the whole, so each call can be checked against the file's beginning.
        const rtl::Bytes read = platform::ReadWholeFile(path, [&](char* data, std::size_t filled) {
            intact = intact && std::string_view(data, filled) == std::string_view(bytes).substr(0, filled);
            arrivals.push_back(filled);
        });
        EXPECT_TRUE(read.view() == bytes) << size;
        EXPECT_TRUE(intact) << size;
        // Sorted and with no equal neighbours means strictly growing: a call that brings nothing
        // new would fail.
        EXPECT_TRUE(std::is_sorted(arrivals.begin(), arrivals.end()) &&
                    std::adjacent_find(arrivals.begin(), arrivals.end()) == arrivals.end())
            << size;
        EXPECT_EQ(arrivals.empty() ? 0 : arrivals.back(), size);

        // An empty file need not hand over any piece, so there may be no call to throw from.
        if (size == 0) continue;
        int calls = 0;
        EXPECT_THROW(platform::ReadWholeFile(path,
                                             [&](char*, std::size_t) {
                                                 if (++calls == 1) throw rtl::Exception("stop");
                                             }),
                     rtl::Exception)
            << size;
        // After the error no further piece may be handed over, even when most of the file is still
        // unread.
        EXPECT_EQ(calls, 1) << size;
    }
}

#ifndef _WIN32
// The reading stops at the size the file had when it was opened: a file that another program goes
// on writing to is never read on and on. One cut short meanwhile gives what it still has. (Windows
// lets no one write to the file while it is read.)
TEST_F(LoadTest, AFileIsReadAsLongAsItWasWhenOpened) {
    const std::size_t size = 600 * 1024;
    struct Case {
        const char* name;
        std::size_t meanwhile; // the file's size once the first piece is in
        std::size_t read;
    };
    // The grown file reaches 1800 KiB but must give its first 600; the shortened one gives the 300
    // KiB left. The file is made anew for each case, as the case before has changed its size.
    const Case cases[] = {{"grown", 3 * size, size}, {"cut short", 300 * 1024, 300 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeFile("changing.txt", std::string(size, 'a'));
        bool changed = false;
        const rtl::Bytes read = platform::ReadWholeFile(path, [&](char*, std::size_t) {
            // The exchange returns the old flag, so the size is changed at the first piece and not
            // again at later ones.
            if (!std::exchange(changed, true)) std::filesystem::resize_file(path, c.meanwhile);
        });
        // Without this the test could pass with the file untouched, had no piece been handed over.
        EXPECT_TRUE(changed);
        EXPECT_EQ(read.size(), c.read);
    }
}
#endif

TEST_F(LoadTest, ManyLines) {
    std::string text;
    const int count = 5'000'000;
    // A line takes 5 bytes; the sixth leaves ample room for the tail, so the text is not moved
    // while it grows.
    text.reserve(count * 6);
    for (int i = 0; i < count; ++i)
        text += "a=b\r\n";
    text += "tail";
    Load(MakeFile("many.txt", text));
    EXPECT_EQ(BoxTexts(), L{Rejected(count)});
    // Cuts off the four letters of "tail", which leaves the same text with its good lines alone.
    text.resize(text.size() - 4);
    Load(MakeFile("many.txt", text));
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), count);
    EXPECT_EQ(Form1->Learner.Words.WordList[count - 1], "a=b");
    EXPECT_EQ(Form1->Label15.Caption(), kCount + std::to_string(count));
}

} // namespace
