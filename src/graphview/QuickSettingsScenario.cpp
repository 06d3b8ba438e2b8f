#include "QuickSettingsScenario.h"

#include "ScenarioLists.h"

QuickSettingsScenario::QuickSettingsScenario(const std::string& name) : name(name) {
    quickSettingsScenarios().emplace_back(this);
}

QuickSettingsScenario::~QuickSettingsScenario() = default;
