/*
 * Keeps the scenarios handed to it in five lists, storing each non-null pointer passed to an add
 * method and returning it to the caller. Complete scenarios are built here from their parts and
 * looked up by name, first exactly and then ignoring case. The destructor clears the complete
 * scenarios before the parts they point at, then clears the parts.
 */
#include "ScenarioCatalogue.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"

#include <algorithm>
#include <cctype>

ScenarioCatalogue::ScenarioCatalogue() = default;

ScenarioCatalogue::~ScenarioCatalogue() {
    // The records point at the other scenarios: they go first.
    m_completes.clear();
    m_quick.clear();
    m_layouts.clear();
    m_renders.clear();
    m_clusters.clear();
}

ClusterAlgorithmStack* ScenarioCatalogue::addCluster(ClusterAlgorithmStack* stack) {
    // A null pointer is not stored and is returned as it is.
    if (stack) m_clusters.emplace_back(stack);
    return stack;
}

RenderScenario* ScenarioCatalogue::addRender(RenderScenario* scenario) {
    if (scenario) m_renders.emplace_back(scenario);
    return scenario;
}

LayoutScenario* ScenarioCatalogue::addLayout(LayoutScenario* scenario) {
    if (scenario) m_layouts.emplace_back(scenario);
    return scenario;
}

QuickSettingsScenario* ScenarioCatalogue::addQuickSettings(QuickSettingsScenario* scenario) {
    if (scenario) m_quick.emplace_back(scenario);
    return scenario;
}

CompleteScenario* ScenarioCatalogue::addComplete(ClusterAlgorithmStack* cluster,
                                                 RenderScenario* render, LayoutScenario* layout,
                                                 QuickSettingsScenario* quick,
                                                 const std::string& name) {
    // The parts are neither checked nor added to the other lists here; null parts go into the
    // record unchanged.
    m_completes.push_back(std::make_unique<CompleteScenario>(cluster, render, layout, quick, name));
    return m_completes.back().get();
}

CompleteScenario* ScenarioCatalogue::findComplete(const std::string& name) const {
    // Casting to unsigned char keeps tolower defined for bytes above 127; case is folded per the
    // current C locale.
    auto sameLetters = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // An exact match first, so two names that differ only in case stay apart.
    for (const auto& scenario : m_completes)
        if (scenario->name == name) return scenario.get();
    // Among several case-insensitive matches, the one added first wins.
    for (const auto& scenario : m_completes)
        if (sameLetters(scenario->name, name)) return scenario.get();
    return nullptr;
}

// True only when all five lists are empty.
bool ScenarioCatalogue::empty() const {
    return m_clusters.empty() && m_renders.empty() && m_layouts.empty() && m_quick.empty() &&
           m_completes.empty();
}
