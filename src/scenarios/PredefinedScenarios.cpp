#include "PredefinedScenarios.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Float.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "LayoutScenario0.h"
#include "LayoutScenario1.h"
#include "LayoutScenario2.h"
#include "LayoutScenario3.h"
#include "LayoutScenario4.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario0.h"
#include "RenderScenario1.h"
#include "RenderScenario2.h"
#include "RenderScenario3.h"
#include "RenderScenario4.h"
#include "RenderScenario5.h"
#include "RenderScenario6.h"
#include "RenderScenario7.h"
#include "ScenarioLists.h"

#include <algorithm>
#include <cctype>

namespace {

/// Category, then company (values as text), each company's tuples by date.
ClusterAlgorithmStack* categoryCompanyStack() {
    auto* stack = addClusterScenario(new ClusterAlgorithmStack);
    stack->setName("Cluster on category, then on companies");
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
    return stack;
}

} // namespace

void createClusterScenarios() {
    // The list holds every stack.
    addClusterScenario(new ClusterAlgorithmStack)->setName("No clustering");

    auto* dateOpen = addClusterScenario(new ClusterAlgorithmStack);
    dateOpen->setName("Date/open clustering");
    auto* days = new CsmClusterAlgorithm_Str(WithinRange, SplitPoints, "date");
    days->setRange("05-1-1", "05-7-1");
    days->setSplitPoints({"05-2-1", "05-3-1", "05-4-1", "05-5-1", "05-6-1"});
    days->setDescription("Cluster on days");
    dateOpen->addAlgorithm(days);
    auto* open = new CsmClusterAlgorithm_Float(AllValues, SplitPoints, "open");
    open->setSplitPoints({1.35f, 1.4f});
    open->setDescription("Cluster on open");
    dateOpen->addAlgorithm(open);

    categoryCompanyStack();

    ClusterAlgorithmStack* byDay = categoryCompanyStack();
    byDay->setName("Cluster on category / companies / date");
    byDay->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
    byDay->addAlgorithm(new CsmSortAlgorithm(1, "time"));

    auto* typed = addClusterScenario(new ClusterAlgorithmStack);
    typed->setName("Cluster on category, then on companies");
    typed->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "category"));
    typed->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "name"));
    typed->addAlgorithm(new CsmSortAlgorithm(1, std::vector<std::string>{"date", "time"}));
}

void createPredefinedScenarios() {
    const size_t cluster0 = clusterScenarios().size();
    createClusterScenarios();
    auto cluster = [cluster0](size_t i) { return clusterScenarios()[cluster0 + i].get(); };

    RenderScenario* r0 = new RenderScenario0;
    RenderScenario* r1 = new RenderScenario1;
    RenderScenario* r2 = new RenderScenario2;
    RenderScenario* r3 = new RenderScenario3;
    new RenderScenario4;
    RenderScenario* r5 = new RenderScenario5;
    auto* r6 = new RenderScenario6;
    auto* r7 = new RenderScenario7;

    LayoutScenario* flatTable = new LayoutScenario0;
    LayoutScenario* treemapStrip = new LayoutScenario1;
    LayoutScenario* treemap = new LayoutScenario2;
    LayoutScenario* tables = new LayoutScenario3;
    new LayoutScenario4;

    auto* quick6 = new QuickSettingsScenario01("Market map settings", r6);
    auto* quick7 = new QuickSettingsScenario01("Market map settings", r7);

    // The list owns the records.
    new CompleteScenario(cluster(0), r1, flatTable, nullptr, "Classical open vs close graphing");
    new CompleteScenario(cluster(0), r3, flatTable, nullptr,
                         "Classical open vs close graphing (II)");
    new CompleteScenario(cluster(0), r2, treemap, nullptr, "Demonstrates usage of treemap");
    new CompleteScenario(cluster(0), r0, flatTable, nullptr,
                         "Shows all tuples in a tabular format");
    new CompleteScenario(cluster(1), r2, tables, nullptr, "Show open courses per day per company");
    new CompleteScenario(cluster(4), r5, tables, nullptr, "Graph open courses");
    new CompleteScenario(cluster(3), r6, treemapStrip, quick6, "Market map scenario 1");
    new CompleteScenario(cluster(2), r7, treemapStrip, quick7, "Market map scenario 2");
}

CompleteScenario* findCompleteScenario(const std::string& name) {
    auto sameLetters = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // An exact match first, so two names that differ only in case stay apart.
    for (const auto& scenario : completeScenarios())
        if (scenario->name == name) return scenario.get();
    for (const auto& scenario : completeScenarios())
        if (sameLetters(scenario->name, name)) return scenario.get();
    return nullptr;
}
