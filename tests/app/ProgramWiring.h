#pragma once
// The program's own view wiring for tests that open its windows: the hooks
// registerViews() installs, with the registries, renderer kinds and scenarios
// made only by the first test of the process (they live for the whole run).

#include "AppViews.h"

inline void wireProgramViews() {
    static bool registered = false;
    registerViews();
    if (registered) {
        AppViews& v = appViews();
        v.createVisualizationSettingsRegistry = nullptr;
        v.createTreemapViewRegistry = nullptr;
        v.createScenarioRegistries = nullptr;
        v.registerRendererKinds = nullptr;
        v.createPredefinedScenarios = nullptr;
    }
    registered = true;
}
