#pragma once
// A predefined way of laying out a tree (treemap, strips, tables, ...).

#include "RefCount.h"
#include "TreeDataLayout.h"

#include <string>

class TreeData;
class TreeDataLayout;

/// Base of the layout scenarios. Counted: a scenario catalogue, and whoever
/// applies a scenario, hold it through Ref.
class LayoutScenario : public RefCount {
public:
    explicit LayoutScenario(const std::string& name);
    ~LayoutScenario() override;

    /// A new layout for `tree` (which may be null: the layout then computes
    /// what it needs on first use), held only by the returned reference.
    virtual Ref<TreeDataLayout> createLayout(TreeData* tree) = 0;

    /// The name shown in the scenario chooser.
    std::string name;
};
