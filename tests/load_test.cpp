#include "files.h"
#include "fixture.h"

#include "rtl/encoding.h"

namespace {

using LoadTest = ProgramTest;
using L = std::vector<std::string>;

const std::string kCount = "кооличество слов в словаре ";
const std::string kStartCount = "количество слов в словаре 0";

std::string Rejected(int line) { return "в строке " + std::to_string(line) + " нет знака ="; }

TEST_F(LoadTest, GoodFileIsLoadedAndCounted) {
    Load(MakeFile("good.txt", "кот = cat\r\nпёс = dog\r\nёж = hedgehog\r\n"));
    EXPECT_EQ(Lines(), (L{"кот = cat", "пёс = dog", "ёж = hedgehog"}));
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "3");
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, EveryLineEndGivesTheSameLines) {
    const L expected{"a=1", "b=2", "c=3"};
    for (const char* text :
         {"a=1\r\nb=2\r\nc=3\r\n", "a=1\rb=2\rc=3", "a=1\nb=2\nc=3\n", "a=1\r\nb=2\rc=3\n"}) {
        Load(MakeFile("endings.txt", text));
        EXPECT_EQ(Lines(), expected) << testing::PrintToString(std::string(text));
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "3");
    }
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, LineWithoutTheSignRejectsTheWholeFile) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"extra line end", "a=1\r\nb=2\r\nc=3\r\n\r\n", 3},
        {"first line", "word\r\nb=2", 0},
        {"LF CR endings", "a=1\n\rb=2\n\r", 1},
        {"UTF-16 little-endian", std::string("\xFF\xFEk\0=\0", 6), 0},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0k\0=", 6), 0},
        {"last line", "a=1\nb=2\nc", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        Load(MakeFile("bad.txt", c.bytes));
        ASSERT_EQ(BoxTexts(), L{Rejected(c.line)});
        EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::None);
        EXPECT_EQ(WordList->Count(), 0);
        EXPECT_EQ(Form1->Label15.Caption(), kStartCount) << "the count keeps its text";
    }
}

TEST_F(LoadTest, LinesPassWithTheSignAnywhere) {
    Load(MakeFile("signs.txt", "=\n=start\nend=\na==b\n a = b "));
    EXPECT_EQ(WordList->Count(), 5);
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, RejectedLinesStayWhileTheMessageIsOpen) {
    int countWhileOpen = -1;
    headless::OnNextBox([&](const headless::Box&) { countWhileOpen = WordList->Count(); });
    Load(MakeFile("bad.txt", "a=1\nb=2\nc"));
    EXPECT_EQ(countWhileOpen, 3);
    EXPECT_EQ(WordList->Count(), 0);
}

TEST_F(LoadTest, ZeroByteEndsTheText) {
    Load(MakeFile("zero.txt", std::string("a=1\r\nb=2\r\n\0garbage\r\nwithout sign", 31)));
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"}));
    Load(MakeFile("binary.bin", std::string("\x7F"
                                            "ELF\x02\x01\x01\0\0\0\x03\x00",
                                            12)));
    EXPECT_EQ(BoxTexts(), L{Rejected(0)});
    Load(MakeFile("utf16-with-sign.txt", std::string("\xFF\xFE=\0k\0", 6)));
    EXPECT_EQ(Lines(), (L{"яю="})) << "the bytes before the zero are read in the 8-bit code page";
}

TEST_F(LoadTest, EmptyFileGivesAnEmptyDictionary) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    Load(MakeFile("empty.txt", ""));
    EXPECT_EQ(WordList->Count(), 0);
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "0");
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(LoadTest, EncodingsAreDecodedForShowing) {
    Load(MakeFile("cp1251.txt", rtl::Utf8ToCp1251("кот = cat\r\nёж = hedgehog\r\n")));
    EXPECT_EQ(Lines(), (L{"кот = cat", "ёж = hedgehog"}));
    Load(MakeFile("utf8-bom.txt", "\xEF\xBB\xBFкот = cat\nёж = hedgehog\n"));
    EXPECT_EQ(Lines(), (L{"кот = cat", "ёж = hedgehog"})) << "the byte-order mark is not part of line 0";
    Load(MakeFile("ascii.txt", "cat = кошка? no: cat = kot\n"));
    EXPECT_EQ(Lines(), (L{"cat = кошка? no: cat = kot"}));
}

TEST_F(LoadTest, CancelShowsTheCountOfWhatIsLoaded) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    Load(std::nullopt);
    EXPECT_EQ(Lines(), (L{"a=1", "b=2"}));
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");

    Load(MakeFile("bad.txt", "a=1\nb"));
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "2") << "a rejected file leaves the old count";
    Load(std::nullopt);
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "0");
}

TEST_F(LoadTest, FilesThatCannotBeOpenedShowTheOpenError) {
    Load(MakeFile("good.txt", "a=1\nb=2"));
    const std::string missing = (dir / "missing.txt").string();
    const std::string folder = dir.string();
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {missing, "Cannot open file \"" + missing + "\". " + MissingFileMessage() + "."},
        {folder, "Cannot open file \"" + folder + "\". " + FolderMessage() + "."},
    };
    const std::string lockedPath = MakeFile("locked.txt", "a=1");
    const auto lock = LockAgainstReading(lockedPath);
    if (lock) cases.push_back({lockedPath, "Cannot open file \"" + lockedPath + "\". " + lock->Message() + "."});
    for (const auto& c : cases) {
        headless::Reset();
        Load(c.path);
        ASSERT_EQ(BoxTexts(), L{c.message});
        EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::Stop);
        EXPECT_EQ(headless::Boxes()[0].Caption, "tolvik");
        EXPECT_EQ(WordList->Count(), 0);
        EXPECT_EQ(Form1->Label15.Caption(), kCount + "2");
    }
}

TEST_F(LoadTest, DialogStartsInTheProgramFolderWithTheLastFile) {
    const std::string first = MakeFile("first.txt", "a=1");
    Load(first);
    Load(std::nullopt);
    const auto& requests = headless::OpenDialogs();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].InitialDir, (dir / "").string());
    EXPECT_EQ(requests[0].FileName, "");
    EXPECT_EQ(requests[1].FileName, first);
}

TEST_F(LoadTest, LoadLeavesTheCursorsAlone) {
    Load(MakeFile("long.txt", "a=1\nb=2\nc=3\nd=4\ne=5"));
    WordIndex = 3;
    ScatterIndex = 4;
    Load(MakeFile("short.txt", "a=1"));
    EXPECT_EQ(WordIndex, 3);
    EXPECT_EQ(ScatterIndex, 4);
}

TEST_F(LoadTest, VeryLongSingleLine) {
    std::string line(100 * 1024 * 1024, 'x');
    line[line.size() / 2] = '=';
    Load(MakeFile("long-line.txt", line));
    ASSERT_EQ(WordList->Count(), 1);
    EXPECT_EQ((*WordList)[0].size(), line.size());
    EXPECT_EQ(Form1->Label15.Caption(), kCount + "1");
}

TEST_F(LoadTest, ManyLines) {
    std::string text;
    const int count = 5'000'000;
    text.reserve(count * 6);
    for (int i = 0; i < count; ++i)
        text += "a=b\r\n";
    text += "tail";
    Load(MakeFile("many.txt", text));
    EXPECT_EQ(BoxTexts(), L{Rejected(count)});
    text.resize(text.size() - 4);
    Load(MakeFile("many.txt", text));
    EXPECT_EQ(WordList->Count(), count);
    EXPECT_EQ((*WordList)[count - 1], "a=b");
    EXPECT_EQ(Form1->Label15.Caption(), kCount + std::to_string(count));
}

} // namespace
