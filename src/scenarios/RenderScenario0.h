#pragma once
// The render scenario "Show all keys,tuples in a table".

#include "RenderScenario.h"

/// Every tuple as a table row of all the columns of the tree's table, on
/// cushions, with black text and a border per tuple; the pointer's tuple is
/// reported and outlined.
class RenderScenario0 : public RenderScenario {
public:
    /// Named "Show all keys,tuples in a table".
    RenderScenario0();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
};
