// The renderer map without a display: which renderers apply to which node,
// the order of the drawing walk, picking and the hit path, and the pixel
// extent test. OpenGL calls made by draw() go to the no-op dispatch of a
// process without a current context.

#include "RendererMap.h"
#include "CsmSelection.h"
#include "NodeRenderer.h"
#include "RenderContext.h"
#include "ScopeExit.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TreeData.h"
#include "TreeNode.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

#include <map>
#include <string>
#include <vector>

namespace {

// Records every call into a shared log as "<name>:<R|F>:<node tag>".
struct Recorder : NodeRenderer {
    // The log is borrowed, not owned: each test keeps its vector alive for as long as the map can
    // still call the recorder.
    Recorder(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
    // The depth comes from the context the walk passes in, so an entry such as "pre:R:g@1" shows
    // both the order of the calls and the level the walk reported for that node.
    void Render(TreeNode* node, RenderContext* ctx) override {
        log->push_back(name + ":R:" + tag(node) + "@" + std::to_string(ctx->depth));
    }
    // Finish entries carry no depth; where they fall shows when a node's renderers are closed, for
    // pre-order ones only after all of the node's children.
    void Finish(TreeNode* node) override { log->push_back(name + ":F:" + tag(node)); }
    std::string KindName() const override { return "Recorder"; }
    static std::string tag(TreeNode* node);
    std::string name;
    std::vector<std::string>* log;
};

// Function-local static keyed by node address; entries are never erased, but makeNode overwrites
// the entry, so a node allocated at a freed address gets its new tag.
std::map<const TreeNode*, std::string>& tags() {
    static std::map<const TreeNode*, std::string> map;
    return map;
}

// Nodes not created through makeNode, such as the tuples of a database tree, print as "?".
std::string Recorder::tag(TreeNode* node) {
    auto it = tags().find(node);
    return it == tags().end() ? "?" : it->second;
}

// Going by the pick and caption tests, the rect literal lists the vertical range first and the
// horizontal range second; clusterId 0 is what nodes get when a test does not care.
Ref<TreeNode> makeNode(const std::string& tag, NodeRect rect, int clusterId = 0) {
    Ref<TreeNode> n(new TreeNode(0));
    tags()[n.get()] = tag;
    n->setRect(rect);
    n->setClusterId(clusterId);
    return n;
}

// GetName returns the custom name once one is set, so lookups can be compared as plain strings.
std::vector<std::string> names(const std::vector<NodeRenderer*>& renderers) {
    std::vector<std::string> out;
    for (NodeRenderer* r : renderers)
        out.push_back(r->GetName());
    return out;
}

// A plain renderer told apart only by its custom name; it records nothing when drawn.
Ref<NodeRenderer> named(const std::string& name) {
    Ref<NodeRenderer> r(new NodeRenderer);
    r->setCustomName(name);
    return r;
}

} // namespace

TEST(RendererMap, AddRendererNormalisesIntervals) {
    struct Case {
        int min, max;
        ClusterInterval expected;
    } cases[] = {
        {5, 1, {5, 5}}, // max 1 means "just min"
        {1, 1, {1, 1}}, // the wildcard
        {1, 9, {9, 9}}, // min 1 then means "just max"
        {0, 1000000000, {0, 1000000000}},
        {-1, -1, {-1, -1}}, // the rest cluster
    };
    // A fresh map per case keeps level 0 at exactly one entry, so entries[0] is the interval
    // stored for that case's min and max.
    for (const Case& c : cases) {
        Ref<RendererMap> map(new RendererMap);
        Ref<NodeRenderer> r(new NodeRenderer);
        // Arguments after the renderer are level, min and max.
        map->addRenderer(r.get(), 0, c.min, c.max);
        const auto& entries = map->getLevelRenderers().at(0).entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].interval.min, c.expected.min) << c.min << "," << c.max;
        EXPECT_EQ(entries[0].interval.max, c.expected.max) << c.min << "," << c.max;
    }
}

TEST(RendererMap, InnerNodeMatchingByDepthAndClusterId) {
    Ref<RendererMap> map(new RendererMap);
    Ref<NodeRenderer> wide = named("wide"), five = named("five"), all = named("all"),
                      rest = named("rest"), deep = named("deep");
    map->addRenderer(wide.get(), 0, 0, 1000000000);
    map->addRenderer(five.get(), 0, 5, 1);
    // Level -1 applies at every depth, which is why "all" heads every case below, even at depth 2
    // where no other level has renderers.
    map->addRenderer(all.get(), -1, 1, 1);
    // The rest cluster {-1,-1} matches id -1 and, as the wildcard id, id 1; it is the only
    // interval besides the wildcard that id -1 meets.
    map->addRenderer(rest.get(), -1, -1, -1);
    map->addRenderer(deep.get(), 1, 0, 1000000000);

    struct Case {
        int id, depth;
        std::vector<std::string> expected;
    } cases[] = {
        {5, 0, {"all", "wide", "five"}}, // level -1 first, then equivalent entries in order
        {7, 0, {"all", "wide"}},
        {1, 0, {"all", "rest", "wide", "five"}}, // id 1 matches every interval
        {-1, 0, {"all", "rest"}},                // rest cluster: {0,1e9} is not for it
        {3, 1, {"all", "deep"}},
        {3, 2, {"all"}},
    };
    for (const Case& c : cases) {
        Ref<TreeNode> node = makeNode("n", {0, 10, 0, 10}, c.id);
        Ref<TreeNode> child = makeNode("c", {0, 5, 0, 5});
        // A child makes the node an inner node; without one it would count as a tuple and take
        // only attribute renderers, as the next test shows.
        node->addChild(child.get()); // an inner node
        // renderersFor takes the depth from the map's context rather than from the node's place in
        // a tree, so each case sets it before the lookup.
        map->getContext().depth = c.depth;
        std::vector<NodeRenderer*> got;
        map->renderersFor(node.get(), got);
        EXPECT_EQ(names(got), c.expected) << "id " << c.id << " depth " << c.depth;
    }
}

TEST(RendererMap, IntervalsKeepOrderAndStopAtFirstMismatch) {
    IntervalMultimap m;
    Ref<NodeRenderer> a = named("a"), b = named("b"), c = named("c");
    // Inserting out of order checks that entries are kept sorted by interval, not by insertion.
    m.insert({10, 20}, c.get());
    m.insert({2, 3}, a.get());   // ordered before {10,20}: goes first
    m.insert({15, 15}, b.get()); // overlaps {10,20}: goes after it
    ASSERT_EQ(m.entries().size(), 3u);
    EXPECT_EQ(m.entries()[0].renderer->GetName(), "a");
    EXPECT_EQ(m.entries()[1].renderer->GetName(), "c");
    EXPECT_EQ(m.entries()[2].renderer->GetName(), "b");

    std::vector<NodeRenderer*> got;
    // 12 lies inside {10,20} only; b's {15,15} does not hold it, so only c is collected.
    m.collect(12, got);
    EXPECT_EQ(names(got), (std::vector<std::string>{"c"}));
    got.clear();
    // 15 lies in both, and the result follows entry order, c before b.
    m.collect(15, got);
    EXPECT_EQ(names(got), (std::vector<std::string>{"c", "b"}));
    got.clear();
    m.collect(4, got); // between the intervals
    EXPECT_TRUE(got.empty());
}

TEST(RendererMap, TupleNodesGetOnlyAttributeRenderers) {
    Ref<RendererMap> map(new RendererMap);
    Ref<NodeRenderer> level = named("level"), def = named("default"), cond = named("cond");
    map->addRenderer(level.get(), -1, 1, 1);
    map->addDefaultRenderer(def.get());
    AttrSet condition;
    condition.setAttr("name", AttrValue::makeString("ACME"));
    map->addAttrRenderer(cond.get(), &condition); // a node without selection never matches

    // A node with no children is a tuple: the level -1 "level" renderer is skipped and the
    // condition cannot match, leaving just the default.
    Ref<TreeNode> tuple = makeNode("t", {0, 1, 0, 1});
    std::vector<NodeRenderer*> got;
    map->renderersFor(tuple.get(), got);
    EXPECT_EQ(names(got), (std::vector<std::string>{"default"}));

    Ref<TreeNode> inner = makeNode("i", {0, 1, 0, 1});
    inner->addChild(makeNode("t", {0, 1, 0, 1}).get());
    got.clear();
    map->renderersFor(inner.get(), got);
    // Level renderers come before the default one for an inner node.
    EXPECT_EQ(names(got), (std::vector<std::string>{"level", "default"}));

    // findRenderer looks across default and attribute renderers by name and returns null for an
    // unknown name.
    EXPECT_EQ(map->findRenderer("default"), def.get());
    EXPECT_EQ(map->findRenderer("cond"), cond.get());
    EXPECT_EQ(map->findRenderer("missing"), nullptr);
}

TEST(RendererMap, DrawWalkOrder) {
    std::vector<std::string> log;
    Ref<NodeRenderer> pre(new Recorder("pre", &log));
    Ref<NodeRenderer> post(new Recorder("post", &log));
    Ref<NodeRenderer> off(new Recorder("off", &log));
    Ref<NodeRenderer> leaf(new Recorder("leaf", &log));
    // A post-order renderer renders after the node's children and finishes straight after, so its
    // R and F entries always sit together.
    post->setPostOrder(true);
    // The disabled renderer never shows in the log, neither rendering nor finishing.
    off->setEnabled(false);

    Ref<RendererMap> map(new RendererMap);
    map->addRenderer(post.get(), -1, 1, 1); // pushed first, so finished last
    map->addRenderer(pre.get(), -1, 1, 1);
    map->addRenderer(off.get(), -1, 1, 1);
    // A null condition makes the attribute renderer apply to every tuple.
    map->addAttrRenderer(leaf.get(), nullptr);

    Ref<TreeNode> root = makeNode("root", {0, 100, 0, 100});
    Ref<TreeNode> group = makeNode("g", {0, 100, 0, 50}, 2);
    group->addChild(makeNode("t1", {0, 50, 0, 50}).get());
    root->addChild(group.get());
    root->addChild(makeNode("t2", {0, 100, 50, 100}).get());
    root->addChild(makeNode("tiny", {0, 100, 100.2f, 100.4f}).get()); // under a pixel wide

    map->draw(root.get(), nullptr);
    // Traced: root at depth 0 opens pre; g at depth 1 opens pre, then t1 at depth 2 gets leaf R
    // and F; pre closes g before post runs for it; t2 follows at depth 1; tiny gets no entry at
    // all; finally pre closes root and post runs for it.
    const std::vector<std::string> expected = {
        "pre:R:root@0", "pre:R:g@1",   "leaf:R:t1@2", "leaf:F:t1",  "pre:F:g",       "post:R:g@1",
        "post:F:g",     "leaf:R:t2@1", "leaf:F:t2",   "pre:F:root", "post:R:root@0", "post:F:root",
    };
    EXPECT_EQ(log, expected);
    // The walk leaves the context depth back at 0 after descending two levels.
    EXPECT_EQ(map->getContext().depth, 0);
}

TEST(RendererMap, AZoomedGroupKeepsTheRootsLegendButNotItsOtherRenderers) {
    struct Explaining : Recorder {
        using Recorder::Recorder;
        // Marks the one renderer a zoomed view keeps from the root's level.
        bool explainsTheView() const override { return true; }
    };
    std::vector<std::string> log;
    Ref<NodeRenderer> frame(new Recorder("frame", &log));
    Ref<NodeRenderer> legend(new Explaining("legend", &log));
    Ref<NodeRenderer> group(new Recorder("group", &log));
    legend->setPostOrder(true);
    Ref<RendererMap> map(new RendererMap);
    map->addRenderer(frame.get(), 0, 1, 1);
    map->addRenderer(legend.get(), 0, 1, 1);
    map->addRenderer(group.get(), 1, 1, 1);

    Ref<TreeNode> g = makeNode("g", {0, 100, 0, 100}, 2);
    g->addChild(makeNode("t", {0, 100, 0, 100}).get());
    map->draw(g.get(), nullptr, 1); // g zoomed into, one level below the root
    // "frame" is dropped because it does not explain the view; the group's level-1 renderer runs
    // at depth 1 and the legend follows with depth 0, the root's level.
    const std::vector<std::string> zoomed = {"group:R:g@1", "group:F:g", "legend:R:g@0",
                                             "legend:F:g"};
    EXPECT_EQ(log, zoomed);

    // The whole table: the legend is drawn once, as one of the root's own.
    log.clear();
    Ref<TreeNode> root = makeNode("root", {0, 100, 0, 100});
    root->addChild(makeNode("t", {0, 100, 0, 100}).get());
    map->draw(root.get(), nullptr);
    // Drawing the whole table runs the legend once, so keeping it for zoomed views does not double
    // it at the root.
    EXPECT_EQ(std::count(log.begin(), log.end(), "legend:R:root@0"), 1);
}

TEST(RendererMap, PixelExtentTest) {
    // Each rect is scaled by sx and sy and its borders rounded to pixels; it counts as visible
    // only when the rounded borders differ in both directions and the rect is not inverted.
    struct Case {
        NodeRect rect;
        float sx, sy;
        bool visible;
    } cases[] = {
        {{0, 1, 0, 1}, 1, 1, true},
        {{0, 10, 2.2f, 2.4f}, 1, 1, false}, // both borders round to pixel 2
        {{0, 10, 2.4f, 2.6f}, 1, 1, true},  // straddles a pixel border
        {{0, 10, 0, 0.4f}, 2, 1, true},     // scaled up to 0.8 px: rounds to 0..1
        {{0, 0.3f, 0, 10}, 1, 1, false},
        {{0, 10, 5, 3}, 1, 1, false}, // inverted
    };
    for (const Case& c : cases)
        EXPECT_EQ(nodeVisible(c.rect, c.sx, c.sy), c.visible)
            << c.rect.x0 << ".." << c.rect.x1 << " x" << c.sx;
}

TEST(RendererMap, PickFindsDeepestRendererAndFillsHitPath) {
    Ref<RendererMap> map(new RendererMap);
    Ref<NodeRenderer> inner = named("inner"), off = named("off"), tuple = named("tuple");
    off->setEnabled(false);
    map->addRenderer(inner.get(), -1, 1, 1);
    map->addRenderer(off.get(), 1, 1, 1); // disabled, still picked for groups at depth 1
    map->addAttrRenderer(tuple.get(), nullptr);

    Ref<TreeNode> root = makeNode("root", {0, 100, 0, 100});
    Ref<TreeNode> group = makeNode("g", {0, 100, 0, 50}, 2);
    Ref<TreeNode> t1 = makeNode("t1", {0, 50, 0, 50});
    group->addChild(t1.get());
    root->addChild(group.get());
    Ref<TreeNode> t2 = makeNode("t2", {0, 100, 50, 100});
    root->addChild(t2.get());

    // hitPath() is reached through the class, shared by every map, so each pick is preceded by a
    // clear and the check sees only what that pick added.
    RendererMap::hitPath().clear();
    // The point lies in t1, so the path runs root, group, t1 and the tuple renderer is the deepest
    // match.
    EXPECT_EQ(map->pick(root.get(), 10, 10), tuple.get());
    EXPECT_EQ(RendererMap::hitPath(), (HitPath{root.get(), group.get(), t1.get()}));

    // Inside the group but above its only child: the group's last renderer.
    RendererMap::hitPath().clear();
    EXPECT_EQ(map->pick(root.get(), 10, 75), off.get());
    EXPECT_EQ(RendererMap::hitPath(), (HitPath{root.get(), group.get()}));

    // Borders are outside (strict), on the root's border nothing is hit.
    RendererMap::hitPath().clear();
    // x 50 is the group's right border, which counts as outside, so only the root and its level
    // renderer are hit.
    EXPECT_EQ(map->pick(root.get(), 50, 10), inner.get());
    EXPECT_EQ(RendererMap::hitPath(), (HitPath{root.get()}));
    RendererMap::hitPath().clear();
    EXPECT_EQ(map->pick(root.get(), 0, 10), nullptr);
    EXPECT_TRUE(RendererMap::hitPath().empty());
}

TEST(RendererMap, PickFindsTuplesSmallerThanAPixel) {
    // Millions of tuples in a window: a company's node is a few pixels, each
    // tuple a sliver of a pixel that is never drawn on its own. The pointer
    // still rests on exactly one of them, and hovering must name it.
    Ref<RendererMap> map(new RendererMap);
    Ref<NodeRenderer> inner = named("inner"), tuple = named("tuple");
    map->addRenderer(inner.get(), -1, 1, 1);
    map->addAttrRenderer(tuple.get(), nullptr);
    // One unit per pixel, so node sizes below are pixel sizes.
    map->setScale(1, 1);

    // Far from the origin, where floats are coarsest in a big window.
    Ref<TreeNode> root = makeNode("root", {0, 1024, 0, 1280});
    // The company is 0.3 units in each direction, under one pixel, so the drawing walk would skip
    // it.
    Ref<TreeNode> company = makeNode("company", {1000.1f, 1000.4f, 1270.1f, 1270.4f}, 2);
    root->addChild(company.get());
    std::vector<Ref<TreeNode>> tuples;
    const int n = 50;
    for (int i = 0; i < n; ++i) {
        // Each tuple takes 0.3/50, about 0.006 units, of the company's horizontal range, side by
        // side without gaps.
        const float x0 = 1270.1f + 0.3f * float(i) / n, x1 = 1270.1f + 0.3f * float(i + 1) / n;
        tuples.push_back(makeNode("t" + std::to_string(i), {1000.1f, 1000.4f, x0, x1}));
        company->addChild(tuples.back().get());
    }
    ASSERT_FALSE(nodeVisible(company->rect(), 1, 1));
    for (int i : {0, 17, n - 1}) {
        const NodeRect& r = tuples[size_t(i)]->rect();
        RendererMap::hitPath().clear();
        // Picking at each tuple's midpoint still reaches that tuple, so picking does not apply the
        // pixel extent test that drawing does.
        EXPECT_EQ(map->pick(root.get(), (r.x0 + r.x1) / 2, 1000.25f), tuple.get()) << i;
        EXPECT_EQ(RendererMap::hitPath(),
                  (HitPath{root.get(), company.get(), tuples[size_t(i)].get()}))
            << i;
    }
    // Leaves the shared hit path empty for whatever test runs next.
    RendererMap::hitPath().clear();
}

TEST(RendererMap, ReferencesAreReleasedWithTheMap) {
    Ref<NodeRenderer> r(new NodeRenderer);
    {
        Ref<RendererMap> map(new RendererMap);
        map->addDefaultRenderer(r.get());
        map->addRenderer(r.get(), 3, 2, 4);
        // The two registrations add three references between them beyond the test's own one.
        EXPECT_EQ(r->refCount(), 4);
    }
    // Destroying the map releases every reference it took, leaving only the test's.
    EXPECT_EQ(r->refCount(), 1);
}

TEST(RenderContext, CaptionsGoLineByLineOrSideBySide) {
    Ref<TreeNode> a = makeNode("a", {0, 100, 10, 60});
    Ref<TreeNode> b = makeNode("b", {0, 50, 70, 90});
    RenderContext ctx;
    // At scale 2 each offset below doubles: the 4 px inset becomes 8, the 14 px drop 28 and the 12
    // px line step 24.
    ctx.scaleX = ctx.scaleY = 2.0f;
    float x = 0, y = 0;

    // One line per caption, each 12 px lower; three captions never overlap.
    for (int i = 0; i < 3; ++i) {
        ctx.captionOrigin(a.get(), x, y);
        EXPECT_FLOAT_EQ(x, 10 + 4 * 2);
        // Traced for a, left edge 10 and top 100: x = 18, y = 72, then 48 and 24 for the second
        // and third captions.
        EXPECT_FLOAT_EQ(y, 100 - 12 * 2 * i - 14 * 2) << "caption " << i;
    }
    // Another node starts at its own corner.
    ctx.captionOrigin(b.get(), x, y);
    // b starts anew at its own corner: x = 70 + 8, y = 50 - 28.
    EXPECT_FLOAT_EQ(x, 78);
    EXPECT_FLOAT_EQ(y, 22);

    // Clears the caption state so the side-by-side case starts again from a's corner at 18, 72.
    ctx.resetCaptions();
    ctx.captionsSideBySide = true;
    ctx.captionOrigin(a.get(), x, y);
    ctx.nextCaptionX = x + 30; // as placeCaption does after a 15 px wide text
    ctx.captionOrigin(a.get(), x, y);
    // The second caption starts at the position set after the first (18 + 30) plus the 8 px gap,
    // on the same line at y 72.
    EXPECT_FLOAT_EQ(x, 18 + 30 + 8);
    EXPECT_FLOAT_EQ(y, 72);
}

TEST(NodeRenderer, NamesAndShapeFlag) {
    Ref<NodeRenderer> r(new NodeRenderer);
    EXPECT_EQ(r->GetName(), "Basic renderer");
    EXPECT_FALSE(r->IsShapeRenderer());
    // The kind table is empty until kinds are registered, so a renderer finds no kind information
    // here.
    EXPECT_EQ(r->getKindInfo(), nullptr); // nothing registered without the GUI
    r->setCustomName("Mine");
    EXPECT_EQ(r->GetName(), "Mine");
}

TEST(RendererMap, TupleConditionsReadTheTuples) {
    testfiles::TempDir files;
    const std::string path = testfiles::writeDatabase(
        files.path("t.db"), "CREATE TABLE t(name TEXT, v INT);"
                            "INSERT INTO t VALUES('ACME', 1), ('BETA', 2), "
                            "('ACME', 3);");
    testfiles::ScopeExit unload([] { unloadAllDatabases(); }); // before the folder goes
    SqlDatabase* loaded = openDatabase(path);
    ASSERT_NE(loaded, nullptr);
    {
        // Builds the tree straight from the table; expandTuples reports the number of tuple nodes,
        // here one per row.
        Ref<TreeData> tree(new TreeData(loaded->getTable("t")));
        ASSERT_EQ(tree->expandTuples(), 3);

        Ref<RendererMap> map(new RendererMap);
        Ref<NodeRenderer> acme = named("acme"), any = named("any");
        AttrSet condition;
        condition.setAttr("name", AttrValue::makeString("ACME"));
        map->addAttrRenderer(acme.get(), &condition);
        map->addAttrRenderer(any.get(), nullptr);

        // Rows are ACME, BETA, ACME: the condition matches the first and third, and the
        // unconditional renderer every row, after the conditional one as they were added.
        const std::vector<std::vector<std::string>> expected = {
            {"acme", "any"}, {"any"}, {"acme", "any"}};
        TreeNode* root = tree->getRoot();
        ASSERT_EQ(root->childCount(), 3);
        for (int i = 0; i < 3; ++i) {
            std::vector<NodeRenderer*> got;
            // child(i) follows row order, as the expectations rely on.
            map->renderersFor(root->child(i), got);
            EXPECT_EQ(names(got), expected[size_t(i)]) << "tuple " << i;
        }
    }
}
