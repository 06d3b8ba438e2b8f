#include "RenderScenario7.h"

#include "BlockRenderer.h"
#include "ClusterValueInteractor.h"
#include "CushionRenderer.h"
#include "LegendRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"
#include "SelectionInteractor.h"
#include "TitleRenderer.h"
#include "TwoValCompareRenderer.h"

RenderScenario7::RenderScenario7() : RenderScenario6("Market treemap 2") {}

void RenderScenario7::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    readDateRange(tree);

    compare_renderer = makeCompareRenderer();
    map->addAttrRenderer(compare_renderer.get(), nullptr);

    cushion_renderer = new CushionRenderer;
    cushion_renderer->setLighting(0.25f, 0.5f);
    cushion_renderer->setCustomName("Market treemap | Cushions");
    map->addDefaultRenderer(cushion_renderer.get());

    title_renderer = new TitleRenderer;
    title_renderer->setFontSize(10);
    title_renderer->setBaseSize(10);
    title_renderer->setEnabled(false);
    map->addRenderer(title_renderer.get(), -1, 0, kAnyCluster);

    Ref<BlockRenderer> grey(new BlockRenderer(true));
    grey->setParts(BlockRenderer::Border);
    grey->setLineWidth(1);
    grey->setColour(0, 0.5f, 0.5f, 0.5f);
    map->addRenderer(grey.get(), -1, 0, kAnyCluster);

    block_renderer = new BlockRenderer(true);
    block_renderer->setParts(BlockRenderer::Border);
    block_renderer->setLineWidth(3);
    block_renderer->setColour(0, 1, 1, 0);
    map->addRenderer(block_renderer.get(), 1, 0, kAnyCluster);

    map->addRenderer(marketLegend(compare_renderer.get()).get(), 0, 1, 1);

    Ref<ClusterValueInteractor> values(new ClusterValueInteractor);
    values->setAttributes({"category", "name", "date"});
    values->setCount(4);
    map->addInteractor(values.get());
    Ref<SelectionInteractor> outline(new SelectionInteractor);
    outline->setColour(1, 1, 0);
    outline->setLevel(-2);
    map->addInteractor(outline.get());
}
