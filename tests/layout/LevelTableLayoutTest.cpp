#include "LayoutTestTrees.h"
#include "LevelLayout.h"
#include "TableLayout.h"
#include "TreemapLayout.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

Ref<TreemapLayout> squarified() {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.95f);
    layout->setAlgorithm(Squarified);
    return layout;
}

} // namespace

TEST(TableLayoutTest, TenChildrenInAWideRectangle) {
    Ref<TreeNode> root = finish(fan(10));
    Ref<TableLayout> table(new TableLayout);
    table->layout(root.get(), rect(0, 100, 0, 400));
    // 3 columns and 4 rows of 133.3 x 25 cells, filled from the top left.
    const float w = 400.0f / 3;
    expectRect(root->child(0), 75, 100, 0, w);
    expectRect(root->child(2), 75, 100, 2 * w, 3 * w);
    expectRect(root->child(3), 50, 75, 0, w);
    expectRect(root->child(8), 25, 50, 2 * w, 3 * w);
    // The tenth child sits alone at the left of the lowest row.
    expectRect(root->child(9), 0, 25, 0, w);
    EXPECT_FLOAT_EQ(table->cellAspect(), 8.0f);
}

TEST(TableLayoutTest, SingleChildAndNestedCells) {
    // One child takes the whole rectangle, even a very wide one.
    Ref<TreeNode> one = finish(fan(1));
    Ref<TableLayout> table(new TableLayout);
    table->layout(one.get(), rect(0, 10, 0, 400));
    expectRect(one->child(0), 0, 10, 0, 400);

    // Every level is laid out inside the cell its node just received.
    Ref<TreeNode> root = finish(group({fan(2), fan(2)}));
    table->setCellAspect(1.0f);
    table->layout(root.get(), rect(0, 100, 0, 200));
    expectRect(root->child(0), 0, 100, 0, 100);
    expectRect(root->child(1), 0, 100, 100, 200);
    expectRect(root->child(1)->child(0), 0, 100, 100, 150);
    expectRect(root->child(1)->child(1), 0, 100, 150, 200);
}

TEST(TableLayoutTest, FlatRectangleGivesEmptyCellsNotOldOnes) {
    Ref<TreeNode> root = finish(fan(4));
    markStale(root.get());
    Ref<TableLayout> table(new TableLayout);
    table->layout(root.get(), rect(10, 10, 0, 100));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(root->child(i)->rect().y0, 10);
        EXPECT_EQ(root->child(i)->rect().area(), 0.0f);
    }
    expectRect(root->child(3), 10, 10, 75, 100);
}

TEST(LevelLayoutTest, TreemapOnTopAndTablesBelow) {
    Ref<LevelLayout> level(new LevelLayout);
    level->setLevelLayout(squarified().get(), 0);
    level->setLevelLayout(Ref<TableLayout>(new TableLayout).get(), -1);

    // Weights are computed on first use: the layout may come before the tree.
    Ref<TreeNode> root = finish(group({fan(4), fan(4)}));
    level->layout(root.get(), rect(0, 100, 0, 200));
    EXPECT_EQ(root->size(), 8);
    // The treemap splits the root into two squares ...
    expectRect(root->child(0), 0, 100, 0, 100);
    expectRect(root->child(1), 0, 100, 100, 200);
    // ... and each square is a table of one column of 100 x 25 cells.
    expectRect(root->child(0)->child(0), 75, 100, 0, 100);
    expectRect(root->child(1)->child(3), 0, 25, 100, 200);
}

TEST(LevelLayoutTest, RidgesOfEveryLevelReachTheLeaves) {
    // With treemaps on every level, a leaf's surface holds the ridges of the
    // levels above it, compared here with one level laid out alone.
    Ref<LevelLayout> level(new LevelLayout);
    level->setLevelLayout(squarified().get(), -1);
    Ref<TreeNode> root = finish(group({fan(2), fan(2)}));
    level->layout(root.get(), rect(0, 100, 0, 200));
    const CushionSurface deep = root->child(0)->child(0)->cushion();

    Ref<TreeNode> flat = finish(fan(2));
    TreeDataLayout::computeSizes(flat.get(), 1.0f);
    flat->setRect(root->child(0)->rect());
    squarified()->layoutChildren(flat.get(), 0, 1.0f, CushionSurface{});
    EXPECT_TRUE(sameRect(flat->child(0)->rect(), root->child(0)->child(0)->rect()));
    // The level layout adds the group's ridge (across its 100 px, height 1)
    // before the treemap adds it again.
    EXPECT_NEAR(deep.quadratic_y, flat->child(0)->cushion().quadratic_y - 4.0f / 100, 1e-6);
    EXPECT_FLOAT_EQ(deep.quadratic_x, flat->child(0)->cushion().quadratic_x);
}

TEST(LevelLayoutTest, MissingLevelsAreLeftAlone) {
    Ref<LevelLayout> level(new LevelLayout);
    level->setLevelLayout(squarified().get(), 0);
    Ref<TreeNode> root = finish(group({fan(2), leaf()}));
    markStale(root.get());
    level->layout(root.get(), rect(0, 100, 0, 100));
    EXPECT_FALSE(sameRect(root->child(0)->rect(), staleRect()));
    EXPECT_TRUE(sameRect(root->child(0)->child(0)->rect(), staleRect()));

    Ref<LevelLayout> empty(new LevelLayout);
    empty->layout(root.get(), rect(0, 50, 0, 50));
    expectRect(root.get(), 0, 50, 0, 50);
}

TEST(LevelLayoutTest, ReplacingALevelReleasesTheOldLayout) {
    Ref<TableLayout> first(new TableLayout);
    Ref<TableLayout> second(new TableLayout);
    {
        Ref<LevelLayout> level(new LevelLayout);
        level->setLevelLayout(first.get(), 1);
        EXPECT_EQ(first->refCount(), 2);
        level->setLevelLayout(second.get(), 1);
        EXPECT_EQ(first->refCount(), 1);
        EXPECT_EQ(level->getLevelLayout(1), second.get());
        level->setLevelLayout(nullptr, 1);
        EXPECT_EQ(level->getLevelLayout(1), nullptr);
        EXPECT_EQ(second->refCount(), 1);
        level->setLevelLayout(second.get(), -1);
        EXPECT_EQ(second->refCount(), 2);
    }
    EXPECT_EQ(second->refCount(), 1);
}
