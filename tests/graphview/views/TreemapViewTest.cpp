// The treemap view under the virtual X server: its two messages, the resize
// layout, the renderer map drawing through the default scenarios, and mouse
// events reaching the interactors with the hit path.

#include "TreemapView.h"
#include "ClusterAlgorithmStack.h"
#include "CushionRenderer.h"
#include "GLReadback.h"
#include "GlutText.h"
#include "GuiTestHelpers.h"
#include "NodeInteractor.h"
#include "RenderContext.h"
#include "RenderScenario.h"
#include "RendererKinds.h"
#include "RendererMap.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <vector>

namespace {

// Remembers what every call received.
struct RecordingInteractor : NodeInteractor {
    // The path is held by value, so a call's record keeps the path it got even when the view later
    // reuses its hit path.
    struct Call {
        HitPath path;
        float x, y;
        NodeRenderer* hit;
        TreemapView* view;
    };
    void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                  TreemapView* view) override {
        calls.push_back({path, x, y, hit, view});
    }
    std::vector<Call> calls;
};

// Counts how often it was the renderer found under the mouse.
struct PickedRenderer : NodeRenderer {
    // Called on the renderer the view found under the mouse; the path length tells how deep the
    // hit went.
    void OnPicked(const HitPath& path, float, float) override {
        ++picked;
        lastPathLength = path.size();
    }
    int picked = 0;
    size_t lastPathLength = 0;
};

// Test render scenario: the default renderers, a last tuple renderer that
// notices being picked, and a recording interactor.
struct RecordingScenario : RenderScenario {
    RecordingScenario() : RenderScenario("recording") {}
    // The default renderers are added first so the picker is the last tuple renderer, the one a
    // pick returns for a tuple.
    void buildRenderers(RendererMap* map, TreeData* tree) override {
        defaultRenderScenario()->buildRenderers(map, tree);
        map->addAttrRenderer(picker.get(), nullptr);
        map->addInteractor(interactor.get());
    }
    Ref<RecordingInteractor> interactor{new RecordingInteractor};
    Ref<PickedRenderer> picker{new PickedRenderer};
};

class TreemapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "treemap view test", wxPoint(0, 0),
                            wxSize(kWidth + 40, kHeight + 60));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
        frame->Show();
        // Painting needs the view on screen, so the fixture waits for it rather than trusting Show
        // to have mapped it.
        ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
        // A frame resizes its only child to fill the client area, so the view is set back to
        // kWidth by kHeight once shown.
        view->SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        frame->Destroy();
        guitest::processPendingDeletes();
    }

    static constexpr int kWidth = 240, kHeight = 160;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
};

} // namespace

TEST_F(TreemapViewTest, MessagesTellWhatIsMissing) {
    ASSERT_TRUE(viewtest::paint(view));
    // The buffer is read with row 0 at the bottom, so the text rows near the top of the view are
    // counted down from h.
    const int h = view->GetBufferHeight();
    // First line: baseline 15 px below the top; second line 15 px lower.
    EXPECT_GT(viewtest::darkPixels(view, h - 13, h), 20) << "No input data";
    EXPECT_GT(viewtest::darkPixels(view, h - 28, h - 20), 20) << "Drop a table here below it";
    EXPECT_GT(viewtest::darkPixels(view, h - 43, h - 35), 20) << "No scenario below that";
    glreadback::PictureOnFailure keep(view, "treemap_view_messages.png");

    Ref<TreeData> tree = viewtest::makeTree({3, 2});
    view->setTreeData(tree.get());
    ASSERT_TRUE(viewtest::paint(view));
    // With a tree present, "No scenario" moves up to the first line and the second stays empty.
    EXPECT_GT(viewtest::darkPixels(view, h - 13, h), 20) << "No scenario on the first line";
    EXPECT_EQ(viewtest::darkPixels(view, h - 28, h - 20), 0) << "nothing on the second";

    // A render scenario without a tree makes no renderer map.
    view->setTreeData(nullptr);
    view->setRenderScenario(defaultRenderScenario());
    EXPECT_EQ(view->getRendererMap(), nullptr);
}

TEST_F(TreemapViewTest, ResizeLaysTheRootOutIntoTheClientArea) {
    Ref<TreeData> tree = viewtest::makeTree({4, 1, 3});
    view->setTreeData(tree.get());
    view->setLayoutScenario(defaultLayoutScenario());
    view->Redraw();
    const wxSize size = view->GetClientSize();
    const NodeRect& r = tree->getRoot()->rect();
    EXPECT_FLOAT_EQ(r.x0, 0);
    EXPECT_FLOAT_EQ(r.y0, 0);
    // The layout gives the root exactly the client area, with its origin at 0,0.
    EXPECT_FLOAT_EQ(r.x1, float(size.GetWidth()));
    EXPECT_FLOAT_EQ(r.y1, float(size.GetHeight()));

    // A cluster stack without algorithms keeps the tree.
    Ref<ClusterAlgorithmStack> empty(new ClusterAlgorithmStack);
    // An empty cluster stack leaves the tree object in place rather than building a new one.
    view->setClusterScenario(empty.get());
    EXPECT_EQ(view->getTreeData(), tree.get());
    EXPECT_EQ(view->getClusterScenario(), empty.get());
}

// Dragging the border of a window over a big tree: the size events of a
// burst are only noted, and the drawing that follows them is one, laid out
// for the size the window has by then, not one per event queued behind each
// other.
TEST_F(TreemapViewTest, ABurstOfSizeEventsGivesOneDrawingAfterIt) {
    // Three groups holding 6000 tuples in all, large enough that drawing inside each size event
    // would show.
    Ref<TreeData> tree = viewtest::makeTree({3000, 2000, 1000});
    view->setTreeData(tree.get());
    applyDefaultScenarios(view);
    ASSERT_TRUE(viewtest::paint(view));
    const int paints = view->GetPaintCount();
    const NodeRect before = tree->getRoot()->rect();

    const int steps = 30;
    for (int i = 1; i <= steps; ++i) {
        // Width shrinks 1 px per step and height every second step, ending at 210 by 145.
        view->SetSize(kWidth - i, kHeight - i / 2);
        wxSizeEvent size(view->GetSize(), view->GetId());
        size.SetEventObject(view);
        view->ProcessWindowEvent(size);
    }
    // No paint and no layout during the burst: both are put off until the events have been
    // handled.
    EXPECT_EQ(view->GetPaintCount(), paints) << "drawn inside a size handler";
    EXPECT_FLOAT_EQ(tree->getRoot()->rect().x1, before.x1) << "laid out inside a size handler";

    const wxSize final = view->GetClientSize();
    ASSERT_TRUE(guitest::waitUntil("a drawing after the burst", [&] {
        return view->GetPaintCount() > paints && view->IsCacheValid();
    }));
    // Pumps on after the first paint so that a second, late paint would be caught by the count
    // below.
    guitest::pumpEvents(100); // anything still queued arrives before counting
    EXPECT_EQ(view->GetPaintCount(), paints + 1);
    const NodeRect& r = tree->getRoot()->rect();
    // The one drawing is laid out for the final size, not for any size in between.
    EXPECT_FLOAT_EQ(r.x1, float(final.GetWidth()));
    EXPECT_FLOAT_EQ(r.y1, float(final.GetHeight()));
    EXPECT_EQ(view->GetBufferWidth(), final.GetWidth());
}

TEST_F(TreemapViewTest, DefaultScenariosDrawCushionsInEveryTuple) {
    Ref<TreeData> tree = viewtest::makeTree({5, 3, 8});
    view->setTreeData(tree.get());
    applyDefaultScenarios(view);
    ASSERT_NE(view->getRendererMap(), nullptr);
    ASSERT_TRUE(viewtest::paint(view));
    glreadback::PictureOnFailure keep(view, "treemap_view_cushions.png");

    int tuples = 0;
    viewtest::forEachLeaf(tree->getRoot(), [&](TreeNode* leaf) {
        ++tuples;
        const viewtest::Brightness b = viewtest::brightnessInside(view, leaf->rect());
        ASSERT_GT(b.count, 0);
        // A cushion is shaded across the tuple, so a flat fill would fail this even if it was
        // dark.
        EXPECT_GT(b.max - b.min, 40) << "a cushion is lit unevenly";
        EXPECT_LT(b.min, 250) << "not left white";
    });
    // makeTree({5, 3, 8}) gives three groups holding 5, 3 and 8 tuples, 16 in all.
    EXPECT_EQ(tuples, 16);
}

TEST_F(TreemapViewTest, MouseEventsReachInteractorsWithTheHitPath) {
    Ref<TreeData> tree = viewtest::makeTree({2, 2});
    view->setTreeData(tree.get());
    Ref<RecordingScenario> scenario(new RecordingScenario);
    view->setLayoutScenario(defaultLayoutScenario());
    view->setRenderScenario(scenario.get());
    ASSERT_TRUE(viewtest::paint(view));

    TreeNode* root = tree->getRoot();
    // The second group at the root, and its first tuple below.
    TreeNode* group = root->child(1);
    TreeNode* tuple = group->child(0);
    const NodeRect& r = tuple->rect();
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    // The view's y grows upward while the mouse's grows downward, hence h - cy in the events
    // below.
    const int h = view->GetClientSize().GetHeight();

    auto& calls = scenario->interactor->calls;
    viewtest::sendMouse(view, wxEVT_MOTION, int(cx), h - int(cy));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, (HitPath{root, group, tuple}));
    // Within one unit because the event coordinates are cut to whole pixels.
    EXPECT_NEAR(calls[0].x, cx, 1.0f);
    EXPECT_NEAR(calls[0].y, cy, 1.0f);
    EXPECT_EQ(calls[0].hit, scenario->picker.get());
    EXPECT_EQ(scenario->picker->picked, 1);
    EXPECT_EQ(scenario->picker->lastPathLength, 3u);
    EXPECT_EQ(calls[0].view, view);

    viewtest::sendMouse(view, wxEVT_LEFT_DCLICK, int(cx), h - int(cy));
    // A double click calls no interactor and adds no call.
    EXPECT_EQ(calls.size(), 1u) << "a double click reaches no interactor";

    viewtest::sendMouse(view, wxEVT_LEAVE_WINDOW, int(cx), h - int(cy));
    ASSERT_EQ(calls.size(), 2u);
    // Leaving the window sends an empty path and no renderer, so interactors can clear what they
    // showed.
    EXPECT_TRUE(calls[1].path.empty());
    EXPECT_EQ(calls[1].hit, nullptr);
    EXPECT_EQ(scenario->picker->picked, 1) << "nothing is picked when leaving";
}

TEST_F(TreemapViewTest, RegistryListsLiveViewsInAddressOrder) {
    auto* second = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    const auto& reg = TreemapView::registry();
    EXPECT_EQ(reg.count(view), 1u);
    EXPECT_EQ(reg.count(second), 1u);
    // The registry is ordered by address, so the first view is the lower of the two pointers.
    EXPECT_EQ(TreemapView::firstView(), std::min(view, second));
    // A view that was never named reports "<unnamed>".
    EXPECT_EQ(second->getViewName(), "<unnamed>");
    second->Destroy();
    guitest::processPendingDeletes();
    // Destroying a view takes it out of the registry.
    EXPECT_EQ(reg.count(second), 0u);
    EXPECT_EQ(TreemapView::firstView(), view);
}

TEST_F(TreemapViewTest, RendererKindsAndCaptions) {
    // Fills the kind table; RendererMapTest shows it empty without this call.
    registerStandardRendererKinds();
    const char* kinds[] = {"Basic renderer", "Material", "Cushion", "Block",
                           "Collection",     "Graphic",  "Table"};
    for (const char* name : kinds) {
        const RendererKindInfo* info = findRendererKind(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->kindName, name);
        EXPECT_EQ(info->kindNumber, 0);
        EXPECT_EQ(info->icon.GetWidth(), 16);
        EXPECT_EQ(info->icon.GetHeight(), 16);
    }
    // A renderer finds its own kind; an unregistered kind falls back to the basic one.
    struct Unknown : NodeRenderer {
        // A kind name with no entry in the table.
        std::string KindName() const override { return "Unregistered"; }
    };
    Ref<NodeRenderer> cushion(new CushionRenderer), unknown(new Unknown);
    EXPECT_EQ(cushion->getKindInfo()->kindName, "Cushion");
    // An unknown kind falls back to the basic renderer's info rather than null.
    EXPECT_EQ(unknown->getKindInfo()->kindName, "Basic renderer");

    // Captions measure their text and move the side-by-side position past it.
    ASSERT_TRUE(initGlutText());
    // Text is measured through the GL text setup, so a current context on the view is needed
    // first.
    ASSERT_TRUE(view->MakeCurrent());
    Ref<TreeNode> node(new TreeNode(0));
    node->setRect({0, 100, 10, 200});
    RenderContext ctx;
    const int w = ctx.placeCaption(node.get(), "Caption");
    EXPECT_EQ(w, sizedTextWidth("Caption", 12));
    EXPECT_GT(w, 20);
    // At scale 1 the caption starts at the node's left edge 10 plus the 4 px inset, 14, so the
    // next one goes at 14 plus the text width.
    EXPECT_FLOAT_EQ(ctx.nextCaptionX, 14.0f + float(w));
}
