/*
 * Gives a view the fallback scenarios, which stay out of the chooser's lists: a squarified treemap
 * weighted by tuple count and a render scenario of depth colours under cushions. Each scenario is
 * made once on first request and then shared.
 */
#include "DefaultScenarios.h"

#include "CushionRenderer.h"
#include "LevelColourRenderer.h"
#include "RendererMap.h"
#include "TreeData.h"
#include "TreemapLayout.h"
#include "TreemapView.h"

DefaultTreemapLayoutScenario::DefaultTreemapLayoutScenario()
    : LayoutScenario("Default treemap", Unlisted{}) {}

// Every tuple weighs 1.0, so a node's area follows its tuple count; without a tree or root the
// layout is returned without weights.
Ref<TreeDataLayout> DefaultTreemapLayoutScenario::createLayout(TreeData* tree) {
    Ref<TreemapLayout> layout(new TreemapLayout);
    layout->configure(true, 0.75f);
    layout->setAlgorithm(Squarified);
    if (tree && tree->getRoot()) TreeDataLayout::computeSizes(tree->getRoot(), 1.0f);
    return layout;
}

DefaultCushionRenderScenario::DefaultCushionRenderScenario()
    : RenderScenario("Default cushion treemap", Unlisted{}) {}

void DefaultCushionRenderScenario::buildRenderers(RendererMap* map, TreeData*) {
    if (!map) return;
    // Added before the cushion so the cushion is drawn in each depth's colour.
    Ref<NodeRenderer> colours(new LevelColourRenderer);
    map->addRenderer(colours.get(), -1, 1, 1);
    Ref<CushionRenderer> cushion(new CushionRenderer);
    cushion->setLighting(0.25f, 0.5f);
    map->addDefaultRenderer(cushion.get());
}

LayoutScenario* defaultLayoutScenario() {
    // A function-local static: made on the first call, then the same object for every view.
    static Ref<LayoutScenario> scenario(new DefaultTreemapLayoutScenario);
    return scenario.get();
}

RenderScenario* defaultRenderScenario() {
    static Ref<RenderScenario> scenario(new DefaultCushionRenderScenario);
    return scenario.get();
}

void applyDefaultScenarios(TreemapView* view) {
    if (!view) return;
    view->setLayoutScenario(defaultLayoutScenario());
    view->setRenderScenario(defaultRenderScenario());
}
