// A scenario catalogue lists what is added to it, in order, and shares it; a
// complete scenario, wherever it is made, applies its parts to a view.

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmClusterAlgorithm_Str.h"
#include "GuiTestHelpers.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "ScenarioCatalogue.h"
#include "ScopeExit.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

// The test scenarios hand on to the built-in ones, so applying builds a real layout and real
// renderers.
struct TestLayoutScenario : LayoutScenario {
    using LayoutScenario::LayoutScenario;
    Ref<TreeDataLayout> createLayout(TreeData* tree) override {
        return defaultLayoutScenario()->createLayout(tree);
    }
};

struct TestRenderScenario : RenderScenario {
    using RenderScenario::RenderScenario;
    void buildRenderers(RendererMap* map, TreeData* tree) override {
        seenTree = tree;
        defaultRenderScenario()->buildRenderers(map, tree);
    }
    // This holds the tree last passed to buildRenderers, so the test can check which tree applying
    // hands it.
    TreeData* seenTree = nullptr;
};

struct TestQuickSettings : QuickSettingsScenario {
    using QuickSettingsScenario::QuickSettingsScenario;
    int showSettings(TreemapView*) override { return 5101; }
};

} // namespace

TEST(ScenarioCatalogue, ListsWhatIsAddedInOrderAndNothingElse) {
    ScenarioCatalogue catalogue;
    EXPECT_TRUE(catalogue.empty());
    // Made but not added: no list sees them.
    Ref<TestLayoutScenario> loose(new TestLayoutScenario("loose"));
    Ref<ClusterAlgorithmStack> looseStack(new ClusterAlgorithmStack);
    // A complete scenario made directly belongs to no catalogue.
    CompleteScenario onTheStack(looseStack.get(), nullptr, loose.get(), nullptr, "local");
    EXPECT_TRUE(catalogue.empty());

    auto* l1 = catalogue.addLayout(new TestLayoutScenario("first layout"));
    auto* l2 = catalogue.addLayout(new TestLayoutScenario("second layout"));
    auto* r1 = catalogue.addRender(new TestRenderScenario("a render"));
    auto* q1 = catalogue.addQuickSettings(new TestQuickSettings("quick"));
    auto* s1 = catalogue.addCluster(new ClusterAlgorithmStack);
    // A null scenario is refused: null comes back, nothing is added, and the render list keeps one
    // entry.
    EXPECT_EQ(catalogue.addRender(nullptr), nullptr);
    CompleteScenario* c1 = catalogue.addComplete(s1, r1, l2, q1, "Complete");
    CompleteScenario* c2 = catalogue.addComplete(nullptr, r1, l1, nullptr, "complete");

    ASSERT_EQ(catalogue.layouts().size(), 2u);
    EXPECT_EQ(catalogue.layouts()[0].get(), l1);
    EXPECT_EQ(catalogue.layouts()[1].get(), l2);
    // Only the catalogue's Ref counts; the raw pointers the add calls return hold no reference.
    EXPECT_EQ(l1->refCount(), 1) << "held by the catalogue";
    ASSERT_EQ(catalogue.renders().size(), 1u);
    EXPECT_EQ(catalogue.renders()[0].get(), r1);
    ASSERT_EQ(catalogue.quickSettings().size(), 1u);
    EXPECT_EQ(catalogue.quickSettings()[0].get(), q1);
    ASSERT_EQ(catalogue.clusters().size(), 1u);
    EXPECT_EQ(catalogue.clusters()[0].get(), s1);
    ASSERT_EQ(catalogue.completes().size(), 2u);
    EXPECT_EQ(catalogue.completes()[0].get(), c1);
    EXPECT_EQ(c1->cluster_scenario, s1);
    EXPECT_EQ(c1->quick_settings, q1);

    // Names: exact first, then without regard to case.
    EXPECT_EQ(catalogue.findComplete("Complete"), c1);
    EXPECT_EQ(catalogue.findComplete("complete"), c2);
    EXPECT_EQ(catalogue.findComplete("COMPLETE"), c1);
    EXPECT_EQ(catalogue.findComplete("local"), nullptr);
    EXPECT_EQ(catalogue.findComplete(""), nullptr);

    // The built-in defaults stay out of it, and so does a second catalogue's.
    defaultLayoutScenario();
    defaultRenderScenario();
    ScenarioCatalogue other;
    other.addLayout(new TestLayoutScenario("elsewhere"));
    EXPECT_EQ(catalogue.layouts().size(), 2u);
    EXPECT_EQ(catalogue.renders().size(), 1u);
}

TEST(ScenarioCatalogue, SharesItsScenariosWithWhoeverHoldsThem) {
    Ref<ClusterAlgorithmStack> kept;
    Ref<CsmAlgorithm> algorithm;
    {
        ScenarioCatalogue catalogue;
        catalogue.addCluster(new ClusterAlgorithmStack)->setName("dropped with the catalogue");
        kept = catalogue.addCluster(new ClusterAlgorithmStack);
        kept->setName("held by a view");
        kept->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
        algorithm = kept->algorithm(0);
        // Each has two references: the stack is held by the catalogue and by kept, the algorithm
        // by the stack and by algorithm.
        EXPECT_EQ(kept->refCount(), 2);
        EXPECT_EQ(algorithm->refCount(), 2);
    }
    EXPECT_EQ(kept->refCount(), 1) << "the catalogue let go, the holder did not";
    EXPECT_EQ(kept->name(), "held by a view");
    // Releasing the last reference to the stack frees it, and the algorithm's count shows the
    // stack let go of it.
    kept.reset();
    EXPECT_EQ(algorithm->refCount(), 1) << "the stack released its algorithm";
}

TEST(CompleteScenario, AppliesItsPartsToAView) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scenario test", wxPoint(0, 0), wxSize(200, 200));
    // This runs on every exit, an ASSERT failure included. Destroy on a top-level window only
    // schedules deletion, so the pending deletes are processed here.
    testfiles::ScopeExit destroy([frame] {
        frame->Destroy();
        guitest::processPendingDeletes();
    });
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(160, 120));
    frame->Show();
    // The view has its real size only once shown, and the layout check below depends on that size.
    ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));

    Ref<TreeNode> root(new TreeNode(0));
    for (int i = 0; i < 3; ++i)
        root->addChild(Ref<TreeNode>(new TreeNode(0)).get());
    Ref<TreeData> tree(new TreeData(root.get()));
    view->setTreeData(tree.get());

    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack); // keeps the tree
    Ref<TestLayoutScenario> layout(new TestLayoutScenario("layout"));
    Ref<TestRenderScenario> render(new TestRenderScenario("render"));
    Ref<TestQuickSettings> quick(new TestQuickSettings("quick"));
    // Plain records on the stack, owned by nobody else.
    const CompleteScenario withQuick(stack.get(), render.get(), layout.get(), quick.get(),
                                     "with quick settings");
    const CompleteScenario withoutQuick(stack.get(), render.get(), layout.get(), nullptr,
                                        "without");

    withQuick.applyTo(view);
    // Applying keeps the tree the view already had, and the render scenario must have been given
    // that same tree.
    EXPECT_EQ(view->getTreeData(), tree.get());
    EXPECT_EQ(view->getClusterScenario(), stack.get());
    EXPECT_NE(view->getLayout(), nullptr);
    EXPECT_NE(view->getRendererMap(), nullptr);
    EXPECT_EQ(render->seenTree, tree.get());
    EXPECT_EQ(view->getQuickSettings(), quick.get());
    // Laid out for the view's size by the redraw.
    EXPECT_FLOAT_EQ(root->rect().x1, float(view->GetClientSize().GetWidth()));

    withoutQuick.applyTo(view);
    // A scenario without quick settings clears the ones the previous scenario set.
    EXPECT_EQ(view->getQuickSettings(), nullptr);
}
