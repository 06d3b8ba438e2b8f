// Cluster framework and typed cluster algorithms: what ends in which cluster,
// with which id and label, and what a run does with odd input.

#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Float.h"
#include "CsmClusterAlgorithm_Int.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "HierarchyFixture.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <type_traits>

using Rows = std::vector<std::vector<int>>;

// ---- framework ----------------------------------------------------------------

TEST_F(HierarchyTest, RestClusterComesFirstWithIdMinusOneAndGoesWhenEmpty) {
    // rowids 1..6: 1.2, 1.35, NULL, 1.39, 1.4, 2
    CsmSelection* t = column({"1.2", "1.35", "NULL", "1.39", "1.4", "2"});
    Ref<CsmClusterAlgorithm_Float> a(new CsmClusterAlgorithm_Float(AllValues, SplitPoints, "v"));
    a->setSplitPoints({1.35f, 1.4f});
    Clusters c = runOn(a.get(), t);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.ids, (std::vector<int>{-1, 2, 3, 4}));
    EXPECT_EQ(c.rows, (Rows{{3}, {1}, {2, 4}, {5, 6}}));

    // Without the NULL row the empty rest cluster is dropped: ids start at 2
    // again on every run.
    Ref<CsmSelection> valued(new CsmSelection(*t));
    valued->setIds({1, 2, 4, 5, 6});
    c = runOn(a.get(), valued.get());
    EXPECT_EQ(c.ids, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(c.rows, (Rows{{1}, {2, 4}, {5, 6}}));
}

TEST_F(HierarchyTest, RunOnOddSelections) {
    CsmSelection* t = column({"'a'", "'b'"});
    Ref<CsmClusterAlgorithm_Str> distinct(
        new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "v"));

    // An empty selection gives no cluster at all.
    Ref<CsmSelection> empty(new CsmSelection(*t));
    EXPECT_EQ(runOn(distinct.get(), empty.get()).ids.size(), 0u);

    // A column the table lacks: every tuple goes to the rest cluster.
    Ref<CsmClusterAlgorithm_Str> missing(new CsmClusterAlgorithm_Str(AllValues, Steps, "nosuch"));
    Clusters c = runOn(missing.get(), t);
    EXPECT_EQ(c.ids, (std::vector<int>{-1}));
    EXPECT_EQ(c.rows, (Rows{{1, 2}}));

    // A tuple whose row the table does not have (a selection made from typed
    // identifiers) has no value: it goes to the rest cluster instead of
    // stopping the run and leaving the later tuples out of every cluster.
    Ref<CsmSelection> stray(new CsmSelection(*t));
    stray->setIds({1, 7, 2});
    c = runOn(distinct.get(), stray.get());
    EXPECT_EQ(c.ids, (std::vector<int>{-1, 2, 3, 4}));
    EXPECT_EQ(c.rows, (Rows{{7}, {1}, {2}, {}}));

    // An unknown method makes nothing and reports it.
    for (int method : {0, 2, 8, -1}) {
        Ref<CsmClusterAlgorithm_Str> odd(new CsmClusterAlgorithm_Str(AllValues, method, "v"));
        c = runOn(odd.get(), t);
        EXPECT_EQ(c.result, 1) << method;
        EXPECT_TRUE(c.ids.empty()) << method;
    }

    // No database at all: the values cannot be read, the method stops with 1
    // and the clusters it made before reading stay.
    unloadAllDatabases();
    Ref<CsmSelection> orphan(new CsmSelection("t"));
    Ref<CsmClusterAlgorithm_Float> split(
        new CsmClusterAlgorithm_Float(AllValues, SplitPoints, "v"));
    split->setSplitPoints({1, 2});
    c = runOn(split.get(), orphan.get());
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.ids, (std::vector<int>{2, 3, 4}));
}

TEST_F(HierarchyTest, TakeClusterHandsOverItsReferenceOnce) {
    CsmSelection* t = column({"'x'", "'y'"});
    Ref<CsmClusterAlgorithm_Str> a(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "v"));
    a->run(t);
    ASSERT_EQ(a->getClusterCount(), 2);
    int id = 0;
    Ref<CsmSelection> first = a->takeCluster(0, id);
    ASSERT_TRUE(first);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(first->refCount(), 1); // only ours: the algorithm let go
    EXPECT_FALSE(a->takeCluster(0, id));
    EXPECT_FALSE(a->takeCluster(5, id));
    EXPECT_FALSE(a->takeCluster(-1, id));
    // A new run drops the untaken cluster; the taken one lives on with us.
    a->run(t);
    EXPECT_EQ(first->ids(), std::vector<int>{1});
}

// ---- split points ---------------------------------------------------------------

TEST_F(HierarchyTest, MonthSplitOnDateTexts) {
    // Date texts are stored as dates; split points and range written as date
    // texts compare with them as dates.
    CsmSelection* t = column({"'05-1-3'", "'05-2-1'", "'05-6-30'", "'05-7-1'", "'05-7-2'",
                              "'04-12-1'", "'05-1-1'", "'05-3-15'"});
    Ref<CsmClusterAlgorithm_Str> a(new CsmClusterAlgorithm_Str(WithinRange, SplitPoints, "v"));
    a->setRange("05-1-1", "05-7-1");
    a->setSplitPoints({"05-2-1", "05-3-1", "05-4-1", "05-5-1", "05-6-1"});
    Clusters c = runOn(a.get(), t);
    EXPECT_EQ(c.ids, (std::vector<int>{-1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c.rows, (Rows{{5, 6}, {1, 7}, {2}, {8}, {}, {}, {3, 4}}));
}

TEST_F(HierarchyTest, SplitPointsOnPlainTextsCompareBytewise) {
    CsmSelection* t = column({"'apple'", "'Banana'", "'cherry'", "'b'", "'bz'", "''"});
    Ref<CsmClusterAlgorithm_Str> a(new CsmClusterAlgorithm_Str(AllValues, SplitPoints, "v"));
    a->setSplitPoints({"b", "c"});
    Clusters c = runOn(a.get(), t);
    // 'B' (0x42) sorts before 'a'; the empty text is a value, not a missing one.
    EXPECT_EQ(c.rows, (Rows{{1, 2, 6}, {4, 5}, {3}}));
}

// ---- distinct values ------------------------------------------------------------

TEST_F(HierarchyTest, DistinctValuesInFirstAppearanceOrder) {
    CsmSelection* t = column({"'b'", "'a'", "'b'", "'c'", "NULL"});
    Ref<CsmClusterAlgorithm_Str> a(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "v"));
    Clusters c = runOn(a.get(), t);
    // The NULL tuple takes part as "" in the first pass (a cluster that stays
    // empty and unlabelled) and lands in the rest cluster.
    EXPECT_EQ(c.ids, (std::vector<int>{-1, 2, 3, 4, 5}));
    EXPECT_EQ(c.rows, (Rows{{5}, {1, 3}, {2}, {4}, {}}));
    EXPECT_EQ(c.labels, (std::vector<std::string>{"", "b", "a", "c", ""}));
    EXPECT_EQ(a->method(), DistinctValues);
    EXPECT_EQ(a->mode(), AllValues);

    // After a sort the first appearance follows the sorted order.
    Ref<CsmSelection> sorted(new CsmSelection(*t));
    sorted->setIds({1, 2, 3, 4});
    sorted->sortBy("v", 2); // descending: c, b, b, a
    c = runOn(a.get(), sorted.get());
    EXPECT_EQ(c.labels, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(HierarchyTest, DistinctValuesOfEachType) {
    CsmSelection* t = table("CREATE TABLE t(d, n, r);"
                            "INSERT INTO t VALUES('05-3-2', 7, 2.5);"
                            "INSERT INTO t VALUES('05-1-9', 3, 2.5);"
                            "INSERT INTO t VALUES('05-3-2', 7, 1.5);"
                            "INSERT INTO t VALUES('05-1-9', 7.9, 'x');");
    Ref<CsmClusterAlgorithm_Attr> dates(
        new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "d"));
    Clusters c = runOn(dates.get(), t);
    EXPECT_EQ(c.rows, (Rows{{1, 3}, {2, 4}}));
    EXPECT_EQ(c.labels, (std::vector<std::string>{"", ""})); // typed values get no label

    Ref<CsmClusterAlgorithm_Str> dateTexts(
        new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "d"));
    EXPECT_EQ(runOn(dateTexts.get(), t).labels,
              (std::vector<std::string>{"2005-03-02", "2005-01-09"}));

    // Integers: 7.9 truncates to 7.
    Ref<CsmClusterAlgorithm_Int> ints(new CsmClusterAlgorithm_Int(AllValues, DistinctValues, "n"));
    EXPECT_EQ(runOn(ints.get(), t).rows, (Rows{{1, 3, 4}, {2}}));
    EXPECT_EQ(ints->distinctValues(), (std::vector<int64_t>{7, 3}));

    // Reals: the text 'x' reads as 0.
    Ref<CsmClusterAlgorithm_Float> reals(
        new CsmClusterAlgorithm_Float(AllValues, DistinctValues, "r"));
    EXPECT_EQ(runOn(reals.get(), t).rows, (Rows{{1, 2}, {3}, {4}}));
}

TEST_F(HierarchyTest, NumbersOfAMixedColumnMeetByValue) {
    // Typed values: the integer 3 and the real 3.0 are one value; 64-bit
    // integers stay apart to the last unit; texts and numbers never meet.
    CsmSelection* t =
        column({"3", "3.0", "'3'", "9223372036854775807", "9223372036854775806", "7.25", "1e300"});
    Ref<CsmClusterAlgorithm_Attr> typed(
        new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "v"));
    EXPECT_EQ(runOn(typed.get(), t).rows, (Rows{{1, 2}, {3}, {4}, {5}, {6}, {7}}));
    // In range [3, 8] by value: 7.25 is in, the text '3' and 1e300 are not.
    Ref<CsmClusterAlgorithm_Attr> ranged(
        new CsmClusterAlgorithm_Attr(WithinRange, DistinctValues, "v"));
    ranged->setRange(AttrValue::makeInt(3), AttrValue::makeInt(8));
    EXPECT_EQ(runOn(ranged.get(), t).rows, (Rows{{3, 4, 5, 7}, {1, 2}, {6}}));

    // Integers keep 64 bits; reals beyond the float range bound as the
    // largest float, never as infinity.
    Ref<CsmClusterAlgorithm_Int> ints(new CsmClusterAlgorithm_Int(AllValues, Intervals, "v"));
    ints->setIntervalCount(2);
    runOn(ints.get(), t);
    EXPECT_EQ(ints->rangeMax(), INT64_MAX);
    Ref<CsmClusterAlgorithm_Float> reals(new CsmClusterAlgorithm_Float(AllValues, Intervals, "v"));
    reals->setIntervalCount(2);
    Clusters c = runOn(reals.get(), t);
    EXPECT_EQ(reals->rangeMax(), FLT_MAX);
    EXPECT_EQ(c.rows, (Rows{{1, 2, 3, 4, 5, 6}, {7}}));
    // Steps of 1 over such a range would never end: refused.
    Ref<CsmClusterAlgorithm_Float> steps(new CsmClusterAlgorithm_Float(AllValues, Steps, "v"));
    EXPECT_EQ(runOn(steps.get(), t).result, 1);
    Ref<CsmClusterAlgorithm_Int> intSteps(new CsmClusterAlgorithm_Int(AllValues, Steps, "v"));
    EXPECT_EQ(runOn(intSteps.get(), t).result, 1);
}

TEST_F(HierarchyTest, ValueMapOnlyRunsAsSecondPass) {
    CsmSelection* t = column({"1", "2", "3", "2"});
    Ref<CsmClusterAlgorithm_Int> a(new CsmClusterAlgorithm_Int(AllValues, ValueMap, "v"));
    a->setDistinctValues({2, 9, 2});
    Clusters c = runOn(a.get(), t);
    EXPECT_EQ(c.result, 1); // outside the second pass it does nothing
    EXPECT_TRUE(c.ids.empty());

    a->setMode(MapPass);
    c = runOn(a.get(), t);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.ids, (std::vector<int>{-1, 2, 3, 4}));
    EXPECT_EQ(c.rows, (Rows{{1, 3}, {2, 4}, {}, {}})); // first equal entry wins

    // Every other method refuses to run in the second-pass mode.
    for (int method : {Intervals, Steps, SplitPoints, DistinctValues}) {
        Ref<CsmClusterAlgorithm_Float> f(new CsmClusterAlgorithm_Float(MapPass, method, "v"));
        c = runOn(f.get(), t);
        EXPECT_EQ(c.result, 1) << method;
        EXPECT_TRUE(c.ids.empty()) << method; // not even the rest cluster: it stayed empty
    }
}

TEST_F(HierarchyTest, DistinctValuesWithinRange) {
    CsmSelection* t = column({"5", "1", "9", "5", "3"});
    Ref<CsmClusterAlgorithm_Attr> a(new CsmClusterAlgorithm_Attr(WithinRange, DistinctValues, "v"));
    a->setRange(AttrValue::makeInt(3), AttrValue::makeInt(5));
    Clusters c = runOn(a.get(), t);
    EXPECT_EQ(c.rows, (Rows{{2, 3}, {1, 4}, {5}}));
    EXPECT_EQ(a->mode(), WithinRange);
}

// ---- intervals and steps ----------------------------------------------------------

TEST_F(HierarchyTest, EqualCountIntervalsOnTexts) {
    struct Case {
        int tuples, n;
        std::vector<size_t> sizes;
    };
    for (const Case& k : std::vector<Case>{{11, 5, {3, 3, 3, 2}},
                                           {10, 5, {2, 2, 2, 2, 2}},
                                           {3, 5, {1, 1, 1, 0, 0}},
                                           {0, 5, {0, 0, 0, 0, 0}}}) {
        std::vector<std::string> values;
        for (int i = 0; i < k.tuples; ++i)
            values.push_back("'v" + std::to_string(k.tuples - i) + "'");
        values.push_back("NULL");
        CsmSelection* t = column(values);
        Ref<CsmClusterAlgorithm_Str> a(new CsmClusterAlgorithm_Str(AllValues, Intervals, "v"));
        a->setIntervalCount(k.n);
        Clusters c = runOn(a.get(), t);
        EXPECT_EQ(c.result, 0);
        ASSERT_EQ(c.ids.front(), -1) << k.tuples;
        std::vector<size_t> sizes;
        for (size_t i = 1; i < c.rows.size(); ++i)
            sizes.push_back(c.rows[i].size());
        EXPECT_EQ(sizes, k.sizes) << k.tuples;
        if (k.tuples == 11) { // groups follow the tuple order
            EXPECT_EQ(c.rows[4], (std::vector<int>{10, 11}));
        }
    }
    // No intervals at all is refused rather than divided by.
    CsmSelection* t = column({"'a'"});
    Ref<CsmClusterAlgorithm_Str> none(new CsmClusterAlgorithm_Str(AllValues, Intervals, "v"));
    none->setIntervalCount(0);
    EXPECT_EQ(runOn(none.get(), t).result, 1);
}

TEST_F(HierarchyTest, IntervalsAndStepsOnNumbers) {
    CsmSelection* t = column({"0", "2.5", "5", "7.4", "10", "NULL"});

    Ref<CsmClusterAlgorithm_Float> intervals(
        new CsmClusterAlgorithm_Float(AllValues, Intervals, "v"));
    intervals->setIntervalCount(4);
    Clusters c = runOn(intervals.get(), t);
    EXPECT_EQ(intervals->splitPoints(), (std::vector<float>{2.5f, 5.0f, 7.5f}));
    EXPECT_EQ(intervals->rangeMin(), 0.0f);
    EXPECT_EQ(intervals->rangeMax(), 10.0f);
    EXPECT_EQ(c.rows, (Rows{{6}, {1}, {2}, {3, 4}, {5}}));

    Ref<CsmClusterAlgorithm_Float> steps(new CsmClusterAlgorithm_Float(WithinRange, Steps, "v"));
    steps->setRange(0, 10);
    steps->setStep(5);
    c = runOn(steps.get(), t);
    EXPECT_EQ(steps->splitPoints(), std::vector<float>{5.0f});
    EXPECT_EQ(c.rows, (Rows{{6}, {1, 2}, {3, 4, 5}}));

    Ref<CsmClusterAlgorithm_Int> intSteps(new CsmClusterAlgorithm_Int(AllValues, Steps, "v"));
    intSteps->setStep(4);
    c = runOn(intSteps.get(), t); // values 0, 2, 5, 7, 10
    EXPECT_EQ(intSteps->splitPoints(), (std::vector<float>{4.0f, 8.0f}));
    EXPECT_EQ(c.rows, (Rows{{6}, {1, 2}, {3, 4}, {5}}));
}

TEST_F(HierarchyTest, NumericMethodsThatCannotRunMakeNothing) {
    CsmSelection* equal = column({"4", "4", "4"});
    CsmSelection* nulls = column({"NULL", "NULL"});
    struct Case {
        const char* what;
        CsmSelection* selection;
        int method;
        float step;
    };
    for (const Case& k : std::vector<Case>{{"all equal, N >= 2", equal, Intervals, 1},
                                           {"no value", nulls, Intervals, 1},
                                           {"no value", nulls, Steps, 1},
                                           {"zero step", equal, Steps, 0},
                                           {"negative step", equal, Steps, -2}}) {
        Ref<CsmClusterAlgorithm_Float> f(new CsmClusterAlgorithm_Float(AllValues, k.method, "v"));
        f->setStep(k.step);
        Clusters c = runOn(f.get(), k.selection);
        EXPECT_EQ(c.result, 1) << k.what;
        EXPECT_LE(c.ids.size(), 1u) << k.what; // at most the rest cluster
        Ref<CsmClusterAlgorithm_Int> i(new CsmClusterAlgorithm_Int(AllValues, k.method, "v"));
        i->setStep(static_cast<int>(k.step));
        EXPECT_EQ(runOn(i.get(), k.selection).result, 1) << k.what;
    }
}

// ---- sort ---------------------------------------------------------------------

TEST_F(HierarchyTest, SortOnDateThenTime) {
    CsmSelection* t = table("CREATE TABLE t(date, time);"
                            "INSERT INTO t VALUES('05-1-2', '10:00');"
                            "INSERT INTO t VALUES('05-1-1', '12:30');"
                            "INSERT INTO t VALUES('05-1-2', '09:15');"
                            "INSERT INTO t VALUES('05-1-1', '9:00');");
    Ref<CsmSelection> s(new CsmSelection(*t));
    s->copyTuples(*t);
    Ref<CsmSortAlgorithm> both(new CsmSortAlgorithm(1, std::vector<std::string>{"date", "time"}));
    EXPECT_EQ(both->attribute(), "date");
    EXPECT_EQ(both->description(), "Default clustering");
    EXPECT_EQ(both->run(s.get()), 1);
    EXPECT_EQ(both->getClusterCount(), 0);
    EXPECT_EQ(tuples(s.get()), (std::vector<int>{4, 2, 3, 1}));

    Ref<CsmSortAlgorithm> off(new CsmSortAlgorithm(0, "date"));
    off->run(s.get());
    EXPECT_EQ(tuples(s.get()), (std::vector<int>{1, 2, 3, 4}));

    Ref<CsmSelection> empty(new CsmSelection(*t));
    EXPECT_EQ(both->run(empty.get()), 1);
}

// ---- one-tuple selections -------------------------------------------------------

namespace {

// The same algorithm without the one-tuple shortcut: every run takes the
// general passes.
template <typename Algorithm> struct WithoutShortcut : Algorithm {
    using Algorithm::Algorithm;
    bool distinctOfOne(const AttrValue&, std::string_view*) override { return false; }
};

template <typename Map> std::vector<std::string> mapEntries(const Map& map) {
    std::vector<std::string> out;
    for (const auto& entry : map) {
        std::string key;
        if constexpr (std::is_same_v<typename Map::key_type, std::string>)
            key = entry.first;
        else
            key = std::to_string(entry.first.kind()) + ":" + entry.first.format();
        out.push_back(key + "=" + std::to_string(entry.second));
    }
    return out;
}

} // namespace

TEST_F(HierarchyTest, OneTupleClusteringEqualsTheGeneralPasses) {
    // Every kind of value a tuple can hold, and the tuples without one (SQL
    // NULL, the text "NULL", a row the table lacks), which keep the general
    // way: an empty cluster for "" beside the rest cluster.
    const std::vector<std::string> literals = {"'Acme'", "''",        "'NULL'",  "42",      "-1.5",
                                               "1e308",  "'05-3-17'", "'10:30'", "X'00FF'", "NULL"};
    std::string sql = "CREATE TABLE t(v);";
    for (const std::string& l : literals)
        sql += "INSERT INTO t(v) VALUES(" + l + ");";
    CsmSelection* t = table(sql);
    const int rows = static_cast<int>(literals.size());

    Ref<CsmClusterAlgorithm_Str> str(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "v"));
    Ref<CsmClusterAlgorithm_Str> plainStr(
        new WithoutShortcut<CsmClusterAlgorithm_Str>(AllValues, DistinctValues, "v"));
    Ref<CsmClusterAlgorithm_Attr> attr(
        new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "v"));
    Ref<CsmClusterAlgorithm_Attr> plainAttr(
        new WithoutShortcut<CsmClusterAlgorithm_Attr>(AllValues, DistinctValues, "v"));
    auto same = [](const Clusters& a, const Clusters& b, const std::string& what) {
        EXPECT_EQ(a.result, b.result) << what;
        EXPECT_EQ(a.ids, b.ids) << what;
        EXPECT_EQ(a.rows, b.rows) << what;
        EXPECT_EQ(a.labels, b.labels) << what;
        for (size_t i = 0; i < a.selections.size() && i < b.selections.size(); ++i) {
            if (a.selections[i] && b.selections[i]) {
                EXPECT_EQ(a.selections[i]->order(), b.selections[i]->order()) << what;
            }
        }
    };
    for (int rowid = 1; rowid <= rows + 1; ++rowid) { // rows + 1: a row the table lacks
        const std::string what =
            rowid <= rows ? literals[static_cast<size_t>(rowid - 1)] : std::string("missing row");
        Ref<CsmSelection> one(new CsmSelection(*t));
        one->setIds({rowid});
        same(runOn(str.get(), one.get()), runOn(plainStr.get(), one.get()), "text " + what);
        EXPECT_EQ(mapEntries(str->valueMap()), mapEntries(plainStr->valueMap())) << what;
        same(runOn(attr.get(), one.get()), runOn(plainAttr.get(), one.get()), "value " + what);
        EXPECT_EQ(mapEntries(attr->valueMap()), mapEntries(plainAttr->valueMap())) << what;
    }
    // A text tuple makes one labelled cluster numbered 2 and nothing else.
    Ref<CsmSelection> acme(new CsmSelection(*t));
    acme->setIds({1});
    Clusters c = runOn(str.get(), acme.get());
    EXPECT_EQ(c.ids, (std::vector<int>{2}));
    EXPECT_EQ(c.labels, (std::vector<std::string>{"Acme"}));

    // A column the table lacks, and a run within a range that leaves the
    // tuple out, keep the general way: the tuple goes to the rest cluster.
    Ref<CsmClusterAlgorithm_Str> missing(
        new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "nosuch"));
    Ref<CsmClusterAlgorithm_Str> ranged(
        new CsmClusterAlgorithm_Str(WithinRange, DistinctValues, "v"));
    ranged->setRange("B", "Z");
    for (CsmClusterAlgorithm_Str* general : {missing.get(), ranged.get()}) {
        c = runOn(general, acme.get());
        ASSERT_FALSE(c.ids.empty());
        EXPECT_EQ(c.ids[0], -1);
        EXPECT_EQ(c.rows[0], std::vector<int>{1});
    }
}

// ---- distinct texts against a plain numbering ----------------------------------

namespace {

// What distinct-value clustering on texts must give, worked out the plain way:
// texts numbered in order of first appearance (a tuple without value takes
// part as ""), a tuple placed in its text's cluster, the rest cluster first
// when it holds a tuple.
struct PlainClusters {
    std::vector<int> ids;
    Rows rows;
    std::vector<std::string> labels;
};

PlainClusters plainDistinctTexts(const CsmSelection* s, const CsmClusterAlgorithm_Str* algorithm) {
    auto textOf = [](const AttrValue& v) { return v.format(); };
    auto inRange = [&](const AttrValue& v) {
        if (algorithm->mode() != WithinRange) return true;
        using Str = CsmClusterAlgorithm_Str;
        return !Str::lessThanBound(v, Str::makeBound(algorithm->rangeMin())) &&
               !Str::boundLessThan(Str::makeBound(algorithm->rangeMax()), v);
    };
    std::map<std::string, int> numbers;
    std::vector<std::string> texts;
    std::vector<int> rest;
    std::vector<std::pair<int, std::string>> placed; // rowid, text
    for (int i = 0; i < s->size(); ++i) {
        const int rowid = s->tupleAt(i);
        const AttrValue v = s->value(rowid, "v");
        if (inRange(v)) {
            const std::string text = v.isEmpty() ? std::string() : textOf(v);
            if (numbers.emplace(text, static_cast<int>(texts.size())).second) texts.push_back(text);
        }
        if (v.isEmpty())
            rest.push_back(rowid);
        else
            placed.emplace_back(rowid, textOf(v));
    }
    std::vector<std::vector<int>> rows(texts.size());
    for (const auto& [rowid, text] : placed) {
        auto it = numbers.find(text);
        if (it == numbers.end())
            rest.push_back(rowid);
        else
            rows[static_cast<size_t>(it->second)].push_back(rowid);
    }
    PlainClusters c;
    if (!rest.empty()) {
        std::sort(rest.begin(), rest.end());
        c.ids.push_back(-1);
        c.rows.push_back(rest);
        c.labels.push_back("");
    }
    for (size_t n = 0; n < texts.size(); ++n) {
        std::sort(rows[n].begin(), rows[n].end());
        c.ids.push_back(static_cast<int>(n) + 2);
        c.labels.push_back(rows[n].empty() ? std::string() : texts[n]);
        c.rows.push_back(std::move(rows[n]));
    }
    return c;
}

} // namespace

TEST_F(HierarchyTest, DistinctTextsMatchAPlainNumbering) {
    const std::string longA = "printf('%070000d', 1)", longB = "printf('%070000d', 2)";
    struct Case {
        const char* what;
        std::vector<std::string> literals;
        int sort; // tuple order: 0 rowids, else sortBy("v", sort)
    };
    const std::vector<Case> cases = {
        {"repeats and gaps", {"'b'", "'a'", "'b'", "'c'", "NULL", "''", "'a'", "'NULL'"}, 0},
        {"sorted descending", {"'b'", "'a'", "'b'", "'c'", "NULL", "''", "'a'"}, 2},
        {"kinds sharing a text",
         {"5", "'5'", "5.0", "'05-1-2'", "'2005-01-02'", "'05-1-2'", "X'41'", "-0.0", "'09:30'",
          "'9:30'"},
         0},
        {"around the range", {"'A'", "'C'", "'Z'", "'zz'", "'C'", "NULL", "'B'", "5", "'Ba'"}, 0},
        {"texts longer than a block", {longA, "'a'", longA, longB, "'a'"}, 0},
        {"bytes beyond ASCII", {"'caf\xc3\xa9'", "'cafe'", "X'FF00'", "'caf\xc3\xa9'"}, 1},
    };
    std::vector<CsmSelection*> tables;
    for (const Case& k : cases)
        tables.push_back(column(k.literals));
    // A run over thousands of texts between the small ones: one algorithm
    // serves them all, as it serves every leaf of a tree.
    std::string big = "CREATE TABLE t(v); BEGIN;";
    for (int i = 0; i < 5000; ++i)
        big += "INSERT INTO t VALUES(" +
               (i % 211 == 5 ? std::string("NULL") : "'t" + std::to_string(i * 7 % 3001) + "'") +
               ");";
    big += "COMMIT;";
    CsmSelection* bigTable = table(big);

    for (bool ranged : {false, true}) {
        Ref<CsmClusterAlgorithm_Str> a(
            new CsmClusterAlgorithm_Str(ranged ? WithinRange : AllValues, DistinctValues, "v"));
        a->setRange("B", "Z");
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < cases.size(); ++i) {
                const Case& k = cases[i];
                Ref<CsmSelection> s(new CsmSelection(*tables[i]));
                s->copyTuples(*tables[i]);
                if (k.sort) s->sortBy("v", k.sort);
                const Clusters got = runOn(a.get(), s.get());
                const PlainClusters want = plainDistinctTexts(s.get(), a.get());
                EXPECT_EQ(got.ids, want.ids) << k.what;
                EXPECT_EQ(got.rows, want.rows) << k.what;
                EXPECT_EQ(got.labels, want.labels) << k.what;
            }
            const Clusters got = runOn(a.get(), bigTable);
            const PlainClusters want = plainDistinctTexts(bigTable, a.get());
            EXPECT_EQ(got.ids, want.ids) << "many texts";
            EXPECT_EQ(got.rows, want.rows) << "many texts";
            EXPECT_EQ(got.labels, want.labels) << "many texts";
            const size_t numbered = want.ids.size() - (!want.ids.empty() && want.ids[0] == -1);
            EXPECT_EQ(a->valueMap().size(), numbered);
        }
    }
}

TEST_F(HierarchyTest, TuplesAddedAfterALookStillReachTheirCluster) {
    // A method that looks at a cluster halfway (which hands the tuples so far
    // to it) and then adds more, repeated and out of order, and one to a
    // cluster that does not exist.
    struct Halfway : CsmClusterAlgorithm {
        Halfway() : CsmClusterAlgorithm(AllValues, DistinctValues, "v") {}
        int computeClusters() override {
            addClusters(2);
            for (int rowid : {5, 3})
                addToCluster(rowid, 1);
            seen = cluster(1)->ids();
            for (int rowid : {4, 3, 1})
                addToCluster(rowid, 1);
            addToCluster(2, 2);
            addToCluster(6, 7);
            return 0;
        }
        std::vector<int> seen;
    };
    CsmSelection* t = column({"1", "2", "3", "4", "5", "6"});
    Ref<Halfway> a(new Halfway);
    Clusters c = runOn(a.get(), t);
    EXPECT_EQ(a->seen, (std::vector<int>{3, 5}));
    EXPECT_EQ(c.ids, (std::vector<int>{2, 3}));
    EXPECT_EQ(c.rows, (Rows{{1, 3, 4, 5}, {2}}));
}
