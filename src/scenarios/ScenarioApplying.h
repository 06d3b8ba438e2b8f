#pragma once
// Applying scenarios to a view as the user asks for it (chooser, view
// builder, command line). A clustering runs on the view's worker thread
// (TreemapView::startWork) while the window goes on drawing and answering;
// the view shows the step and progress with a Cancel button, and its new
// tree, layout and renderers are put in place on the GUI thread when the
// work has ended.
//
// What the work reads and writes: the table's rows (held through TableWork:
// the table is busy from the start until the work's end, and the GUI thread
// leaves it alone meanwhile); the root selection, the cluster stack and the
// layout scenario through counted references, reading them only (the
// clustering itself runs one at a time in the program, see
// TreemapView::clusteredTree); and the new tree and layout, which are the
// work's own until its finished function hands them to the view. The view's
// present tree, layout and renderers are never touched by the worker.

#include <string>
#include <vector>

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

/// On `view` (null: nothing happens), in this order and for the parts named
/// in `parts`: setClusterScenario, setLayoutScenario, setRenderScenario,
/// setQuickSettings (null scenarios are passed on as they are; the view
/// ignores a null cluster, layout or render scenario and clears its quick
/// settings on a null one), then redraws the view. Says "Applying scenario:
/// ..." and then "Scenario applied: ..." in the status line.
///
/// With a clustering (and a tree to cluster) the work runs on the view's
/// worker thread and this returns once it started: loading the columns the
/// clustering and the render scenario read (with one scan of the table), the
/// clustering, the layout scenario's layout of the new tree for the view's
/// size; on the GUI thread at its end the rest, and the view redraws. Until
/// then the view keeps its tree, stack, zoom and settings; a cancelled or
/// failed work leaves them so ("Scenario not applied: ..." in the status
/// line; a failure also as the view's notice). waitForScenario waits for it.
/// Without a clustering everything happens at once, as the table's rows are
/// read on the GUI thread.
///
/// Refused (false, with the reason in the status line and *error): while the
/// view's own work runs; without a clustering also while other work holds
/// the view's table. A work on a table that other work holds waits for it
/// (the view says so).
///
/// When the view's table lacks a column that the applied clustering or render
/// scenario reads, nothing is applied: the reason (missingColumnsMessage) goes
/// to the status line, into the view as its notice and into *error (when
/// given), and the result is false. Otherwise the result is true.
bool applyScenarioParts(TreemapView* view, int parts, ClusterAlgorithmStack* cluster,
                        LayoutScenario* layout, RenderScenario* render,
                        QuickSettingsScenario* quick, const char* what,
                        std::string* error = nullptr);

/// The columns `cluster` and `render` read (either may be null), in that
/// order without repeats.
std::vector<std::string> scenarioColumns(const ClusterAlgorithmStack* cluster,
                                         const RenderScenario* render);

/// Those of `needed` that are not among `present`, in the order of `needed`.
std::vector<std::string> missingColumns(const std::vector<std::string>& needed,
                                        const std::vector<std::string>& present);

/// The reason a scenario cannot be applied to a table, on two lines: what the
/// scenario `what` needs and what table `table` lacks, for example
/// "Scenario \"X\" needs the columns a, b, c.\nThe table \"t\" lacks b, c."
std::string missingColumnsMessage(const std::string& what, const std::string& table,
                                  const std::vector<std::string>& needed,
                                  const std::vector<std::string>& missing);

/// Loads, for the tuples of `view`'s tree (when they are many), every column
/// `cluster` and `render` read (either may be null), with one scan of the
/// table. applyScenarioParts does this first, on its worker, when it applies
/// both. GUI thread, on a table no work holds.
void preloadScenarioColumns(TreemapView* view, const ClusterAlgorithmStack* cluster,
                            const RenderScenario* render);

/// Runs the GUI thread's events until `view`'s work (a scenario being
/// applied) has ended, for batch runs and tests. True when the last work of
/// the view completed or none ran; false when it was cancelled or failed,
/// with the reason in *error.
bool waitForScenario(TreemapView* view, std::string* error = nullptr);

/// applyScenarioParts with every part of `scenario`, named after it.
bool applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view,
                               std::string* error = nullptr);
