#pragma once
// The render scenario "Show share evolution per company".

#include "RenderScenario.h"

/// Level-1 clusters framed (3 pixels, drawn after their children), level-2
/// clusters as blue bar charts of open on white, big green titles at
/// level 0; the pointer's node is reported.
class RenderScenario5 : public RenderScenario {
public:
    /// Named "Show share evolution per company".
    RenderScenario5();
    /// Adds the renderers and interactors to `map` (null: nothing happens).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// Its renderers read "open".
    std::vector<std::string> columnsRead() const override { return {"open"}; }
};
