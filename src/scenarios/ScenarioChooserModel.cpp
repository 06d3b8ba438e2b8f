/*
 * Turns the catalogue's lists and the user's kept views into the chooser's five lists of names and
 * keeps one selected index per list. refill() snapshots how many complete scenarios there are and
 * resets every selection. The choose methods then move the selections: a complete scenario pulls
 * its parts into the part lists, while picking a part by hand drops the complete selection.
 * choice() maps the selections back to scenario pointers, with kept views sitting at indices after
 * the snapshotted complete scenarios and quick settings shifted by one for the leading "No
 * settings" entry.
 */
#include "ScenarioChooserModel.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "SavedViews.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"

#include <algorithm>
#include <map>

namespace {

// Matches by pointer identity, not by name, so two scenarios with equal names stay distinct; -1
// when `item` is absent, and also when it is null, unless the list holds a null.
template <class List, class T> int positionIn(const List& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<int>(i);
    return -1;
}

/// Item `i` of `list`, or null when i is not an index of it.
template <class List> auto itemAt(const List& list, int i) -> decltype(list[0].get()) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(i)].get();
}

// Reads each item's name through `name`, then numbers the repeats, so entry i is always item i of
// the list.
template <class List, class Name> std::vector<std::string> namesOf(const List& list, Name name) {
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(name(*item));
    return listEntryNames(names);
}

} // namespace

// Counts each name as it is met, so only the second and later occurrences get a suffix: {"A", "B",
// "A", "A"} shows as "A", "B", "A (2)", "A (3)".
std::vector<std::string> listEntryNames(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    std::map<std::string, int> seen;
    for (const std::string& name : names) {
        const int k = ++seen[name];
        shown.push_back(k == 1 ? name : name + " (" + std::to_string(k) + ")");
    }
    return shown;
}

ScenarioChooserModel::ScenarioChooserModel(const ScenarioCatalogue& catalogue)
    : m_catalogue(catalogue) {}

// The selections are reset before chooseComplete(0), so a complete scenario's parts override the
// part-list defaults. Index 0 is never a kept view here, because the call only happens when
// m_completes > 0.
void ScenarioChooserModel::refill(bool hasView, std::vector<ViewDefinition> saved) {
    m_hasView = hasView;
    m_saved = std::move(saved);
    m_completes = static_cast<int>(m_catalogue.completes().size());
    m_note.clear();
    auto first = [](size_t count) { return count > 0 ? 0 : -1; };
    m_selection[Cluster] = first(m_catalogue.clusters().size());
    m_selection[Render] = first(m_catalogue.renders().size());
    m_selection[Layout] = first(m_catalogue.layouts().size());
    // Index 0 of the quick list is always the "No settings" entry, so this selection is valid even
    // when the catalogue has no quick settings.
    m_selection[Quick] = 0; // "No settings"
    m_selection[Complete] = -1;
    if (m_completes > 0) chooseComplete(0);
}

std::vector<std::string> ScenarioChooserModel::entries(List list) const {
    const ScenarioCatalogue& c = m_catalogue;
    switch (list) {
    case Complete: {
        std::vector<std::string> shown =
            namesOf(c.completes(), [](const CompleteScenario& s) { return s.name; });
        // Those of the last refill: the kept views' indices follow them.
        shown.resize(std::min(shown.size(), static_cast<size_t>(m_completes)));
        for (const ViewDefinition& saved : m_saved)
            shown.push_back(savedViewEntry(saved));
        return shown;
    }
    case Cluster:
        return namesOf(c.clusters(), [](const ClusterAlgorithmStack& s) { return s.name(); });
    case Render:
        return namesOf(c.renders(), [](const RenderScenario& s) { return s.name; });
    case Layout:
        return namesOf(c.layouts(), [](const LayoutScenario& s) { return s.name; });
    case Quick: {
        std::vector<std::string> shown{"No settings"};
        for (std::string& name :
             namesOf(c.quickSettings(), [](const QuickSettingsScenario& s) { return s.name; }))
            shown.push_back(std::move(name));
        return shown;
    }
    }
    return {};
}

int ScenarioChooserModel::selection(List list) const {
    return m_selection[list];
}

bool ScenarioChooserModel::canApplyComplete() const {
    return m_hasView && !m_catalogue.clusters().empty() && !m_catalogue.renders().empty() &&
           !m_catalogue.layouts().empty();
}

// With m_completes 3 and two kept views, only indices 3 and 4 give a view; -1, 0 to 2, and 5 give
// null.
const ViewDefinition* ScenarioChooserModel::savedViewAt(int index) const {
    if (index < m_completes || index - m_completes >= static_cast<int>(m_saved.size()))
        return nullptr;
    return &m_saved[static_cast<size_t>(index - m_completes)];
}

void ScenarioChooserModel::chooseComplete(int index, const ChooserTable* table) {
    m_note.clear();
    if (const ViewDefinition* saved = savedViewAt(index)) {
        // A view of the user's: its parts are made when it is applied.
        m_selection[Complete] = index;
        m_note = saved->describe();
        if (table) {
            const std::string needs = savedViewNeeds(*saved, table->name, table->columns);
            if (!needs.empty()) m_note = needs;
        }
        return;
    }
    const CompleteScenario* c =
        index >= 0 && index < m_completes ? itemAt(m_catalogue.completes(), index) : nullptr;
    if (!c) {
        m_selection[Complete] = -1;
        return;
    }
    m_selection[Complete] = index;
    auto select = [this](List list, int position) {
        if (position >= 0) m_selection[list] = position;
    };
    select(Cluster, positionIn(m_catalogue.clusters(), c->cluster_scenario));
    select(Render, positionIn(m_catalogue.renders(), c->render_scenario));
    select(Layout, positionIn(m_catalogue.layouts(), c->layout_scenario));
    const int quick =
        c->quick_settings ? positionIn(m_catalogue.quickSettings(), c->quick_settings) : -1;
    // Quick-list entries are one past their catalogue position; a missing or absent quick-settings
    // part falls back to 0, "No settings".
    m_selection[Quick] = quick < 0 ? 0 : quick + 1;
}

void ScenarioChooserModel::choosePart(List list, int index) {
    // Any index is stored unchecked (-1 included); choice() later turns an out-of-range index into
    // null through itemAt.
    if (list == Complete || list == Quick) return;
    m_selection[list] = index;
    m_selection[Complete] = -1;
    m_note.clear();
}

ScenarioChoice ScenarioChooserModel::choice(int parts) const {
    ScenarioChoice choice;
    if (!m_hasView) return choice;
    // A kept view wins only when every part is asked for; a single-part request falls through to
    // the part lists even while a kept view is chosen.
    if (parts == ApplyAll)
        if (const ViewDefinition* saved = savedViewAt(m_selection[Complete])) {
            choice.parts = ApplyAll;
            choice.saved = saved;
            choice.name = saved->name;
            return choice;
        }
    choice.cluster = itemAt(m_catalogue.clusters(), m_selection[Cluster]);
    choice.render = itemAt(m_catalogue.renders(), m_selection[Render]);
    choice.layout = itemAt(m_catalogue.layouts(), m_selection[Layout]);
    const int q = m_selection[Quick];
    choice.quick = q > 0 ? itemAt(m_catalogue.quickSettings(), q - 1) : nullptr;
    // A kind whose list has no selection is left as it is.
    if (!choice.cluster) parts &= ~ApplyCluster;
    if (!choice.render) parts &= ~ApplyRender;
    if (!choice.layout) parts &= ~ApplyLayout;
    // q 0 ("No settings") keeps the quick part with a null scenario, so applying it clears the
    // view's quick settings; only no selection, or an index past the list, drops it.
    if (q < 0 || (q > 0 && !choice.quick)) parts &= ~ApplyQuickSettings;
    choice.parts = parts;
    const int complete = m_selection[Complete];
    const CompleteScenario* c = complete >= 0 && complete < m_completes
                                    ? itemAt(m_catalogue.completes(), complete)
                                    : nullptr;
    // The complete scenario's name is used only if no part was dropped above; otherwise the result
    // is a mix, shown as "your choice".
    choice.name = c && parts == ApplyAll ? c->name : std::string("your choice");
    return choice;
}
