// Views built from a table's own columns, without a window: the grouping
// chosen per column type, the groups made, tile weights from a column, the
// colour scales and their legends, saving and reading back a view, and
// checking a view against a table.

#include "../hierarchy/HierarchyFixture.h"

#include "BuiltView.h"
#include "ColourScale.h"
#include "CsmClusterAlgorithm_Group.h"
#include "RowidValues.h"
#include "SizeWeights.h"
#include "TreeDataLayout.h"
#include "ViewDefinition.h"

#include <cmath>

namespace {

// Compares two colours channel by channel with a tolerance of 0.01, so colours written as n/255
// match what a scale computes in floating point without needing equal bits.
bool sameColour(const Rgb& a, const Rgb& b) {
    return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f &&
           std::fabs(a.b - b.b) < 0.01f;
}

} // namespace

// Each case gives a column type, its count of distinct values and, for dates, the span in days,
// with the grouping rule and count expected; for example, text with 30 distinct values is still
// grouped by value, while 31 switches to the top 20.
TEST(ViewBuilder, ChoosesTheGroupingThatSuitsEachColumnType) {
    struct Case {
        ColumnType type;
        size_t distinct;
        double spanDays;
        int rule;
        int count;
    } cases[] = {
        {ColumnText, 5, 0, GroupDistinct, 20},    {ColumnText, 30, 0, GroupDistinct, 20},
        {ColumnText, 31, 0, GroupTop, 20}, // many names: the top ones and "Other"
        {ColumnInteger, 7, 0, GroupDistinct, 10}, {ColumnInteger, 500, 0, GroupEqualWidth, 10},
        {ColumnReal, 3, 0, GroupEqualWidth, 10}, // reals are measured, not counted
        {ColumnDate, 100, 20, GroupDay, 10},      {ColumnDate, 100, 180, GroupMonth, 10},
        {ColumnDate, 100, 5000, GroupYear, 10},   {ColumnTime, 12, 0, GroupDistinct, 10},
        {ColumnUnknown, 0, 0, GroupDistinct, 10},
    };
    for (const Case& c : cases) {
        // The column name is passed through unchanged, so every level returned must name "c".
        const GroupLevel level = chooseGroupRule("c", c.type, c.distinct, c.spanDays);
        // The streamed type and count name the failing case, because the loop reports every case
        // under the same line.
        EXPECT_EQ(level.rule, c.rule) << "type " << c.type << ", " << c.distinct << " values";
        EXPECT_EQ(level.count, c.count) << "type " << c.type;
        EXPECT_EQ(level.column, "c");
    }
}

// Names are split on commas outside double quotes and trimmed; a doubled quote inside quotes
// stands for one quote character.
TEST(ViewBuilder, SplitsColumnListsWithQuotedNames) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {" State , Species ", {"State", "Species"}},
        {"\"Cost, total\",State", {"Cost, total", "State"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"Phase of flight", {"Phase of flight"}},
        {"a,,b", {"a", "", "b"}}, // kept, so the caller can refuse it
    };
    // An empty name between two commas stays in the result as "", so the caller can reject the
    // list rather than lose a column silently.
    for (const Case& c : cases)
        EXPECT_EQ(splitColumnList(c.text), c.names) << c.text;

    // One name: quotes are dropped, anything else is the name as it stands.
    EXPECT_EQ(unquoteColumn("\"Cost, total\""), "Cost, total");
    EXPECT_EQ(unquoteColumn("Cost, total"), "Cost, total");
    // Two quoted names together are not one quoted name, so the text comes back unchanged instead
    // of being unquoted.
    EXPECT_EQ(unquoteColumn("\"a\",\"b\""), "\"a\",\"b\"");
}

// Gives the grouping tests the fixture's helpers for building one-column or SQL tables and running
// an algorithm on them.
class ViewGroupingTest : public HierarchyTest {};

TEST_F(ViewGroupingTest, LabelsEveryGroupInValueOrder) {
    // Rows are numbered from 1 in the order given; the NULL in row 3 forms the "(no value)" group,
    // which sorts before every labelled value.
    CsmSelection* t = column({"'pear'", "'apple'", "NULL", "'pear'", "'fig'"});
    Ref<CsmClusterAlgorithm_Group> distinct(new CsmClusterAlgorithm_Group("v", GroupDistinct));
    Clusters c = runOn(distinct.get(), t);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"(no value)", "apple", "fig", "pear"}));
    EXPECT_EQ(c.rows, (std::vector<std::vector<int>>{{3}, {2}, {5}, {1, 4}}));
    // The no-value group takes the rest id rather than an ordinary one.
    EXPECT_EQ(c.ids[0], RestClusterId);

    // Top 1: the most frequent value, the rest together.
    Ref<CsmClusterAlgorithm_Group> top(new CsmClusterAlgorithm_Group("v", GroupTop, 1));
    // With a count of 1, only "pear" (two rows) keeps its own group; "apple" (row 2) and "fig"
    // (row 5) are merged into "Other".
    c = runOn(top.get(), t);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"(no value)", "pear", "Other"}));
    EXPECT_EQ(c.rows, (std::vector<std::vector<int>>{{3}, {1, 4}, {2, 5}}));
    EXPECT_GT(c.ids[2], 0) << "Other is an ordinary group, split further by later levels";
}

TEST_F(ViewGroupingTest, MakesRangesOfNumbersAndPeriodsOfDates) {
    CsmSelection* t = column({"0", "1", "2", "3", "10", "NULL", "'x'"});
    Ref<CsmClusterAlgorithm_Group> width(new CsmClusterAlgorithm_Group("v", GroupEqualWidth, 2));
    // Values 0 to 10 in two equal widths give ranges 0 to 5 and 5 to 10; 0, 1, 2 and 3 fall in the
    // first and 10 in the second. The NULL in row 6 and the text 'x' in row 7 both go to "(no
    // value)".
    Clusters c = runOn(width.get(), t);
    EXPECT_EQ(c.labels,
              (std::vector<std::string>{"(no value)", "0 \xE2\x80\x93 5", "5 \xE2\x80\x93 10"}));
    EXPECT_EQ(c.rows, (std::vector<std::vector<int>>{{6, 7}, {1, 2, 3, 4}, {5}}));

    Ref<CsmClusterAlgorithm_Group> count(new CsmClusterAlgorithm_Group("v", GroupEqualCount, 2));
    // Equal count splits the five numbers into groups of two and three: rows 1 and 2 (0, 1), then
    // rows 3 to 5 (2, 3, 10).
    c = runOn(count.get(), t);
    EXPECT_EQ(c.rows, (std::vector<std::vector<int>>{{6, 7}, {1, 2}, {3, 4, 5}}));

    // All values equal: one range, never empty ones.
    CsmSelection* same = column({"4", "4", "4"});
    // With every value 4 the range has zero width; it yields one group whose label has 4 at both
    // ends, not two ranges with one of them empty.
    c = runOn(width.get(), same);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"4 \xE2\x80\x93 4"}));

    CsmSelection* dates = table("CREATE TABLE t(d);"
                                "INSERT INTO t VALUES('2024-03-05'),('2023-12-31'),"
                                "('2024-03-30'),(NULL),('2024-01-02');");
    Ref<CsmClusterAlgorithm_Group> month(new CsmClusterAlgorithm_Group("d", GroupMonth));
    // Months sort by their text, so 2023-12 (row 2) comes before 2024-01 (row 5); both March
    // dates, rows 1 and 3, share a group.
    c = runOn(month.get(), dates);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"(no value)", "2023-12", "2024-01", "2024-03"}));
    EXPECT_EQ(c.rows, (std::vector<std::vector<int>>{{4}, {2}, {5}, {1, 3}}));
    Ref<CsmClusterAlgorithm_Group> year(new CsmClusterAlgorithm_Group("d", GroupYear));
    c = runOn(year.get(), dates);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"(no value)", "2023", "2024"}));
}

TEST_F(ViewGroupingTest, WeightsTilesByAColumn) {
    // Missing, zero, negative and text values take no area; huge ones do not
    // overflow the sum.
    CsmSelection* t = table("CREATE TABLE t(g, w);"
                            "INSERT INTO t VALUES('a', 3),('a', NULL),('a', 0),('b', -5),"
                            "('b', 1),('b', 'many'),('c', 1e300),('c', 1e300);");
    Ref<TreeData> tree(new TreeData(t));
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(new CsmClusterAlgorithm_Group("g", GroupDistinct));
    stack->apply(tree.get());
    Ref<RowidValues> values(new RowidValues(t, "w"));
    // Four rows get no area here: NULL, 0, -5 and 'many'. Leaves keep the table's row order under
    // each group.
    const SizeWeightsResult r = applySizeWeights(tree->getRoot(), *values);
    EXPECT_EQ(r.rowsWithoutArea, 4);
    TreeNode* root = tree->getRoot();
    ASSERT_EQ(root->childCount(), 3);
    TreeNode* a = root->child(0);
    TreeNode* b = root->child(1);
    TreeNode* c = root->child(2);
    EXPECT_EQ(a->child(1)->size(), 0); // NULL
    EXPECT_EQ(a->child(2)->size(), 0); // zero
    EXPECT_EQ(b->child(0)->size(), 0); // negative
    EXPECT_EQ(a->size(), a->child(0)->size());
    // Group a's only positive weight is 3, and b's is 1, so a is three times b.
    EXPECT_EQ(a->size(), 3 * b->size());
    // Two weights of 1e300 must give equal, positive sizes, even though adding them as raw values
    // would overflow far past any integer size.
    EXPECT_EQ(c->child(0)->size(), c->child(1)->size());
    EXPECT_GT(c->size(), 0);
    // The sum is widened to int64_t so that adding three sizes in the test cannot overflow before
    // it is compared with the root.
    EXPECT_EQ(root->size(), int64_t(a->size()) + b->size() + c->size());

    // Nothing positive: every row counts once, so the rows still show.
    CsmSelection* none = table("CREATE TABLE t(w); INSERT INTO t VALUES(0),(NULL),(-1);");
    Ref<TreeData> flat(new TreeData(none));
    flat->expandTuples();
    Ref<RowidValues> zero(new RowidValues(none, "w"));
    // When no row has a positive weight, all three rows count once instead of leaving the view
    // empty.
    EXPECT_EQ(applySizeWeights(flat->getRoot(), *zero).rowsWithoutArea, 3);
    EXPECT_EQ(flat->getRoot()->size(), 3);
}

TEST(ViewColours, ScalesReachTheirEndColoursAndSayTheirEnds) {
    ColourScale seq;
    seq.kind = ColourSequential;
    seq.low = 10;
    seq.high = 1250;
    EXPECT_TRUE(sameColour(seq.colourOf(10), Rgb{68 / 255.f, 1 / 255.f, 84 / 255.f}));
    EXPECT_TRUE(sameColour(seq.colourOf(1250), Rgb{253 / 255.f, 231 / 255.f, 37 / 255.f}));
    // Values beyond high clamp to the end colour, and NaN gets the neutral colour instead of any
    // point on the scale.
    EXPECT_TRUE(sameColour(seq.colourOf(5000), seq.colourOf(1250))); // beyond the end
    EXPECT_TRUE(sameColour(seq.colourOf(NAN), ColourScale::neutral()));
    // The legend writes 1250 with a thousands separator.
    EXPECT_EQ(Legend::forScale("Amount", seq).lines(),
              (std::vector<std::string>{"colour: Amount (sequential)", "10 .. 1,250"}));

    // Diverging: the centre is light, equal distances equally strong, and the
    // legend shows the symmetric ends the colours reach.
    ColourScale div;
    div.kind = ColourDiverging;
    div.low = -2;
    div.high = 8;
    div.centre = 1;
    EXPECT_TRUE(sameColour(div.colourOf(1), Rgb{236 / 255.f, 236 / 255.f, 236 / 255.f}));
    // Ends are made symmetric about the centre: high 8 lies 7 above centre 1, so the low end
    // reaches 1 - 7 = -6, below the given low of -2.
    EXPECT_TRUE(sameColour(div.colourOf(-6), Rgb{5 / 255.f, 113 / 255.f, 176 / 255.f}));
    EXPECT_TRUE(sameColour(div.colourOf(8), Rgb{202 / 255.f, 86 / 255.f, 0}));
    const Rgb below = div.colourOf(-1), above = div.colourOf(3);
    EXPECT_GT(below.b, below.r);
    EXPECT_GT(above.r, above.b);
    // The legend shows the mirrored low end -6, the centre 1 and the given high 8.
    EXPECT_EQ(Legend::forScale("Change", div).lines(),
              (std::vector<std::string>{"colour: Change (diverging around 1)", "-6 | 1 | .. 8"}));

    ColourScale market;
    market.kind = ColourRedGreen;
    market.low = -0.5;
    market.high = 0.25;
    EXPECT_TRUE(sameColour(market.colourOf(-0.5), Rgb{215 / 255.f, 25 / 255.f, 28 / 255.f}));
    // The red/green scale centres on 0; 0.5 mirrors the low of -0.5, so it gets the full up colour
    // even though high is only 0.25.
    EXPECT_TRUE(sameColour(market.colourOf(0.5), Rgb{26 / 255.f, 170 / 255.f, 26 / 255.f}));
    EXPECT_EQ(Legend::forScale("c", market).title, "colour: c (red/green around 0)");

    // Categories: a dozen colours, then one "other" grey.
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i)
        names.push_back("n" + std::to_string(i));
    const Legend cats = Legend::forCategories("Species", names, false);
    // Fourteen names give twelve coloured swatches and one "other" swatch, 13 in all.
    ASSERT_EQ(cats.swatches.size(), 13u);
    EXPECT_EQ(cats.swatches.back().text, "other");
    EXPECT_TRUE(sameColour(cats.swatches.back().colour, ColourScale::otherGrey()));
    EXPECT_FALSE(sameColour(cats.swatches[0].colour, cats.swatches[1].colour));
    EXPECT_EQ(Legend::forCategories("S", {"a", "b"}, false).lines(),
              (std::vector<std::string>{"colour: S", "a", "b"}));

    // The market maps: their three colours with the thresholds.
    CompareSettings thresholds;
    thresholds.lowerPercent = -0.5f;
    thresholds.upperPercent = 0.5f;
    // Thresholds appear in the lines with their signs and a percent sign; the first and third
    // swatches take the settings' down and up colours.
    const Legend compare = Legend::forCompare("open", "close", thresholds);
    EXPECT_EQ(compare.lines(),
              (std::vector<std::string>{"colour: change from open to close", "down: below -0.5 %",
                                        "no change (blended between)", "up: above +0.5 %"}));
    EXPECT_TRUE(sameColour(compare.swatches[0].colour, thresholds.downColour));
    EXPECT_TRUE(sameColour(compare.swatches[2].colour, thresholds.upColour));
}

TEST(ViewDefinitionText, SavesAndReadsBackEveryField) {
    ViewDefinition v;
    // The name holds ';', '=', ',' and '%', all of which must survive the text form and come back
    // intact.
    v.name = "Strikes; by state=phase, 100%";
    v.levels = {{"State", GroupDistinct, 10},
                {"Cost, total", GroupEqualCount, 7},
                {"Date", kGroupAuto, 10}};
    v.sizeColumn = "Cost: repairs";
    v.colourColumn = "Speed";
    v.colourScale = ColourDiverging;
    v.centre = -0.125;
    v.labelLevels = 2;
    ViewDefinition back;
    ASSERT_TRUE(ViewDefinition::fromText(v.toText(), back)) << v.toText();
    EXPECT_EQ(back.toText(), v.toText());
    EXPECT_EQ(back.name, v.name);
    ASSERT_EQ(back.levels.size(), 3u);
    EXPECT_EQ(back.levels[1].column, "Cost, total");
    EXPECT_EQ(back.levels[1].rule, GroupEqualCount);
    EXPECT_EQ(back.levels[1].count, 7);
    EXPECT_EQ(back.sizeColumn, "Cost: repairs");
    EXPECT_EQ(back.centre, -0.125);
    EXPECT_EQ(back.labelLevels, 2);
    // Needed columns come in order: the level columns, then the size column, then the colour
    // column.
    EXPECT_EQ(back.columnsNeeded(),
              (std::vector<std::string>{"State", "Cost, total", "Date", "Cost: repairs", "Speed"}));

    for (const char* broken :
         {"", "view=1", "view=2;group=a:0:1", "view=1;group=a:9:1", "view=1;group=a:0",
          "view=1;group=%4:0:1", "view=1;group=a:0:1;scale=x", "name=x;group=a:0:1"}) {
        ViewDefinition out;
        out.name = "kept";
        EXPECT_FALSE(ViewDefinition::fromText(broken, out)) << broken;
        // A refused text must leave the target untouched, so a failed read cannot half-fill a
        // view.
        EXPECT_EQ(out.name, "kept");
    }
}

TEST_F(ViewGroupingTest, ChecksAViewAgainstATable) {
    CsmSelection* t = table("CREATE TABLE birds(State TEXT, Species TEXT, Cost REAL,"
                            " Struck DATE);"
                            "INSERT INTO birds VALUES('TX','Dove',10.5,'2020-01-03'),"
                            "('TX','Gull',NULL,'2020-08-03'),('OK','Dove',3,'2020-02-01');",
                            "birds");
    ViewDefinition v;
    // Levels given only a column have their rule chosen from the table's data.
    v.levels = {{"State"}, {"Struck"}};
    v.sizeColumn = "Cost";
    v.colourColumn = "Species";
    std::string error;
    ASSERT_TRUE(resolveView(v, t, &error)) << error;
    EXPECT_EQ(v.levels[0].rule, GroupDistinct);
    // The dates span 2020-01-03 to 2020-08-03, about 213 days, which falls in the range chosen for
    // months.
    EXPECT_EQ(v.levels[1].rule, GroupMonth); // seven months
    EXPECT_EQ(v.colourScale, ColourCategories);

    // A saved view on a table without its columns: named, with the table's.
    ViewDefinition other;
    other.levels = {{"Region"}, {"State"}};
    other.sizeColumn = "Amount";
    EXPECT_FALSE(resolveView(other, t, &error));
    // The error names the missing columns in the view's order, then lists every column of the
    // table.
    EXPECT_EQ(error, "no columns \"Region, Amount\" in table \"birds\" (its columns: State, "
                     "Species, Cost, Struck)");

    ViewDefinition textSize;
    textSize.levels = {{"State"}};
    textSize.sizeColumn = "Species";
    EXPECT_FALSE(resolveView(textSize, t, &error));
    EXPECT_NE(error.find("does not hold numbers"), std::string::npos) << error;

    ViewDefinition empty;
    // A view with no levels is refused.
    EXPECT_FALSE(resolveView(empty, t, &error));
}
