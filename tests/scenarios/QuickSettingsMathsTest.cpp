// Interpolating values and placing a date between two others, for the quick
// settings' sliders.

#include "AttrInterpolation.h"
#include "AttrValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(AttrInterpolation, BlendsNumbersAndInstantsOfOneKind) {
    AttrValue out;
    // Both ends must be of one kind for a true result. Here 0 + (10 - 0) * 0.25 = 2.5 is expected
    // back as the integer 2, and for reals 1 + (2 - 1) * 0.5 = 1.5.
    ASSERT_TRUE(interpolateAttrValues(AttrValue::makeInt(0), AttrValue::makeInt(10), 0.25, out));
    EXPECT_EQ(out.intValue(), 2); // truncated
    ASSERT_TRUE(interpolateAttrValues(AttrValue::makeReal(1), AttrValue::makeReal(2), 0.5, out));
    EXPECT_FLOAT_EQ(out.realValue(), 1.5f);

    const AttrValue jan = AttrValue::makeFromText("05-1-1", AttrValue::Date);
    const AttrValue feb = AttrValue::makeFromText("05-2-1", AttrValue::Date);
    // At t = 0 and t = 1 the result must be the end itself, exactly, not a value computed near it.
    ASSERT_TRUE(interpolateAttrValues(jan, feb, 0.0, out));
    EXPECT_TRUE(out.equals(jan));
    ASSERT_TRUE(interpolateAttrValues(jan, feb, 1.0, out));
    EXPECT_EQ(out.instant(), feb.instant());
    ASSERT_TRUE(interpolateAttrValues(jan, feb, 0.5, out));
    EXPECT_EQ(out.kind(), AttrValue::Date);
    // The midpoint is checked on the instants in integer arithmetic. The result must keep the Date
    // kind rather than turn into a plain integer.
    EXPECT_EQ(out.instant(), jan.instant() + (feb.instant() - jan.instant()) / 2);
}

TEST(AttrInterpolation, KeepsAllSixtyFourBitsOfIntegersAndInstants) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t k62 = int64_t(1) << 62;
    // Each case gives a, b, t and the exact result. Near 2^62 doubles are 1024 apart, so k62 + 1,
    // + 2 and + 3 cannot pass through one. Traced: kMin to kMax at 0.5 is -2^63 + 0.5 * (2^64 - 1)
    // = -0.5, truncated towards kMin to -1. kMax to kMin at 0.25 is 2^62 - 0.75, truncated towards
    // kMax to 2^62. kMax - 1 plus 3 passes kMax and is held there.
    struct Case {
        int64_t a, b;
        double t;
        int64_t expected;
    } cases[] = {
        {0, int64_t(1) << 40, 0.5, int64_t(1) << 39}, // past the int range
        {k62 + 1, k62 + 3, 0.5, k62 + 2},             // past a double's 53 bits
        {k62 + 1, k62 + 3, 0.0, k62 + 1},
        {k62 + 1, k62 + 3, 1.0, k62 + 3},
        {kMin, kMax, 0.0, kMin}, // the whole range: ends exact, no overflow
        {kMin, kMax, 1.0, kMax},
        {kMin, kMax, 0.5, -1},
        {kMax, kMin, 0.25, k62},     // downwards, truncated towards a
        {-5, 5, 0.55, 0},            // 5.5 truncated towards a
        {10, 0, 2.0, -10},           // beyond the ends
        {kMax - 1, kMax, 3.0, kMax}, // saturated
    };
    for (const Case& c : cases) {
        AttrValue out;
        ASSERT_TRUE(
            interpolateAttrValues(AttrValue::makeInt(c.a), AttrValue::makeInt(c.b), c.t, out));
        EXPECT_EQ(out.kind(), AttrValue::Integer);
        EXPECT_EQ(out.intValue(), c.expected) << c.a << " .. " << c.b << " at " << c.t;
    }

    // Dates keep their instants exactly as well, far from 1970 included.
    AttrValue from, to, out;
    // Dates set straight from an instant near 2^62 must blend as exactly as the integers above.
    from.setInstant(k62 + 1, AttrValue::Date);
    to.setInstant(k62 + 3, AttrValue::Date);
    ASSERT_TRUE(interpolateAttrValues(from, to, 0.5, out));
    EXPECT_EQ(out.kind(), AttrValue::Date);
    EXPECT_EQ(out.instant(), k62 + 2);
}

TEST(AttrInterpolation, GivesNoResultForTextsAndMixedKinds) {
    // out starts as the integer 7, so a failing call can be seen to leave it untouched.
    AttrValue out = AttrValue::makeInt(7);
    EXPECT_FALSE(
        interpolateAttrValues(AttrValue::makeString("a"), AttrValue::makeString("b"), 0.5, out));
    // An integer and a real are different kinds, and neither is converted to the other.
    EXPECT_FALSE(interpolateAttrValues(AttrValue::makeInt(1), AttrValue::makeReal(2), 0.5, out));
    EXPECT_FALSE(interpolateAttrValues(AttrValue(), AttrValue(), 0.5, out));
    EXPECT_EQ(out.intValue(), 7) << "the target stays as it was";
}

// The expected result is the value's place between low and high as a whole percentage, held to
// 0..100. mid is halfway, giving 50, and before lies below low, giving 0. In the reversed range
// mid would also be halfway, so the 0 there is the fallback, as is the 100 for a range of a single
// instant.
TEST(InstantPercent, PlacesClampsAndFallsBack) {
    const AttrValue jan = AttrValue::makeFromText("05-1-1", AttrValue::Date);
    const AttrValue mid = AttrValue::makeFromText("05-1-11", AttrValue::Date);
    const AttrValue jan21 = AttrValue::makeFromText("05-1-21", AttrValue::Date);
    const AttrValue before = AttrValue::makeFromText("1900-1-1", AttrValue::Date);
    struct Case {
        const AttrValue &value, &low, &high;
        int fallback, expected;
    } cases[] = {
        {mid, jan, jan21, -1, 50},    {jan, jan, jan21, -1, 0},
        {jan21, jan, jan21, -1, 100}, {before, jan, jan21, -1, 0}, // clamped
        {jan21, jan, mid, -1, 100},                                // clamped
        {mid, jan, jan, 100, 100},                                 // a single instant: no 0/0
        {mid, jan21, jan, 0, 0},                                   // reversed range
    };
    for (const Case& c : cases)
        EXPECT_EQ(instantPercent(c.value, c.low, c.high, c.fallback), c.expected);
    const AttrValue empty;
    EXPECT_EQ(instantPercent(empty, jan, jan21, 0), 0);
    // For 5 in 0..10 a computed percentage would be 50. The 100 shows that values which are not
    // dates get the fallback.
    EXPECT_EQ(
        instantPercent(AttrValue::makeInt(5), AttrValue::makeInt(0), AttrValue::makeInt(10), 100),
        100)
        << "not dates";
}
