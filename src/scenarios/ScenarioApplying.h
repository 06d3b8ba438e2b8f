#pragma once
// Applying scenarios to a view as the user asks for it (chooser, command
// line): with a busy cursor and status messages, and with a progress dialog
// when the clustering takes a while, so the window never looks
// frozen.

class TreemapView;
class ClusterAlgorithmStack;
class LayoutScenario;
class RenderScenario;
class QuickSettingsScenario;
class CompleteScenario;

/// Which parts applyScenarioParts applies (flags, combinable).
enum ScenarioPart {
    ApplyCluster = 1,
    ApplyLayout = 2,
    ApplyRender = 4,
    ApplyQuickSettings = 8,
    ApplyAll = 15,
};

/// Tuples from which the clustering is expected to take about a second or
/// more on this program's usual machines: above it a progress dialog is shown.
constexpr int kLongClusteringTuples = 200000;

/// On `view` (null: nothing happens), in this order and for the parts named
/// in `parts`: setClusterScenario, setLayoutScenario, setRenderScenario,
/// setQuickSettings (null scenarios are passed on as they are; the view
/// ignores a null cluster, layout or render scenario and clears its quick
/// settings on a null one), then redraws the view. A clustering applied with
/// a render scenario first loads both their columns (preloadScenarioColumns). Shows the busy cursor
/// and "Applying scenario: ..." / "Scenario applied: ..." in the status line; when a clustering is
/// applied, also a progress dialog naming the step running: from the start when the view's tree has
/// more than kLongClusteringTuples tuples, otherwise from the first step that begins after about a
/// second.
void applyScenarioParts(TreemapView* view, int parts, ClusterAlgorithmStack* cluster,
                        LayoutScenario* layout, RenderScenario* render,
                        QuickSettingsScenario* quick, const char* what);

/// Loads, for the tuples of `view`'s tree (when they are many), every column
/// `cluster` and `render` read (either may be null), with one scan of the
/// table. applyScenarioParts does this first when it applies both.
void preloadScenarioColumns(TreemapView* view, const ClusterAlgorithmStack* cluster,
                            const RenderScenario* render);

/// applyScenarioParts with every part of `scenario`, named after it.
void applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view);
