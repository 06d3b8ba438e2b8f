// Renderers and interactors as objects, without a display: attribute lists,
// the values an attribute renderer reads, the collection's split of a node,
// and the status texts of the describing interactors on a small table.
// OpenGL calls go to the no-op dispatch of a process without a context.

#include "AttrRenderer.h"
#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "ClusterValueInteractor.h"
#include "CsmSelection.h"
#include "MaterialRenderer.h"
#include "RenderContext.h"
#include "SetRenderer.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TestFiles.h"
#include "TestInteractor.h"
#include "TreeNode.h"
#include "TwoValCompareRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Records the rectangle it is given, as a shape renderer or not.
template <class Base> struct RectRecorder : Base {
    // The log is not owned: the vector must outlive the recorder. The name prefixes every log
    // entry so the test can tell the children apart.
    RectRecorder(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
    // Copies the rectangle the node holds at the moment of the call. This is the share of the node
    // that the collection assigned to this child.
    void Render(TreeNode* node, RenderContext*) override {
        rects.push_back(node->rect());
        log->push_back(name + ":R");
    }
    // Logging finishes separately from renders lets the test check that finishes run in the
    // opposite order to renders.
    void Finish(TreeNode*) override { log->push_back(name + ":F"); }
    std::string name;
    std::vector<std::string>* log;
    // Holds one entry per Render call, in call order, so the tests below index it by round: 0 for
    // split along y, 1 for along x, 2 for no split.
    std::vector<NodeRect> rects;
};
using ShapeRecorder = RectRecorder<ShapeRenderer>;
using PlainRecorder = RectRecorder<NodeRenderer>;

// Keeps a copy of the value tables it is handed.
struct TableCopier : AttrRenderer {
    // values and valid are parallel arrays with one entry per attribute name. Names that match no
    // column still get an entry, so the loop copies exactly attributeNames.size() columns.
    void DrawValues(TreeNode*, AttrValueColumn* values, AttrValidColumn* valid,
                    RenderContext*) override {
        for (size_t i = 0; i < attributeNames.size(); ++i) {
            seenValues.push_back(values[i]);
            seenValid.push_back(valid[i]);
        }
    }
    std::vector<AttrValueColumn> seenValues;
    std::vector<AttrValidColumn> seenValid;
};

class QuotesFixture : public ::testing::Test {
protected:
    // Writes a script of 12 rows and loads it. Row i is named C<i>, with open (i+1).5 and close
    // (i+2).25, so rowid 1 is C0 with open 1.5 and close 2.25. The ASSERTs stop the test if the
    // file, database or table is missing.
    void SetUp() override {
        const std::string path = tmp.path("quotes.sql");
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("CREATE TABLE quotes(category TEXT, name TEXT, open REAL, close REAL);\n", f);
        for (int i = 0; i < 12; ++i)
            std::fprintf(f, "INSERT INTO quotes VALUES('Tech', 'C%d', %d.5, %d.25);\n", i, i + 1,
                         i + 2);
        std::fclose(f);
        db = openDatabase(path);
        ASSERT_NE(db, nullptr);
        table = db->getTable("quotes");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->size(), 12);
    }
    // The table pointer is cleared before unloadAllDatabases so nothing uses it once the databases
    // are gone.
    void TearDown() override {
        table = nullptr;
        unloadAllDatabases();
    }

    /// A node holding the tuples of `rowids` (all when empty).
    Ref<TreeNode> node(std::vector<int> rowids) {
        // A fresh node whose selection covers the given rowids of the quotes table. An empty
        // vector means all 12 ids.
        Ref<TreeNode> n(new TreeNode(0));
        Ref<CsmSelection> s(new CsmSelection(*table));
        s->setIds(rowids.empty() ? table->ids() : rowids);
        n->setSelection(s.get());
        return n;
    }

    testfiles::TempDir tmp;
    SqlDatabase* db = nullptr;
    CsmSelection* table = nullptr;
};

} // namespace

// There are kAttrTableEntries slots. Appending past them fails, an index equal to the count or
// negative fails, and an existing index replaces the name without growing the list.
TEST(AttrRendererNames, AtMostTenAndOnlyExistingPositions) {
    BarRenderer bars;
    for (int i = 0; i < kAttrTableEntries; ++i)
        EXPECT_TRUE(bars.setAttribute("a" + std::to_string(i)));
    EXPECT_FALSE(bars.setAttribute("eleventh")) << "no room in the value tables";
    EXPECT_FALSE(bars.setAttribute("x", kAttrTableEntries));
    EXPECT_FALSE(bars.setAttribute("x", -2));
    // Replaces the first of the ten names, so the size stays at kAttrTableEntries.
    EXPECT_TRUE(bars.setAttribute("open", 0));
    EXPECT_EQ(bars.getAttributes().size(), size_t(kAttrTableEntries));
    EXPECT_EQ(bars.getAttributes()[0], "open");

    BarRenderer fresh;
    // On an empty list only position 0 is valid, because position 1 would leave a hole.
    EXPECT_FALSE(fresh.setAttribute("x", 1)) << "no gap in the list";
    EXPECT_TRUE(fresh.setAttribute("x", 0)) << "the next position appends";
    EXPECT_EQ(fresh.getAttributes().size(), 1u);
    EXPECT_EQ(fresh.KindName(), "Graphic");
    EXPECT_TRUE(fresh.IsShapeRenderer());
}

// A collection hands out rectangles: shape children split the node along the axis, and plain
// children get whatever rectangle was handed out last.
TEST(SetRendererSplit, ShapeRenderersShareTheNodeAndTheRectComesBack) {
    std::vector<std::string> log;
    Ref<ShapeRecorder> lower(new ShapeRecorder("lower", &log));
    Ref<PlainRecorder> plain(new PlainRecorder("plain", &log));
    Ref<ShapeRecorder> upper(new ShapeRecorder("upper", &log));
    SetRenderer set;
    EXPECT_TRUE(set.addChild(lower.get()));
    EXPECT_TRUE(set.addChild(plain.get()));
    EXPECT_TRUE(set.addChild(upper.get()));
    EXPECT_FALSE(set.addChild(&set)) << "a collection never holds itself";
    EXPECT_FALSE(set.addChild(nullptr));
    // Only the two ShapeRecorder children count; the NodeRenderer-based one does not.
    EXPECT_EQ(set.getShapeCount(), 2);
    EXPECT_EQ(set.KindName(), "Collection");

    // Disabled and post-order children are called all the same.
    plain->setEnabled(false);
    upper->setPostOrder(true);

    Ref<TreeNode> n(new TreeNode(0));
    // The node spans 10..70 in y and 0..200 in x, going by the assertions below.
    n->setRect(NodeRect{10, 70, 0, 200});
    // With axis 0 the 60 units of y are split between the 2 shape children. lower gets 10..40 and
    // upper gets 40..70, while x stays 0..200.
    set.setAxis(0);
    set.setSplit(true);
    set.Render(n.get(), nullptr);
    set.Finish(n.get());
    // Render runs in child order and Finish in reverse, regardless of the enabled and post-order
    // flags set above.
    EXPECT_EQ(log, (std::vector<std::string>{"lower:R", "plain:R", "upper:R", "upper:F", "plain:F",
                                             "lower:F"}));
    ASSERT_EQ(lower->rects.size(), 1u);
    EXPECT_FLOAT_EQ(lower->rects[0].y0, 10);
    EXPECT_FLOAT_EQ(lower->rects[0].y1, 40);
    EXPECT_FLOAT_EQ(lower->rects[0].x1, 200);
    // plain is the second child, so it sees lower's 10..40, the rectangle handed out last.
    EXPECT_FLOAT_EQ(plain->rects[0].y1, 40) << "a plain renderer sees the last interval";
    EXPECT_FLOAT_EQ(upper->rects[0].y0, 40);
    EXPECT_FLOAT_EQ(upper->rects[0].y1, 70);
    // After rendering, the node gets its full 10..70 back.
    EXPECT_FLOAT_EQ(n->rect().y0, 10);
    EXPECT_FLOAT_EQ(n->rect().y1, 70);

    // Along x, and without splitting every child sees the whole node.
    set.setAxis(1);
    set.Render(n.get(), nullptr);
    EXPECT_FLOAT_EQ(upper->rects[1].x0, 100);
    EXPECT_FLOAT_EQ(upper->rects[1].y0, 10);
    // Without splitting, lower reaches x1 200 and upper starts at x0 0, so both see the whole
    // node.
    set.setSplit(false);
    set.Render(n.get(), nullptr);
    EXPECT_FLOAT_EQ(lower->rects[2].x1, 200);
    EXPECT_FLOAT_EQ(upper->rects[2].x0, 0);

    // Two bar renderers among three children: each gets half.
    SetRenderer bars;
    bars.addChild(new BarRenderer);
    bars.addChild(new MaterialRenderer);
    bars.addChild(new BarRenderer);
    // The MaterialRenderer does not add to the shape count.
    EXPECT_EQ(bars.getShapeCount(), 2);
}

TEST_F(QuotesFixture, AttributeRendererReadsEveryTupleOfItsAttributes) {
    TableCopier copier;
    copier.setAttribute("close");
    // A name that matches no column still gets a column, with every value empty and every validity
    // flag false.
    copier.setAttribute("nosuchcolumn");
    Ref<TreeNode> n = node({3, 1, 2});
    copier.Render(n.get(), nullptr);
    ASSERT_EQ(copier.seenValues.size(), 2u);
    ASSERT_EQ(copier.seenValues[0].size(), 3u);
    // close of rowid 1 is 2.25 and of rowid 3 is 4.25. Index 2 holding 4.25 shows the tuples
    // arrive ordered 1, 2, 3, not in the order passed to node().
    EXPECT_FLOAT_EQ(copier.seenValues[0][0].toReal(), 2.25f) << "rowid 1 first (selection order)";
    EXPECT_FLOAT_EQ(copier.seenValues[0][2].toReal(), 4.25f);
    EXPECT_EQ(copier.seenValid[0], (std::vector<bool>{true, true, true}));
    EXPECT_EQ(copier.seenValid[1], (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(copier.seenValues[1][0].isEmpty());

    // A node without a selection: no tuples.
    TableCopier empty;
    empty.setAttribute("close");
    Ref<TreeNode> bare(new TreeNode(0));
    // A node with no selection still yields one column per attribute, but the column holds no
    // tuples.
    empty.Render(bare.get(), nullptr);
    ASSERT_EQ(empty.seenValues.size(), 1u);
    EXPECT_TRUE(empty.seenValues[0].empty());
}

TEST_F(QuotesFixture, TestInteractorDescribesTuplesAndGroups) {
    TestInteractor test;
    Ref<TreeNode> group = node({});
    Ref<TreeNode> tuple = node({2});

    // With a group then a tuple in the path, the last node is described. Rowid 2 is C1 with open
    // 2.5 and close 3.25, and reals are printed with six decimals.
    test.interact(HitPath{group.get(), tuple.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "category: Tech name: C1 open: 2.500000 close: 3.250000 ");
    test.interact(HitPath{group.get()}, 0, 0, nullptr, nullptr);
    // With only the group, the message gives the tuple count and the column names.
    EXPECT_EQ(lastStatusMessage(), "Elements: 12 Keys: category name open close ");
    test.interact(HitPath{}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "");
}

TEST_F(QuotesFixture, ClusterValueInteractorShowsChosenValuesOfTheFirstTuple) {
    Ref<TreeNode> group = node({4, 5, 6});
    Ref<TreeNode> tuple = node({5});

    // Count 1 on group {4,5,6} shows its first tuple, rowid 4, which is row i=3 and so C3. This
    // format has no space after the colon and three spaces after each value.
    ClusterValueInteractor two;
    two.setAttributes({"category", "name"});
    two.setCount(1);
    two.interact(HitPath{group.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "category:Tech   name:C3   ");

    ClusterValueInteractor all;
    all.setAttributes({"category", "name", "open", "close"});
    all.setCount(4);
    // When a tuple is in the path, it is described in the TestInteractor format: rowid 5 is C4,
    // 5.5, 6.25.
    all.interact(HitPath{group.get(), tuple.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "category: Tech name: C4 open: 5.500000 close: 6.250000 ");
    // With count 4 on a group of three tuples, the expected message is "No elements".
    all.interact(HitPath{group.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "No elements");

    // A node without tuples leaves the status line alone; no path clears it.
    Ref<TreeNode> none(new TreeNode(0));
    Ref<CsmSelection> nothing(new CsmSelection(*table));
    none->setSelection(nothing.get());
    all.interact(HitPath{none.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "No elements");
    all.interact(HitPath{}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "");

    ClusterValueInteractor negative;
    negative.setAttributes({"category"});
    // A negative count leaves an empty status line.
    negative.setCount(-1);
    negative.interact(HitPath{group.get()}, 0, 0, nullptr, nullptr);
    EXPECT_EQ(lastStatusMessage(), "");
}

// The first cases yield green, +50 % being above +3. The others yield the pale blue (0.7, 0.7, 1)
// and still report the colour as set.
TEST_F(QuotesFixture, CompareColourOfMissingColumnsAndUnreadableTuples) {
    // Rowid 1: open 1.5, close 2.25 (+50 %); thresholds -3 .. +3: green.
    struct Case {
        const char* first;
        const char* second;
        const char* date;
        bool set;
        Rgb expected;
    } cases[] = {
        {"open", "close", "", true, {0, 1, 0}},
        {"open", "close", "nosuchdate", true, {0, 1, 0}}, // no date: no date check
        {"nosuch", "close", "", true, {0.7f, 0.7f, 1}},   // a missing column is not a number
        {"open", "nosuch", "", true, {0.7f, 0.7f, 1}},
        {"", "", "", true, {0.7f, 0.7f, 1}}, // no attributes chosen
        {"category", "close", "", true, {0.7f, 0.7f, 1}},
    };
    Ref<TreeNode> n = node({1});
    for (const Case& c : cases) {
        TwoValCompareRenderer compare;
        compare.setFirstAttribute(c.first);
        compare.setSecondAttribute(c.second);
        compare.setDateAttribute(c.date);
        // Starting from -1 shows whether nodeColour wrote the colour at all.
        Rgb out{-1, -1, -1};
        ASSERT_EQ(compare.nodeColour(n.get(), out), c.set) << c.first << " / " << c.second;
        EXPECT_FLOAT_EQ(out.r, c.expected.r) << c.first << " / " << c.second;
        EXPECT_FLOAT_EQ(out.g, c.expected.g) << c.first << " / " << c.second;
        EXPECT_FLOAT_EQ(out.b, c.expected.b) << c.first << " / " << c.second;
    }

    // A tuple that is not in the table cannot be read: the colour stays.
    TwoValCompareRenderer compare;
    compare.setFirstAttribute("open");
    compare.setSecondAttribute("close");
    // The table has rowids 1..12, so 999 reads nothing and nodeColour returns false.
    Ref<TreeNode> gone = node({999});
    Rgb out{-1, -1, -1};
    EXPECT_FALSE(compare.nodeColour(gone.get(), out));
    EXPECT_FLOAT_EQ(out.r, -1);
}

// Builds 240 rows that mix every price and date case, then compares colouring by run against
// colouring each tuple alone.
TEST(CompareRun, EveryTupleOfARunGetsTheColourOfItsOwn) {
    // Tuple nodes coloured a run at a time (read straight from the loaded
    // columns) get the colour nodeColour gives each alone, or keep the one
    // they had where nodeColour leaves it: gains, losses, no change, an
    // opening price of 0, missing and text prices, missing, text, numeric
    // and out-of-window dates; columns of few distinct values (kept as codes)
    // and of all distinct values.
    testfiles::TempDir tmp;
    const std::string path = tmp.path("mixed.sql");
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("CREATE TABLE t(open, close, lo, hi, day);\n", f);
    const char* days[] = {"'2005-03-01'", "'1999-12-31'", "NULL",    "'soon'",
                          "'2010-12-31'", "'2011-01-01'", "20050301"};
    const char* odd[] = {"NULL", "'abc'", "0", "0.0"};
    // The rules apply in order, and the last wins. For example, i=3 gets open odd[3] ("0.0"), i=5
    // gets close odd[0] (NULL), and i=7 gets close equal to open. lo cycles through 5 values and
    // hi through 7, while most open and close values are distinct.
    for (int i = 0; i < 240; ++i) {
        std::string open = std::to_string(10 + i * 0.37), close = std::to_string(10 + i * 0.41);
        if (i % 17 == 3) open = odd[i % 4];
        if (i % 13 == 5) close = odd[(i / 13) % 4];
        if (i % 11 == 7) close = open;
        const std::string lo = std::to_string(1 + i % 5) + ".5",
                          hi = std::to_string(1 + i % 7) + ".25";
        std::fprintf(f, "INSERT INTO t VALUES(%s, %s, %s, %s, %s);\n", open.c_str(), close.c_str(),
                     lo.c_str(), hi.c_str(), days[i % 7]);
    }
    std::fclose(f);
    SqlDatabase* db = openDatabase(path);
    ASSERT_NE(db, nullptr);
    {
        Ref<TreeNode> root(new TreeNode(0));
        root->setSelection(db->getTable("t"));
        // Expanding the tuples gives the root one child per row, 240 in all.
        ASSERT_EQ(root->expandTuples(), 240);
        int count = 0;
        const Ref<TreeNode>* children = root->getChildren(count);
        std::vector<TreeNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(children[i].get());
        struct Case {
            const char* first;
            const char* second;
            const char* date;
        } cases[] = {{"open", "close", "day"},
                     {"lo", "hi", "day"},
                     {"open", "hi", ""},
                     {"lo", "close", "nosuch"},
                     {"open", "day", ""}};
        // Each run gets a new drawSerial, incremented before use, so the first run uses 1001.
        unsigned serial = 1000;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " / " + c.second + " / " + c.date);
            TwoValCompareRenderer compare;
            compare.setFirstAttribute(c.first);
            compare.setSecondAttribute(c.second);
            compare.setDateAttribute(c.date);
            AttrValue from, to;
            from.setFromText("2000-01-01", AttrValue::Date);
            to.setFromText("2010-12-31", AttrValue::Date);
            compare.setDateRange(from, to);
            // Twice: the first run loads the columns it reads.
            for (int round = 0; round < 2; ++round) {
                RenderContext context;
                context.drawSerial = ++serial;
                // Alpha -1 marks entries colourTuples left alone, and alpha 1 marks those it set.
                // This mirrors the return value of nodeColour.
                std::vector<std::array<float, 4>> rgba(nodes.size(), {-1, -1, -1, -1});
                compare.colourTuples(nodes.data(), int(nodes.size()), context,
                                     reinterpret_cast<float(*)[4]>(rgba.data()));
                int grey = 0, coloured = 0;
                for (size_t i = 0; i < nodes.size(); ++i) {
                    Rgb alone{-1, -1, -1};
                    const bool set = compare.nodeColour(nodes[i], alone);
                    EXPECT_FLOAT_EQ(rgba[i][0], alone.r) << "tuple " << i;
                    EXPECT_FLOAT_EQ(rgba[i][1], alone.g) << "tuple " << i;
                    EXPECT_FLOAT_EQ(rgba[i][2], alone.b) << "tuple " << i;
                    EXPECT_FLOAT_EQ(rgba[i][3], set ? 1.0f : -1.0f) << "tuple " << i;
                    // Counts tuples given the 0.4 grey. With the day column checked against the
                    // 2000..2010 window, more than 40 are expected.
                    grey += alone.r == 0.4f && alone.g == 0.4f;
                    coloured += set;
                }
                EXPECT_GT(coloured, 100);
                if (std::string(c.date) == "day") EXPECT_GT(grey, 40);
            }
        }
    }
    // The block above has ended, so root and its children are released before the databases are
    // unloaded.
    unloadAllDatabases();
}
