#pragma once
// The interim default scenarios, applied to a view that receives a table
// before any scenario was chosen: stock-market tables are grouped by category
// and company, laid out as a squarified treemap and drawn with a small test
// set of the standard renderers (level colours, cushions, compare colours of
// the quotes, borders, titles and bar charts). They are not entered in the
// chooser's lists.

#include "LayoutScenario.h"
#include "RenderScenario.h"

class TreemapView;
class TreeData;

/// Squarified treemap of the whole tree with the node sizes as weights.
class DefaultTreemapLayoutScenario : public LayoutScenario {
public:
    DefaultTreemapLayoutScenario();
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};

/// The test render scenario, for a tree of any depth (a stock table grouped
/// by category and company looks best):
/// - level colours: light grey for the whole tree, a warm tone for level 1
///   and a cool one for level 2 (MaterialRenderer);
/// - tuples: coloured by the change from "open" to "close" (thresholds
///   -0.5 % and +0.5 %, dates of the whole tree shown) when the table has
///   both columns (TwoValCompareRenderer);
/// - cushions for every node (CushionRenderer, lighting 0.25 and 0.5);
/// - thin grey borders around inner nodes, a 3-pixel yellow frame around the
///   level-1 nodes drawn after their children (BlockRenderer);
/// - titles of levels 1 and 2 in the level style (TitleRenderer);
/// - in the lower half of every level-2 node, bars of "close" against
///   "date" with horizontal grid lines when the table has both columns
///   (SetRenderer splitting the node, BarRenderer);
/// - the status line names the category and company under the pointer and
///   the company is outlined in white (ClusterValueInteractor,
///   SelectionInteractor).
class DefaultRenderScenario : public RenderScenario {
public:
    DefaultRenderScenario();
    void buildRenderers(RendererMap* map, TreeData* tree) override;
};

/// The shared default layout scenario (made on first use, kept for the run).
LayoutScenario* defaultLayoutScenario();
/// The shared default render scenario (made on first use, kept for the run).
RenderScenario* defaultRenderScenario();

/// A tree grouped by "category", then "name", with each company's tuples in
/// "date" order (when there is such a column), built from the selection of
/// `tree`'s root when `tree` is flat (a root with tuple nodes only) and its
/// table has the columns "category" and "name". Null otherwise. The caller
/// holds the only reference.
Ref<TreeData> groupStockTree(const TreeData* tree);

/// Applies the defaults to `view`: groups a flat stock table as
/// groupStockTree does (the view then shows the grouped tree), then the
/// default layout and render scenarios (the renderers are built only when the
/// view holds a tree). Does not redraw.
void applyDefaultScenarios(TreemapView* view);
