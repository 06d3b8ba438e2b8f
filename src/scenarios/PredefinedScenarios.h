#pragma once
// The built-in scenarios every run offers: five cluster scenarios, eight render
// scenarios, five layout scenarios, two quick-settings scenarios and eight
// complete scenarios combining them. They are tailored to stock-market tables
// with the columns "category", "name", "date", "time", "open" and "close".

class ScenarioCatalogue;

/// Adds every built-in scenario to `catalogue`, in chooser order: the cluster
/// scenarios, RenderScenario0 to RenderScenario7, LayoutScenario0 to
/// LayoutScenario4, the two quick-settings scenarios ("Market map settings"
/// for render scenarios 6 and 7), then the complete scenarios. Meant for an
/// empty catalogue; a second call adds a second set after the first.
void createPredefinedScenarios(ScenarioCatalogue& catalogue);

/// Appends the five cluster scenarios to `catalogue` (part of
/// createPredefinedScenarios):
/// 0 "No clustering"; 1 "Date/open clustering" (months of the first half of
/// 2005, then "open" split at 1.35 and 1.4); 2 "Cluster on category, then on
/// companies" (texts, then tuples in "date" order); 3 "Cluster on category /
/// companies / date" (index 2, then days, then tuples in "time" order); 4 the
/// same name as 2, on typed values, with tuples in "date", "time" order.
void createClusterScenarios(ScenarioCatalogue& catalogue);
