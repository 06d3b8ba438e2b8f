/*
 * Draws the share evolution per company. Level-1 clusters get an unfilled 3-pixel frame drawn in
 * post-order. Level-2 clusters get a 1-pixel block, blue bars of "open" labelled by "date", over a
 * white default material. Level 0 gets large green titles. A TestInteractor reports the node under
 * the pointer.
 */
#include "RenderScenario5.h"

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"
#include "TestInteractor.h"
#include "TitleRenderer.h"

RenderScenario5::RenderScenario5() : RenderScenario("Show share evolution per company") {}

void RenderScenario5::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    (void)tree;
    // The false argument is the opposite of the true used for the level-2 block below. A fixed
    // alpha of 1.0 keeps the frame fully opaque.
    Ref<BlockRenderer> frame(new BlockRenderer(false));
    frame->setParts(BlockRenderer::Border);
    frame->setLineWidth(3);
    frame->setFixedAlpha(1.0f);
    // Post-order draws the level-1 frame after the contents of the cluster, so the bar charts do
    // not cover it.
    frame->setPostOrder(true);
    map->addRenderer(frame.get(), 1, 0, kAnyCluster);
    Ref<BlockRenderer> block(new BlockRenderer(true));
    block->setParts(3);
    block->setLineWidth(1);
    map->addRenderer(block.get(), 2, 0, kAnyCluster);
    Ref<MaterialRenderer> white(new MaterialRenderer);
    white->setColour(1, 1, 1);
    // White is the default renderer, so nodes without a level entry are drawn white.
    map->addDefaultRenderer(white.get());
    Ref<MaterialRenderer> blue(new MaterialRenderer);
    blue->setColour(0.3f, 0.3f, 1);
    // The blue material at level 2 is added before the bars, so it colours them.
    map->addRenderer(blue.get(), 2, 0, kAnyCluster);
    Ref<BarRenderer> bars(new BarRenderer);
    bars->setAttribute("open");
    bars->setStyle(1);
    bars->setDecorations(-17);
    // Each company's quotes are sorted by date: label the x axis with them.
    bars->setLabelAttribute("date");
    map->addRenderer(bars.get(), 2, 0, kAnyCluster);
    // The title font size and base size are both 40. The text is right-aligned on the baseline.
    Ref<TitleRenderer> title(new TitleRenderer(true));
    title->setColour(0.2f, 0.6f, 0.2f);
    title->setHAlign(AlignRight);
    title->setVAlign(AlignBaseline);
    title->setFontSize(40);
    title->setBaseSize(40);
    map->addRenderer(title.get(), 0, 0, kAnyCluster);
    map->addInteractor(Ref<NodeInteractor>(new TestInteractor).get());
}
