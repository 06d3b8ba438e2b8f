#pragma once
// The render scenario "Market treemap 2": the market map for a tree of
// categories and companies only (no day level), every tuple coloured.

#include "RenderScenario6.h"

/// The market map (RenderScenario6) in the style: every tuple coloured by
/// the change from "open" to "close"; cushions named "Market treemap |
/// Cushions"; cluster titles (size 10), switched off until the quick settings
/// show them; a 3-pixel yellow border around the level-1 clusters; the values
/// of "category", "name", "date" of the pointer's node in the status line and
/// a yellow outline of it.
class RenderScenario7 : public RenderScenario6 {
public:
    /// Named "Market treemap 2".
    RenderScenario7();
    /// The style described above.
    static MarketMapStyle tupleStyle();
};
