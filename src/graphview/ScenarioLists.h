#pragma once
// The process-wide lists of scenarios, one per kind, in creation order. A
// scenario's position in its list is its index in the scenario chooser. The
// lists hold the scenarios for the whole run. (Cluster scenarios are kept with
// the cluster algorithm stacks.)

#include "RefCount.h"

#include <memory>
#include <vector>

class LayoutScenario;
class RenderScenario;
class QuickSettingsScenario;
class CompleteScenario;

std::vector<Ref<LayoutScenario>>& layoutScenarios();
std::vector<Ref<RenderScenario>>& renderScenarios();
std::vector<Ref<QuickSettingsScenario>>& quickSettingsScenarios();
/// Complete scenarios are plain records owned by their list.
std::vector<std::unique_ptr<CompleteScenario>>& completeScenarios();
