/*
 * Tests the rtl helpers with GoogleTest: random draws, rounding, 32-bit wrapping, integer parsing,
 * line lists, encodings, settings text and error messages. Tests mostly walk a local table of
 * inputs and expected results, streaming the input into the failure message. The random tests
 * share the global rtl::RandSeed, so each sets it before its first draw. The line-list tests feed
 * bytes to a LineList, often through Lines, which reads them back by index and by ForEach, and
 * Utf16File builds UTF-16 input for them. Several tests also compare two routes to one result,
 * such as whole against piecewise loading, or a merged text parsed again against entries edited
 * directly.
 */
#include "arriving.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"
#include "rtl/ini.h"
#include "rtl/linelist.h"
#include "rtl/random.h"
#include "rtl/rounding.h"
#include "rtl/spinvalue.h"
#include "rtl/wrapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Results come in the order of the ranges, and that order matters: each draw moves the shared
// state on, so swapping two ranges changes what both of them get. Resetting the seed makes the
// sequence repeatable whatever test ran before.
std::vector<std::int32_t> Draws(std::vector<std::int32_t> ranges) {
    rtl::RandSeed = 0;
    std::vector<std::int32_t> out;
    for (const auto r : ranges)
        out.push_back(rtl::Random(r));
    return out;
}

// From seed 0 the first step leaves the state at 1, and a draw scales the state by range / 2^32.
// One times even the largest unsigned 32-bit range stays below 2^32, so the result is 0 for
// negative ranges too.
TEST(Random, FirstDrawOfARunIsZeroWhateverTheRange) {
    for (const std::int32_t range : {1, 2, 255, 800, 0x7FFFFFFF, 0, -1, -5, INT32_MIN}) {
        rtl::RandSeed = 0;
        EXPECT_EQ(rtl::Random(range), 0) << range;
    }
}

// The second draw shows the scaling: the state is then 134775814, and 134775814 * 255 / 2^32 is
// 8.002, cut to 8. The third state is 3698175007, which gives 219.57 and so 219.
TEST(Random, ScatterTickSequence) {
    // escapement, then red, green and blue of the first tick of a run
    EXPECT_EQ(Draws({800, 255, 255, 255}), (std::vector<std::int32_t>{0, 8, 219, 51}));
}

TEST(Random, RangesZeroAndNegative) {
    rtl::RandSeed = 0;
    rtl::Random(10);
    // One draw from seed 0 leaves 1 here. The draw of range 0 must move it to 134775814, or every
    // later draw in a run would shift by one place.
    const std::uint32_t before = rtl::RandSeed;
    EXPECT_EQ(rtl::Random(0), 0);
    EXPECT_NE(rtl::RandSeed, before) << "a draw of range 0 still advances the state";
    for (int i = 0; i < 1000; ++i) {
        // Read as unsigned, -5 is 4294967291. Results below that bound, turned back to signed, can
        // be anything except -5 to -1, which is just the span excluded here.
        const auto v = rtl::Random(-5);
        EXPECT_FALSE(v >= -5 && v <= -1) << v;
        const auto w = rtl::Random(7);
        EXPECT_TRUE(w >= 0 && w < 7) << w;
    }
}

TEST(Random, StateFollowsTheLinearCongruence) {
    rtl::RandSeed = 0;
    rtl::Random(1);
    EXPECT_EQ(rtl::RandSeed, 1u);
    rtl::Random(1);
    EXPECT_EQ(rtl::RandSeed, 134775814u);
    // Largest state, to force the product past 32 bits. The expected value wraps in unsigned
    // arithmetic: 0xFFFFFFFF acts as -1, so the next state is 1 - 134775813 modulo 2^32, or
    // 4160191484.
    rtl::RandSeed = 0xFFFFFFFF;
    rtl::Random(1);
    EXPECT_EQ(rtl::RandSeed, 0xFFFFFFFFu * 134775813u + 1u);
}

// Products such as 25 * 2.3 tell the precisions apart. The exact value 57.5 is a tie and goes to
// the even 58, but in double arithmetic the product lands just under 57.5 and would give 57. Ties
// go to the even neighbour on both sides of zero, so 34.5 gives 34 and -57.5 gives -58.
TEST(Rounding, TiesToEvenWithExtendedPrecision) {
    struct Case {
        long double value;
        std::int64_t expected;
    };
    const Case cases[] = {
        {2.5L, 2},       {3.5L, 4},       {-2.5L, -2},     {-3.5L, -4},       {0.5L, 0},
        {1.4999L, 1},    {25 * 2.3L, 58}, {28 * 2.3L, 64}, {600 / 1.7L, 353}, {64 / 1.3L, 49},
        {10 * 2.3L, 23}, {15 * 2.3L, 34}, {35 * 2.3L, 80}, {45 * 2.3L, 104},  {-25 * 2.3L, -58},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::Round(c.value), c.expected) << static_cast<double>(c.value);
}

TEST(Rounding, ExactDecimalHalvesOfTwoPointThree) {
    // s * 2.3 is an exact half for every s ending in 5; extended precision must still land on it.
    for (int s = 5; s < 2000; s += 10) {
        // Integer arithmetic gives the upper neighbour of the half without any rounding, since 23s
        // ends in 5 and adding 5 makes it divisible by 10. For s = 15 that is 350 / 10 = 35, the
        // tie being 34.5.
        const std::int64_t exact = (23LL * s + 5) / 10; // 23s/10 = k + 0.5
        // The two neighbours differ by one, so if the upper is odd the lower is the even one: 35
        // becomes 34, while s = 5 gives 12 and keeps it.
        const std::int64_t even = exact % 2 == 0 ? exact : exact - 1;
        EXPECT_EQ(rtl::Round(s * 2.3L), even) << s;
    }
}

TEST(Wrapping, CutsTo32BitsAsTheWindowArithmeticDoes) {
    struct Case {
        std::int64_t value;
        std::int32_t expected;
    };
    // Wrapping keeps the low 32 bits and reads them as signed. The last row is 2400000040, above
    // INT32_MAX, and subtracting 2^32 gives -1894967256. The first factor is a long long so that
    // the product itself does not overflow before the call.
    const Case cases[] = {
        {0, 0},
        {-1, -1},
        {INT32_MAX, INT32_MAX},
        {std::int64_t{INT32_MAX} + 1, INT32_MIN},
        {std::int64_t{INT32_MIN} - 1, INT32_MAX},
        {(std::int64_t{1} << 32) + 5, 5},
        {200000LL * 12000 + 40, -1894967256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::Wrap32(c.value), c.expected) << c.value;
}

// Blanks are accepted in front but not behind, and a sign may stand before either decimal or
// hexadecimal digits. Decimal text must fit the signed range, whereas hexadecimal may fill all 32
// bits, so $FFFFFFFF is -1 but 2147483648 is refused. A prefix or sign without digits is no
// number.
TEST(SpinValue, ReadsTextAsThe32BitInteger) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$1F", 31},
        {"$1f", 31},
        {"x10", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"abc", std::nullopt},
        {"--1", std::nullopt},
        {"$G", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtl::ParseInteger(c.text), c.value) << '"' << c.text << '"';
        // SpinValue has no way to report failure: refused text becomes 0, the same as a typed 0.
        // Only ParseInteger tells \"abc\" from \"0\".
        EXPECT_EQ(rtl::SpinValue(c.text), c.value.value_or(0)) << '"' << c.text << '"';
    }
}

// The lines as read by their index; one walk over them (ForEach) must give the same.
std::vector<std::string> Lines(const std::string& bytes) {
    // The decoder passed to the load is what turns Windows-1251 lines into UTF-8, so callers can
    // write expected lines as UTF-8 literals whatever the input encoding.
    rtl::LineList list;
    list.LoadFromBytes(bytes, rtl::Cp1251ToUtf8);
    std::vector<std::string> out, walked;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    list.ForEach([&](int i, std::string_view line) {
        // The walk must number lines from 0 without gaps. Comparing with the size before the
        // append checks that on each call.
        EXPECT_EQ(i, static_cast<int>(walked.size()));
        walked.emplace_back(line);
    });
    EXPECT_EQ(walked, out) << testing::PrintToString(bytes);
    return out;
}

using L = std::vector<std::string>;

// CR LF counts as one end, but LF CR as two, which leaves an empty line between them. An end
// closes a line and does not open another, so \"a\\n\" is one line and \"\\n\" is one empty line.
// A zero byte ends the text, and the explicit lengths keep such bytes in the std::string.
TEST(LineList, CutsAtEveryKindOfLineEnd) {
    struct Case {
        std::string bytes;
        L lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"a\r\nb\r\nc\r\n\r\n", {"a", "b", "c", ""}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a=b\na=b", {"a=b", "a=b"}},
        {" a = b \t", {" a = b \t"}},
        {std::string("a\nb\n\0c\nd", 8), {"a", "b"}},
        {std::string("\0a", 2), {}},
        {std::string("ab\0", 3), {"ab"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(LineList, DecodesUtf8AndTheEightBitCodePage) {
    // UTF-8 is shown as it is, and its byte-order mark is dropped.
    EXPECT_EQ(Lines("\xEF\xBB\xBF"
                    "кот = cat\n"),
              L{"кот = cat"});
    // Without a byte-order mark the text must still be recognised as UTF-8 from its bytes alone.
    EXPECT_EQ(Lines("кот = cat"), L{"кот = cat"});
    // Anything that is not UTF-8 is Windows-1251 here.
    EXPECT_EQ(Lines("\xEA\xEE\xF2 = cat\r\n\xB8\xE6 = hedgehog"), (L{"кот = cat", "ёж = hedgehog"}));
    // A lone BOM-looking prefix in a Windows-1251 file is three letters of it.
    EXPECT_EQ(Lines("\xEF\xBB\xBF\xFF"), L{"п»їя"});
}

// The load checks UTF-8 sixteen bytes at a time; characters that straddle two pieces, a lead byte
// cut short by the zero byte that ends the text, and malformed bytes after long valid runs must
// be judged as a whole-text check judges them.
TEST(LineList, TellsUtf8AtEveryPlaceInTheText) {
    const std::string a15(15, 'a'), ru8 = "кошкакот"; // 15 ASCII bytes; 16 bytes of Cyrillic
    struct Case {
        std::string bytes;
        bool utf8;
    };
    // Fifteen ASCII bytes put the next character at offset 15, so its lead byte is the last of the
    // first sixteen and the rest falls into the next piece. Sixteen bytes of Cyrillic instead fill
    // a piece exactly, so a bad byte after two of them starts a fresh one.
    const Case cases[] = {
        {a15 + "ж=b", true},                          // a letter across the first boundary
        {a15 + "\xD0", false},                        // a lead byte last in the text
        {a15 + "\xD0" + a15, false},                  // followed by plain ASCII
        {a15 + std::string("\xD0\0\xB6", 3), false},  // cut short by the zero byte
        {std::string("ab\0\xFF", 4), true},           // what follows the zero byte is no text
        {ru8 + ru8 + "\xB6", false},                  // a lone continuation after long runs
        {ru8 + ru8 + "\xC1\xBF", false},              // overlong
        {a15 + "€" + ru8, true},                      // three bytes across the boundary
        {a15 + "\xE2\x82" + a15, false},              // cut short
        {ru8 + a15 + "😀" + ru8, true},               // four bytes across it
        {ru8 + "\xED\xA0\x80" + ru8, false},          // surrogate
        {"\xEF\xBB\xBF" + a15 + "ж", true},
        {"\xEF\xBB\xBF" + a15 + "\xE6", false},
    };
    for (const auto& c : cases) {
        rtl::LineList list;
        list.LoadFromBytes(c.bytes, rtl::Cp1251ToUtf8);
        EXPECT_EQ(list.IsUtf8(), c.utf8) << testing::PrintToString(c.bytes);
        // Cuts the text where the loader stops. If there is no zero byte, find gives npos and
        // substr takes the whole string.
        const std::string text = c.bytes.substr(0, c.bytes.find('\0'));
        EXPECT_EQ(list.IsUtf8(), rtl::IsValidUtf8(text)) << testing::PrintToString(c.bytes);
    }
}

// Lines are found from every 16th line's start; those around that step come out whole.
TEST(LineList, ReadsEveryLineOfALongList) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        expected.push_back(i % 7 == 3 ? "" : std::to_string(i) + "=x");
        bytes += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    EXPECT_EQ(Lines(bytes), expected);
    EXPECT_EQ(Lines("\xFF\xFE" + [&] {
                  std::string wide;
                  // The text is plain ASCII, so a zero byte after each character makes it
                  // UTF-16LE. The same lines must come out as from the eight-bit form.
                  for (const char c : bytes) wide += std::string{c, '\0'};
                  return wide;
              }()),
              expected);
}

// UTF-16 in UTF-16LE units, as a file with its byte-order mark.
std::string Utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    // Low byte first, as the FF FE mark announces: U+0436 becomes 36 04. The braces matter, since
    // they build a string of two characters, where parentheses would mean a count and a fill
    // character.
    for (const char16_t u : text)
        bytes += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return bytes;
}

// UTF-16 is converted block by block in the file's own buffer while its UTF-8 is no longer; text
// whose UTF-8 would overtake it goes to a buffer of its own, and text found malformed after blocks
// were converted is read back as the bytes it was.
TEST(LineList, ConvertsUtf16OfEveryLengthInPlaceOrNot) {
    // Each of these letters takes two bytes in UTF-16 and two in UTF-8, so the converted text
    // keeps pace with its source. The euro sign takes three in UTF-8, so 40000 bytes grow to
    // 60000.
    const std::u16string cyrillic(20000, u'ж');
    const std::u16string euros(20000, u'€');
    std::string zhs, eurosUtf8;
    for (int i = 0; i < 20000; ++i) {
        zhs += "ж";
        eurosUtf8 += "€";
    }
    EXPECT_EQ(Lines(Utf16File(cyrillic + u"\r\n=")), (L{zhs, "="}));
    EXPECT_EQ(Lines(Utf16File(euros + u"\r\n=")), (L{eurosUtf8, "="}));
    // A short text that outgrows its source: 18 bytes up to the zero unit, mark included, against
    // 20 in UTF-8. The zero unit ends the text, so the \"c\" after it must not appear.
    EXPECT_EQ(Lines(Utf16File(u"ab€€€€€€" + std::u16string(1, u'\0') + u"c")), L{"ab€€€€€€"});
    // Three malformed texts: two end in a low surrogate with no high one before it, and the third
    // gets a stray byte below. The fault comes last, after 20000 good characters.
    for (const std::u16string& text : {cyrillic + u'\xDC00', euros + u'\xDC00', cyrillic + u"a"}) {
        std::string bytes = Utf16File(text);
        if (text.back() == u'a') bytes += 'x'; // an odd byte left over
        rtl::LineList list;
        list.LoadFromBytes(bytes, rtl::Cp1251ToUtf8);
        // Read as bytes, none of these texts holds a CR or LF, so each is a single line. Stopping
        // here on a mismatch keeps Raw(0) from being asked of an empty list.
        ASSERT_EQ(list.Count(), 1);
        EXPECT_FALSE(list.IsUtf8());
        // Raw bytes must match the input up to its first zero byte, mark included, which shows
        // that the earlier conversion was undone. For the surrogate texts that zero is the low
        // byte of U+DC00.
        EXPECT_TRUE(list.Raw(0) == bytes.substr(0, bytes.find('\0')));
    }
}

// A file cut into lines as it arrives gives the lines of the same file loaded whole, wherever the
// pieces end: inside a CR LF, a UTF-8 character, a byte-order mark, a UTF-16 unit or surrogate
// pair, before a zero byte, and when UTF-16 turns out malformed after pieces were converted.
TEST(LineList, ArrivingInPiecesGivesWhatTheWholeGives) {
    std::string cyrillic, mixed;
    for (int i = 0; i < 3000; ++i) {
        cyrillic += "ж";
        // Every fiftieth item is a line end, which makes 60 lines. Between them stand equals
        // signs, two-byte letters and single bytes, so the pieces end at changing places within
        // characters.
        mixed += i % 50 == 49 ? "\r\n" : i % 7 == 0 ? "=" : i % 3 ? "ё" : "a";
    }
    // Holds one-, two- and four-byte characters in UTF-8 terms, a surrogate pair and a final bare
    // CR, after which a loader must not keep waiting for an LF.
    const std::u16string wide = u"кот = cat\r\nёж = hedgehog\r\n😀 = smile\n" + std::u16string(4000, u'ж') + u"=\r";
    const std::string texts[] = {
        "a=1\r\nb=2\r\nc=3\r\n",
        "\xEF\xBB\xBF" "кот = cat\r\n" + mixed,
        mixed + "\xEA\xEE\xF2 = cat\r\n" + mixed,   // UTF-8 until a Windows-1251 word
        cyrillic + std::string("\nx=y\0z", 6),
        [] { // three- and four-byte characters across the ends of the scan's chunks
            std::string wider;
            for (int i = 0; i < 50; ++i)
                wider += "€😀";
            return wider + "=\n";
        }(),
        Utf16File(wide),
        Utf16File(wide) + "x",                      // an odd byte left over
        Utf16File(wide + u'\xD800' + u"a=b"),       // a lone surrogate after many pieces
        Utf16File(u"ab€€€€" + std::u16string(1, u'\0') + u"c"),
        Utf16File(std::u16string(5000, u'€') + u"\r\n=") , // does not fit in place
        "\xFF\xFE",
        "\xFF",
    };
    for (const std::string& text : texts) {
        rtl::LineList whole;
        whole.LoadFromBytes(text, rtl::Cp1251ToUtf8);
        // Size 1 splits at every byte, the other odd sizes end inside UTF-16 units, and 4096 takes
        // the short texts in one piece.
        for (const std::size_t piece : {1, 2, 3, 5, 31, 33, 4096}) {
            rtl::LineList pieced;
            // Stands in for reading a file: the list passes in its arrived callback, and
            // ArriveInPieces is given the text, the piece size and that callback.
            pieced.LoadFromFile([&](const rtl::BytesArrived& arrived) { return ArriveInPieces(text, {piece}, arrived); },
                                rtl::Cp1251ToUtf8);
            const std::string where = testing::PrintToString(text.substr(0, 40)) + " in pieces of " + std::to_string(piece);
            // Must stop the test on a mismatch, because the loop below indexes the pieced list by
            // the whole list's count, and an index past its end throws.
            ASSERT_EQ(pieced.Count(), whole.Count()) << where;
            EXPECT_EQ(pieced.IsUtf8(), whole.IsUtf8()) << where;
            EXPECT_EQ(pieced.FirstLineWithout('='), whole.FirstLineWithout('=')) << where;
            for (int i = 0; i < whole.Count(); ++i)
                ASSERT_EQ(pieced[i], whole[i]) << where << ", line " << i;
        }
    }
}

TEST(LineList, IndexOutsideTheListRaisesTheListError) {
    rtl::LineList list;
    list.LoadFromBytes("a=1\nb=2", nullptr);
    for (const long long i : {-1LL, 2LL, 2147483647LL}) {
        try {
            (void)list[i];
            // Reached only if the index did not throw.
            FAIL() << i;
        } catch (const rtl::EListError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(i) + ")");
        }
    }
}

// The result is a zero-based index, or -1 when no line lacks the sign, which includes an empty
// text. An empty line counts as lacking it, so \"a=b\\r\\n\\r\\n\" gives 1.
TEST(LineList, FindsTheFirstLineWithoutTheSign) {
    struct Case {
        std::string bytes;
        int first;
    };
    const Case cases[] = {
        {"", -1},           {"=", -1},         {"=a\na=\na==b", -1}, {"a\nb=c", 0}, {"a=b\nc\nd", 1},
        {"a=b\r\n\r\n", 1}, {"a=b\n\rc=d", 1}, {"a=b\nc=d\ne", 2},   {"abc\n=", 0}, {"a=\nb\n=", 1},
    };
    for (const auto& c : cases) {
        rtl::LineList list;
        list.LoadFromBytes(c.bytes, nullptr);
        EXPECT_EQ(list.FirstLineWithout('='), c.first) << testing::PrintToString(c.bytes);
    }
}

TEST(Encoding, ValidatesUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The malformed rows each break a different rule: C0 80 spells U+0000 in two bytes where one
    // is enough, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const Case cases[] = {
        {"", true},
        {"plain ascii that is longer than eight bytes", true},
        {"ёж", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\x80", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xD0", false},             // cut short
        {"\xEA\xEE\xF2", false},     // Windows-1251 "кот"
        {"\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Encoding, Cp1251RoundTrip) {
    std::string all;
    // Takes in 0x98, which Windows-1251 leaves unassigned, so the conversion has to carry even
    // that byte through UTF-8 and back. Zero is left out.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(rtl::Utf8ToCp1251(rtl::Cp1251ToUtf8(all)), all);
    EXPECT_EQ(rtl::Cp1251ToUtf8("\xC0\xDF\xE0\xFF\xA8\xB8\xB9"), "АЯаяЁё№");
}

// ---- The settings file's text

TEST(Ini, EveryEntryIsReadWhateverStandsBeforeAndAfterIt) {
    using rtl::IniEntries;
    // The text ends inside [Review], so whatever is put after it belongs to that section until a
    // new header appears. That is why the overlong Weights line is looked up under Review.
    const std::string top = "[Review]\nNewPerDay=9999\n";
    const std::string end = "[ModeOne]\r\nPause=5\r\n";
    std::string flood = "[Junk]\n"; // more entries than one section keeps
    for (std::size_t i = 0; i < rtl::kIniEntriesPerSection + 10; ++i)
        flood += "k" + std::to_string(i) + "=v\n";
    struct Case {
        const char* kind;
        std::string between;
    };
    const Case cases[] = {
        {"other lines", std::string(1 << 20, 'x') + "\nlorem ipsum\n; a comment\n"},
        {"NULs and bytes of no text", std::string("a=\0b\n\0\0\0\n\xFF\xFE\x89PNG\n", 16)},
        {"a line too long to be an entry",
         "[Review]\nWeights=" + std::string(rtl::kIniLongestLine, '1') + "\n"},
        {"a flood of entries", flood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const IniEntries read = rtl::ParseIni(top + c.between + end);
        EXPECT_EQ(read.at({"Review", "NewPerDay"}), "9999");
        EXPECT_EQ(read.at({"ModeOne", "Pause"}), "5");
        EXPECT_FALSE(read.contains({"Review", "Weights"}));
    }
    // Alone, the flood must fill its section exactly to the limit, with the ten surplus entries
    // dropped and the first one kept. In the table above, the same flood must not cost the section
    // that follows it.
    const IniEntries flooded = rtl::ParseIni(flood);
    EXPECT_EQ(flooded.size(), rtl::kIniEntriesPerSection);
    EXPECT_TRUE(flooded.contains({"Junk", "k0"}));
}

TEST(Ini, AMergeChangesOnlyTheEntriesItIsGiven) {
    using Key = rtl::IniEntries::key_type;
    struct Case {
        const char* kind;
        std::string text;
        rtl::IniEntries changes;
        std::vector<Key> removed;
        std::string merged;
    };
    const std::string longLine = "Pause=" + std::string(rtl::kIniLongestLine, '7');
    // When a key occurs twice in a section, the first line counts. Setting it therefore changes
    // only that line, while removing it must take the later ones too, or x=2 would come into force
    // once x=1 was gone. In the row with a mark's bytes, the removed first line leaves an empty
    // line behind, because the bytes EF BB BF would otherwise move to the start and read as a
    // byte-order mark.
    const Case cases[] = {
        {"values set where they stand, other lines kept",
         "; mine\n[ModeOne]\n  Pause = 5 \nnot an entry\nNextLine=3\n\n[Review]\nNewPerDay=20\n",
         {{{"ModeOne", "Pause"}, "7"}, {{"Review", "NewPerDay"}, "25"}},
         {},
         "; mine\n[ModeOne]\nPause=7\nnot an entry\nNextLine=3\n\n[Review]\nNewPerDay=25\n"},
        {"a new entry after its section's last one",
         "[ModeOne]\nPause=5\n; end of mode one\n\n[Review]\nNewPerDay=20\n",
         {{{"ModeOne", "NextLine"}, "4"}},
         {},
         "[ModeOne]\nPause=5\nNextLine=4\n; end of mode one\n\n[Review]\nNewPerDay=20\n"},
        {"a new section at the end",
         "[ModeOne]\nPause=5",
         {{{"Review", "NewPerDay"}, "9"}},
         {},
         "[ModeOne]\nPause=5\n\n[Review]\nNewPerDay=9\n"},
        {"a removed entry goes with its later lines",
         "[A]\nx=1\ny=3\n[B]\n[A]\nx=2\n",
         {},
         {{"A", "x"}},
         "[A]\ny=3\n[B]\n[A]\n"},
        {"only the line that counts is set",
         "[A]\nx=1\n[A]\nx=2\n",
         {{{"A", "x"}, "5"}},
         {},
         "[A]\nx=5\n[A]\nx=2\n"},
        {"the text's own line ends",
         "[A]\r\nx=1",
         {{{"A", "y"}, "2"}, {{"B", "z"}, "3"}},
         {},
         "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"a mark, NULs and bytes kept",
         std::string("\xEF\xBB\xBF[A]\nx=1\n\0\0\xFF\n", 15),
         {{{"A", "x"}, "2"}},
         {},
         std::string("\xEF\xBB\xBF[A]\nx=2\n\0\0\xFF\n", 15)},
        {"a line too long to count stays as it is",
         "[ModeOne]\n" + longLine + "\n",
         {{{"ModeOne", "Pause"}, "5"}},
         {},
         "[ModeOne]\nPause=5\n" + longLine + "\n"},
        {"a line with a mark's bytes kept from the start", "a=1\n\xEF\xBB\xBF=2\n", {}, {{"", "a"}},
         "\n\xEF\xBB\xBF=2\n"},
        {"no text: as the entries are written",
         "",
         {{{"A", "x"}, "1"}, {{"B", "y"}, "2"}},
         {},
         rtl::FormatIni({{{"A", "x"}, "1"}, {{"B", "y"}, "2"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string merged = rtl::MergeIni(c.text, c.changes, c.removed);
        EXPECT_EQ(merged, c.merged);
        // A second check, independent of layout: the entries of the old text, with the removals
        // and changes applied directly, must equal what parsing the merged text gives.
        rtl::IniEntries expected = rtl::ParseIni(c.text);
        for (const Key& key : c.removed)
            expected.erase(key);
        for (const auto& [key, value] : c.changes)
            expected[key] = value;
        EXPECT_EQ(rtl::ParseIni(merged), expected);
    }
}

TEST(ErrorTexts, MessagesOfThePlatform) {
    EXPECT_EQ(rtl::ListIndexErrorText(5), "List index out of bounds (5)");
    EXPECT_EQ(rtl::ListIndexErrorText(-1), "List index out of bounds (-1)");
    // The system's message loses its final period and line end before it is joined on, so a text
    // with them and one without come out in the same form.
    EXPECT_EQ(rtl::OpenErrorText("C:\\a\\b.txt", "The system cannot find the file specified.\r\n"),
              "Cannot open file \"C:\\a\\b.txt\". The system cannot find the file specified");
    EXPECT_EQ(rtl::OpenErrorText("/x", "No such file or directory"),
              "Cannot open file \"/x\". No such file or directory");

    struct Case {
        const char* in;
        const char* trimmed;
        const char* boxed;
    };
    // The boxed text gains a period only where its last character sorts after '.': '/' (47) gets
    // one, while '-' (45), ')' (41) and a line feed (10) do not. The Cyrillic row ends in byte B0,
    // which is negative as a signed char and must still count as greater. Empty text stays empty.
    const Case cases[] = {
        {"", "", ""},
        {"Done.", "Done", "Done."},
        {"Access is denied. \r\n", "Access is denied", "Access is denied. \r\n"},
        {"...", "", "..."},
        {"abc", "abc", "abc."},
        {"List index out of bounds (3)", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"ends in dash -", "ends in dash -", "ends in dash -"},
        {"ends in slash/", "ends in slash/", "ends in slash/."},
        {"ошибка", "ошибка", "ошибка."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtl::TrimSystemMessage(c.in), c.trimmed) << c.in;
        EXPECT_EQ(rtl::ErrorBoxText(c.in), c.boxed) << c.in;
    }
}

TEST(ErrorTexts, ApplicationTitle) {
    struct Case {
        const char* path;
        const char* title;
    };
    // The title is the file name up to its first dot, with the first letter kept and the rest
    // lowered, so MyApp.tar.gz gives Myapp. The dot in the directory x.y does not cut, both
    // slashes separate, Cyrillic capitals are lowered too, and a name starting with a dot leaves
    // nothing.
    const Case cases[] = {
        {"C:\\Program Files\\Tolvik\\TOLVIK.EXE", "Tolvik"},
        {"/opt/tolvik/tolvik", "tolvik"},
        {"/opt/x.y/MyApp.tar.gz", "Myapp"},
        {"tolvik", "tolvik"},
        {"C:\\tolvik.exe", "tolvik"},
        {"C:\\ТОЛВИК.exe", "Толвик"},
        {"/a/.hidden", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::ApplicationTitle(c.path), c.title) << c.path;
}

} // namespace
