#pragma once
// "Treemap view settings": the small modal dialog of the market maps' quick
// settings. Every change goes straight to the renderers of the render
// scenario and the view is redrawn, so the user watches the effect; OK and
// Cancel only close the dialog (the opening scenario decides what Cancel
// undoes).

#include <wx/dialog.h>

#include <functional>

class QuickSettingsScenario01;
class wxSlider;
class wxStaticText;
class wxButton;
class wxCheckBox;
class wxScrollEvent;
class wxColour;

class QS_TreeMap01 : public wxDialog {
public:
    /// Builds the dialog for `scenario` (not owned; it outlives the dialog):
    /// with default position and size it sits at (0, 0) with size 300 x 335,
    /// with a default size only it takes 300 x 335 at `pos`. The title is
    /// always "Treemap view settings"; `title` is not used. Sliders start at
    /// 50, the threshold texts at "+ 5.00 %" and "- 5.00 %", the date texts
    /// empty, "Filter out interval" unticked and "Show labels" ticked.
    QS_TreeMap01(QuickSettingsScenario01* scenario, wxWindow* parent, wxWindowID id,
                 const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
                 const wxString& name = "dialogBox");

    /// The controls (children of the dialog), for the opening scenario and tests.
    wxSlider* m_upperSlider = nullptr;    ///< upperPercent = value / 10
    wxSlider* m_lowerSlider = nullptr;    ///< lowerPercent = -value / 10
    wxSlider* m_dateFromSlider = nullptr; ///< earliest date coloured, percent of the range
    wxSlider* m_dateToSlider = nullptr;   ///< latest date coloured, percent of the range
    wxStaticText* m_dateFromText = nullptr;
    wxStaticText* m_dateToText = nullptr;
    wxStaticText* m_upperText = nullptr; ///< "+ %.2f %"
    wxStaticText* m_lowerText = nullptr; ///< "- %.2f %"
    wxButton* m_upColourButton = nullptr;
    wxButton* m_downColourButton = nullptr;
    wxButton* m_zeroColourButton = nullptr;
    wxCheckBox* m_filterBox = nullptr; ///< "Filter out interval": neutral grey
    wxCheckBox* m_labelsBox = nullptr; ///< "Show labels": title renderer enabled

    /// Applies a slider position as the user moving `slider` to `value` would
    /// (the slider is moved too).
    void moveSlider(wxSlider* slider, int value);

    /// Asks the user for a colour starting from `colour`; true with the choice
    /// in `colour` when the user confirmed. A colour dialog by default; the
    /// program never replaces it, tests do (with a ScopedOverride) to answer
    /// without a modal window.
    static std::function<bool(wxWindow* parent, wxColour& colour)>& colourChooser();

private:
    void OnButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnScroll(wxScrollEvent& event);
    void redrawView();

    QuickSettingsScenario01* m_scenario;

    wxDECLARE_EVENT_TABLE();
};
