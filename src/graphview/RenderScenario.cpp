#include "RenderScenario.h"

#include "ScenarioLists.h"

RenderScenario::RenderScenario(const std::string& name) : name(name) {
    renderScenarios().emplace_back(this);
}

RenderScenario::RenderScenario(const std::string& name, Unlisted) : name(name) {}

RenderScenario::~RenderScenario() = default;
