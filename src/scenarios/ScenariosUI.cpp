#include "ScenariosUI.h"

#include "AppBitmaps.h"
#include "BuiltView.h"
#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "SavedViews.h"
#include "ScenarioApplying.h"
#include "ScenarioLists.h"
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
#include <map>

namespace {

template <class List, class T> int positionIn(const List& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<int>(i);
    return wxNOT_FOUND;
}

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
    row->Add(column, 1, wxEXPAND | wxALL, 3);
    if (button) *button = b;
    return list;
}

template <class List, class Name> void fill(wxListBox* box, const List& list, Name name) {
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(name(*item));
    wxArrayString shown;
    for (const std::string& n : listEntryNames(names))
        shown.Add(wxString::FromUTF8(n));
    box->Set(shown);
    if (!shown.IsEmpty()) box->SetSelection(0);
}

} // namespace

std::vector<std::string> listEntryNames(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    std::map<std::string, int> seen;
    for (const std::string& name : names) {
        const int k = ++seen[name];
        shown.push_back(k == 1 ? name : name + " (" + std::to_string(k) + ")");
    }
    return shown;
}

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

ScenariosUI::ScenariosUI(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Apply predefined scenario", wxDefaultPosition, wxSize(500, 400),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER | wxCLIP_CHILDREN) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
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
    m_completeList = addColumn(this, completeRow, ID_COMPLETE_BUTTON, "Complete scenarios",
                               ID_COMPLETE_LIST, &m_completeButton);
    top->Add(completeRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    // Two lines of read-only text: what a saved view needs where the table
    // lacks it.
    m_savedNote = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 40),
                                 wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_NONE);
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
    m_minimumSize = wxSize(std::max(needed.x, 500), std::max(needed.y, 400));
    SetMinSize(m_minimumSize);
    SetSize(m_minimumSize);
    Layout();
    setView(nullptr);
}

void ScenariosUI::setView(TreemapView* view) {
    m_view = view;
    fill(m_clusterList, clusterScenarios(),
         [](const ClusterAlgorithmStack& s) { return s.name(); });
    fill(m_renderList, renderScenarios(), [](const RenderScenario& s) { return s.name; });
    fill(m_layoutList, layoutScenarios(), [](const LayoutScenario& s) { return s.name; });
    std::vector<std::string> quickNames;
    for (const auto& s : quickSettingsScenarios())
        quickNames.push_back(s->name);
    wxArrayString quick;
    quick.Add("No settings");
    for (const std::string& name : listEntryNames(quickNames))
        quick.Add(wxString::FromUTF8(name));
    m_quickList->Set(quick);
    m_quickList->SetSelection(0);
    fill(m_completeList, completeScenarios(), [](const CompleteScenario& s) { return s.name; });
    m_savedViews = savedViews();
    for (const ViewDefinition& saved : m_savedViews)
        m_completeList->Append(wxString::FromUTF8(savedViewEntry(saved).c_str()));
    if (!completeScenarios().empty()) chooseComplete(0);
    m_completeButton->Enable(view && !clusterScenarios().empty() && !renderScenarios().empty() &&
                             !layoutScenarios().empty());
}

const ViewDefinition* ScenariosUI::savedViewAt(int index) const {
    const int first = static_cast<int>(completeScenarios().size());
    if (index < first || index - first >= static_cast<int>(m_savedViews.size())) return nullptr;
    return &m_savedViews[static_cast<size_t>(index - first)];
}

void ScenariosUI::chooseComplete(int index) {
    m_savedNote->ChangeValue("");
    if (const ViewDefinition* saved = savedViewAt(index)) {
        // A view of the user's: its parts are made when it is applied.
        m_completeList->SetSelection(index);
        TreeData* tree = m_view ? m_view->getTreeData() : nullptr;
        CsmSelection* table = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
        std::string note = saved->describe();
        if (table) {
            const std::string needs =
                savedViewNeeds(*saved, table->tableName(), table->columnNames());
            if (!needs.empty()) note = needs;
        }
        m_savedNote->ChangeValue(wxString::FromUTF8(note.c_str()));
        return;
    }
    if (index == wxNOT_FOUND || index < 0 ||
        index >= static_cast<int>(completeScenarios().size())) {
        m_completeList->SetSelection(wxNOT_FOUND);
        return;
    }
    m_completeList->SetSelection(index);
    const CompleteScenario& c = *completeScenarios()[static_cast<size_t>(index)];
    auto select = [](wxListBox* box, int position) {
        if (position != wxNOT_FOUND) box->SetSelection(position);
    };
    select(m_clusterList, positionIn(clusterScenarios(), c.cluster_scenario));
    select(m_renderList, positionIn(renderScenarios(), c.render_scenario));
    select(m_layoutList, positionIn(layoutScenarios(), c.layout_scenario));
    const int quick =
        c.quick_settings ? positionIn(quickSettingsScenarios(), c.quick_settings) : wxNOT_FOUND;
    m_quickList->SetSelection(quick == wxNOT_FOUND ? 0 : quick + 1);
}

void ScenariosUI::applySelection(int parts) {
    // A view closed while the dialog pointed at it is gone from m_view.
    if (!m_view) {
        m_completeButton->Disable();
        return;
    }
    if (parts == ApplyAll)
        if (const ViewDefinition* saved = savedViewAt(m_completeList->GetSelection())) {
            std::string error;
            if (!applyBuiltView(m_view, *saved, &error)) {
                m_view->setNotice(error);
                m_view->Redraw();
                statusLog("%s", error.c_str());
            }
            return;
        }
    auto pick = [](wxListBox* box, const auto& list) -> decltype(list[0].get()) {
        const int i = box->GetSelection();
        if (i == wxNOT_FOUND || i >= static_cast<int>(list.size())) return nullptr;
        return list[static_cast<size_t>(i)].get();
    };
    ClusterAlgorithmStack* cluster = pick(m_clusterList, clusterScenarios());
    RenderScenario* render = pick(m_renderList, renderScenarios());
    LayoutScenario* layout = pick(m_layoutList, layoutScenarios());
    QuickSettingsScenario* quick = nullptr;
    const int q = m_quickList->GetSelection();
    const bool quickChosen = q != wxNOT_FOUND;
    if (q > 0 && q <= static_cast<int>(quickSettingsScenarios().size()))
        quick = quickSettingsScenarios()[static_cast<size_t>(q - 1)].get();
    // A kind whose list has no selection is left as it is.
    if (!cluster) parts &= ~ApplyCluster;
    if (!render) parts &= ~ApplyRender;
    if (!layout) parts &= ~ApplyLayout;
    if (!quickChosen) parts &= ~ApplyQuickSettings;
    if (!parts) return;
    const int complete = m_completeList->GetSelection();
    const std::string name = complete != wxNOT_FOUND && parts == ApplyAll
                                 ? completeScenarios()[static_cast<size_t>(complete)]->name
                                 : std::string("your choice");
    applyScenarioParts(m_view, parts, cluster, layout, render, quick, name.c_str());
}

void ScenariosUI::OnApplyComplete(wxCommandEvent&) {
    applySelection(ApplyAll);
}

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
    applySelection(ApplyAll);
}

void ScenariosUI::OnActivatePart(wxCommandEvent& event) {
    m_completeList->SetSelection(wxNOT_FOUND);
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

void ScenariosUI::OnCloseButton(wxCommandEvent&) {
    Hide();
}

void ScenariosUI::buildView(wxWindow* parent, TreemapView* view) {
    showViewBuilder(parent, view);
}

void ScenariosUI::OnBuildView(wxCommandEvent&) {
    if (!m_view) return;
    showViewBuilder(this, m_view);
    // A view kept under a name joins the list.
    const int chosen = m_completeList->GetSelection();
    setView(m_view);
    if (chosen != wxNOT_FOUND && chosen < static_cast<int>(m_completeList->GetCount()))
        chooseComplete(chosen);
}

void ScenariosUI::OnPartChosen(wxCommandEvent&) {
    // The combination is now the user's own.
    m_completeList->SetSelection(wxNOT_FOUND);
}
