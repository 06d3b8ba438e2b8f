#pragma once
// The rules of the scenario chooser, apart from its dialog: which entries each
// list offers, which entry of each is chosen after a change, when a complete
// scenario can be applied, what a kept view of the user's needs, and what
// applying the choice applies. The dialog (ScenariosUI) shows the model's
// lists and selections and passes the user's clicks on to it.

#include "ViewDefinition.h"

#include <string>
#include <vector>

class ClusterAlgorithmStack;
class LayoutScenario;
class QuickSettingsScenario;
class RenderScenario;
class ScenarioCatalogue;

/// The names as a list shows them: a name that occurs again gets its
/// occurrence number ("Cluster on category, then on companies (2)"), so equal
/// names can be told apart.
std::vector<std::string> listEntryNames(const std::vector<std::string>& names);

/// The name and columns of the table a view shows.
struct ChooserTable {
    std::string name;
    std::vector<std::string> columns;
};

/// What applying the chooser's selection applies: the parts that are chosen
/// among those asked for, and the scenarios of those parts.
struct ScenarioChoice {
    /// ScenarioPart flags: the parts asked for whose list has a selection
    /// (0: nothing to apply).
    int parts = 0;
    ClusterAlgorithmStack* cluster = nullptr;
    RenderScenario* render = nullptr;
    LayoutScenario* layout = nullptr;
    /// Null for "No settings" (applied: the view's quick settings are
    /// cleared).
    QuickSettingsScenario* quick = nullptr;
    /// The name shown while applying: the complete scenario's when all of it
    /// is applied, else "your choice".
    std::string name;
    /// The user's kept view chosen in the complete list (applied whole,
    /// instead of the parts), or null.
    const ViewDefinition* saved = nullptr;
};

class ScenarioChooserModel {
public:
    /// The lists of `catalogue` (which must outlive the model), as they are
    /// when refill() runs. Starts empty, without a view.
    explicit ScenarioChooserModel(const ScenarioCatalogue& catalogue);

    /// Which list an index refers to.
    enum List { Complete, Cluster, Render, Layout, Quick };

    /// Reads the catalogue's lists again, with the user's kept views
    /// (`saved`, listed after the complete scenarios) and whether there is a
    /// view to apply to. Every scenario of the catalogue is offered whatever
    /// table the view shows: a scenario whose columns the table lacks says so
    /// when it is applied. Then the first entry of each part list is chosen,
    /// "No settings" in the quick-settings list, and the first complete
    /// scenario with its parts (chooseComplete(0)) when there is one.
    void refill(bool hasView, std::vector<ViewDefinition> saved);

    /// The entries of `list` as the dialog shows them: names that occur again
    /// numbered (listEntryNames); the complete list ends with the kept views
    /// ("Yours: name"); the quick-settings list starts with "No settings".
    std::vector<std::string> entries(List list) const;
    /// The chosen entry of `list`, or -1.
    int selection(List list) const;

    /// Whether a view is there to apply to.
    bool hasView() const { return m_hasView; }
    /// Forgets the view (it was closed): nothing can be applied any more.
    void viewGone() { m_hasView = false; }
    /// Whether the "Complete scenarios" button applies: a view is there and
    /// the cluster, render and layout lists are not empty.
    bool canApplyComplete() const;

    /// Chooses entry `index` of the complete list. A complete scenario also
    /// chooses its parts in the other lists (a part not in its list leaves
    /// that list as it was; no quick settings chooses "No settings"). A kept
    /// view leaves the parts alone: its note says what it is, or, when `table`
    /// (the view's table, null when unknown) lacks columns it needs, what is
    /// missing. Any other index clears the complete list's selection.
    void chooseComplete(int index, const ChooserTable* table = nullptr);
    /// The user chose entry `index` (-1: none) of a part list by hand: the
    /// combination is now the user's own, so no complete scenario is chosen.
    /// The quick-settings list follows the complete scenarios only and
    /// ignores this.
    void choosePart(List list, int index);
    /// The line under the complete list: empty, or the kept view's note.
    const std::string& note() const { return m_note; }

    /// The kept view at complete-list entry `index`, or null.
    const ViewDefinition* savedViewAt(int index) const;

    /// What applying `parts` (ScenarioPart flags) applies now: a kept view
    /// chosen in the complete list when all parts are asked for, else the
    /// chosen scenario of each part asked for (a part whose list has no
    /// selection drops out). Nothing (parts 0) without a view.
    ScenarioChoice choice(int parts) const;

private:
    const ScenarioCatalogue& m_catalogue;
    bool m_hasView = false;
    std::vector<ViewDefinition> m_saved;
    /// The complete scenarios listed at the last refill (the kept views
    /// follow them in the complete list).
    int m_completes = 0;
    int m_selection[5] = {-1, -1, -1, -1, -1};
    std::string m_note;
};
