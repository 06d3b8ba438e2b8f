#pragma once
// The render scenario "Market treemap 2": the market map for a tree of
// categories and companies only (no day level), every tuple coloured.

#include "RenderScenario6.h"

/// Builds, in drawing order: every tuple coloured by the change from "open"
/// to "close" (as RenderScenario6's level 3); cushions for every node named
/// "Market treemap | Cushions"; cluster titles (size 10), switched off until
/// the quick settings show them; thin grey borders for every cluster; a
/// 3-pixel yellow border around the level-1 clusters; the values of
/// "category", "name", "date" of the pointer's node in the status line and a
/// yellow outline of it. Keeps its renderers as RenderScenario6 does.
class RenderScenario7 : public RenderScenario6 {
public:
    /// Named "Market treemap 2" and registered in renderScenarios().
    RenderScenario7();
    void buildRenderers(RendererMap* map, TreeData* tree) override;
};
