/*
 * Splits each level-0 node along axis 0 into two renderer sets. The first half draws a red
 * material, a frame and vertical bars for "open"; the second half does the same with green for
 * "close".
 */
#include "RenderScenario3.h"

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"
#include "SetRenderer.h"

RenderScenario3::RenderScenario3() : RenderScenario("Show open and close") {}

void RenderScenario3::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    (void)tree;
    // One frame object in both halves.
    Ref<BlockRenderer> frame(new BlockRenderer(true));
    // The frame object is shared by both halves through the lambda capture, so a change to it
    // shows in both.
    frame->setColour(0, 0, 0, 0);
    frame->setParts(-1);
    auto half = [&frame](float r, float g, const char* value) {
        Ref<SetRenderer> set(new SetRenderer);
        Ref<MaterialRenderer> colour(new MaterialRenderer);
        colour->setColour(r, g, 0);
        set->addChild(colour.get());
        set->addChild(frame.get());
        Ref<BarRenderer> bars(new BarRenderer);
        bars->setAttribute(value);
        bars->setAttribute("date");
        bars->setVertical(true);
        set->addChild(bars.get());
        return set;
    };
    // A split set gives each child its own part of the node, in the order the children are added:
    // open first, close second.
    Ref<SetRenderer> both(new SetRenderer);
    both->setSplit(true);
    both->setAxis(0);
    both->addChild(half(1, 0, "open").get());
    both->addChild(half(0, 1, "close").get());
    // Only level-0 clusters get the split, in any cluster.
    map->addRenderer(both.get(), 0, 0, kAnyCluster);
}
