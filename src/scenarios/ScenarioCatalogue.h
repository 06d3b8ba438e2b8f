#pragma once
// The scenarios a run offers, one list per kind, in the order they were added:
// cluster scenarios (algorithm stacks), render, layout and quick-settings
// scenarios, and complete scenarios combining one of each. A scenario's
// position in its list is its index in the scenario chooser.
//
// The program makes one catalogue at start-up and hands it to whatever needs
// it (the chooser, the command line); a test makes its own, so nothing one
// test adds is seen by another. Scenarios do not enter a catalogue by being
// constructed: whoever makes them adds them.

#include "RefCount.h"

#include <memory>
#include <string>
#include <vector>

class ClusterAlgorithmStack;
class CompleteScenario;
class LayoutScenario;
class QuickSettingsScenario;
class RenderScenario;

class ScenarioCatalogue {
public:
    /// An empty catalogue.
    ScenarioCatalogue();
    /// Deletes the complete scenarios, then releases the catalogue's
    /// references to the other scenarios (a view still holding one keeps it).
    ~ScenarioCatalogue();
    ScenarioCatalogue(const ScenarioCatalogue&) = delete;
    ScenarioCatalogue& operator=(const ScenarioCatalogue&) = delete;

    /// Append `scenario` to its list with a counted reference and return it
    /// (null is ignored and returned). Make the scenario with new, or hold it
    /// in a Ref: the catalogue shares it, it never copies it.
    ClusterAlgorithmStack* addCluster(ClusterAlgorithmStack* stack);
    RenderScenario* addRender(RenderScenario* scenario);
    LayoutScenario* addLayout(LayoutScenario* scenario);
    QuickSettingsScenario* addQuickSettings(QuickSettingsScenario* scenario);

    /// Appends a complete scenario of the given parts (each may be null;
    /// they should be scenarios of this catalogue, which keeps them as long
    /// as the record) and returns it. The catalogue owns the record.
    CompleteScenario* addComplete(ClusterAlgorithmStack* cluster, RenderScenario* render,
                                  LayoutScenario* layout, QuickSettingsScenario* quick,
                                  const std::string& name);

    /// The lists, in the order the scenarios were added.
    const std::vector<Ref<ClusterAlgorithmStack>>& clusters() const { return m_clusters; }
    const std::vector<Ref<RenderScenario>>& renders() const { return m_renders; }
    const std::vector<Ref<LayoutScenario>>& layouts() const { return m_layouts; }
    const std::vector<Ref<QuickSettingsScenario>>& quickSettings() const { return m_quick; }
    const std::vector<std::unique_ptr<CompleteScenario>>& completes() const { return m_completes; }

    /// The complete scenario named `name` (first match; letters compare
    /// without regard to case when no name matches exactly), or null.
    CompleteScenario* findComplete(const std::string& name) const;

    /// Whether every list is empty.
    bool empty() const;

private:
    std::vector<Ref<ClusterAlgorithmStack>> m_clusters;
    std::vector<Ref<RenderScenario>> m_renders;
    std::vector<Ref<LayoutScenario>> m_layouts;
    std::vector<Ref<QuickSettingsScenario>> m_quick;
    std::vector<std::unique_ptr<CompleteScenario>> m_completes;
};
