#pragma once
// The interim default scenarios: a squarified treemap layout and a cushion
// rendering with one colour per level. They let a dropped table show a real
// cushion treemap before a scenario is chosen, and give the tests a complete
// picture. They are not entered in the chooser's lists.

#include "LayoutScenario.h"
#include "RenderScenario.h"

class TreemapView;

/// Squarified treemap of the whole tree with the node sizes as weights.
class DefaultTreemapLayoutScenario : public LayoutScenario {
public:
    DefaultTreemapLayoutScenario();
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;
};

/// Cushion renderer for every node after a colour per depth for inner nodes
/// (tuples take the colour of their deepest group).
class DefaultCushionRenderScenario : public RenderScenario {
public:
    DefaultCushionRenderScenario();
    void buildRenderers(RendererMap* map, TreeData* tree) override;
};

/// The shared default layout scenario (made on first use, kept for the run).
LayoutScenario* defaultLayoutScenario();
/// The shared default render scenario (made on first use, kept for the run).
RenderScenario* defaultRenderScenario();

/// Applies the default layout and render scenarios to `view` (which must hold
/// a tree for the renderers to be built). Does not redraw.
void applyDefaultScenarios(TreemapView* view);
