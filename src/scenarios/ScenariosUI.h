#pragma once
// "Apply predefined scenario": the modeless dialog in which the user applies
// scenarios to a graphical view, either a complete scenario or one cluster,
// render, layout or quick-settings scenario alone. One instance, owned by the
// main frame, is pointed at the active view by the graphical view windows.

#include "AppMDIVisualization.h"
#include "ScenarioChooserModel.h"
#include "TreemapView.h"
#include "ViewDefinition.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

class ScenarioCatalogue;
class wxListBox;
class wxButton;
class wxTextCtrl;

class ScenariosUI : public wxDialog, public SharedViewDialog {
public:
    /// The smallest size of the dialog, where every list and button shows
    /// whole (at least 500 x 400; more where the buttons' labels need it).
    wxSize minimumSize() const { return m_minimumSize; }

    /// Control ids of the lists and buttons.
    enum {
        ID_COMPLETE_LIST = 100,
        ID_RENDER_LIST = 101,
        ID_CLUSTER_LIST = 102,
        ID_LAYOUT_LIST = 103,
        ID_QUICK_LIST = 104,
        ID_COMPLETE_BUTTON = 105,
        ID_RENDER_BUTTON = 106,
        ID_CLUSTER_BUTTON = 107,
        ID_LAYOUT_BUTTON = 108,
        ID_QUICK_BUTTON = 109,
        ID_BUILD_VIEW_BUTTON = 7100,
    };

    /// Builds the dialog (hidden, at its minimum size) with every scenario of
    /// `catalogue` (which must outlive the dialog), pointed at no view.
    /// Double-click (or Enter) on an entry applies it; Close and Escape hide
    /// the dialog.
    ScenariosUI(wxWindow* parent, const ScenarioCatalogue& catalogue);

    /// Points the dialog at `view` (null: none) and refills the lists from
    /// the catalogue and the saved views (ScenarioChooserModel::refill). The
    /// "Complete scenarios" button is enabled only with a view and non-empty
    /// cluster, render and layout lists.
    void setView(TreemapView* view) override;
    /// The view scenarios are applied to, or null (also once that view is
    /// destroyed: the dialog holds it through a weak reference).
    TreemapView* getView() const override { return m_view.get(); }
    /// "Build a view…" for `view` (showViewBuilder), as the chooser's own
    /// button does for its view; the graphical view windows' status bars ask
    /// for it here.
    void buildView(wxWindow* parent, TreemapView* view) override;

    /// Applies the selected parts named by `parts` (ScenarioPart flags) to
    /// the view as the buttons do. Nothing happens without a view, when the
    /// view is no longer alive (it is then forgotten), or for a part whose
    /// list has no selection.
    void applySelection(int parts);

    /// Selects complete scenario `index` (wxNOT_FOUND clears the selection)
    /// and shows its parts in the other lists, as a click would.
    void chooseComplete(int index);

    wxListBox* m_completeList = nullptr;
    wxListBox* m_renderList = nullptr;
    wxListBox* m_clusterList = nullptr;
    wxListBox* m_layoutList = nullptr;
    wxListBox* m_quickList = nullptr; ///< "No settings", then the quick settings
    wxButton* m_completeButton = nullptr;
    /// The line that says what the chosen saved view is, or which columns it
    /// needs when the view's table lacks them.
    wxTextCtrl* m_savedNote = nullptr;

    /// The lists' entries and selections, and the rules behind them.
    const ScenarioChooserModel& model() const { return m_model; }

private:
    void OnApplyComplete(wxCommandEvent& event);
    void OnApplyOne(wxCommandEvent& event);
    void OnCompleteChosen(wxCommandEvent& event);
    void OnPartChosen(wxCommandEvent& event);
    void OnActivateComplete(wxCommandEvent& event);
    void OnActivatePart(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnBuildView(wxCommandEvent& event);
    /// Shows the model's entries (refill: also the lists' contents) and
    /// selections.
    void showModel(bool refill);
    /// The list box showing `list`.
    wxListBox* listBox(ScenarioChooserModel::List list) const;

    ScenarioChooserModel m_model;
    wxWeakRef<TreemapView> m_view;
    wxSize m_minimumSize;

    wxDECLARE_EVENT_TABLE();
};
