#include "LayoutScenario.h"

#include "ScenarioLists.h"

LayoutScenario::LayoutScenario(const std::string& name) : name(name) {
    layoutScenarios().emplace_back(this);
}

LayoutScenario::LayoutScenario(const std::string& name, Unlisted) : name(name) {}

LayoutScenario::~LayoutScenario() = default;
