// Tree model: building with algorithms and stacks, the groups-first partition,
// truncating, cloning, hit testing, level walks and the consistency walk.

#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "HierarchyFixture.h"
#include "NodePool.h"
#include "Progress.h"
#include "StatusLog.h"
#include "TreeLevelIterator.h"

#include <algorithm>
#include <thread>

namespace {

// Four tuples in two categories, the second category's rows interleaved.
const char* const kQuotes = "CREATE TABLE t(category, name, date, time);"
                            "INSERT INTO t VALUES('tech', 'b', '05-1-2', '10:00');" // 1
                            "INSERT INTO t VALUES('food', 'x', '05-1-1', '12:00');" // 2
                            "INSERT INTO t VALUES('tech', 'a', '05-1-1', '09:00');" // 3
                            "INSERT INTO t VALUES('tech', 'b', '05-1-1', '11:00');" // 4
                            "INSERT INTO t VALUES(NULL, 'z', '05-1-3', '08:00');";  // 5

Ref<CsmAlgorithm> distinctStr(const char* column) {
    return Ref<CsmAlgorithm>(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, column));
}

std::vector<int> levelIds(TreeNode* root, int depth, std::vector<int>* clusterIds = nullptr) {
    std::vector<int> sizes;
    TreeLevelIterator it(root, depth);
    while (TreeNode* n = it.next()) {
        sizes.push_back(n->selection() ? n->selection()->size() : -1);
        if (clusterIds) clusterIds->push_back(n->cluster_id());
    }
    return sizes;
}

} // namespace

TEST_F(HierarchyTest, StackBuildsLevelsThenTupleNodes) {
    CsmSelection* t = table(kQuotes);
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(distinctStr("category").get());
    stack->addAlgorithm(distinctStr("name").get());
    stack->addAlgorithm(new CsmSortAlgorithm(1, "time"));

    // Progress reports come before each step and once at the end; the
    // watcher sees the tree grow (no tuple nodes until the last step).
    std::vector<std::pair<int, int>> steps;
    std::vector<int> depths;
    Ref<TreeData> tree(new TreeData(t));
    ProgressFunction progress([&](int done, int count) {
        steps.emplace_back(done, count);
        depths.push_back(treeDepth(tree->getRoot()));
        return true;
    });
    EXPECT_TRUE(stack->apply(tree.get(), &progress));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 2, 3}));
    TreeNode* root = tree->getRoot();
    EXPECT_EQ(root->selection(), t);

    // Level 1: the rest cluster (the NULL category) first, then tech, food,
    // and the cluster of "", the text the NULL tuple took part with, which
    // stays empty and so comes last as the only leaf.
    std::vector<int> ids;
    EXPECT_EQ(levelIds(root, 1, &ids), (std::vector<int>{1, 3, 1, 0}));
    EXPECT_EQ(ids, (std::vector<int>{-1, 2, 3, 4}));
    // Level 2: the rest cluster's tuple node, tech's names b, a, food's x.
    ids.clear();
    EXPECT_EQ(levelIds(root, 2, &ids), (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 3, 2}));
    // Tuple nodes in sorted order inside each leaf: tech/b by time is 1, 4.
    std::vector<int> order;
    leafTuples(root, order);
    EXPECT_EQ(order, (std::vector<int>{5, 1, 4, 3, 2}));
    for (int depth = 0; depth <= 3; ++depth) {
        TreeLevelIterator it(root, depth);
        while (TreeNode* n = it.next())
            EXPECT_EQ(n->level(), depth);
    }
    int inner = 0, leaves = 0;
    tree->countNodes(inner, leaves);
    EXPECT_EQ(inner, 1 + 3 + 3);
    EXPECT_EQ(leaves, 5 + 1);
    EXPECT_EQ(root->numGroups(), 3);
    EXPECT_EQ(treeDepth(root), 3);
}

// The one who watches may stop the clustering between steps: apply says so
// and does no further step.
TEST_F(HierarchyTest, AStoppedStackDoesNoFurtherStep) {
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(distinctStr("category").get());
    stack->addAlgorithm(distinctStr("name").get());
    struct Case {
        int stopAt; // the report that answers "stop"
        int depth;  // of the tree left behind
        std::vector<int> reports;
    };
    const Case cases[] = {
        {0, 0, {0}}, {1, 1, {0, 1}}, {2, 2, {0, 1, 2}}, // clustered, but without tuple nodes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        Ref<TreeData> tree(new TreeData(table(kQuotes)));
        std::vector<int> reports;
        ProgressFunction progress([&](int done, int) {
            reports.push_back(done);
            return done < c.stopAt;
        });
        EXPECT_FALSE(stack->apply(tree.get(), &progress));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(treeDepth(tree->getRoot()), c.depth);
    }
}

TEST_F(HierarchyTest, SortOnlyStackAndEmptyInputs) {
    CsmSelection* t = table(kQuotes);
    Ref<ClusterAlgorithmStack> sortOnly(new ClusterAlgorithmStack);
    sortOnly->addAlgorithm(new CsmSortAlgorithm(1, std::vector<std::string>{"date", "time"}));

    Ref<TreeData> tree(new TreeData(t));
    EXPECT_EQ(tree->applyAlgorithm(sortOnly->algorithm(0)), 0);
    EXPECT_FALSE(tree->getRoot()->hasChildren());
    EXPECT_EQ(tree->expandTuples(), 5);
    std::vector<int> order;
    leafTuples(tree->getRoot(), order);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 1, 5}));
    EXPECT_EQ(tuples(tree->getRoot()->selection()), order);

    // An empty selection stays a lone root whatever the stack does.
    Ref<CsmSelection> none(new CsmSelection(*t));
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(distinctStr("category").get());
    stack->addAlgorithm(sortOnly->algorithm(0));
    Ref<TreeData> empty(new TreeData(none.get()));
    stack->apply(empty.get());
    EXPECT_FALSE(empty->getRoot()->hasChildren());

    // A stack without algorithms does nothing at all (not even expand).
    Ref<ClusterAlgorithmStack> nothing(new ClusterAlgorithmStack);
    Ref<TreeData> untouched(new TreeData(t));
    nothing->apply(untouched.get());
    EXPECT_FALSE(untouched->getRoot()->hasChildren());

    // A tree without root answers 0 and does nothing.
    Ref<TreeData> rootless(new TreeData());
    EXPECT_EQ(rootless->applyAlgorithm(sortOnly->algorithm(0)), 0);
    EXPECT_EQ(rootless->expandTuples(), 0);
    rootless->truncate(1);
    int inner = 7, leaves = 7;
    rootless->countNodes(inner, leaves);
    EXPECT_EQ(inner + leaves, 0);
    EXPECT_EQ(rootless->clone()->getRoot(), nullptr);
}

TEST_F(HierarchyTest, GroupsAreReportedOnlyOnceExpanded) {
    // Split points make three clusters of which only the last is filled, so
    // after expanding children [empty, empty, group] become [group, ...].
    CsmSelection* t = table(kQuotes);
    Ref<CsmClusterAlgorithm_Str> split(new CsmClusterAlgorithm_Str(AllValues, SplitPoints, "name"));
    split->setSplitPoints({"0", "1"});
    Ref<TreeData> tree(new TreeData(t));
    EXPECT_EQ(tree->applyAlgorithm(split.get()), 3);
    TreeNode* root = tree->getRoot();
    int count = -1;
    EXPECT_NE(root->getChildren(count), nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(root->getGroupNodes(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(root->getLeafNodes(count), nullptr);
    EXPECT_EQ(count, 0);

    tree->expandTuples();
    const Ref<TreeNode>* groups = root->getGroupNodes(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(groups[0]->cluster_id(), 4);
    EXPECT_EQ(groups[0]->childCount(), 5);
    const Ref<TreeNode>* leaves = root->getLeafNodes(count);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(leaves[i]->hasChildren());
        EXPECT_EQ(leaves[i]->selection()->size(), 0);
    }
    EXPECT_EQ(root->numGroups(), 1);
}

TEST_F(HierarchyTest, PartitionKeepsGroupOrder) {
    // Bare nodes: leaf, group A, leaf, group B, group C, leaf.
    Ref<TreeNode> root(new TreeNode(0));
    std::vector<Ref<TreeNode>> kids;
    for (bool group : {false, true, false, true, true, false}) {
        Ref<TreeNode> k(new TreeNode(0));
        if (group) k->addChild(new TreeNode(0));
        root->addChild(k.get());
        kids.push_back(k);
    }
    root->expandTuples();
    int count = 0;
    const Ref<TreeNode>* g = root->getGroupNodes(count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(g[0], kids[1]);
    EXPECT_EQ(g[1], kids[3]);
    EXPECT_EQ(g[2], kids[4]);
    root->getLeafNodes(count);
    EXPECT_EQ(count, 3);
}

TEST_F(HierarchyTest, ConsistencyWalkReportsStaleGroupCounts) {
    Ref<TreeNode> root(new TreeNode(0));
    root->addChild(new TreeNode(0));
    root->child(0)->addChild(new TreeNode(0));
    root->expandTuples();            // num_groups 1
    root->addChild(new TreeNode(0)); // partition invalid, num_groups still 1
    setStatusSink({});
    statusLog("-");
    Ref<TreeData> tree(new TreeData(root.get()));
    int inner = 0, leaves = 0;
    tree->countNodes(inner, leaves);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(leaves, 2);
    std::ostringstream address;
    address << std::hex << reinterpret_cast<uintptr_t>(root.get());
    EXPECT_EQ(lastStatusMessage(),
              "ERROR: node " + address.str() + " has num_groups 1 but getGroupNodes 0");

    root->expandTuples();
    statusLog("-");
    tree->countNodes(inner, leaves);
    EXPECT_EQ(lastStatusMessage(), "-");
}

TEST_F(HierarchyTest, RestClusterIsNotSplitButExpanded) {
    CsmSelection* t = table(kQuotes);
    Ref<TreeData> tree(new TreeData(t));
    tree->applyAlgorithm(distinctStr("category").get());
    EXPECT_EQ(tree->applyAlgorithm(distinctStr("name").get()), 3); // b, a and x; not z
    tree->expandTuples();
    TreeNode* rest = tree->getRoot()->child(0);
    ASSERT_EQ(rest->cluster_id(), -1);
    ASSERT_EQ(rest->childCount(), 1);
    EXPECT_EQ(rest->child(0)->selection()->ids(), std::vector<int>{5});
    EXPECT_EQ(rest->child(0)->level(), 2);
}

TEST_F(HierarchyTest, TruncateKeepsSelectionsAtTheCut) {
    CsmSelection* t = table(kQuotes);
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(distinctStr("category").get());
    stack->addAlgorithm(distinctStr("name").get());
    Ref<TreeData> tree(new TreeData(t));
    stack->apply(tree.get());
    ASSERT_EQ(treeDepth(tree->getRoot()), 3);

    Ref<TreeData> copy = tree->clone();
    copy->truncate(2);
    EXPECT_EQ(treeDepth(copy->getRoot()), 1);
    EXPECT_EQ(levelIds(copy->getRoot(), 1), (std::vector<int>{1, 3, 1, 0}));
    int inner = 0, leaves = 0;
    copy->countNodes(inner, leaves);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(leaves, 4);
    EXPECT_EQ(treeDepth(tree->getRoot()), 3); // the source is untouched

    for (int levels : {1, 0, -3}) {
        Ref<TreeData> cut = tree->clone();
        cut->truncate(levels);
        EXPECT_FALSE(cut->getRoot()->hasChildren());
        EXPECT_EQ(cut->getRoot()->selection(), t);
    }
    // Cutting below the tree's depth changes nothing.
    Ref<TreeData> deep = tree->clone();
    deep->truncate(9);
    EXPECT_EQ(treeDepth(deep->getRoot()), 3);
}

TEST_F(HierarchyTest, CloneCopiesNodesAndSharesSelections) {
    CsmSelection* t = table(kQuotes);
    Ref<TreeData> tree(new TreeData(t));
    tree->applyAlgorithm(distinctStr("category").get());
    tree->expandTuples();
    TreeNode* root = tree->getRoot();
    root->setRect({0, 100, 0, 200});
    root->child(1)->setSize(3);

    Ref<TreeData> copy = tree->clone();
    TreeNode* croot = copy->getRoot();
    ASSERT_NE(croot, root);
    EXPECT_EQ(croot->selection(), t);
    ASSERT_EQ(croot->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(croot->child(i), root->child(i));
        EXPECT_EQ(croot->child(i)->selection(), root->child(i)->selection());
        EXPECT_EQ(croot->child(i)->selection()->refCount(), 2);
        EXPECT_EQ(croot->child(i)->cluster_id(), root->child(i)->cluster_id());
        EXPECT_EQ(croot->child(i)->level(), 1);
    }
    EXPECT_EQ(croot->child(1)->size(), 3);
    EXPECT_EQ(croot->numGroups(), root->numGroups());
    EXPECT_TRUE(croot->groupsValid());
    croot->setRect({1, 2, 3, 4});
    EXPECT_EQ(root->rect().y1, 100);

    copy.reset(); // the source keeps its selections
    EXPECT_EQ(root->child(1)->selection()->refCount(), 1);

    // Releasing the tree gives every node back.
    tree.reset();
    EXPECT_EQ(NodePool::liveCount(), 0u);
}

TEST_F(HierarchyTest, ExpandingTwiceAddsOneLevel) {
    CsmSelection* t = table(kQuotes);
    Ref<TreeData> tree(new TreeData(t));
    EXPECT_EQ(tree->expandTuples(), 5);
    EXPECT_EQ(tree->expandTuples(), 5);
    TreeNode* first = tree->getRoot()->child(0);
    ASSERT_EQ(first->childCount(), 1);
    EXPECT_EQ(first->child(0)->selection()->ids(), first->selection()->ids());
    EXPECT_NE(first->child(0)->selection(), first->selection());
    EXPECT_EQ(tree->getRoot()->numGroups(), 5);
}

TEST_F(HierarchyTest, FindNodeAtIsStrictOnBorders) {
    // root [0,10]x[0,10]; children left [0,5] and right [5,10] in x.
    Ref<TreeNode> root(new TreeNode(0));
    root->setRect({0, 10, 0, 10});
    Ref<TreeNode> left(new TreeNode(0)), right(new TreeNode(0));
    left->setRect({0, 10, 0, 5});
    right->setRect({0, 10, 5, 10});
    root->addChild(left.get());
    root->addChild(right.get());
    struct Case {
        float x, y;
        TreeNode* expected;
    };
    for (const Case& k : std::vector<Case>{{2, 2, left.get()},
                                           {7, 9.5f, right.get()},
                                           {5, 5, nullptr},  // on the shared border
                                           {0, 5, nullptr},  // on the root's border
                                           {3, 10, nullptr}, // top border
                                           {-1, 5, nullptr},
                                           {11, 5, nullptr}})
        EXPECT_EQ(root->findNodeAt(k.x, k.y), k.expected) << k.x << "," << k.y;
    EXPECT_EQ(left->findNodeAt(2, 2), left.get()); // a node without children yields itself
}

TEST_F(HierarchyTest, LevelIteratorWalksBreadthFirst) {
    // root -> a (a1, a2), b (), c (c1)
    Ref<TreeNode> root(new TreeNode(0));
    const char* names[] = {"a", "b", "c", "a1", "a2", "c1"};
    std::vector<Ref<TreeNode>> n;
    for (int i = 0; i < 6; ++i)
        n.emplace_back(new TreeNode(i + 1)); // size tags the node
    root->addChild(n[0].get());
    root->addChild(n[1].get());
    root->addChild(n[2].get());
    n[0]->addChild(n[3].get());
    n[0]->addChild(n[4].get());
    n[2]->addChild(n[5].get());
    auto walk = [&](int depth) {
        std::string out;
        TreeLevelIterator it(root.get(), depth);
        while (TreeNode* node = it.next())
            out += node == root.get() ? "root" : names[node->size() - 1];
        return out;
    };
    EXPECT_EQ(walk(0), "root");
    EXPECT_EQ(walk(1), "abc");
    EXPECT_EQ(walk(2), "a1a2c1");
    EXPECT_EQ(walk(3), "");
    EXPECT_EQ(walk(-1), "");
    TreeLevelIterator none(nullptr, 0);
    EXPECT_EQ(none.next(), nullptr);
}

TEST_F(HierarchyTest, StacksReleaseTheirAlgorithms) {
    // Stacks made by tests, benchmarks and the fuzz target go with their last
    // reference and release what they hold: nothing gathers however many are
    // made.
    Ref<CsmAlgorithm> algo = distinctStr("name");
    for (int i = 0; i < 1000; ++i) {
        Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
        stack->addAlgorithm(algo.get());
    }
    {
        ClusterAlgorithmStack local;
        local.addAlgorithm(algo.get());
        EXPECT_EQ(local.name(), "Cluster scenario");
        EXPECT_EQ(algo->refCount(), 2);
    }
    EXPECT_EQ(algo->refCount(), 1) << "every stack released its algorithm";
}

TEST_F(HierarchyTest, LargeTreeMatchesTheSqlGrouping) {
    // Enough rows for the columns to be loaded in bulk before clustering.
    CsmSelection* t =
        table("CREATE TABLE t(category, name, date, time);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
              "INSERT INTO t SELECT 'c' || (i % 3), 'n' || (i % 7), '05-1-' || (i * 7 % 5 + 1), "
              "printf('%02d:%02d', i * 13 % 24, i % 60) FROM n;");
    ASSERT_EQ(t->size(), 6000);
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(distinctStr("category").get());
    stack->addAlgorithm(distinctStr("name").get());
    stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "time"));
    Ref<TreeData> tree(new TreeData(t));
    stack->apply(tree.get());

    // 3 categories x 7 names x 5 dates, every combination present.
    EXPECT_EQ(levelIds(tree->getRoot(), 1).size(), 3u);
    EXPECT_EQ(levelIds(tree->getRoot(), 2).size(), 21u);
    std::vector<int> dateSizes = levelIds(tree->getRoot(), 3);
    EXPECT_EQ(dateSizes.size(), 105u);

    // Every tuple once; dates in ascending order within a company (the sort
    // ran before the date split); tuples by time within a date.
    std::vector<int> all;
    leafTuples(tree->getRoot(), all);
    std::vector<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, t->ids());
    TreeLevelIterator companies(tree->getRoot(), 2);
    while (TreeNode* company = companies.next()) {
        std::string lastDate;
        for (int d = 0; d < company->childCount(); ++d) {
            TreeNode* date = company->child(d);
            std::string dateText = t->value(date->selection()->tupleAt(0), "date").format();
            EXPECT_LT(lastDate, dateText);
            lastDate = dateText;
            std::string lastTime;
            for (int k = 0; k < date->childCount(); ++k) {
                int rowid = date->child(k)->selection()->tupleAt(0);
                EXPECT_EQ(t->value(rowid, "date").format(), dateText);
                std::string time = t->value(rowid, "time").format();
                EXPECT_LE(lastTime, time);
                lastTime = time;
            }
        }
    }
}

namespace {

// The same algorithm without the one-tuple shortcut.
template <typename Algorithm> struct WithoutShortcut : Algorithm {
    using Algorithm::Algorithm;
    bool distinctOfOne(const AttrValue&, std::string_view*) override { return false; }
};

// Every node below node, depth first: level, cluster id, label, groups and
// tuples in their order.
void describe(const TreeNode* node, std::string& out) {
    out += std::to_string(node->level()) + " " + std::to_string(node->cluster_id()) + " [";
    if (const CsmSelection* s = node->selection()) {
        out += s->label() + "]";
        for (int i = 0; i < s->size(); ++i)
            out += " " + std::to_string(s->tupleAt(i));
    } else {
        out += "]";
    }
    out += " g" + std::to_string(node->numGroups()) + "\n";
    for (int i = 0; i < node->childCount(); ++i)
        describe(node->child(i), out);
}

} // namespace

TEST_F(HierarchyTest, OneTupleShortcutBuildsTheSameTree) {
    // Mostly one tuple per category (the shortcut at every level below the
    // root), some categories and companies shared, tuples without category
    // or date, and more categories than the value memo keeps between runs.
    std::string sql = "CREATE TABLE t(category, name, date, time); BEGIN;";
    for (int i = 0; i < 3000; ++i) {
        const std::string category =
            i % 500 == 7 ? "NULL" : "'c" + std::to_string(i % 97 == 0 ? 0 : i) + "'";
        const std::string name = "'n" + std::to_string(i % 1000 == 3 ? 3 : i) + "'";
        const std::string date =
            i % 300 == 11 ? "NULL" : "'05-" + std::to_string(1 + i % 12) + "-1'";
        sql += "INSERT INTO t VALUES(" + category + "," + name + "," + date + ",'" +
               std::to_string(10 + i % 7) + ":00');";
    }
    sql += "COMMIT;";
    CsmSelection* t = table(sql);
    auto build = [&](bool shortcut) {
        Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
        if (shortcut) {
            stack->addAlgorithm(distinctStr("category").get());
            stack->addAlgorithm(distinctStr("name").get());
            stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
            stack->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
        } else {
            using Str = WithoutShortcut<CsmClusterAlgorithm_Str>;
            using Attr = WithoutShortcut<CsmClusterAlgorithm_Attr>;
            stack->addAlgorithm(new Str(AllValues, DistinctValues, "category"));
            stack->addAlgorithm(new Str(AllValues, DistinctValues, "name"));
            stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
            stack->addAlgorithm(new Attr(AllValues, DistinctValues, "date"));
        }
        stack->addAlgorithm(new CsmSortAlgorithm(1, "time"));
        Ref<TreeData> tree(new TreeData(t));
        stack->apply(tree.get());
        std::string out;
        describe(tree->getRoot(), out);
        return out;
    };
    const std::string fast = build(true);
    EXPECT_EQ(fast, build(false));
    // The tree has the one-tuple levels it is meant to exercise.
    EXPECT_NE(fast.find("\n1 3 [c1] 2 g1\n2 2 [n1] 2 g1\n3 2 [] 2 g0\n4 0 [] 2 g0\n"),
              std::string::npos);
}

TEST_F(HierarchyTest, ChildListGrowsFromOneChildHeldInPlace) {
    // The first child is held in place of an array; the next ones move it to
    // one. Every step keeps the children in order, each held once, and
    // dropping the children releases them.
    for (int count : {1, 2, 5, 9}) {
        Ref<TreeNode> parent(new TreeNode(0));
        std::vector<Ref<TreeNode>> kids;
        for (int i = 0; i < count; ++i) {
            kids.push_back(Ref<TreeNode>(new TreeNode(0)));
            parent->addChild(kids.back().get());
            ASSERT_EQ(parent->childCount(), i + 1);
            for (int k = 0; k <= i; ++k) {
                EXPECT_EQ(parent->child(k), kids[static_cast<size_t>(k)].get());
                EXPECT_EQ(kids[static_cast<size_t>(k)]->refCount(), 2);
            }
        }
        int n = 0;
        const Ref<TreeNode>* all = parent->getChildren(n);
        EXPECT_EQ(n, count);
        EXPECT_EQ(all[count - 1].get(), kids.back().get());
        Ref<TreeNode> copy = parent->clone();
        EXPECT_EQ(copy->childCount(), count);
        parent->setSelection(nullptr);
        EXPECT_EQ(parent->childCount(), 0);
        EXPECT_EQ(parent->getChildren(n), nullptr);
        for (const Ref<TreeNode>& kid : kids)
            EXPECT_EQ(kid->refCount(), 1);
    }
}

TEST_F(HierarchyTest, TupleNodesMakeTheirSelectionsWhenAsked) {
    // A tuple node keeps its rowid and makes its one-tuple selection on the
    // first request; until then the tree holds its table once, not once per
    // tuple. Every count comes back when the tree goes, asked or not.
    CsmSelection* t = table(kQuotes);
    SqlDatabase* db = t->database();
    const int base = db->openCount();
    Ref<CsmSelection> sorted(new CsmSelection(*t));
    sorted->copyTuples(*t);
    ASSERT_TRUE(sorted->setOrder({4, 2, 5, 1, 3}));
    Ref<TreeData> tree(new TreeData(sorted.get()));
    EXPECT_EQ(tree->expandTuples(), 5);
    EXPECT_EQ(db->openCount(), base + 2); // the sorted selection and the tuple nodes' table

    TreeNode* root = tree->getRoot();
    std::vector<int> order;
    for (int i = 0; i < root->childCount(); ++i)
        order.push_back(root->child(i)->tupleId());
    EXPECT_EQ(order, (std::vector<int>{4, 2, 5, 1, 3}));
    EXPECT_EQ(root->tupleId(), -1); // five tuples
    EXPECT_EQ(db->openCount(), base + 2);

    // Asked: one selection per node, the same one on every call.
    CsmSelection* third = root->child(2)->selection();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, root->child(2)->selection());
    EXPECT_EQ(third->ids(), std::vector<int>{5});
    EXPECT_EQ(third->tableName(), "t");
    EXPECT_EQ(third->refCount(), 1);
    EXPECT_EQ(root->child(2)->tupleId(), 5);
    EXPECT_EQ(db->openCount(), base + 3);
    EXPECT_TRUE(third->value(5, "name").equals(AttrValue::makeString("z")));

    // A selection held beyond its node keeps its database.
    Ref<CsmSelection> kept(root->child(0)->selection());
    for (int i = 0; i < root->childCount(); ++i)
        ASSERT_NE(root->child(i)->selection(), nullptr);
    EXPECT_EQ(db->openCount(), base + 6); // five tuple selections, the table slot let go
    tree.reset();
    sorted.reset();
    EXPECT_EQ(db->openCount(), base + 1);
    EXPECT_EQ(kept->ids(), std::vector<int>{4});
    kept.reset();
    EXPECT_EQ(db->openCount(), base);
    EXPECT_EQ(NodePool::liveCount(), 0u);

    // Nodes never asked give their table back with the tree; a clone shares
    // the selections it copies, made for the purpose.
    Ref<TreeData> again(new TreeData(t));
    again->expandTuples();
    EXPECT_EQ(db->openCount(), base + 1);
    Ref<TreeData> copy = again->clone();
    EXPECT_EQ(copy->getRoot()->child(3)->selection(), again->getRoot()->child(3)->selection());
    EXPECT_EQ(copy->getRoot()->child(3)->selection()->refCount(), 2);
    copy.reset();
    again.reset();
    EXPECT_EQ(db->openCount(), base);
}

TEST_F(HierarchyTest, TupleSelectionsMadeFromSeveralThreadsAtOnce) {
    // Threads reading one tree may ask a tuple node for its selection at the
    // same moment: each node still gets exactly one.
    CsmSelection* t = table(kQuotes);
    const int base = t->database()->openCount();
    for (int round = 0; round < 20; ++round) {
        Ref<TreeData> tree(new TreeData(t));
        tree->expandTuples();
        TreeNode* root = tree->getRoot();
        std::vector<CsmSelection*> seen[4];
        std::vector<std::thread> readers;
        for (auto& mine : seen)
            readers.emplace_back([root, &mine] {
                for (int i = 0; i < root->childCount(); ++i)
                    mine.push_back(root->child(i)->selection());
            });
        for (std::thread& r : readers)
            r.join();
        for (const auto& mine : seen)
            EXPECT_EQ(mine, seen[0]);
        for (int i = 0; i < root->childCount(); ++i)
            EXPECT_EQ(root->child(i)->selection()->refCount(), 1);
        EXPECT_EQ(t->database()->openCount(), base + 5);
    }
    EXPECT_EQ(t->database()->openCount(), base);
}
