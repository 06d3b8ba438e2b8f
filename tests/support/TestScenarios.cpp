/*
 * Builds the default layout and render scenarios that the GUI tests put on a treemap view, and
 * regroups a flat stock table into a category and name tree. applyDefaultScenarios ties these
 * together: it runs groupStockTree first and replaces the view's tree only when grouping succeeds,
 * then installs the two scenarios. Both scenarios are function-local statics, so every view gets
 * the same objects. The render scenario adapts to the root selection's columns: "open" and "close"
 * add a comparison renderer, and "date" also adds a date range and bar charts.
 */
#include "TestScenarios.h"

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "ClusterValueInteractor.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "CsmSortAlgorithm.h"
#include "CushionRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "SelectionInteractor.h"
#include "SetRenderer.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreemapLayout.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"

#include <algorithm>

namespace {

/// Every ordinary cluster id.
constexpr int kAnyCluster = 1000000000;

// True only when every name is in columns, so an empty name list gives true. Each name costs one
// linear search of columns.
bool hasColumns(const std::vector<std::string>& columns, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) return false;
    return true;
}

// A null tree, root or selection gives an empty list, and hasColumns then fails for any non-empty
// name list.
std::vector<std::string> treeColumns(const TreeData* tree) {
    const TreeNode* root = tree ? tree->getRoot() : nullptr;
    const CsmSelection* selection = root ? root->selection() : nullptr;
    return selection ? selection->columnNames() : std::vector<std::string>();
}

} // namespace

DefaultTreemapLayoutScenario::DefaultTreemapLayoutScenario() : LayoutScenario("Default treemap") {}

// Sizes are computed on the root only when the tree and its root exist; the configured layout is
// returned either way.
Ref<TreeDataLayout> DefaultTreemapLayoutScenario::createLayout(TreeData* tree) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.75f);
    layout->setAlgorithm(Squarified);
    if (tree && tree->getRoot()) TreeDataLayout::computeSizes(tree->getRoot(), 1.0f);
    return layout;
}

DefaultRenderScenario::DefaultRenderScenario() : RenderScenario("Default test rendering") {}

// Renderers and interactors are added in a fixed order: materials, the optional comparison
// renderer, cushions, borders and frames, titles, the optional bar chart, then the two
// interactors.
void DefaultRenderScenario::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    const std::vector<std::string> columns = treeColumns(tree);
    const bool quotes = hasColumns(columns, {"open", "close"});
    const bool dated = hasColumns(columns, {"date"});

    Ref<MaterialRenderer> everything(new MaterialRenderer);
    everything->setColour(0.85f, 0.85f, 0.85f);
    map->addRenderer(everything.get(), -1, 1, 1);
    Ref<MaterialRenderer> level1(new MaterialRenderer);
    level1->setColour(1.0f, 0.8f, 0.5f);
    map->addRenderer(level1.get(), 1, 0, kAnyCluster);
    Ref<MaterialRenderer> level2(new MaterialRenderer);
    level2->setColour(0.6f, 0.8f, 1.0f);
    map->addRenderer(level2.get(), 2, 0, kAnyCluster);

    if (quotes) {
        Ref<TwoValCompareRenderer> compare(new TwoValCompareRenderer);
        compare->setFirstAttribute("open");
        compare->setSecondAttribute("close");
        compare->setPercentRange(-0.5f, 0.5f);
        if (dated) {
            compare->setDateAttribute("date");
            AttrValue lo, hi;
            // The chain needs no null checks here: dated is true only when treeColumns found
            // "date", which needs a tree, a root and a selection. The date range is set only when
            // range() reports one.
            if (tree->getRoot()->selection()->range("date", lo, hi)) compare->setDateRange(lo, hi);
        }
        map->addAttrRenderer(compare.get(), nullptr);
    }

    Ref<CushionRenderer> cushion(new CushionRenderer);
    cushion->setLighting(0.25f, 0.5f);
    map->addDefaultRenderer(cushion.get());

    Ref<BlockRenderer> borders(new BlockRenderer(true));
    borders->setParts(BlockRenderer::Border);
    borders->setColour(0, 0.5f, 0.5f, 0.5f);
    map->addRenderer(borders.get(), -1, 0, kAnyCluster);
    Ref<BlockRenderer> frames(new BlockRenderer(true));
    frames->setParts(BlockRenderer::Border);
    frames->setLineWidth(3);
    frames->setColour(0, 1.0f, 1.0f, 0.0f);
    frames->setPostOrder(true);
    map->addRenderer(frames.get(), 1, 0, kAnyCluster);

    Ref<TitleRenderer> titles(new TitleRenderer(false));
    map->addRenderer(titles.get(), -1, 0, kAnyCluster);

    // The chart needs both the quote columns and the date column; with either missing, level-2
    // nodes get only the renderers above.
    if (quotes && dated) {
        // Bars in the lower half of each level-2 node: the collection splits
        // the node between the chart and an empty block above it.
        Ref<SetRenderer> chart(new SetRenderer);
        chart->setAxis(0);
        chart->setSplit(true);
        chart->setPostOrder(true);
        Ref<MaterialRenderer> ink(new MaterialRenderer);
        ink->setColour(0.15f, 0.15f, 0.45f);
        chart->addChild(ink.get());
        Ref<BarRenderer> bars(new BarRenderer);
        bars->setAttribute("close");
        bars->setAttribute("date");
        bars->setStyle(1);
        bars->setDecorations(BarRenderer::HorizontalGrid);
        chart->addChild(bars.get());
        Ref<BlockRenderer> space(new BlockRenderer(true));
        chart->addChild(space.get());
        map->addRenderer(chart.get(), 2, 0, kAnyCluster);
    }

    Ref<ClusterValueInteractor> describe(new ClusterValueInteractor);
    describe->setAttributes({"category", "name"});
    describe->setCount(1);
    map->addInteractor(describe.get());
    Ref<SelectionInteractor> outline(new SelectionInteractor);
    outline->setLevel(2);
    map->addInteractor(outline.get());
}

// The scenario is made on the first call and never freed, so every call returns the same pointer.
LayoutScenario* defaultLayoutScenario() {
    static Ref<LayoutScenario> scenario(new DefaultTreemapLayoutScenario);
    return scenario.get();
}

RenderScenario* defaultRenderScenario() {
    static Ref<RenderScenario> scenario(new DefaultRenderScenario);
    return scenario.get();
}

// Gives an empty Ref, leaving the caller's tree alone, when there is no root or selection, when
// any root child already has children, or when "category" or "name" is missing.
Ref<TreeData> groupStockTree(const TreeData* tree) {
    const TreeNode* root = tree ? tree->getRoot() : nullptr;
    if (!root || !root->selection()) return Ref<TreeData>();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->hasChildren()) return Ref<TreeData>();
    const std::vector<std::string> columns = root->selection()->columnNames();
    if (!hasColumns(columns, {"category", "name"})) return Ref<TreeData>();

    // The new tree shares the root's selection and is clustered by category, then within each by
    // name, then sorted by date when that column exists.
    Ref<TreeData> grouped(new TreeData(root->selection()));
    Ref<CsmAlgorithm> byCategory(
        new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
    Ref<CsmAlgorithm> byName(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    grouped->applyAlgorithm(byCategory.get());
    grouped->applyAlgorithm(byName.get());
    if (hasColumns(columns, {"date"})) {
        Ref<CsmAlgorithm> byDate(new CsmSortAlgorithm(1, "date"));
        grouped->applyAlgorithm(byDate.get());
    }
    grouped->expandTuples();
    return grouped;
}

void applyDefaultScenarios(TreemapView* view) {
    if (!view) return;
    // An empty Ref converts to false, so a tree that is already grouped, or lacks the stock
    // columns, stays on the view.
    if (Ref<TreeData> grouped = groupStockTree(view->getTreeData()))
        view->setTreeData(grouped.get());
    view->setLayoutScenario(defaultLayoutScenario());
    view->setRenderScenario(defaultRenderScenario());
}
