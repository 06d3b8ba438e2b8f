#pragma once
// A named combination of one scenario of each kind, applied together.

#include <string>

class ClusterAlgorithmStack;
class RenderScenario;
class LayoutScenario;
class QuickSettingsScenario;
class TreemapView;

/// Plain record, made anywhere (a scenario catalogue keeps its own). The
/// scenarios it points to are not counted: whoever holds the record keeps
/// them alive as long (a catalogue holds both).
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
