// Decoding UTF-8 with visible replacement marks, and putting right-to-left
// runs into drawing order (no display needed).
#include "UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Chars = std::vector<char32_t>;
// Short alias so each expected vector shows where decodeUtf8 puts a replacement mark; the cases
// below expect one mark per rejected byte, so the three-byte surrogate yields three marks.
constexpr char32_t R = kReplacementChar;

} // namespace

// Valid sequences of one to four bytes must each become one code point. Broken input must give one
// mark per byte taken, which shows how many bytes the decoder consumed. A sequence cut by ASCII
// must not swallow the ASCII byte, so the E6 followed by 'a' gives a mark and then 'a'.
TEST(UnicodeTextTest, DecodesUtf8AndMarksEveryBrokenByte) {
    struct Case {
        const char* what;
        std::string bytes;
        Chars expected;
    } cases[] = {
        {"ASCII", "Ab 1", {'A', 'b', ' ', '1'}},
        {"two, three and four bytes",
         "\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x98\x80",
         {0xE9, 0x6771, 0x1F600}},
        {"Hebrew", "\xD7\xA9\xD7\x9C", {0x5E9, 0x5DC}},
        {"a stray continuation byte",
         "a\x80"
         "b",
         {'a', R, 'b'}},
        {"a byte that starts nothing", "\xFF\xFE", {R, R}},
        {"a sequence cut by the end", "x\xE6\x9D", {'x', R, R}},
        {"a sequence cut by ASCII",
         "\xE6"
         "a",
         {R, 'a'}},
        {"an overlong form", "\xC0\xAF", {R, R}},
        {"a surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
    // The test expects a null pointer with a nonzero length to give an empty result.
    EXPECT_TRUE(decodeUtf8(nullptr, 4).empty());
}

// Only right-to-left runs are reversed. A space between two such words moves with the run, digits
// inside the run keep their own order, and a combining mark stays after its base letter. Trailing
// neutrals and a leading replacement mark are not pulled into the run.
TEST(UnicodeTextTest, RightToLeftRunsAreDrawnInVisualOrder) {
    constexpr char32_t alef = 0x5D0, bet = 0x5D1, gimel = 0x5D2, dagesh = 0x5BC;
    constexpr char32_t beh = 0x628, teh = 0x62A;
    struct Case {
        const char* what;
        Chars logical, visual;
    } cases[] = {
        {"left to right unchanged", {'a', 'b', ' ', 'c'}, {'a', 'b', ' ', 'c'}},
        {"one Hebrew word", {alef, bet, gimel}, {gimel, bet, alef}},
        {"two words: the space moves with them", {alef, ' ', bet}, {bet, ' ', alef}},
        {"Arabic", {beh, teh}, {teh, beh}},
        {"embedded in Latin text",
         {'a', ' ', alef, bet, ' ', 'c'},
         {'a', ' ', bet, alef, ' ', 'c'}},
        {"a mark stays after its base", {alef, dagesh, bet}, {bet, alef, dagesh}},
        {"a number keeps its own order",
         {alef, ' ', '1', '2', ' ', bet},
         {bet, ' ', '1', '2', ' ', alef}},
        {"trailing neutrals stay out", {alef, bet, '!', ' '}, {bet, alef, '!', ' '}},
        {"a replacement mark is left alone", {R, alef, bet}, {R, bet, alef}},
    };
    // A copy is needed because visualOrder rewrites its argument in place.
    for (const Case& c : cases) {
        Chars text = c.logical;
        visualOrder(text);
        EXPECT_EQ(text, c.visual) << c.what;
    }
    // Hebrew and Arabic letters must count as right-to-left, but a Latin letter and a CJK
    // ideograph must not.
    EXPECT_TRUE(isRightToLeft(0x5D0));
    EXPECT_TRUE(isRightToLeft(0x627));
    EXPECT_FALSE(isRightToLeft('a'));
    EXPECT_FALSE(isRightToLeft(0x6771));
    EXPECT_TRUE(isCombiningMark(0x301));
    EXPECT_FALSE(isCombiningMark('e'));
}

// baseLoneMarks must put a dotted circle before a mark with no letter to sit on, which happens at
// the start of the text or after a space. A run of such marks gets one circle, and marks already
// on a letter, Hebrew points included, are left alone.
TEST(UnicodeTextTest, LoneCombiningMarksGetADottedCircle) {
    const char32_t circle = 0x25CC, acute = 0x0301;
    const struct {
        std::vector<char32_t> text, based;
    } cases[] = {
        {{acute, acute}, {circle, acute, acute}},       // alone at the start
        {{'e', acute}, {'e', acute}},                   // on its base
        {{'a', ' ', acute}, {'a', ' ', circle, acute}}, // after a space
        {{0x05E9, 0x05B8}, {0x05E9, 0x05B8}},           // Hebrew point on a letter
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> text = c.text;
        baseLoneMarks(text);
        EXPECT_EQ(text, c.based);
    }
}
