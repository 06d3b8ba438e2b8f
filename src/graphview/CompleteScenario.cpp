/*
 * Applies a named set of cluster, layout, render and quick-settings scenarios to a view, then
 * redraws it.
 */
#include "CompleteScenario.h"

#include "TreemapView.h"

CompleteScenario::CompleteScenario(ClusterAlgorithmStack* cluster, RenderScenario* render,
                                   LayoutScenario* layout, QuickSettingsScenario* quick,
                                   const std::string& name)
    : name(name), render_scenario(render), cluster_scenario(cluster), layout_scenario(layout),
      quick_settings(quick) {}

void CompleteScenario::applyTo(TreemapView* view) const {
    if (!view) return;
    if (cluster_scenario) view->setClusterScenario(cluster_scenario);
    if (layout_scenario) view->setLayoutScenario(layout_scenario);
    if (render_scenario) view->setRenderScenario(render_scenario);
    // Quick settings are passed on even when null, unlike the three checked scenarios.
    view->setQuickSettings(quick_settings);
    view->Redraw();
}
