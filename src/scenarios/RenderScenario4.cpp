/*
 * Gives each tuple, in order, a red material, vertical "open" bars with decorations 3, a green
 * material, vertical "close" bars with decorations 3, and a border. Each material colours the bars
 * added right after it. The tree is not read.
 */
#include "RenderScenario4.h"

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"

RenderScenario4::RenderScenario4() : RenderScenario("Open/close values/tuple") {}

void RenderScenario4::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    (void)tree;
    Ref<MaterialRenderer> red(new MaterialRenderer);
    red->setColour(1, 0, 0);
    // Attribute renderers are added with a null second argument, like those in RenderScenario0.
    map->addAttrRenderer(red.get(), nullptr);
    Ref<BarRenderer> open(new BarRenderer);
    open->setAttribute("open");
    open->setVertical(true);
    open->setDecorations(3);
    map->addAttrRenderer(open.get(), nullptr);
    Ref<MaterialRenderer> green(new MaterialRenderer);
    green->setColour(0, 1, 0);
    map->addAttrRenderer(green.get(), nullptr);
    Ref<BarRenderer> close(new BarRenderer);
    close->setAttribute("close");
    close->setVertical(true);
    close->setDecorations(3);
    map->addAttrRenderer(close.get(), nullptr);
    // The border comes last, after both bar charts.
    Ref<BlockRenderer> border(new BlockRenderer(true));
    border->setParts(BlockRenderer::Border);
    map->addAttrRenderer(border.get(), nullptr);
}
