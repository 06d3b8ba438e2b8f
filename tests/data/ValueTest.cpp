// Typed values: comparison, conversion and formatting rules, date and time
// texts, attribute sets.

#include "AttrSet.h"
#include "AttrValue.h"
#include "ColumnType.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// Each helper builds one kind of value for the tables below: an integer, a real, a string, a date
// or time read from text, a handle, or an empty value.
AttrValue I(int64_t v) {
    return AttrValue::makeInt(v);
}
AttrValue R(double v) {
    return AttrValue::makeReal(v);
}
AttrValue S(const char* t) {
    return AttrValue::makeString(t);
}
AttrValue D(const char* t) {
    return AttrValue::makeFromText(t, AttrValue::Date);
}
AttrValue T(const char* t) {
    return AttrValue::makeFromText(t, AttrValue::Time);
}
// The handle is set on a default-built value, so the value starts empty and only setHandle gives
// it its kind.
AttrValue H(uint64_t h) {
    AttrValue v;
    v.setHandle(h);
    return v;
}
AttrValue E() {
    return AttrValue();
}

// One table row: a label printed on failure, the two operands, and the expected result, whose
// meaning depends on the loop that reads it.
struct Case {
    const char* what;
    AttrValue left, right;
    int expected;
};

} // namespace

// The comparison rules are checked through compare, read as left minus right, with the sign or the
// exact amount depending on the row.
TEST(AttrValue, CompareTable) {
    const Case cases[] = {
        {"int - int of string", I(3), S("10"), -7},
        {"string vs formatted int, byte-wise", S("3"), I(10), 1},
        {"int - truncated real", I(5), R(2.7), 3},
        {"int against an empty value counts 0", I(4), E(), 4},
        {"saturated difference keeps its sign", I(INT_MIN), I(1), INT_MIN},
        {"64-bit difference saturates too", I(INT64_MIN), I(INT64_MAX), INT_MIN},
        {"beyond 32 bits", I(int64_t{1} << 40), I(1), INT_MAX},
        {"saturated difference keeps its sign (up)", I(INT_MAX), I(-5), INT_MAX},
        {"real sign", R(2.5), I(2), 1},
        {"real equal", R(2.0), S("2"), 0},
        {"real less", R(-1.5), R(1.5), -1},
        {"string byte-wise unsigned", S("\xe9"), S("z"), 1},
        {"string vs real formats six decimals", S("2.500000"), R(2.5), 0},
        {"date earlier", D("2005-01-03"), D("2005-01-04"), -1},
        {"date vs time: different kind", D("2005-01-03"), T("09:30"), 1},
        {"time later", T("10:00"), T("09:30"), 1},
        {"handles", H(3), H(7), -1},
        {"empty vs empty", E(), E(), -1},
        {"empty vs anything", E(), I(-100), -1},
    };
    // An exact result is required for zeros, for the two saturated ends and whenever the left side
    // is an integer; otherwise only the sign counts. For example, I(3) against S("10") must give
    // exactly 3 - 10 = -7, but R(2.5) against I(2) only needs to be positive.
    for (const Case& c : cases) {
        int got = c.left.compare(c.right);
        if (c.expected == 0 || c.expected == INT_MIN || c.expected == INT_MAX ||
            c.left.kind() == AttrValue::Integer)
            EXPECT_EQ(got, c.expected) << c.what;
        else
            EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.what;
    }
}

// The expected field here is a truth value, with 0 meaning false and anything else true.
TEST(AttrValue, EqualsAndLessTables) {
    const Case equalsCases[] = {
        {"int 0 equals empty", I(0), E(), 1},
        {"empty equals only empty", E(), I(0), 0},
        {"empty equals empty", E(), E(), 1},
        {"int equals truncated real", I(2), R(2.9), 1},
        {"int equals leading int of text", I(12), S("12abc"), 1},
        {"int vs date counts 0", I(0), D("2005-01-01"), 1},
        {"real equals text number", R(2.5), S("2.5"), 1},
        {"string equals formatted real", S("2.500000"), R(2.5), 1},
        {"string vs int text", S("7"), I(7), 1},
        {"handle none equals any non-handle", H(0), S("x"), 1},
        {"handle equal", H(9), H(9), 1},
        {"date same instant", D("05-3-1"), D("2005-03-01"), 1},
        {"date vs time", D("2005-03-01"), T("00:00"), 0},
    };
    // Equality is not symmetric: I(0) equals E() but E() does not equal I(0), so each row checks
    // one direction only.
    for (const Case& c : equalsCases)
        EXPECT_EQ(c.left.equals(c.right), c.expected != 0) << c.what;

    // less puts an empty value before any non-empty one and never before another empty one. Across
    // kinds that do not compare, such as date against time or handle against int, it is false.
    const Case lessCases[] = {
        {"empty vs empty", E(), E(), 0},
        {"anything vs empty", I(-5), E(), 0},
        {"empty vs non-empty", E(), I(-5), 1},
        {"int vs text number", I(9), S("10"), 1},
        {"text vs int byte-wise", S("10"), I(9), 1},
        {"real", R(1.5), R(1.25), 0},
        {"date", D("2005-01-03"), D("2005-02-01"), 1},
        {"date vs time never", D("2005-01-03"), T("23:59"), 0},
        {"handle vs int never", H(1), I(5), 0},
    };
    for (const Case& c : lessCases)
        EXPECT_EQ(c.left.less(c.right), c.expected != 0) << c.what;
}

// Each row gives the text expected from format and the integer expected from toInt. Reals keep six
// decimals and truncate toward zero, so R(-2.7) reads "-2.700000" and -2.
TEST(AttrValue, FormatAndConversionTable) {
    struct F {
        AttrValue v;
        const char* text;
        int toInt;
    } cases[] = {
        {I(-3), "-3", -3}, {R(2.5), "2.500000", 2},           {R(-2.7), "-2.700000", -2},
        {H(255), "ff", 0}, {S("42 apples"), "42 apples", 42}, {S("apples"), "apples", 0},
        {E(), "", 0},
    };
    for (const F& c : cases) {
        EXPECT_EQ(c.v.format(), c.text);
        EXPECT_EQ(c.v.toInt(), c.toInt) << c.text;
    }
    EXPECT_EQ(S("3.25xyz").toReal(), 3.25);
    // A date's real is its instant to the second; a time of day has none.
    AttrValue d = D("2005-06-01 ");
    d.setFromText("2005-06-01", AttrValue::Date);
    AttrValue later = D("2005-06-02");
    EXPECT_EQ(d.toReal(), static_cast<double>(d.instant()));
    // The two dates are one calendar day apart, so their reals, read as seconds, differ by 24 *
    // 3600 = 86400.
    EXPECT_EQ(later.toReal() - d.toReal(), 86400.0);
    EXPECT_EQ(T("10:30").toReal(), 0.0);

    // resetToDefault gives each known kind its own empty form: midnight for a time and a fixed
    // first date for a date. An unknown kind such as 99 leaves the value empty.
    AttrValue v;
    v.resetToDefault(AttrValue::Time);
    EXPECT_EQ(v.format(), "00:00");
    v.resetToDefault(AttrValue::Date);
    EXPECT_EQ(v.format(), "1990-01-01");
    v.resetToDefault(AttrValue::String);
    EXPECT_EQ(v.kind(), AttrValue::String);
    EXPECT_EQ(v.format(), "");
    v.resetToDefault(99);
    EXPECT_TRUE(v.isEmpty());
}

// A null text in a row means format is not checked, because the text of 1e300 is checked by length
// instead.
TEST(AttrValue, NumbersKeepTheirValue) {
    // Integers keep 64 bits and reals double precision, to the last digit.
    struct N {
        AttrValue v;
        const char* text;
        int64_t toInt;
    } cases[] = {
        {I(INT64_MAX), "9223372036854775807", INT64_MAX},
        {I(INT64_MIN), "-9223372036854775808", INT64_MIN},
        {I(int64_t{1} << 32), "4294967296", int64_t{1} << 32},
        {R(1e300), nullptr, INT64_MAX},
        {R(-1e300), nullptr, INT64_MIN},
        {R(0.1), "0.100000", 0},
        {S("99999999999999999999 big"), "99999999999999999999 big", INT64_MAX},
        {S("-99999999999999999999"), "-99999999999999999999", INT64_MIN},
    };
    for (const N& c : cases) {
        if (c.text) {
            EXPECT_EQ(c.v.format(), c.text);
        }
        EXPECT_EQ(c.v.toInt(), c.toInt) << c.v.format();
    }
    EXPECT_EQ(R(1e300).realValue(), 1e300);
    // 1e300 prints 301 digits before the point, then the point and six decimals add 7 more, giving
    // 308 characters.
    EXPECT_EQ(R(1e300).format().size(), 301u + 7u); // all digits, six decimals
    EXPECT_EQ(R(0.1).realValue(), 0.1);
    // The double nearest INT64_MAX is 2^63, and the literal rounds to that same double, so the
    // equality holds exactly.
    EXPECT_EQ(I(INT64_MAX).toReal(), 9223372036854775807.0);
    EXPECT_TRUE(I(INT64_MAX).equals(S("9223372036854775807")));
    // Texts give decimal numbers only, and never an infinite one.
    struct T2 {
        const char* text;
        double real;
    } texts[] = {
        {"1e999", DBL_MAX}, {"-1e999 x", -DBL_MAX},
        {" 2.5e3", 2500},   {".5", 0.5},
        {"nan", 0},         {"inf", 0},
        {"0x10", 0},        {"-", 0},
    };
    // Reading text as a real is checked both through toReal and through makeFromText with the Real
    // kind, and the two must agree. Overflow stops at plus or minus DBL_MAX, while nan, inf and
    // hex text give 0.
    for (const T2& t : texts) {
        EXPECT_EQ(S(t.text).toReal(), t.real) << t.text;
        EXPECT_EQ(AttrValue::makeFromText(t.text, AttrValue::Real).realValue(), t.real) << t.text;
    }
}

// orderCompare must return exactly -1, 0 or 1, and swapping the operands must negate it, which
// checks that the order is antisymmetric.
TEST(AttrValue, OrderOfSortsAcrossKinds) {
    // Integers and reals by exact value; kinds that cannot be compared by
    // kind: empty, numbers, handles, strings, dates, times.
    const double two63 = 9223372036854775808.0;
    const Case cases[] = {
        {"int before larger real", I(3), R(7.25), -1},
        {"real before larger int", R(7.25), I(8), -1},
        {"int equals same real", I(8), R(8.0), 0},
        {"2^53 + 1 after the real 2^53", I((int64_t{1} << 53) + 1), R(9007199254740992.0), 1},
        {"int64 max below the real 2^63", I(INT64_MAX), R(two63), -1},
        {"int64 min equals the real -2^63", I(INT64_MIN), R(-two63), 0},
        {"negative fraction", R(-2.5), I(-2), -1},
        {"NaN before every number", R(std::nan("")), I(INT64_MIN), -1},
        {"NaN equals NaN", R(std::nan("")), R(std::nan("")), 0},
        {"empty first", E(), I(INT64_MIN), -1},
        {"numbers before handles", R(1e300), H(0), -1},
        {"numbers before texts", I(100), S("10"), -1},
        {"texts byte-wise", S("10"), S("9"), -1},
        {"texts before dates", S("zzz"), D("2005-01-01"), -1},
        {"dates before times", D("2005-01-01"), T("00:00"), -1},
        {"dates by instant", D("2005-01-02"), D("2005-01-01"), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orderCompare(c.left, c.right), c.expected) << c.what;
        // In the NaN-equals-NaN and other zero rows, the swapped check expects -0, which is 0.
        EXPECT_EQ(orderCompare(c.right, c.left), -c.expected) << c.what << " (swapped)";
    }
}

// assignConverted keeps the kind of the value assigned to, as each case shows. An integer takes
// the number read from text, and a string takes the formatted real. A date ignores a time but
// takes a date, an empty value takes the source's kind, and a handle given an integer ends up 0.
TEST(AttrValue, AssignConverted) {
    AttrValue i = I(0);
    i.assignConverted(S("42"));
    EXPECT_EQ(i.kind(), AttrValue::Integer);
    EXPECT_EQ(i.intValue(), 42);

    AttrValue s = S("");
    s.assignConverted(R(2.5));
    EXPECT_EQ(s.format(), "2.500000");

    AttrValue d = D("2005-01-01");
    d.assignConverted(T("10:00")); // only a date replaces a date
    EXPECT_EQ(d.format(), "2005-01-01");
    d.assignConverted(D("2005-02-03"));
    EXPECT_EQ(d.format(), "2005-02-03");

    AttrValue e;
    e.assignConverted(S("taken"));
    EXPECT_EQ(e.kind(), AttrValue::String);
    EXPECT_EQ(e.format(), "taken");

    AttrValue h = H(5);
    h.assignConverted(I(7));
    EXPECT_EQ(h.handleValue(), 0u);
}

// Strings and vectors must survive copy, move, self-assignment and being set from their own
// buffer, with each copy keeping its own text.
TEST(AttrValue, CopiesOwnTheirText) {
    AttrValue a = S("first");
    AttrValue b = a;
    a.setString("second");
    EXPECT_EQ(b.format(), "first");
    AttrValue c = std::move(b);
    EXPECT_EQ(c.format(), "first");
    a = c;
    // Self-assignment must leave the text readable, so assignment cannot release the old text
    // before copying.
    a = a; // self-assignment keeps the value
    EXPECT_EQ(a.format(), "first");
    // The input points into the value's own buffer, so setString has to read it before replacing
    // that buffer.
    a.setString(a.stringValue()); // own text as input
    EXPECT_EQ(a.format(), "first");
    const float xs[] = {1, 2, 3};
    AttrValue v;
    v.setVector(xs, 3);
    AttrValue w = v;
    EXPECT_EQ(w.vectorCount(), 3);
    EXPECT_TRUE(w.equals(v));
    EXPECT_EQ(v.compare(w), 0);
    const float ys[] = {2, 3, 4};
    AttrValue u;
    u.setVector(ys, 3);
    // The vector {2, 3, 4} compares greater than {1, 2, 3}, and less agrees with compare in the
    // other direction.
    EXPECT_EQ(u.compare(v), 1);
    EXPECT_TRUE(v.less(u));
    // The value's size is fixed at 16 bytes, which bounds what can be stored inline.
    EXPECT_EQ(sizeof(AttrValue), 16u);
}

// Each row gives a text, the kind it is read as, and the expected display text, or null when the
// text must stay a string.
TEST(AttrValue, DateAndTimeTexts) {
    struct DT {
        const char* text;
        int kind;
        const char* shown; // null: stays a string
    } cases[] = {
        {"2005-12-15", AttrValue::Date, "2005-12-15"},
        {"2005-01-31", AttrValue::Date, "2005-01-31"},
        {"5-3-1", AttrValue::Date, "2005-03-01"},
        {"05-1-3", AttrValue::Date, "2005-01-03"},
        {" 05- 7- 1", AttrValue::Date, "2005-07-01"},
        {"2005-07-01 12:00", AttrValue::Date, "2005-07-01"},
        {"2005-1-32", AttrValue::Date, "2005-02-01"}, // runs into the next month
        {"69-12-31", AttrValue::Date, "2069-12-31"},
        {"85-6-1", AttrValue::Date, "1985-06-01"}, // two-digit years 70-99 are 19xx
        {"1969-12-31", AttrValue::Date, "1969-12-31"},
        {"1900-02-28", AttrValue::Date, "1900-02-28"},
        {"2005/03/01", AttrValue::Date, nullptr},
        {"9999-12-31", AttrValue::Date, "9999-12-31"},
        // Years and months out of the calendar's range are not dates.
        {"-99999999999-1-1", AttrValue::Date, nullptr},
        {"1--99999999999-1", AttrValue::Date, nullptr},
        {"10000-1-1", AttrValue::Date, nullptr},
        {"2005-13-1", AttrValue::Date, nullptr},
        {"2005-0-1", AttrValue::Date, nullptr},
        {"2005-1-0", AttrValue::Date, "2004-12-31"},   // and back into the one before
        {"2005-1-400", AttrValue::Date, "2006-02-04"}, // a run-over of more than a year
        // ... but not past the calendar's years.
        {"2005-1-99999999999", AttrValue::Date, nullptr},
        {"05-1-99999999999", AttrValue::Date, nullptr},
        {"9999-12-32", AttrValue::Date, nullptr},
        {"-9999-1-0", AttrValue::Date, nullptr},
        // The two-digit rule is for years written with one or two digits only:
        // signed and zero-padded years are read as written.
        {"-5000-01-01", AttrValue::Date, "-5000-01-01"},
        {"-1-06-15", AttrValue::Date, "-0001-06-15"},
        {"-0001-06-15", AttrValue::Date, "-0001-06-15"},
        {"0000-01-01", AttrValue::Date, "0000-01-01"},
        {"0069-01-01", AttrValue::Date, "0069-01-01"},
        {"099-01-01", AttrValue::Date, "0099-01-01"},
        {"0-2-3", AttrValue::Date, "2000-02-03"},
        {"99-2-3", AttrValue::Date, "1999-02-03"},
        {"+5-1-1", AttrValue::Date, "0005-01-01"},
        {"03-01", AttrValue::Date, nullptr},
        {"9:05", AttrValue::Time, "09:05"},
        {"10:30:45", AttrValue::Time, "10:30"},
        {"23:59", AttrValue::Time, "23:59"},
        {"9.05", AttrValue::Time, nullptr},
        {"noon", AttrValue::Time, nullptr},
    };
    // Local time decides the instants: check under a zone with daylight saving
    // time and a negative offset as well as UTC.
    const char* saved = std::getenv("TZ");
    // The string is copied because later setenv calls may overwrite the buffer that getenv
    // returned.
    std::string savedTz = saved ? saved : "";
    // The three POSIX TZ strings are UTC, a zone five hours west with daylight saving, and a zone
    // one hour east with daylight saving. Displayed dates and times must not shift under any of
    // them.
    for (const char* tz : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        setenv("TZ", tz, 1);
        tzset();
        for (const DT& c : cases) {
            AttrValue v = AttrValue::makeFromText(c.text, c.kind);
            // A rejected text must keep the String kind and format back to exactly its input.
            if (c.shown) {
                EXPECT_EQ(v.kind(), c.kind) << c.text << " " << tz;
                EXPECT_EQ(v.format(), c.shown) << c.text << " " << tz;
            } else {
                EXPECT_EQ(v.kind(), AttrValue::String) << c.text << " " << tz;
                EXPECT_EQ(v.format(), c.text) << c.text;
            }
        }
        // The hour and minute start at -1, so an output that timeParts failed to write shows up as
        // a wrong sum.
        int y = 0, m = 0, d = 0, h = -1, n = -1;
        D("2005-07-04").dateParts(y, m, d);
        // The parts are packed into one number, so 2005, 7 and 4 give 2005 * 10000 + 7 * 100 + 4 =
        // 20050704.
        EXPECT_EQ(y * 10000 + m * 100 + d, 20050704) << tz;
        T("09:30").timeParts(h, n);
        EXPECT_EQ(h * 100 + n, 930) << tz;
        // y still holds 2005 from the earlier dateParts call, which shows that calling it on an
        // integer writes nothing.
        I(5).dateParts(y, m, d); // other kinds leave the outputs alone
        EXPECT_EQ(y, 2005);
    }
    // The saved zone is restored, or TZ is unset if it was unset before, and tzset re-reads it so
    // later tests see the original zone.
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    // isDateText accepts a signed one-digit year but rejects a year-month pair, an empty text and
    // a null pointer.
    EXPECT_TRUE(isDateText("-5-1-1"));
    EXPECT_FALSE(isDateText("2005-03"));
    EXPECT_FALSE(isDateText(""));
    EXPECT_FALSE(isDateText(nullptr));
    EXPECT_TRUE(isTimeText("9:5 pm"));
    EXPECT_FALSE(isTimeText(":30"));
    // The text "NULL" is classed as an ordinary text column, not as a missing value.
    EXPECT_EQ(columnTypeOfText("NULL"), ColumnText);
    EXPECT_EQ(columnTypeOfText("05-1-3"), ColumnDate);
    EXPECT_EQ(columnTypeOfText("09:30"), ColumnTime);
    EXPECT_EQ(columnTypeOfText("Banking"), ColumnText);
}

// Each index from 0 to 6 is a column type, mapped to the kind number at that position in the
// table. The loop covers exactly the seven entries.
TEST(AttrValue, ColumnKindMapping) {
    const int expected[] = {0, 1, 3, 7, 4, 5, 7};
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(attrKindForColumnType(t), expected[t]) << t;
}

// Setting a name that already exists replaces its value, so the four setAttr calls leave three
// attributes.
TEST(AttrSet, OrderedByNameWithDeepCopies) {
    AttrSet set;
    set.setAttr("name", S("Alon plc"));
    set.setAttr("category", S("Banking"));
    set.setAttr("Zeta", I(1)); // upper case sorts first byte-wise
    set.setAttr("name", S("Pellux Ltd"));
    ASSERT_EQ(set.attrCount(), 3);
    // Names sort by bytes, and upper-case letters come before lower-case ones, so "Zeta" sorts
    // before "category".
    EXPECT_EQ(set.attrs()[0].first, "Zeta");
    EXPECT_EQ(set.attrs()[1].first, "category");
    EXPECT_EQ(set.findAttr("name")->format(), "Pellux Ltd");
    // The copy must be deep, because changing the set afterwards leaves the copy's "name"
    // unchanged.
    AttrSet copy = set;
    set.setAttr("name", S("changed"));
    EXPECT_EQ(copy.findAttr("name")->format(), "Pellux Ltd");
    // removeAttr returns true only when the name was present, so a second removal of the same name
    // returns false.
    EXPECT_TRUE(copy.removeAttr("Zeta"));
    EXPECT_FALSE(copy.removeAttr("Zeta"));
    EXPECT_EQ(copy.findAttr("Zeta"), nullptr);

    // Assignments between empty and filled sets, to itself, and clearing.
    AttrSet empty;
    // Assigning an empty set must clear everything, leaving lookup and removal with nothing to
    // find.
    copy = empty;
    EXPECT_TRUE(copy.attrsEmpty());
    EXPECT_TRUE(copy.attrs().empty());
    EXPECT_EQ(copy.findAttr("name"), nullptr);
    EXPECT_FALSE(copy.removeAttr("name"));
    copy = set;
    // The self-assignment goes through a const reference, and the set must keep all three
    // attributes afterwards.
    const AttrSet& same = copy;
    copy = same;
    ASSERT_EQ(copy.attrCount(), 3);
    EXPECT_EQ(copy.findAttr("name")->format(), "changed");
    // Clearing the copy must not affect the set it was copied from.
    copy.clearAttrs();
    EXPECT_EQ(copy.attrCount(), 0);
    EXPECT_EQ(set.attrCount(), 3);
    AttrSet moved = std::move(set);
    EXPECT_EQ(moved.attrCount(), 3);
}
