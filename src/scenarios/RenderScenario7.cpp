/*
 * Builds the style for a tree with no day level and passes it, with the name "Market treemap 2",
 * to the shared market-map constructor.
 */
#include "RenderScenario7.h"

MarketMapStyle RenderScenario7::tupleStyle() {
    MarketMapStyle style;
    // -1 colours every tuple rather than the clusters of one depth.
    style.changeLevel = -1;
    style.cushionName = "Market treemap | Cushions";
    style.titles = false;
    style.titleSize = 10;
    style.frameWidth = 3;
    style.pointerColumns = {"category", "name", "date"};
    style.pointerCount = 4;
    style.outline[0] = 1;
    style.outline[1] = 1;
    style.outline[2] = 0;
    return style;
}

RenderScenario7::RenderScenario7() : RenderScenario6("Market treemap 2", tupleStyle()) {}
