/*
 * Turns a ViewDefinition into a cluster stack, a layout scenario and a render scenario, and
 * applies them to a view. treeColumnValues reads a column for the tuples of the root's selection
 * and keeps the last two reads, so the layout weights, the colour renderer, the legend note and
 * the tooltip of one view share one RowidValues. applyBuiltView copies and resolves the
 * definition, makes the three parts, adds both scenarios to a static list that lasts the whole
 * run, then hands everything to applyScenarioParts. buildRenderers puts the colour renderer before
 * the cushion, then adds titles, grey borders, the legend and three interactors.
 */
#include "BuiltView.h"

#include "BlockRenderer.h"
#include "ClusterAlgorithmStack.h"
#include "ClusterValueInteractor.h"
#include "ColumnColourRenderer.h"
#include "CsmSelection.h"
#include "CushionRenderer.h"
#include "LegendRenderer.h"
#include "RendererMap.h"
#include "RowidValues.h"
#include "ScenarioApplying.h"
#include "SelectionInteractor.h"
#include "SizeWeights.h"
#include "TitleRenderer.h"
#include "TooltipInteractor.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapLayout.h"
#include "TreemapView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Scenarios of built views: a view holds only its cluster stack and what
/// the scenarios made, so the scenarios themselves are kept here.
std::vector<Ref<RefCount>>& keptScenarios() {
    // Never cleared: each successful call of applyBuiltView reaching the push adds two entries, so
    // every scenario built during the run stays alive even after a view drops it.
    static std::vector<Ref<RefCount>> kept;
    return kept;
}

// One cache entry; the null selection of an unused entry never matches, because treeColumnValues
// returns before the lookup when there is no selection.
struct CachedValues {
    const CsmSelection* selection = nullptr;
    int size = -1;
    std::string column;
    Ref<RowidValues> values;
};

/// The smallest and largest value of the nodes at depth `level` below node
/// (the tuple nodes where the tree is shallower).
void colouredRange(const ColumnColourRenderer* colour, const TreeNode* node, int level, double& low,
                   double& high) {
    // A node counts when it reaches depth `level` or has no children. Its value is skipped when
    // NaN, and NaN in low or high means nothing has been seen yet, so the first number sets both.
    if (node->level() >= level || !node->hasChildren()) {
        const double v = colour->nodeValue(node);
        if (std::isnan(v)) return;
        low = std::isnan(low) ? v : std::min(low, v);
        high = std::isnan(high) ? v : std::max(high, v);
        return;
    }
    // Deeper nodes only pass the search on; their own values are never counted.
    for (int i = 0; i < node->childCount(); ++i)
        colouredRange(colour, node->child(i), level, low, high);
}

} // namespace

Ref<RowidValues> treeColumnValues(TreeData* tree, const std::string& column) {
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    CsmSelection* selection = root ? root->selection() : nullptr;
    if (!selection) return Ref<RowidValues>();
    // Two entries, most recent first, keyed by selection, its size and column name: a selection
    // whose size changed is read again. Reading the size column, then the colour column, keeps
    // both; a third column drops the older one.
    static CachedValues cache[2];
    for (CachedValues& c : cache)
        if (c.selection == selection && c.size == selection->size() && c.column == column)
            return c.values;
    // On a miss the newer entry moves to the second slot and the older one is dropped.
    cache[1] = cache[0];
    cache[0].selection = selection;
    cache[0].size = selection->size();
    cache[0].column = column;
    cache[0].values = new RowidValues(selection, column);
    return cache[0].values;
}

// With no size column the name reads "Treemap, areas by rows".
BuiltLayoutScenario::BuiltLayoutScenario(const ViewDefinition& view)
    : LayoutScenario("Treemap, areas by " + (view.sizeColumn.empty() ? "rows" : view.sizeColumn)),
      view_(view) {}

// The weights are set here, before the layout is returned: by the size column when one is given
// and its values could be read, otherwise each tuple weighs 1.0. With a size column but no
// readable values no weights are set at all.
Ref<TreeDataLayout> BuiltLayoutScenario::createLayout(TreeData* tree) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.75f);
    layout->setAlgorithm(Squarified);
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    if (root && !view_.sizeColumn.empty()) {
        Ref<RowidValues> values = treeColumnValues(tree, view_.sizeColumn);
        if (values) applySizeWeights(root, *values);
    } else if (root) {
        TreeDataLayout::computeSizes(root, 1.0f);
    }
    return layout;
}

BuiltRenderScenario::BuiltRenderScenario(const ViewDefinition& view)
    : RenderScenario("Built view: " + view.describe()), view_(view) {}

// Size first, then colour, which is left out when it equals the size column so no column is listed
// twice.
std::vector<std::string> BuiltRenderScenario::columnsRead() const {
    std::vector<std::string> columns;
    if (!view_.sizeColumn.empty()) columns.push_back(view_.sizeColumn);
    if (!view_.colourColumn.empty() && view_.colourColumn != view_.sizeColumn)
        columns.push_back(view_.colourColumn);
    return columns;
}

void BuiltRenderScenario::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    const int groupLevels = static_cast<int>(view_.levels.size());
    Legend legend;
    Ref<ColumnColourRenderer> colourRenderer;
    if (!view_.colourColumn.empty() && view_.colourScale != ColourNone) {
        Ref<RowidValues> values = treeColumnValues(tree, view_.colourColumn);
        ColourScale scale;
        scale.kind = view_.colourScale;
        scale.centre = view_.centre;
        // When a column has no tuple with a number, any numeric scale is turned into categories,
        // so the legend and colours come from its text values.
        if (values && scale.kind != ColourCategories && values->withNumber() == 0)
            scale.kind = ColourCategories; // a text column asked for as numbers
        if (values && scale.kind == ColourCategories)
            legend = Legend::forCategories(view_.colourColumn, values->categories(), false);
        if (values) {
            // Before the cushion in every list, so the cushion takes its colour.
            // Groups are coloured by their mean (or most frequent category);
            // the rows of a group keep its colour, so that a group reads as
            // one patch, its cushions still showing every row. Without groups
            // each row has its own.
            Ref<ColumnColourRenderer> colour(new ColumnColourRenderer(values.get(), scale));
            // Kept outside the block so the tooltip can show the colour value; it stays null
            // without a colour column, a ColourNone scale or readable values.
            colourRenderer = colour;
            map->addRenderer(colour.get(), -1, 1, 1);
            // Only without groups is the same renderer also entered through addAttrRenderer.
            if (groupLevels == 0) map->addAttrRenderer(colour.get(), nullptr);
            if (scale.kind != ColourCategories) {
                // The scale spans the values the tiles are coloured by: the
                // means of the deepest groups (the rows' own values without
                // groups), so the colours use the whole scale.
                double low = NAN, high = NAN;
                // The renderer is made before its range is known because colouredRange asks it for
                // node values. Example: with two grouping levels the range spans the values of the
                // level-2 groups.
                if (TreeNode* root = tree ? tree->getRoot() : nullptr)
                    colouredRange(colour.get(), root, groupLevels, low, high);
                // When no counted node had a number, the column's own minimum and maximum are used
                // instead.
                scale.low = std::isnan(low) ? values->minimum() : low;
                scale.high = std::isnan(high) ? values->maximum() : high;
                // The finished scale goes back into the renderer and then into the legend, so both
                // show the same range.
                colour->setScale(scale);
                legend = Legend::forScale(view_.colourColumn, scale);
            }
        }
    }
    if (view_.sizeColumn.empty()) {
        legend.notes.push_back("area: number of rows");
    } else {
        legend.notes.push_back("area: sum of " + view_.sizeColumn);
        if (Ref<RowidValues> sizes = treeColumnValues(tree, view_.sizeColumn)) {
            // Counts the tuples whose size is NaN, infinite, zero or negative: 1 gives "1 row
            // without area", 3 gives "3 rows without area".
            int without = 0;
            // tree is not null here, since treeColumnValues returned values.
            TreeNode* root = tree->getRoot();
            const CsmSelection* s = root ? root->selection() : nullptr;
            for (int i = 0, n = s ? s->size() : 0; i < n; ++i) {
                const double v = sizes->number(s->tupleAt(i));
                if (!(std::isfinite(v) && v > 0)) ++without;
            }
            if (without > 0)
                legend.notes.push_back(legendNumber(without) + (without == 1 ? " row" : " rows") +
                                       " without area");
        }
    }

    Ref<CushionRenderer> cushion(new CushionRenderer);
    cushion->setLighting(0.4f, 0.6f);
    // The deepest groups are shaded whole first: with many tuples most tuple
    // tiles are too small to draw, and the groups still show their colour.
    cushion->setRenderLevel(groupLevels);
    map->addDefaultRenderer(cushion.get());

    if (view_.labelLevels != 0) {
        Ref<TitleRenderer> titles(new TitleRenderer);
        // A negative labelLevels titles every grouping level; zero adds no titles.
        titles->setMaxLevel(view_.labelLevels < 0 ? groupLevels : view_.labelLevels);
        map->addRenderer(titles.get(), -1, 1, 1);
    }
    Ref<BlockRenderer> grey(new BlockRenderer(true));
    grey->setParts(BlockRenderer::Border);
    grey->setLineWidth(1);
    grey->setColour(0, 0.35f, 0.35f, 0.35f);
    map->addRenderer(grey.get(), -1, 1, 1);

    Ref<LegendRenderer> legendRenderer(new LegendRenderer(legend));
    // Added with 0 as its first argument, where the other renderers use -1.
    map->addRenderer(legendRenderer.get(), 0, 1, 1);

    // The tooltip gets the size values only when the view has a size column; the colour renderer
    // may be null.
    Ref<TooltipInteractor> tooltip(new TooltipInteractor(
        view_.sizeColumn.empty() ? nullptr : treeColumnValues(tree, view_.sizeColumn).get(),
        colourRenderer.get()));
    map->addInteractor(tooltip.get());
    Ref<ClusterValueInteractor> values(new ClusterValueInteractor);
    // The status line shows every column the view needs, one value each.
    std::vector<std::string> names = view_.columnsNeeded();
    values->setAttributes(names);
    values->setCount(static_cast<int>(names.size()));
    map->addInteractor(values.get());
    Ref<SelectionInteractor> outline(new SelectionInteractor);
    outline->setColour(1, 1, 1);
    outline->setLevel(-2);
    map->addInteractor(outline.get());
}

bool applyBuiltView(TreemapView* target, const ViewDefinition& definition, std::string* error) {
    TreeData* tree = target ? target->getTreeData() : nullptr;
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    if (!root || !root->selection()) {
        if (error) *error = "the view shows no table";
        return false;
    }
    // Resolved on a copy, so the caller's definition is never changed by resolveView.
    ViewDefinition view = definition;
    if (!resolveView(view, root->selection(), error)) return false;
    Ref<ClusterAlgorithmStack> cluster(makeViewClusterStack(view));
    Ref<BuiltLayoutScenario> layout(new BuiltLayoutScenario(view));
    Ref<BuiltRenderScenario> render(new BuiltRenderScenario(view));
    // Held here because the view may keep only raw pointers to the scenarios.
    keptScenarios().push_back(Ref<RefCount>(layout.get()));
    keptScenarios().push_back(Ref<RefCount>(render.get()));
    // A view without a name is applied as "Built view".
    const std::string name = view.name.empty() ? "Built view" : view.name;
    return applyScenarioParts(target, ApplyAll, cluster.get(), layout.get(), render.get(), nullptr,
                              name.c_str(), error);
}
