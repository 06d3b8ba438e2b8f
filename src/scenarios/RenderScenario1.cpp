/*
 * Adds to every level-0 cluster a red material, a vertical bar chart of "open", a green material
 * and a vertical bar chart of "close", in that order. Each colour is placed just before the chart
 * it colours. The tree is not read.
 */
#include "RenderScenario1.h"

#include "BarRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"

RenderScenario1::RenderScenario1() : RenderScenario("Show open vs close") {}

void RenderScenario1::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    (void)tree;
    Ref<MaterialRenderer> red(new MaterialRenderer);
    red->setColour(1, 0, 0);
    // The red material is added before the "open" bars so that those bars are drawn in red.
    map->addRenderer(red.get(), 0, 0, kAnyCluster);
    Ref<BarRenderer> open(new BarRenderer);
    open->setAttribute("open");
    open->setVertical(true);
    open->setDecorations(-13);
    map->addRenderer(open.get(), 0, 0, kAnyCluster);
    Ref<MaterialRenderer> green(new MaterialRenderer);
    green->setColour(0, 1, 0);
    // Green is added after the "open" chart, so it colours only the "close" bars added next.
    map->addRenderer(green.get(), 0, 0, kAnyCluster);
    Ref<BarRenderer> close(new BarRenderer);
    close->setAttribute("close");
    close->setVertical(true);
    // The tuples stand in table order; their dates say where along x.
    close->setLabelAttribute("date");
    map->addRenderer(close.get(), 0, 0, kAnyCluster);
}
