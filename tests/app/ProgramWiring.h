#pragma once
// The program's own view wiring for tests that open its windows: the hooks
// registerViews() installs, with the registries and renderer kinds made only
// by the first test of the process (they live for the whole run). The
// scenarios go to `catalogue`, the test's own, which must outlive the main
// frame the test starts.

#include "AppViews.h"
#include "ScenarioCatalogue.h"

inline void wireProgramViews(ScenarioCatalogue& catalogue) {
    static bool registered = false;
    registerViews(catalogue);
    if (registered) {
        AppViews& v = appViews();
        v.createVisualizationSettingsRegistry = nullptr;
        v.createTreemapViewRegistry = nullptr;
        v.createScenarioRegistries = nullptr;
        v.registerRendererKinds = nullptr;
    }
    registered = true;
}
