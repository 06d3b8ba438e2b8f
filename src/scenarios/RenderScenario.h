#pragma once
// A predefined set of renderers and interactors for a treemap view.

#include "RefCount.h"

#include <string>

class TreeData;
class RendererMap;

/// Base of the render scenarios. Every object registers itself at the end of
/// renderScenarios() when constructed, which keeps it alive for the whole run;
/// create scenarios with new.
class RenderScenario : public RefCount {
public:
    explicit RenderScenario(const std::string& name);
    ~RenderScenario() override;

    /// Adds renderers and interactors to `map` (new and empty) for the tree in
    /// `tree`, which the view sets just before the call.
    virtual void buildRenderers(RendererMap* map) = 0;

    /// The name shown in the scenario chooser.
    std::string name;
    /// The tree to build for; not counted, only valid during buildRenderers.
    TreeData* tree = nullptr;

protected:
    struct Unlisted {};
    /// Makes a scenario that is not entered in the process-wide list.
    RenderScenario(const std::string& name, Unlisted);
};
