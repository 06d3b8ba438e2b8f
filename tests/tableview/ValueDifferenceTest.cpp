// The difference of two typed values, kind by kind.

#include "ValueDifference.h"

#include <gtest/gtest.h>

namespace {

// Builds a value of the handle kind, which has no make function of its own; the cases use it to
// show a handle difference keeping only 32 bits.
AttrValue handle(uint64_t h) {
    AttrValue v;
    v.setHandle(h);
    return v;
}

AttrValue fromText(const char* text, int kind) {
    return AttrValue::makeFromText(text, kind);
}

} // namespace

// The first value's kind picks the rule. For example, "handle wraps to 32 bits" gives 1 - 2 =
// 4294967295, and "int - real truncated" gives 7 - 2 = 5. In "handle - no handle", only the low 32
// bits of 0x100000005 count, giving 5.
TEST(ValueDifference, ByTheKindOfTheFirstValue) {
    // A default-constructed AttrValue is the empty value. As the first operand it gives 0, and as
    // the second it leaves an int or real unchanged.
    const AttrValue empty;
    struct Case {
        const char* what;
        AttrValue a, b;
        double expected;
    };
    const Case cases[] = {
        {"int - int", AttrValue::makeInt(7), AttrValue::makeInt(10), -3},
        {"int - real truncated", AttrValue::makeInt(7), AttrValue::makeReal(2.9), 5},
        {"int - leading integer of a text", AttrValue::makeInt(7), AttrValue::makeString("4x"), 3},
        {"int - anything else is the int", AttrValue::makeInt(7), empty, 7},
        {"real - int", AttrValue::makeReal(2.5), AttrValue::makeInt(1), 1.5},
        {"real - text read as a number", AttrValue::makeReal(2.5), AttrValue::makeString("0.5"), 2},
        {"real - empty", AttrValue::makeReal(2.5), empty, 2.5},
        {"handle wraps to 32 bits", handle(1), handle(2), 4294967295.0},
        {"handle - no handle", handle(0x100000005ull), AttrValue::makeInt(3), 5},
        {"text: first character dominates", AttrValue::makeString("b"), AttrValue::makeString("a"),
         1},
        {"text: a longer text counts its extra characters", AttrValue::makeString("ab"),
         AttrValue::makeString("a"), 98.0 / 96},
        {"text: case does not count", AttrValue::makeString("AbC"), AttrValue::makeString("abc"),
         0},
        {"text: never negative", AttrValue::makeString("a"), AttrValue::makeString("c"), 2},
        {"text against a formatted int", AttrValue::makeString("12"), AttrValue::makeInt(12), 0},
        {"date - date in seconds", fromText("2005-01-02", 4), fromText("2005-01-01", 4), 86400},
        {"date - time is 0", fromText("2005-01-02", 4), fromText("10:00", 5), 0},
        {"time - time in seconds", fromText("10:30", 5), fromText("10:00", 5), 1800},
        {"empty - anything is 0", empty, AttrValue::makeInt(3), 0},
    };
    // The tolerance absorbs rounding in fractional results such as 98.0 / 96, and c.what names any
    // failing case.
    for (const Case& c : cases)
        EXPECT_NEAR(ValueDifference(c.a, c.b), c.expected, 1e-9) << c.what;
}
