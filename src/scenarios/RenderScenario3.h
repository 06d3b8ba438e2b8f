#pragma once
// The render scenario "Show open and close".

#include "RenderScenario.h"

/// Each level-0 node split in two: a red bar chart of open against date
/// and a green one of close against date, each framed in black.
class RenderScenario3 : public RenderScenario {
public:
    /// Named "Show open and close".
    RenderScenario3();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// Its renderers read "date", "open" and "close".
    std::vector<std::string> columnsRead() const override { return {"date", "open", "close"}; }
};
