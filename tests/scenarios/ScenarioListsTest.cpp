// Scenario bases register themselves in their process-wide lists, in
// creation order, and a complete scenario applies its parts to a view.

#include "ScenarioLists.h"
#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "GuiTestHelpers.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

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
    TreeData* seenTree = nullptr;
};

struct TestQuickSettings : QuickSettingsScenario {
    using QuickSettingsScenario::QuickSettingsScenario;
    int showSettings(TreemapView*) override { return 5101; }
};

} // namespace

TEST(ScenarioLists, ScenariosAreListedInCreationOrder) {
    const size_t layouts = layoutScenarios().size(), renders = renderScenarios().size(),
                 quicks = quickSettingsScenarios().size(), completes = completeScenarios().size();
    auto* l1 = new TestLayoutScenario("first layout");
    auto* l2 = new TestLayoutScenario("second layout");
    auto* r1 = new TestRenderScenario("a render");
    auto* q1 = new TestQuickSettings("quick");
    auto* c1 = new CompleteScenario(nullptr, r1, l2, nullptr, "complete");

    ASSERT_EQ(layoutScenarios().size(), layouts + 2);
    EXPECT_EQ(layoutScenarios()[layouts].get(), l1);
    EXPECT_EQ(layoutScenarios()[layouts + 1].get(), l2);
    EXPECT_EQ(l1->refCount(), 1) << "held by the list";
    ASSERT_EQ(renderScenarios().size(), renders + 1);
    EXPECT_EQ(renderScenarios().back().get(), r1);
    ASSERT_EQ(quickSettingsScenarios().size(), quicks + 1);
    EXPECT_EQ(quickSettingsScenarios().back().get(), q1);
    EXPECT_EQ(q1->name, "quick");
    ASSERT_EQ(completeScenarios().size(), completes + 1);
    EXPECT_EQ(completeScenarios().back().get(), c1);

    // The built-in defaults stay out of the chooser's lists.
    defaultLayoutScenario();
    defaultRenderScenario();
    EXPECT_EQ(layoutScenarios().size(), layouts + 2);
    EXPECT_EQ(renderScenarios().size(), renders + 1);
}

TEST(CompleteScenario, AppliesItsPartsToAView) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "scenario test", wxPoint(0, 0), wxSize(200, 200));
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(160, 120));
    frame->Show();
    ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));

    Ref<TreeNode> root(new TreeNode(0));
    for (int i = 0; i < 3; ++i)
        root->addChild(Ref<TreeNode>(new TreeNode(0)).get());
    Ref<TreeData> tree(new TreeData(root.get()));
    view->setTreeData(tree.get());

    auto* stack = addClusterScenario(new ClusterAlgorithmStack); // keeps the tree
    auto* layout = new TestLayoutScenario("layout");
    auto* render = new TestRenderScenario("render");
    auto* quick = new TestQuickSettings("quick");
    auto* withQuick = new CompleteScenario(stack, render, layout, quick, "with quick settings");
    auto* withoutQuick = new CompleteScenario(stack, render, layout, nullptr, "without");

    withQuick->applyTo(view);
    EXPECT_EQ(view->getTreeData(), tree.get());
    EXPECT_EQ(view->getClusterScenario(), stack);
    EXPECT_NE(view->getLayout(), nullptr);
    EXPECT_NE(view->getRendererMap(), nullptr);
    EXPECT_EQ(render->seenTree, tree.get());
    EXPECT_EQ(view->getQuickSettings(), quick);
    // Laid out for the view's size by the redraw.
    EXPECT_FLOAT_EQ(root->rect().x1, float(view->GetClientSize().GetWidth()));

    withoutQuick->applyTo(view);
    EXPECT_EQ(view->getQuickSettings(), nullptr);

    frame->Destroy();
    guitest::processPendingDeletes();
}
