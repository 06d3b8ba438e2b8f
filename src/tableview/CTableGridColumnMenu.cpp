/*
 * Builds a modal floating settings window for one column of a table view and turns each control
 * change straight into a call on the view's grid. The constructor reads the grid's current column
 * settings and view-wide cushion settings into buttons, sliders and read-only combo boxes. Every
 * control event goes through one handler per control kind into Apply, which dispatches on the
 * control id and then refreshes either the whole grid or just the column. Open makes the menu
 * modal through a window disabler, and CloseMenu is the single path that ends it, however the user
 * closes.
 */
#include "CTableGridColumnMenu.h"

#include "CTableGrid.h"
#include "ColourSchemes.h"
#include "TableFrame.h"
#include "wxGLGridWindow.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

// Every control is bound with wxID_ANY, so one handler per control kind serves all of them and
// Apply tells them apart by id.
wxBEGIN_EVENT_TABLE(CTableGridColumnMenu, wxMiniFrame)
    EVT_BUTTON(wxID_ANY, CTableGridColumnMenu::OnButton)
    EVT_COMMAND_SCROLL(wxID_ANY, CTableGridColumnMenu::OnScroll)
    EVT_COMBOBOX(wxID_ANY, CTableGridColumnMenu::OnChoice)
    EVT_CHAR_HOOK(CTableGridColumnMenu::OnCharHook)
    EVT_CLOSE(CTableGridColumnMenu::OnClose)
wxEND_EVENT_TABLE()

CTableGridColumnMenu::CTableGridColumnMenu(TableFrame* view, int col)
    : wxMiniFrame(view, wxID_ANY, "Settings"), m_view(view), m_col(col) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    CTableGrid* g = grid();
    const ColumnSettings& s = g->GetColumnSettings(col);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const long flat = wxBU_EXACTFIT | wxBORDER_NONE;
    // Buttons are flat, 20 pixels high and as wide as their label; the helper adds them to
    // whichever sizer it is given, so it fills both the top row and the closing button.
    auto button = [&](wxSizer* row, int id, const char* label) {
        row->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(-1, 20), flat), 0,
                 wxEXPAND);
    };
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    button(buttons, ID_EVOLUTION, "Evolution");
    button(buttons, ID_TREND, "Trend");
    button(buttons, ID_DIVIDER, "Divider");
    button(buttons, ID_ALL_EVOLUTIONS, "All evolutions");
    sizer->Add(buttons, 0, wxEXPAND);
    auto labelled = [&](const char* label, wxWindow* control) {
        sizer->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxSize(-1, 20),
                                    wxBORDER_NONE),
                   0, wxEXPAND);
        sizer->Add(control, 0, wxEXPAND);
    };
    // The initial value is clamped into 0..maximum, so a stored setting out of range still gives a
    // valid slider: a colouring of 1.3 becomes 130 and shows as 100.
    auto slider = [&](int id, int value, int maximum) {
        return new wxSlider(this, id, std::max(0, std::min(value, maximum)), 0, maximum,
                            wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    };
    labelled("Cushion coloring",
             slider(ID_COLOURING, static_cast<int>(g->GetCushionColouring() * 100), 100));
    // Fading packs two settings, height and falloff, into one 0..400 slider through
    // FadingPosition.
    labelled("Cushion fading",
             slider(ID_FADING, FadingPosition(g->GetCushionHeight(), g->GetCushionFalloff()), 400));
    labelled("Threshold", slider(ID_THRESHOLD, static_cast<int>(s.barThreshold * 100), 100));
    labelled("Clustering", slider(ID_CLUSTERING, static_cast<int>(s.cushionThreshold * 100), 100));
    auto choice = [&](int id, const wxArrayString& items, int selection) {
        auto* box = new wxComboBox(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, items,
                                   wxCB_READONLY);
        box->SetSelection(selection);
        return box;
    };
    wxArrayString values, cushions, drawing, errors;
    for (const char* name : valueSchemeNames)
        values.Add(name);
    for (const char* name : cushionSchemeNames)
        cushions.Add(name);
    drawing.Add("Outline");
    drawing.Add("Full");
    errors.Add("None");
    errors.Add("Bar");
    // The scheme and error-view settings are used directly as combo indices, so their values must
    // follow the order of the name lists; bar drawing maps fullBars to index 1, "Full".
    labelled("Evolution", choice(ID_VALUE_SCHEME, values, s.valueScheme));
    labelled("Cushions", choice(ID_CUSHION_SCHEME, cushions, s.cushionScheme));
    labelled("Bar drawing", choice(ID_BAR_DRAWING, drawing, s.fullBars ? 1 : 0));
    labelled("Error view", choice(ID_ERROR_VIEW, errors, s.errorView));
    button(sizer, ID_CLOSE, "Close menu");
    SetSizerAndFit(sizer);
}

CTableGridColumnMenu::~CTableGridColumnMenu() {
    // Covers a menu destroyed without CloseMenu; after CloseMenu the pointer is null and this
    // deletes nothing.
    delete m_disabler;
}

CTableGrid* CTableGridColumnMenu::grid() const {
    return m_view->GetGrid();
}

CTableGridColumnMenu* CTableGridColumnMenu::Open(TableFrame* view, int col, const wxPoint& at) {
    auto* menu = new CTableGridColumnMenu(view, col);
    menu->Move(at);
    menu->SetFocus();
    // The disabler is given the menu as the window to skip, so every other top-level window is
    // disabled while the menu stays usable.
    menu->m_disabler = new wxWindowDisabler(menu);
    menu->Show();
    return menu;
}

void CTableGridColumnMenu::CloseMenu() {
    // Escape, "Close menu" and the close box all land here; only the first call does anything.
    if (m_closing) return;
    m_closing = true;
    delete m_disabler; // ends modality: every other window is enabled again
    // Nulled so the destructor's delete does nothing.
    m_disabler = nullptr;
    Hide();
    Destroy();
}

int CTableGridColumnMenu::FadingPosition(float height, float falloff) {
    // Example: height 0.5 and falloff 0.2 give 50 + 60 = 110; the constructor then clamps the
    // result into 0..400.
    return static_cast<int>(height * 100 + falloff * 300);
}

void CTableGridColumnMenu::FadingValues(int p, float& height, float& falloff) {
    // Example: p = 200 gives falloff 200 / 400 = 0.5 and height (200 mod 101) / 100 = 0.99.
    falloff = p / 400.0f;
    height = (p % 101) / 100.0f;
}

void CTableGridColumnMenu::Apply(int id, int value) {
    CTableGrid* g = grid();
    const int c = m_col;
    switch (id) {
    case ID_EVOLUTION:
        g->ToggleBars(c);
        break;
    case ID_TREND:
        g->ToggleTrend(c);
        break;
    case ID_DIVIDER:
        g->ToggleDivider(c);
        break;
    case ID_ALL_EVOLUTIONS:
        g->ToggleAllBars();
        break;
    // Slider positions 0..100 are scaled to 0..1; the threshold and clustering sliders below are
    // scaled the same way.
    case ID_COLOURING:
        g->SetCushionColouring(value / 100.0f);
        break;
    case ID_FADING: {
        float height = 0, falloff = 0;
        FadingValues(value, height, falloff);
        g->SetCushionFalloff(falloff);
        g->SetCushionHeight(height);
        break;
    }
    case ID_THRESHOLD:
        g->SetBarThreshold(c, value / 100.0f);
        break;
    case ID_CLUSTERING:
        g->SetCushionThreshold(c, value / 100.0f);
        break;
    case ID_VALUE_SCHEME:
        g->SetValueScheme(c, value);
        break;
    case ID_CUSHION_SCHEME:
        g->SetCushionScheme(c, value);
        break;
    case ID_BAR_DRAWING:
        g->SetFullBars(c, value != 0);
        break;
    case ID_ERROR_VIEW:
        g->SetErrorView(c, value);
        break;
    // Returns before the refresh step: the menu is being destroyed and nothing in the grid
    // changed.
    case ID_CLOSE:
        CloseMenu();
        return;
    // Ids outside the enum change nothing and cause no refresh.
    default:
        return;
    }
    // The all-columns toggle and the two cushion sliders affect the whole view, so the whole grid
    // is redrawn; every other case touched only column c.
    if (id == ID_ALL_EVOLUTIONS || id == ID_COLOURING || id == ID_FADING)
        g->Refresh();
    else
        g->RefreshColumn(c);
}

void CTableGridColumnMenu::OnButton(wxCommandEvent& event) {
    // Buttons carry no value; the toggles in Apply ignore it.
    Apply(event.GetId(), 0);
}

void CTableGridColumnMenu::OnScroll(wxScrollEvent& event) {
    // The position is in the slider's own range: 0..100, or 0..400 for fading.
    Apply(event.GetId(), event.GetPosition());
}

void CTableGridColumnMenu::OnChoice(wxCommandEvent& event) {
    // The selection is the combo index; for bar drawing, 0 is Outline and 1 is Full.
    Apply(event.GetId(), event.GetSelection());
}

void CTableGridColumnMenu::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CloseMenu();
        return;
    }
    // Other keys are skipped on, so the focused slider or combo box still receives them.
    event.Skip();
}

void CTableGridColumnMenu::OnClose(wxCloseEvent&) {
    // The window manager's close box ends the menu like "Close menu", so no
    // window stays disabled.
    CloseMenu();
}
