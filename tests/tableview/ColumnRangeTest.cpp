// The table view's column extremes read straight from the row cache must be
// the selection's own range: same values, same kinds, same answer.
#include "ColumnRange.h"
#include "TableFixture.h"

#include <string>
#include <vector>

namespace {

using ColumnRangeTest = TableFixture;

void expectSameRange(CsmSelection* s, const std::string& column, const std::string& what) {
    SCOPED_TRACE(what);
    AttrValue wantMin, wantMax, gotMin, gotMax;
    const bool want = s->range(column, wantMin, wantMax);
    const bool got = columnRange(*s, column, gotMin, gotMax);
    EXPECT_EQ(got, want);
    EXPECT_EQ(gotMin.kind(), wantMin.kind());
    EXPECT_EQ(gotMax.kind(), wantMax.kind());
    EXPECT_TRUE(gotMin.equals(wantMin)) << gotMin.format() << " vs " << wantMin.format();
    EXPECT_TRUE(gotMax.equals(wantMax)) << gotMax.format() << " vs " << wantMax.format();
}

TEST_F(ColumnRangeTest, MatchesTheSelectionsRangeOnSmallColumns) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"numbers and NULLs", {"NULL", "3.5", "-2", "NULL", "10", "0"}},
        {"texts and NULL", {"'pear'", "NULL", "'apple'", "'zebra'", "'Apple'", "''"}},
        {"one row", {"42"}},
        {"one NULL", {"NULL"}},
        {"all equal", {"'x'", "'x'", "'x'"}},
        {"integer column with reals", {"7", "7.25", "-1", "7.0", "2"}},
        {"real column with equal integer", {"7.0", "7", "1.5", "1"}},
        {"text column with numbers", {"'b'", "5", "'a'", "2.5"}},
    };
    for (const auto& c : cases) {
        CsmSelection* s = column(c.second);
        ASSERT_NE(s, nullptr);
        expectSameRange(s, "v", c.first);
        // Sorted, so that ties between equal values fall in another order.
        s->sortBy("v", 2);
        expectSameRange(s, "v", c.first + ", sorted descending");
    }
}

TEST_F(ColumnRangeTest, MatchesOnALoadedColumnOfRepeatedValues) {
    // Enough rows for the column to be loaded for the whole table (and
    // kept as codes: few distinct values, one address each), with gaps.
    std::vector<std::string> literals;
    for (int i = 0; i < 3000; ++i)
        literals.push_back(i % 97 == 0 ? "NULL" : std::to_string((i * 7919) % 61 - 30) + ".5");
    CsmSelection* s = column(literals);
    ASSERT_NE(s, nullptr);
    expectSameRange(s, "v", "repeated reals");
}

TEST_F(ColumnRangeTest, UnknownColumnAndNoValuesGiveFalse) {
    CsmSelection* s = column({"NULL", "NULL"});
    ASSERT_NE(s, nullptr);
    AttrValue minimum, maximum;
    EXPECT_FALSE(columnRange(*s, "v", minimum, maximum));
    EXPECT_FALSE(columnRange(*s, "nope", minimum, maximum));
}

} // namespace
