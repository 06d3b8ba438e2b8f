#pragma once
// A named combination of one scenario of each kind, applied together.

#include <string>

class ClusterAlgorithmStack;
class RenderScenario;
class LayoutScenario;
class QuickSettingsScenario;
class TreemapView;

/// Plain record registered at the end of completeScenarios() on construction.
/// The list owns the record (create it with new) and keeps it for the whole
/// run; the scenarios it points to are kept alive by their own lists.
class CompleteScenario {
public:
    CompleteScenario(ClusterAlgorithmStack* cluster, RenderScenario* render, LayoutScenario* layout,
                     QuickSettingsScenario* quick, const std::string& name);

    CompleteScenario(const CompleteScenario&) = delete;
    CompleteScenario& operator=(const CompleteScenario&) = delete;

    std::string name;
    RenderScenario* render_scenario;
    ClusterAlgorithmStack* cluster_scenario;
    LayoutScenario* layout_scenario;
    QuickSettingsScenario* quick_settings; ///< may be null: no quick settings

    /// Applies the scenario to `view` in the order cluster, layout, render,
    /// quick settings (null parts are skipped), then redraws the view.
    void applyTo(TreemapView* view) const;
};
