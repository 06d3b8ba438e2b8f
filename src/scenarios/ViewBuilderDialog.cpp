/*
 * Runs the modal "Build a view" dialog, which turns the columns of a graphical view's table into a
 * ViewDefinition and applies it. The constructor reads the column names and the numeric-looking
 * columns from the tree root's selection. It fills each choice with an extra entry 0 ("(none)",
 * "automatic", "every level"), so every selection index is one above the list position or enum
 * value it stands for; definition() undoes that offset. OK runs apply(), which builds the view
 * through applyBuiltView, remembers the definition in a function-local static and saves it when it
 * has a name. showViewBuilder starts every new dialog from that remembered definition.
 */
#include "ViewBuilderDialog.h"

#include "AppMessageBox.h"
#include "BuiltView.h"
#include "CsmClusterAlgorithm_Group.h"
#include "CsmSelection.h"
#include "SavedViews.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Entry k is stored as rule k - 1: entry 0 ("automatic") becomes kGroupAuto (-1), and the rest are
// read as rules 0 upward in this order. The constructor selects rule + 1 and definition()
// subtracts 1.
const char* const kRules[] = {"automatic",
                              "values",
                              "top N, the rest together",
                              "N equal ranges",
                              "N ranges of equal count",
                              "year",
                              "month",
                              "day"};
// Entry k is colour scale k, except entry 0, which reads back as ColourAutomatic (-1). ColourNone
// has no entry of its own; it comes from leaving the colour column empty.
const char* const kScales[] = {"automatic", "sequential (dark to bright)", "diverging blue-orange",
                               "red/green (market maps)", "categories"};
// Entry 0 stands for labelLevels -1 (every level), and entry k for k - 1 titled levels. The
// constructor caps the selection at 4, so a definition with more than three titled levels shows as
// "levels 1 to 3".
const char* const kLabels[] = {"every level", "no level", "level 1", "levels 1 and 2",
                               "levels 1 to 3"};

// Column and table names are held as UTF-8 bytes, so they are converted this way to keep non-ASCII
// names readable in the controls.
wxString text(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// Returns -1 for a name not in the list, including an empty one, and the callers' +1 offset turns
// that into entry 0.
int indexOf(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : int(it - list.begin());
}

// A single function-local static, shared by every dialog in the run and held in memory only. It
// starts as a default definition with no levels, and apply() overwrites it only after a view was
// built.
ViewDefinition& lastBuilt() {
    static ViewDefinition view;
    return view;
}

} // namespace

ViewBuilderDialog::ViewBuilderDialog(wxWindow* parent, TreemapView* view,
                                     const ViewDefinition& start)
    : wxDialog(parent, wxID_ANY, "Build a view", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view) {
    // A null view, tree or root leaves table null, so both column lists stay empty and only the
    // "(none)" and "number of rows" entries are offered.
    TreeData* tree = view ? view->getTreeData() : nullptr;
    CsmSelection* table = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    if (table) {
        m_columns = table->columnNames();
        for (const std::string& c : m_columns) {
            const ColumnType t = table->columnType(c);
            // ColumnUnknown is offered as a size column because the type comes from the first row;
            // resolveView later checks the values and may still refuse it.
            if (t == ColumnInteger || t == ColumnReal || t == ColumnUnknown) m_numeric.push_back(c);
        }
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              text("Build a view of \"" + (table ? table->tableName() : "") +
                                   "\" from its own columns.")),
             0, wxALL, 8);
    // Four columns per row: label, column choice, rule choice and count. Rows with fewer controls
    // are padded with spacers to keep the grid aligned.
    auto* grid = new wxFlexGridSizer(4, 4, 6);
    wxArrayString columns, rules, none;
    columns.Add("(none)");
    for (const std::string& c : m_columns)
        columns.Add(text(c));
    for (const char* r : kRules)
        rules.Add(r);
    for (int i = 0; i < kLevels; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Group by, level %d:", i + 1)),
                  0, wxALIGN_CENTER_VERTICAL);
        m_column[i] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, columns);
        m_rule[i] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rules);
        m_count[i] = new wxSpinCtrl(this, wxID_ANY, "10", wxDefaultPosition, wxSize(120, -1),
                                    wxSP_ARROW_KEYS, 1, 1000, 10);
        // Levels beyond those in start begin blank, with column "(none)" and rule "automatic".
        const GroupLevel* level =
            i < int(start.levels.size()) ? &start.levels[static_cast<size_t>(i)] : nullptr;
        // A start column the table lacks gives -1, which resets the row to "(none)", "automatic"
        // and count 10. For example, level {"Region", rule 2} with Region fourth in m_columns
        // selects column entry 4 and rule entry 3.
        const int at = level ? indexOf(m_columns, level->column) : -1;
        m_column[i]->SetSelection(at + 1);
        m_rule[i]->SetSelection(at >= 0 ? level->rule + 1 : 0);
        if (at >= 0) m_count[i]->SetValue(level->count);
        grid->Add(m_column[i], 1, wxEXPAND);
        grid->Add(m_rule[i], 1, wxEXPAND);
        grid->Add(m_count[i], 0);
    }
    wxArrayString sizes;
    sizes.Add("number of rows");
    for (const std::string& c : m_numeric)
        sizes.Add(text("sum of " + c));
    grid->Add(new wxStaticText(this, wxID_ANY, "Size by:"), 0, wxALIGN_CENTER_VERTICAL);
    m_size = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, sizes);
    // A size column that is absent or not in m_numeric selects entry 0, "number of rows".
    m_size->SetSelection(indexOf(m_numeric, start.sizeColumn) + 1);
    grid->Add(m_size, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->AddSpacer(0);

    wxArrayString colours, scales;
    colours.Add("nothing (grey)");
    for (const std::string& c : m_columns)
        colours.Add(text(c));
    for (const char* s : kScales)
        scales.Add(s);
    grid->Add(new wxStaticText(this, wxID_ANY, "Colour by:"), 0, wxALIGN_CENTER_VERTICAL);
    m_colour = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, colours);
    m_colour->SetSelection(indexOf(m_columns, start.colourColumn) + 1);
    m_scale = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, scales);
    // Entry 0 is "automatic"; the others are the scale kinds 1 to 4.
    m_scale->SetSelection(start.colourScale <= 0 ? 0 : start.colourScale);
    // "%g" keeps six significant digits, so a centre with more digits comes back rounded when
    // definition() parses this text.
    m_centre = new wxTextCtrl(this, wxID_ANY, wxString::Format("%g", start.centre),
                              wxDefaultPosition, wxSize(120, -1));
    m_centre->SetToolTip("The value a diverging scale is centred on");
    grid->Add(m_colour, 1, wxEXPAND);
    grid->Add(m_scale, 1, wxEXPAND);
    grid->Add(m_centre, 0);

    wxArrayString labels;
    for (const char* l : kLabels)
        labels.Add(l);
    grid->Add(new wxStaticText(this, wxID_ANY, "Titles on:"), 0, wxALIGN_CENTER_VERTICAL);
    m_labels = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
    m_labels->SetSelection(start.labelLevels < 0 ? 0 : std::min(4, start.labelLevels + 1));
    grid->Add(m_labels, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, wxID_ANY, "Keep as:"), 0, wxALIGN_CENTER_VERTICAL);
    // The name from the last built view is filled in, so accepting again passes the same name to
    // saveView.
    m_name = new wxTextCtrl(this, wxID_ANY, text(start.name));
    m_name->SetToolTip("A name keeps the view for later runs and other tables with these "
                       "columns (in the scenario chooser); leave it empty not to keep it");
    grid->Add(m_name, 1, wxEXPAND);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(2);
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // Binding wxID_OK takes over the OK button: OnOk does not skip the event, so the dialog closes
    // only when apply() succeeds.
    Bind(wxEVT_BUTTON, &ViewBuilderDialog::OnOk, this, wxID_OK);
}

ViewDefinition ViewBuilderDialog::definition() const {
    ViewDefinition v;
    for (int i = 0; i < kLevels; ++i) {
        const int c = m_column[i]->GetSelection();
        // A selection of 0 ("(none)") or -1 (none made) drops the level. The kept levels close up,
        // so filling only levels 1 and 3 gives two levels.
        if (c <= 0 || c > int(m_columns.size())) continue;
        GroupLevel level;
        level.column = m_columns[static_cast<size_t>(c - 1)];
        // A missing rule selection (-1) is clamped to 0 and so reads as kGroupAuto, the same as
        // "automatic".
        level.rule = std::max(0, m_rule[i]->GetSelection()) - 1;
        level.count = m_count[i]->GetValue();
        v.levels.push_back(level);
    }
    const int size = m_size->GetSelection();
    if (size > 0 && size <= int(m_numeric.size()))
        v.sizeColumn = m_numeric[static_cast<size_t>(size - 1)];
    const int colour = m_colour->GetSelection();
    if (colour > 0 && colour <= int(m_columns.size()))
        v.colourColumn = m_columns[static_cast<size_t>(colour - 1)];
    const int scale = m_scale->GetSelection();
    v.colourScale = scale <= 0 ? ColourAutomatic : scale;
    double centre = 0;
    // Text that is not a number leaves centre at the default 0.
    if (m_centre->GetValue().ToDouble(&centre)) v.centre = centre;
    const int labels = m_labels->GetSelection();
    v.labelLevels = labels <= 0 ? -1 : labels - 1;
    // The name is trimmed so that a name made only of blanks counts as empty and the view is not
    // kept.
    v.name = std::string(m_name->GetValue().Strip(wxString::both).utf8_str());
    return v;
}

bool ViewBuilderDialog::apply(std::string* error) {
    // The order matters: the remembered view and the saved copy change only after applyBuiltView
    // succeeded, so a failed build leaves both as they were.
    const ViewDefinition v = definition();
    if (!applyBuiltView(m_view, v, error)) return false;
    lastBuilt() = v;
    if (!v.name.empty()) saveView(v);
    return true;
}

void ViewBuilderDialog::OnOk(wxCommandEvent&) {
    std::string error;
    // On failure the dialog stays open with the user's entries, so they can correct them and press
    // OK again.
    if (!apply(&error)) {
        appMessageBox(text("The view cannot be built: " + error), "Build a view",
                      wxOK | wxICON_WARNING, this);
        return;
    }
    EndModal(wxID_OK);
}

void showViewBuilder(wxWindow* parent, TreemapView* view) {
    if (!view || !view->getTreeData()) return;
    ViewBuilderDialog dialog(parent, view, lastBuilt());
    // The result is not needed, because the view is already applied inside OnOk before the dialog
    // ends.
    dialog.ShowModal();
}
