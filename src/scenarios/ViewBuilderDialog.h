#pragma once
// "Build a view": the dialog in which the user builds a view of the table of
// a graphical view from its own columns: up to three grouping levels (each
// with its rule and count), the size column, the colour column with its
// scale, the levels with titles, and a name to keep it under.

#include "TreemapView.h"
#include "ViewDefinition.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

class wxChoice;
class wxSpinCtrl;
class wxTextCtrl;

class ViewBuilderDialog : public wxDialog {
public:
    /// Grouping levels offered.
    static constexpr int kLevels = 3;

    /// A dialog for the table of `view` (its columns fill the choices),
    /// starting from `start` where it names columns the table has.
    ViewBuilderDialog(wxWindow* parent, TreemapView* view, const ViewDefinition& start);

    /// The view the controls describe now (levels without a column left out).
    ViewDefinition definition() const;

    /// Applies definition() to the view (and keeps it when it has a name).
    /// False with the reason in *error when nothing was applied.
    bool apply(std::string* error);

    wxChoice* m_column[kLevels];
    wxChoice* m_rule[kLevels];
    wxSpinCtrl* m_count[kLevels];
    wxChoice* m_size = nullptr;
    wxChoice* m_colour = nullptr;
    wxChoice* m_scale = nullptr;
    wxTextCtrl* m_centre = nullptr;
    wxChoice* m_labels = nullptr;
    wxTextCtrl* m_name = nullptr;

private:
    void OnOk(wxCommandEvent& event);

    wxWeakRef<TreemapView> m_view; // null once the view is closed
    std::vector<std::string> m_columns;
    std::vector<std::string> m_numeric;
};

/// Shows the dialog for `view` (null or a view without a table: nothing) and
/// applies what the user builds; the last view built in this run is where
/// the next dialog starts.
void showViewBuilder(wxWindow* parent, TreemapView* view);
