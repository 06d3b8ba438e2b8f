/*
 * Shows how the tree is clustered: green for nodes matched by (-1, -1, -1), white for every
 * cluster at (-1, 0), and cushions as the default renderer. The tree is not read.
 */
#include "RenderScenario2.h"

#include "CushionRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"

RenderScenario2::RenderScenario2() : RenderScenario("Show clustering with treemap") {}

void RenderScenario2::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    (void)tree;
    Ref<MaterialRenderer> rest(new MaterialRenderer);
    rest->setColour(0, 1, 0);
    // The (-1, -1, -1) entry is the green rest-cluster colour described in the header.
    map->addRenderer(rest.get(), -1, -1, -1);
    Ref<MaterialRenderer> white(new MaterialRenderer);
    white->setColour(1, 1, 1);
    map->addRenderer(white.get(), -1, 0, kAnyCluster);
    Ref<CushionRenderer> cushion(new CushionRenderer);
    cushion->setLighting(0.25f, 0.5f);
    map->addDefaultRenderer(cushion.get());
}
