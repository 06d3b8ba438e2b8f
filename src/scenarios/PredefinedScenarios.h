#pragma once
// The built-in scenarios every run offers: five cluster scenarios, eight render
// scenarios, five layout scenarios, two quick-settings scenarios and eight
// complete scenarios combining them. They are tailored to stock-market tables
// with the columns "category", "name", "date", "time", "open" and "close".

#include <string>

class CompleteScenario;

/// Creates every built-in scenario once, in chooser order: the cluster
/// scenarios, RenderScenario0 to RenderScenario7, LayoutScenario0 to
/// LayoutScenario4, the two quick-settings scenarios ("Market map settings"
/// for render scenarios 6 and 7), then the complete scenarios. Each registers
/// itself in its kind's process-wide list, which keeps it for the whole run.
/// Call once at start-up, after the lists exist and before any chooser is
/// built; a second call would add a second catalogue.
void createPredefinedScenarios();

/// Appends the five cluster scenarios to clusterScenarios() (part of
/// createPredefinedScenarios):
/// 0 "No clustering"; 1 "Date/open clustering" (months of the first half of
/// 2005, then "open" split at 1.35 and 1.4); 2 "Cluster on category, then on
/// companies" (texts, then tuples in "date" order); 3 "Cluster on category /
/// companies / date" (index 2, then days, then tuples in "time" order); 4 the
/// same name as 2, on typed values, with tuples in "date", "time" order.
void createClusterScenarios();

/// The complete scenario named `name` (first match; letters compare without
/// regard to case when no name matches exactly), or null.
CompleteScenario* findCompleteScenario(const std::string& name);
