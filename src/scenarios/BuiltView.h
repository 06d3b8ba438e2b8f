#pragma once
// Views the user builds (ViewDefinition) turned into ordinary scenarios: a
// cluster stack of groupings, a squarified treemap layout whose weights come
// from the size column, and a render scenario with cushions coloured by the
// colour column, titles on the chosen levels, grey borders, the legend and
// the status-line description of the pointer's node. None of them is entered
// in the chooser's lists: the chooser offers built views through the saved
// views instead.

#include "LayoutScenario.h"
#include "RenderScenario.h"
#include "ViewDefinition.h"

#include <string>

class TreemapView;
class TreeData;
class RowidValues;

/// The layout of a built view: squarified treemap, weights by the size column
/// (rows when it has none).
class BuiltLayoutScenario : public LayoutScenario {
public:
    explicit BuiltLayoutScenario(const ViewDefinition& view);
    Ref<TreeDataLayout> createLayout(TreeData* tree) override;

private:
    ViewDefinition view_;
};

/// The renderers of a built view.
class BuiltRenderScenario : public RenderScenario {
public:
    explicit BuiltRenderScenario(const ViewDefinition& view);
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// The size and colour columns.
    std::vector<std::string> columnsRead() const override;

private:
    ViewDefinition view_;
};

/// The values of `column` for the tuples of `tree`'s root, read once per
/// tree and column (layout and renderers of one view share them). Null
/// without a tree, root or selection.
Ref<RowidValues> treeColumnValues(TreeData* tree, const std::string& column);

/// Checks `view` against the table of `target`'s tree (resolveView), makes
/// its scenarios and applies them as the chooser applies a complete
/// scenario (applyScenarioParts, with progress and messages). False with the
/// reason in *error when the table lacks a column or nothing could be applied.
/// The scenarios are kept for the whole run (a view may hold them).
bool applyBuiltView(TreemapView* target, const ViewDefinition& view, std::string* error);
