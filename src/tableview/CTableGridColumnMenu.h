#pragma once
// The small floating window a right click on a column label of a table view
// opens: buttons, sliders and choices that change how that column is drawn,
// and the view-wide cushion settings. Every change applies at once. The menu
// is modal while open and closes with "Close menu", the Escape key or the
// window manager's close box (all three end it the same way).

#include <wx/minifram.h>

class TableFrame;
class CTableGrid;
class wxSlider;
class wxComboBox;

class CTableGridColumnMenu : public wxMiniFrame {
public:
    enum {
        ID_CLOSE = 100,
        ID_EVOLUTION = 101,
        ID_ALL_EVOLUTIONS = 102,
        ID_TREND = 103,
        ID_DIVIDER = 104,
        ID_COLOURING = 105,
        ID_FADING = 106,
        ID_VALUE_SCHEME = 107,
        ID_CUSHION_SCHEME = 108,
        ID_CLUSTERING = 109,
        ID_BAR_DRAWING = 110,
        ID_ERROR_VIEW = 111,
        ID_THRESHOLD = 112
    };

    /// The menu of column col of view (a child of view), titled "Settings",
    /// its controls showing the column's current settings. Not shown.
    CTableGridColumnMenu(TableFrame* view, int col);
    /// Ends modality if the menu is still modal.
    ~CTableGridColumnMenu() override;

    /// Creates the menu for col at the screen position at, focuses it, makes
    /// it modal (every other top-level window disabled) and shows it.
    /// Returns the menu (owned by the toolkit as a child of view).
    static CTableGridColumnMenu* Open(TableFrame* view, int col, const wxPoint& at);
    /// Ends modality, hides and destroys the menu. Safe to call twice.
    void CloseMenu();

    /// Applies a control's action as a user's change would (id one of the
    /// ids above; value: slider position or choice index, unused for
    /// buttons). For the event handlers and tests.
    void Apply(int id, int value);

    /// Slider position of the cushion fading for a height and falloff:
    /// height * 100 + falloff * 300.
    static int FadingPosition(float height, float falloff);
    /// Height and falloff set by fading position p: falloff p / 400,
    /// height (p mod 101) / 100.
    static void FadingValues(int p, float& height, float& falloff);

private:
    void OnButton(wxCommandEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    CTableGrid* grid() const;

    TableFrame* m_view;
    int m_col;
    wxWindowDisabler* m_disabler = nullptr;
    bool m_closing = false;

    wxDECLARE_EVENT_TABLE();
};
