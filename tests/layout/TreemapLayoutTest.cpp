#include "TreemapLayout.h"
#include "LayoutTestTrees.h"

#include <gtest/gtest.h>

#include <vector>

using namespace layouttest;

namespace {

/// One ridge: direction (0 y, 1 x), extent [a, b] and height.
struct Ridge {
    int o;
    float a, b, h;
};

/// The surface made of the given ridges: each adds 4h(a+b)/(b-a) to the
/// linear and -4h/(b-a) to the quadratic coefficient of its direction.
CushionSurface surfaceOf(std::initializer_list<Ridge> ridges) {
    CushionSurface s;
    for (const Ridge& r : ridges) {
        const double d = 4.0 * r.h / (r.b - r.a);
        (r.o == 0 ? s.linear_y : s.linear_x) += float((r.a + r.b) * d);
        (r.o == 0 ? s.quadratic_y : s.quadratic_x) -= float(d);
    }
    return s;
}

void expectSurface(const TreeNode* node, const CushionSurface& want) {
    const CushionSurface& got = node->cushion();
    EXPECT_NEAR(got.linear_y, want.linear_y, 1e-4);
    EXPECT_NEAR(got.quadratic_y, want.quadratic_y, 1e-6);
    EXPECT_NEAR(got.linear_x, want.linear_x, 1e-4);
    EXPECT_NEAR(got.quadratic_x, want.quadratic_x, 1e-6);
}

Ref<TreemapLayout> treemap(int algorithm, bool flag = true, float factor = 1.0f) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(flag, factor);
    layout->setAlgorithm(algorithm);
    return layout;
}

} // namespace

TEST(TreemapLayoutTest, ComputeSizesCountsTuplesBelow) {
    // Groups of 3 and 1 tuples and an empty cluster (a leaf weighs 1).
    Ref<TreeNode> root = finish(group({fan(3), leaf(), fan(1)}));
    TreeDataLayout::computeSizes(root.get(), 1.0f);
    EXPECT_EQ(root->size(), 5);
    EXPECT_EQ(root->child(0)->size(), 3);
    EXPECT_EQ(root->child(1)->size(), 1);
    EXPECT_EQ(root->child(2)->size(), 1);

    // layout() computes the weights only while the root's weight is 0.
    Ref<TreeNode> fixed = finish(fan(2));
    fixed->setSize(7);
    treemap(Squarified)->layout(fixed.get(), rect(0, 10, 0, 10));
    EXPECT_EQ(fixed->size(), 7);
    EXPECT_EQ(fixed->child(0)->size(), 0);
}

TEST(TreemapLayoutTest, SquarifiedFourLeavesMakeFourSquares) {
    Ref<TreeNode> root = finish(fan(4));
    treemap(Squarified)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root.get(), 0, 100, 0, 100);
    // First row: the top band, items in reverse order from the left.
    expectRect(root->child(1), 50, 100, 0, 50);
    expectRect(root->child(0), 50, 100, 50, 100);
    // Last row: the rest, items in order.
    expectRect(root->child(2), 0, 50, 0, 50);
    expectRect(root->child(3), 0, 50, 50, 100);

    // A band holding a group and a leaf: reversed, but groups still first.
    Ref<TreeNode> mixed = finish(group({group({leaf()}), leaf(), leaf(), leaf()}));
    treemap(Squarified)->layout(mixed.get(), rect(0, 100, 0, 100));
    expectRect(mixed->child(0), 50, 100, 0, 50);
    expectRect(mixed->child(0)->child(0), 50, 100, 0, 50);
    expectRect(mixed->child(1), 50, 100, 50, 100);
    expectRect(mixed->child(2), 0, 50, 0, 50);
}

TEST(TreemapLayoutTest, SquarifiedRidgeHeightsShrinkPerLevel) {
    // Root (weight 4) with a group of two tuples and two leaves, factor 0.75.
    // The group fills the top band alone; the leaves share the bottom band.
    Ref<TreeNode> root = finish(group({fan(2), leaf(), leaf()}));
    treemap(Squarified, true, 0.75f)->layout(root.get(), rect(0, 100, 0, 100));
    TreeNode* g = root->child(0);
    expectRect(g, 50, 100, 0, 100);
    expectRect(g->child(0), 50, 100, 0, 50);
    expectRect(g->child(1), 50, 100, 50, 100);
    expectRect(root->child(1), 0, 50, 0, 50);
    expectRect(root->child(2), 0, 50, 50, 100);

    // The root's leaves: the root's ridge across its rows (height 1), then
    // their row's ridge and their own, both of height 0.75.
    expectSurface(root->child(1),
                  surfaceOf({{1, 0, 100, 1}, {0, 0, 50, 0.75f}, {1, 0, 50, 0.75f}}));
    // The group's leaves: the root's ridge, the group's own ridge (0.75), and
    // their row's and their own (0.5625).
    expectSurface(
        g->child(0),
        surfaceOf(
            {{1, 0, 100, 1}, {1, 0, 100, 0.75f}, {1, 0, 50, 0.5625f}, {0, 50, 100, 0.5625f}}));
}

TEST(TreemapLayoutTest, RootRidgeOfALeafOnlyTree) {
    // Without clustering the leaves' surfaces carry a ridge of the whole root
    // rectangle: across the rows (squarified), along the root's orientation
    // (slice-and-dice), and none for the strip algorithm.
    Ref<TreeNode> root = finish(fan(2));

    treemap(Squarified)->layout(root.get(), rect(0, 100, 0, 100));
    // One row of two items filling the square, stacked from y0 in reverse order.
    expectRect(root->child(0), 50, 100, 0, 100);
    expectRect(root->child(1), 0, 50, 0, 100);
    expectSurface(root->child(0), surfaceOf({{1, 0, 100, 1}, {1, 0, 100, 1}, {0, 50, 100, 1}}));

    treemap(SliceAndDice)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 0, 100, 0, 50);
    expectSurface(root->child(0), surfaceOf({{0, 0, 100, 1}, {1, 0, 50, 1}}));

    treemap(Strip)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 50, 100, 0, 100);
    expectSurface(root->child(0), surfaceOf({{1, 0, 100, 1}}));
}

TEST(TreemapLayoutTest, SliceAndDiceAlternatesDirection) {
    // Orientation 0 at the top: the root's children are slices along x, their
    // children slices along y from y0.
    Ref<TreeNode> root = finish(group({fan(2), fan(2)}));
    treemap(SliceAndDice)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 0, 100, 0, 50);
    expectRect(root->child(1), 0, 100, 50, 100);
    expectRect(root->child(0)->child(0), 0, 50, 0, 50);
    expectRect(root->child(0)->child(1), 50, 100, 0, 50);
    expectRect(root->child(1)->child(1), 50, 100, 50, 100);

    // The other top orientation swaps the directions.
    treemap(SliceAndDice, false)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 0, 50, 0, 100);
    expectRect(root->child(0)->child(1), 0, 50, 50, 100);
}

TEST(TreemapLayoutTest, StripOrderAndReverseFlags) {
    // Defaults: horizontal strips from the top down, items from x0; one level
    // down vertical strips from x0, items from the top down.
    Ref<TreeNode> root = finish(group({fan(2), fan(2)}));
    treemap(Strip)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 50, 100, 0, 100);
    expectRect(root->child(1), 0, 50, 0, 100);
    expectRect(root->child(0)->child(0), 50, 100, 0, 50);
    expectRect(root->child(0)->child(1), 50, 100, 50, 100);

    Ref<TreeNode> four = finish(fan(4));
    struct Case {
        bool reverseX, reverseY;
        float y0, y1, x0, x1; // first item
    } cases[] = {
        {false, true, 50, 100, 0, 50},
        {true, true, 50, 100, 50, 100},
        {false, false, 0, 50, 0, 50},
        {true, false, 0, 50, 50, 100},
    };
    for (const Case& c : cases) {
        Ref<TreemapLayout> layout = treemap(Strip);
        layout->setReverse(c.reverseX, c.reverseY);
        layout->layout(four.get(), rect(0, 100, 0, 100));
        SCOPED_TRACE(testing::Message() << "reverse x " << c.reverseX << " y " << c.reverseY);
        expectRect(four->child(0), c.y0, c.y1, c.x0, c.x1);
    }
}

TEST(TreemapLayoutTest, EmptyRectangleOrZeroWeightLaysOutNothing) {
    for (int algorithm : {Squarified, SliceAndDice, Strip}) {
        SCOPED_TRACE(testing::Message() << "algorithm " << algorithm);
        Ref<TreemapLayout> layout = treemap(algorithm);

        Ref<TreeNode> root = finish(group({fan(2), leaf()}));
        markStale(root.get());
        layout->layout(root.get(), rect(0, 100, 20, 20));
        expectRect(root.get(), 0, 100, 20, 20);
        EXPECT_TRUE(sameRect(root->child(0)->rect(), staleRect()));
        EXPECT_TRUE(sameRect(root->child(0)->child(0)->rect(), staleRect()));

        // A node of weight 0: its children keep their rectangles.
        Ref<TreeNode> node = finish(fan(3));
        node->setRect(rect(0, 10, 0, 10));
        node->child(0)->setRect(staleRect());
        layout->layoutChildren(node.get(), 0, 1.0f, CushionSurface{});
        EXPECT_TRUE(sameRect(node->child(0)->rect(), staleRect()));

        // An algorithm value outside the known ones lays out nothing.
        Ref<TreemapLayout> unknown = treemap(7);
        unknown->layout(root.get(), rect(0, 100, 0, 100));
        EXPECT_TRUE(sameRect(root->child(0)->rect(), staleRect()));
    }
}

TEST(TreemapLayoutTest, ChildWeightsOfZeroGiveFiniteEmptyRectangles) {
    for (int algorithm : {Squarified, SliceAndDice, Strip}) {
        SCOPED_TRACE(testing::Message() << "algorithm " << algorithm);
        Ref<TreeNode> root = finish(fan(3));
        root->setSize(3); // children left at weight 0
        treemap(algorithm)->layout(root.get(), rect(0, 100, 0, 100));
        for (int i = 0; i < 3; ++i) {
            const NodeRect& r = root->child(i)->rect();
            for (float v : {r.y0, r.y1, r.x0, r.x1})
                EXPECT_TRUE(std::isfinite(v));
            const CushionSurface& c = root->child(i)->cushion();
            for (float v : {c.linear_y, c.quadratic_y, c.linear_x, c.quadratic_x})
                EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(TreemapLayoutTest, SquarifiedItemsWithoutRoomLeftDoNotKeepOldRectangles) {
    // Children weighing three times their parent: the first row takes the
    // whole rectangle and the others must not be drawn where they were.
    Ref<TreeNode> root = finish(fan(3));
    root->setSize(1);
    for (int i = 0; i < 3; ++i)
        root->child(i)->setSize(1);
    markStale(root.get());
    treemap(Squarified)->layout(root.get(), rect(0, 100, 0, 100));
    expectRect(root->child(0), 0, 100, 0, 100);
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(sameRect(root->child(i)->rect(), staleRect()));
        EXPECT_EQ(root->child(i)->rect().area(), 0.0f);
    }
}

TEST(TreemapLayoutTest, LayoutChildrenIsOneLevelWithItsOwnRidge) {
    Ref<TreeNode> root = finish(group({fan(2), fan(2)}));
    Ref<TreemapLayout> layout = treemap(SliceAndDice);
    TreeDataLayout::computeSizes(root.get(), 1.0f);
    markStale(root.get());
    root->setRect(rect(0, 100, 0, 100));
    layout->layoutChildren(root.get(), 1, 0.5f, CushionSurface{});
    // Orientation 1: slices along y; the grandchildren are left alone.
    expectRect(root->child(0), 0, 50, 0, 100);
    EXPECT_TRUE(sameRect(root->child(0)->child(0)->rect(), staleRect()));

    // A fixed orientation overrides the one given; the node, not being the
    // layout's root, adds its own ridge before its leaves' ones.
    Ref<TreeNode> node = finish(fan(2));
    TreeDataLayout::computeSizes(node.get(), 1.0f);
    node->setRect(rect(0, 100, 0, 100));
    layout->setFixedOrientation(0);
    layout->layoutChildren(node.get(), 1, 0.5f, CushionSurface{});
    expectRect(node->child(0), 0, 100, 0, 50);
    expectSurface(node->child(0), surfaceOf({{0, 0, 100, 0.5f}, {1, 0, 50, 0.5f}}));
}

TEST(TreemapLayoutTest, AddRidgeOnZeroExtentFlattensThatDirection) {
    CushionSurface s = surfaceOf({{0, 0, 10, 1}, {1, 0, 10, 1}});
    const CushionSurface before = s;
    TreeDataLayout::addRidge(s, rect(5, 5, 0, 20), 1.0f, 0);
    EXPECT_EQ(s.linear_y, 0);
    EXPECT_EQ(s.quadratic_y, 0);
    EXPECT_EQ(s.linear_x, before.linear_x);
    EXPECT_EQ(s.quadratic_x, before.quadratic_x);
}
