/*
 * Each accessor keeps its list in a function-local static, which is built on the first call and
 * not before. No accessor depends on the order in which other files' statics are set up, and every
 * call returns the same list.
 */
#include "ScenarioLists.h"

#include "CompleteScenario.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"

std::vector<Ref<LayoutScenario>>& layoutScenarios() {
    static std::vector<Ref<LayoutScenario>> list;
    return list;
}

std::vector<Ref<RenderScenario>>& renderScenarios() {
    static std::vector<Ref<RenderScenario>> list;
    return list;
}

std::vector<Ref<QuickSettingsScenario>>& quickSettingsScenarios() {
    static std::vector<Ref<QuickSettingsScenario>> list;
    return list;
}

std::vector<std::unique_ptr<CompleteScenario>>& completeScenarios() {
    static std::vector<std::unique_ptr<CompleteScenario>> list;
    return list;
}
