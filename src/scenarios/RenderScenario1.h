#pragma once
// The render scenario "Show open vs close".

#include "RenderScenario.h"

/// Two bar charts over each level-0 node: open in red (with grids, labels
/// and caption), then close in green on top.
class RenderScenario1 : public RenderScenario {
public:
    /// Named "Show open vs close".
    RenderScenario1();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// Its renderers read "open" and "close".
    std::vector<std::string> columnsRead() const override { return {"open", "close"}; }
};
