/*
 * Runs the scenario chooser dialog: a complete-scenario column over four part columns, each made
 * of an apply button and a list box, plus a note line and "Build a view…" and Close buttons.
 * Clicks go to the ScenarioChooserModel, and showModel() then copies the model's entries,
 * selections, note and button state back into the controls. Applying goes through
 * applySelection(): it hands either a kept view to applyBuiltView or the chosen parts to
 * applyScenarioParts. The target view is held through a weak reference and may vanish at any time.
 * setView() must run before the lists are first used, since it refills the model.
 */
#include "ScenariosUI.h"

#include "AppBitmaps.h"
#include "BuiltView.h"
#include "CsmSelection.h"
#include "SavedViews.h"
#include "ScenarioApplying.h"
#include "StatusLog.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "ViewBuilderDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

/// A column: its button above its list. The list asks for little width of its
/// own (a list box otherwise wants the width of its longest name), so that the
/// columns share the dialog's width and every one of them stays in sight.
wxListBox* addColumn(wxWindow* parent, wxSizer* row, int buttonId, const char* label, int listId,
                     wxButton** button = nullptr) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* b = new wxButton(parent, buttonId, label);
    column->Add(b, 0, wxALIGN_CENTER | wxBOTTOM, 2);
    auto* list =
        new wxListBox(parent, listId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    list->SetMinSize(wxSize(60, 90));
    column->Add(list, 1, wxEXPAND);
    // Proportion 1 with wxEXPAND gives every column of a row an equal share of its width and the
    // full height.
    row->Add(column, 1, wxEXPAND | wxALL, 3);
    if (button) *button = b;
    return list;
}

} // namespace

// The wxID_OK handler applies the whole choice like the "Complete scenarios" button. The quick
// list has no selection or double-click handlers, as it stays disabled.
wxBEGIN_EVENT_TABLE(ScenariosUI, wxDialog)
    EVT_BUTTON(wxID_OK, ScenariosUI::OnApplyComplete)
    EVT_BUTTON(ScenariosUI::ID_COMPLETE_BUTTON, ScenariosUI::OnApplyComplete)
    EVT_BUTTON(ScenariosUI::ID_RENDER_BUTTON, ScenariosUI::OnApplyOne)
    EVT_BUTTON(ScenariosUI::ID_CLUSTER_BUTTON, ScenariosUI::OnApplyOne)
    EVT_BUTTON(ScenariosUI::ID_LAYOUT_BUTTON, ScenariosUI::OnApplyOne)
    EVT_BUTTON(ScenariosUI::ID_QUICK_BUTTON, ScenariosUI::OnApplyOne)
    EVT_LISTBOX(ScenariosUI::ID_COMPLETE_LIST, ScenariosUI::OnCompleteChosen)
    EVT_LISTBOX(ScenariosUI::ID_RENDER_LIST, ScenariosUI::OnPartChosen)
    EVT_LISTBOX(ScenariosUI::ID_CLUSTER_LIST, ScenariosUI::OnPartChosen)
    EVT_LISTBOX(ScenariosUI::ID_LAYOUT_LIST, ScenariosUI::OnPartChosen)
    EVT_LISTBOX_DCLICK(ScenariosUI::ID_COMPLETE_LIST, ScenariosUI::OnActivateComplete)
    EVT_LISTBOX_DCLICK(ScenariosUI::ID_RENDER_LIST, ScenariosUI::OnActivatePart)
    EVT_LISTBOX_DCLICK(ScenariosUI::ID_CLUSTER_LIST, ScenariosUI::OnActivatePart)
    EVT_LISTBOX_DCLICK(ScenariosUI::ID_LAYOUT_LIST, ScenariosUI::OnActivatePart)
    EVT_BUTTON(wxID_CLOSE, ScenariosUI::OnCloseButton)
    EVT_BUTTON(ScenariosUI::ID_BUILD_VIEW_BUTTON, ScenariosUI::OnBuildView)
wxEND_EVENT_TABLE()

ScenariosUI::ScenariosUI(wxWindow* parent, const ScenarioCatalogue& catalogue)
    : wxDialog(parent, wxID_ANY, "Apply predefined scenario", wxDefaultPosition, wxSize(500, 400),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER | wxCLIP_CHILDREN),
      m_model(catalogue) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    // A picture that fails to load is left out, and the header holds only the text.
    const wxBitmap picture = loadAppBitmap("bitmaps/wiztest.png");
    if (picture.IsOk()) header->Add(new wxStaticBitmap(this, wxID_ANY, picture), 0, wxRIGHT, 10);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "Use this window to select a given visualization scenario for "
                                  "the current view. Select either a complete scenario from the "
                                  "scenarios list or manually specify the clustering, layout, and "
                                  "rendering scenarios");
    // Wrapped to the room beside the picture at the dialog's smallest size.
    text->Wrap(400);
    header->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(header, 0, wxEXPAND | wxALL, 8);

    auto* completeRow = new wxBoxSizer(wxHORIZONTAL);
    // The complete column alone keeps its button pointer, because showModel() and applySelection()
    // enable or disable it.
    m_completeList = addColumn(this, completeRow, ID_COMPLETE_BUTTON, "Complete scenarios",
                               ID_COMPLETE_LIST, &m_completeButton);
    top->Add(completeRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    // Two lines of read-only text: what a saved view needs where the table
    // lacks it.
    m_savedNote = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 40),
                                 wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_NONE);
    // The read-only text takes the dialog's background, so it reads as a label while still
    // allowing two wrapped lines.
    m_savedNote->SetBackgroundColour(GetBackgroundColour());
    top->Add(m_savedNote, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* parts = new wxBoxSizer(wxHORIZONTAL);
    m_clusterList = addColumn(this, parts, ID_CLUSTER_BUTTON, "Cluster scenarios", ID_CLUSTER_LIST);
    m_renderList = addColumn(this, parts, ID_RENDER_BUTTON, "Render scenarios", ID_RENDER_LIST);
    m_layoutList = addColumn(this, parts, ID_LAYOUT_BUTTON, "Layout scenarios", ID_LAYOUT_LIST);
    m_quickList = addColumn(this, parts, ID_QUICK_BUTTON, "Quickset scenarios", ID_QUICK_LIST);
    top->Add(parts, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    // Follows the complete scenario chosen; never picked by hand.
    m_quickList->Disable();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(
        new wxButton(this, ID_BUILD_VIEW_BUTTON, wxString::FromUTF8("Build a view\xE2\x80\xA6")),
        0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CLOSE, "Close"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetEscapeId(wxID_CLOSE); // Escape closes the dialog like the button

    SetSizer(top);
    // Never smaller than what shows every button whole beside the others and
    // every list with a few entries (the lists ask for little width, so the
    // buttons' labels decide the width).
    const wxSize needed = top->ComputeFittingWindowSize(this);
    // The fitted size is raised to at least 500 x 400 in each direction and kept for
    // minimumSize().
    m_minimumSize = wxSize(std::max(needed.x, 500), std::max(needed.y, 400));
    SetMinSize(m_minimumSize);
    SetSize(m_minimumSize);
    Layout();
    // Fills every list from the catalogue right away; with no view, the model disables the
    // "Complete scenarios" button.
    setView(nullptr);
}

// Each call refills the model, so the previous selections are replaced by the defaults; the kept
// views are read again each time via savedViews().
void ScenariosUI::setView(TreemapView* view) {
    m_view = view;
    m_model.refill(view != nullptr, savedViews());
    showModel(true);
}

// Maps each model list to its list box; the trailing null is reached only for a value outside the
// enum.
wxListBox* ScenariosUI::listBox(ScenarioChooserModel::List list) const {
    switch (list) {
    case ScenarioChooserModel::Complete:
        return m_completeList;
    case ScenarioChooserModel::Cluster:
        return m_clusterList;
    case ScenarioChooserModel::Render:
        return m_renderList;
    case ScenarioChooserModel::Layout:
        return m_layoutList;
    case ScenarioChooserModel::Quick:
        return m_quickList;
    }
    return nullptr;
}

// refill false keeps the list contents and only moves the selections and the note, for changes
// that leave the entries alone.
void ScenariosUI::showModel(bool refill) {
    for (auto list : {ScenarioChooserModel::Complete, ScenarioChooserModel::Cluster,
                      ScenarioChooserModel::Render, ScenarioChooserModel::Layout,
                      ScenarioChooserModel::Quick}) {
        wxListBox* box = listBox(list);
        if (refill) {
            wxArrayString shown;
            for (const std::string& name : m_model.entries(list))
                shown.Add(wxString::FromUTF8(name.c_str()));
            box->Set(shown);
        }
        const int selection = m_model.selection(list);
        // A model selection of -1 equals wxNOT_FOUND, so an unselected model list is passed
        // straight through; SetSelection is skipped when the box already agrees.
        if (selection != box->GetSelection()) box->SetSelection(selection);
    }
    // ChangeValue rather than SetValue, so no text-change event is sent for this programmatic
    // update.
    m_savedNote->ChangeValue(wxString::FromUTF8(m_model.note().c_str()));
    m_completeButton->Enable(m_model.canApplyComplete());
}

// The columns come from the selection of the view's root node. With no view, tree, root or
// selection, the model gets a null table and the note only describes a kept view.
void ScenariosUI::chooseComplete(int index) {
    TreeData* tree = m_view ? m_view->getTreeData() : nullptr;
    CsmSelection* table = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    ChooserTable columns;
    if (table) columns = {table->tableName(), table->columnNames()};
    m_model.chooseComplete(index, table ? &columns : nullptr);
    // The lists' entries are unchanged by choosing, so only the selections and note are updated.
    showModel(false);
}

void ScenariosUI::applySelection(int parts) {
    // A view closed while the dialog pointed at it is gone from m_view.
    if (!m_view) {
        m_model.viewGone();
        m_completeButton->Disable();
        return;
    }
    // Resolves the request against the current selections; the parts may shrink, or be 0 when
    // nothing applicable is selected.
    const ScenarioChoice choice = m_model.choice(parts);
    // A kept view is applied whole. On failure its error is shown on the view itself, which is
    // redrawn so the notice appears, and also logged.
    if (choice.saved) {
        std::string error;
        if (!applyBuiltView(m_view, *choice.saved, &error)) {
            m_view->setNotice(error);
            m_view->Redraw();
            statusLog("%s", error.c_str());
        }
        return;
    }
    if (!choice.parts) return;
    // applyScenarioParts takes layout before render, unlike the field order of ScenarioChoice.
    applyScenarioParts(m_view, choice.parts, choice.cluster, choice.layout, choice.render,
                       choice.quick, choice.name.c_str());
}

// Bound both to wxID_OK and to the "Complete scenarios" button.
void ScenariosUI::OnApplyComplete(wxCommandEvent&) {
    applySelection(ApplyAll);
}

// Each part button applies only its own part; the quick button applies the quick selection that
// the last complete scenario set.
void ScenariosUI::OnApplyOne(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_RENDER_BUTTON:
        applySelection(ApplyRender);
        break;
    case ID_CLUSTER_BUTTON:
        applySelection(ApplyCluster);
        break;
    case ID_LAYOUT_BUTTON:
        applySelection(ApplyLayout);
        break;
    case ID_QUICK_BUTTON:
        applySelection(ApplyQuickSettings);
        break;
    default:
        break;
    }
}

void ScenariosUI::OnCompleteChosen(wxCommandEvent&) {
    chooseComplete(m_completeList->GetSelection());
}

void ScenariosUI::OnActivateComplete(wxCommandEvent&) {
    // The entry under the pointer, whatever the lists showed before.
    chooseComplete(m_completeList->GetSelection());
    // The model's selection was just set from the clicked entry, so a kept view there is applied
    // whole, and so is a complete scenario's full set of parts.
    applySelection(ApplyAll);
}

// The hand choice is recorded first, which clears the complete selection, so the part applied is
// the clicked entry and its name becomes "your choice".
void ScenariosUI::OnActivatePart(wxCommandEvent& event) {
    OnPartChosen(event);
    switch (event.GetId()) {
    case ID_RENDER_LIST:
        applySelection(ApplyRender);
        break;
    case ID_CLUSTER_LIST:
        applySelection(ApplyCluster);
        break;
    case ID_LAYOUT_LIST:
        applySelection(ApplyLayout);
        break;
    default:
        break;
    }
}

// Hides instead of destroying, so the single instance keeps its state for the next time it is
// shown; Escape ends here too through SetEscapeId.
void ScenariosUI::OnCloseButton(wxCommandEvent&) {
    Hide();
}

// Hands the caller's view to the same builder as the dialog's own button, without changing the
// dialog's own view or lists.
void ScenariosUI::buildView(wxWindow* parent, TreemapView* view) {
    showViewBuilder(parent, view);
}

// Needs a view; without one the button does nothing.
void ScenariosUI::OnBuildView(wxCommandEvent&) {
    if (!m_view) return;
    showViewBuilder(this, m_view);
    // A view kept under a name joins the list.
    const int chosen = m_completeList->GetSelection();
    // The builder may have kept a new view, so the lists are refilled; that resets the selections,
    // and the earlier complete entry is chosen again below.
    setView(m_view);
    // The entry count is checked because the refilled list may be shorter than the one the index
    // came from.
    if (chosen != wxNOT_FOUND && chosen < static_cast<int>(m_completeList->GetCount()))
        chooseComplete(chosen);
}

// Only the cluster, render and layout lists are bound here, so any id other than the first two is
// taken as the layout list.
void ScenariosUI::OnPartChosen(wxCommandEvent& event) {
    // The combination is now the user's own.
    const ScenarioChooserModel::List list =
        event.GetId() == ID_CLUSTER_LIST  ? ScenarioChooserModel::Cluster
        : event.GetId() == ID_RENDER_LIST ? ScenarioChooserModel::Render
                                          : ScenarioChooserModel::Layout;
    m_model.choosePart(list, listBox(list)->GetSelection());
    showModel(false);
}
