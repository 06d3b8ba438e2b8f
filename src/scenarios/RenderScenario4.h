#pragma once
// The render scenario "Open/close values/tuple".

#include "RenderScenario.h"

/// Per tuple: a red bar of open and a green bar of close with grids, and
/// a border.
class RenderScenario4 : public RenderScenario {
public:
    /// Named "Open/close values/tuple".
    RenderScenario4();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// Its renderers read "open" and "close".
    std::vector<std::string> columnsRead() const override { return {"open", "close"}; }
};
