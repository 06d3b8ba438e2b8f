// The table view's column extremes read straight from the row cache must be
// the selection's own range: same values, same kinds, same answer.
#include "ColumnRange.h"
#include "RowCache.h"
#include "SqlTable.h"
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

// A column loaded for the whole table is read from the cache's arrays: a
// coded one (few distinct values) from its table of distinct values alone
// when the selection is every row, else row by row. Both must give what the
// selection's own range gives, for the whole table and for a part of it,
// for a column loaded in one scan and in two halves at once.
TEST_F(ColumnRangeTest, MatchesOnLoadedColumnsReadFromTheirArrays) {
    const int n = 3000;
    struct Shape {
        const char* name;
        std::string (*literal)(int i);
    };
    const Shape shapes[] = {
        {"texts with NULL and the text NULL",
         [](int i) -> std::string {
             return i % 11 == 0   ? "NULL"
                    : i % 17 == 0 ? "'NULL'"
                                  : "'w" + std::to_string(i % 40) + "'";
         }},
        {"dates",
         [](int i) {
             return "'05-" + std::to_string(1 + i % 12) + "-" + std::to_string(1 + i % 28) + "'";
         }},
        {"integers and reals, zero of both signs",
         [](int i) -> std::string {
             return i % 5 == 0   ? "-0.0"
                    : i % 7 == 0 ? "0"
                                 : std::to_string(i % 30 - 15) + (i % 2 ? ".0" : "");
         }},
        {"one value", [](int) -> std::string { return "'same'"; }},
        {"distinct reals, not coded", [](int i) { return std::to_string(i * 0.37 - 500.0); }},
    };
    for (const Shape& shape : shapes) {
        for (const bool split : {false, true}) {
            std::vector<std::string> literals;
            for (int i = 1; i <= n; ++i)
                literals.push_back(shape.literal(i));
            CsmSelection* whole = column(literals);
            ASSERT_NE(whole, nullptr);
            if (split) whole->tableHandle()->cache().setSplitRows(2);
            const std::string what = std::string(shape.name) + (split ? ", two halves" : "");
            expectSameRange(whole, "v", what);
            ASSERT_TRUE(whole->tableHandle()->cache().columnLoaded(0)) << what;
            // Every third row, then a part in an order of its own.
            ::Ref<CsmSelection> part(new CsmSelection(*whole));
            std::vector<int> ids;
            for (int r = 3; r <= n; r += 3)
                ids.push_back(r);
            part->setIds(ids);
            expectSameRange(part.get(), "v", what + ", every third row");
            part->sortBy("v", 2);
            expectSameRange(part.get(), "v", what + ", every third row sorted");
        }
    }
}

TEST_F(ColumnRangeTest, UnknownColumnAndNoValuesGiveFalse) {
    CsmSelection* s = column({"NULL", "NULL"});
    ASSERT_NE(s, nullptr);
    AttrValue minimum, maximum;
    EXPECT_FALSE(columnRange(*s, "v", minimum, maximum));
    EXPECT_FALSE(columnRange(*s, "nope", minimum, maximum));
}

} // namespace
