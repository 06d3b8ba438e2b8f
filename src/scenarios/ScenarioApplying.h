#pragma once
// Applying scenarios to a view as the user asks for it (chooser, command
// line): with a busy cursor and status messages, and with a progress dialog
// when the clustering takes a while, so the window never looks
// frozen.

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
/// table. applyScenarioParts does this first when it applies both.
void preloadScenarioColumns(TreemapView* view, const ClusterAlgorithmStack* cluster,
                            const RenderScenario* render);

/// applyScenarioParts with every part of `scenario`, named after it.
bool applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view,
                               std::string* error = nullptr);
