#pragma once
// The render scenario "Show clustering with treemap".

#include "RenderScenario.h"

/// Cushions in white, rest clusters in green: shows how the tree is
/// clustered.
class RenderScenario2 : public RenderScenario {
public:
    /// Named "Show clustering with treemap".
    RenderScenario2();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
};
