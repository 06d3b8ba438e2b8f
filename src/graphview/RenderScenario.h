#pragma once
// A predefined set of renderers and interactors for a treemap view.

#include "RefCount.h"

#include <string>
#include <vector>

class TreeData;
class RendererMap;

/// Base of the render scenarios. Counted: a scenario catalogue, and whoever
/// applies a scenario, hold it through Ref.
class RenderScenario : public RefCount {
public:
    explicit RenderScenario(const std::string& name);
    ~RenderScenario() override;

    /// Adds renderers and interactors to `map` (new and empty) for `tree`, the
    /// tree of the view being set up (may be null; only valid during the call:
    /// a scenario that keeps it must count it). Scenarios are shared by every
    /// view, so they keep nothing of one view's tree between calls.
    virtual void buildRenderers(RendererMap* map, TreeData* tree) = 0;
    /// Reads ahead what buildRenderers will read of many rows of `tree`'s
    /// table (column ranges, cached by the root selection), so that building
    /// the renderers on the GUI thread afterwards is quick. Called on the
    /// worker thread that applies a scenario, which holds the table: touches
    /// neither windows nor GL, nor the scenario's members (a scenario is
    /// shared by every view). Nothing by default.
    virtual void prepare(TreeData* tree) const { (void)tree; }

    /// Columns its renderers read for many nodes (none by default). Applying
    /// a whole scenario loads them together with the clustering's columns,
    /// in one scan of a large table.
    virtual std::vector<std::string> columnsRead() const { return {}; }

    /// The name shown in the scenario chooser.
    std::string name;
};
