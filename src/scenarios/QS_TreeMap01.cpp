/*
 * Builds and runs the "Treemap view settings" dialog, whose controls write straight into the
 * compare and title renderers of the render scenario that the owning QuickSettingsScenario01
 * points at, and then redraw that scenario's view. The static event table sends every button,
 * checkbox and slider event to one handler per kind, and each handler tells its controls apart by
 * comparing the event object with the stored control pointers. Each handler looks up the scenario,
 * render scenario and renderer again on every event and does nothing when any of them is missing.
 * The owner sets `view` before the dialog is shown, so redraws reach the right view.
 */
#include "QS_TreeMap01.h"

#include "AttrInterpolation.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario6.h"
#include "TitleRenderer.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {

// Client size used whatever size the caller asks for, matching the fixed control positions below.
const wxSize kDialogSize(300, 335);

// The constructor always passes wxDefaultSize here, so a default `pos` puts the dialog at (0, 0)
// and any other `pos` is kept.
wxPoint placeOf(const wxPoint& pos, const wxSize& size) {
    return pos == wxDefaultPosition && size == wxDefaultSize ? wxPoint(0, 0) : pos;
}

} // namespace

wxBEGIN_EVENT_TABLE(QS_TreeMap01, wxDialog)
    EVT_BUTTON(wxID_ANY, QS_TreeMap01::OnButton)
    EVT_CHECKBOX(wxID_ANY, QS_TreeMap01::OnCheckBox)
    EVT_COMMAND_SCROLL(wxID_ANY, QS_TreeMap01::OnScroll)
wxEND_EVENT_TABLE()

QS_TreeMap01::QS_TreeMap01(QuickSettingsScenario01* scenario, wxWindow* parent, wxWindowID id,
                           const wxString&, const wxPoint& pos, const wxSize&, long style,
                           const wxString& name)
    : wxDialog(parent, id, "Treemap view settings", placeOf(pos, wxDefaultSize), kDialogSize, style,
               name),
      m_scenario(scenario) {
    // Fixed places inside the 300 x 335 client area, top to bottom: the two
    // thresholds, the date window, the colours and options, OK and Cancel.
    new wxStaticText(this, wxID_ANY, "Maximum value : ", wxPoint(10, 10));
    m_upperText = new wxStaticText(this, wxID_ANY, "+ 5.00 %", wxPoint(130, 10));
    new wxStaticText(this, wxID_ANY, "0", wxPoint(10, 32));
    m_upperSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(25, 28), wxSize(210, -1));
    new wxStaticText(this, wxID_ANY, "+10 %", wxPoint(240, 32));

    new wxStaticText(this, wxID_ANY, "Minimum value : ", wxPoint(10, 64));
    m_lowerText = new wxStaticText(this, wxID_ANY, "- 5.00 %", wxPoint(130, 64));
    new wxStaticText(this, wxID_ANY, "0", wxPoint(10, 86));
    m_lowerSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(25, 82), wxSize(210, -1));
    new wxStaticText(this, wxID_ANY, "-10 %", wxPoint(240, 86));

    m_dateFromText = new wxStaticText(this, wxID_ANY, "", wxPoint(10, 118), wxSize(120, -1));
    m_dateToText = new wxStaticText(this, wxID_ANY, "", wxPoint(160, 118), wxSize(120, -1));
    m_dateFromSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(10, 136), wxSize(270, -1));
    m_dateToSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(10, 166), wxSize(270, -1));

    m_upColourButton = new wxButton(this, wxID_ANY, "Up", wxPoint(10, 204), wxSize(80, 26));
    m_upColourButton->SetBackgroundColour(wxColour(0, 255, 0));
    m_downColourButton = new wxButton(this, wxID_ANY, "Down", wxPoint(105, 204), wxSize(80, 26));
    m_downColourButton->SetBackgroundColour(wxColour(255, 0, 0));
    m_zeroColourButton = new wxButton(this, wxID_ANY, "Zero", wxPoint(200, 204), wxSize(80, 26));
    m_zeroColourButton->SetBackgroundColour(wxColour(125, 125, 255));

    m_filterBox = new wxCheckBox(this, wxID_ANY, "Filter out interval", wxPoint(10, 240));
    m_labelsBox = new wxCheckBox(this, wxID_ANY, "Show labels", wxPoint(160, 240));
    m_labelsBox->SetValue(true);

    new wxButton(this, wxID_OK, "OK", wxPoint(60, 280), wxSize(80, 28));
    new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(160, 280), wxSize(80, 28));
}

// The function object is static and returned by reference, so one replacement affects every
// dialog. The default seeds a wxColourDialog with the current colour, copies the choice back only
// on OK, and destroys the dialog on both paths.
std::function<bool(wxWindow*, wxColour&)>& QS_TreeMap01::colourChooser() {
    static std::function<bool(wxWindow*, wxColour&)> chooser = [](wxWindow* parent,
                                                                  wxColour& colour) {
        wxColourData data;
        data.SetColour(colour);
        wxColourDialog* dialog = new wxColourDialog(parent, &data);
        const bool ok = dialog->ShowModal() == wxID_OK;
        if (ok) colour = dialog->GetColourData().GetColour();
        dialog->Destroy();
        return ok;
    };
    return chooser;
}

// Safe to call before the owner has set a view: with no scenario or no view, nothing is redrawn.
void QS_TreeMap01::redrawView() {
    if (m_scenario && m_scenario->view) m_scenario->view->Redraw();
}

// OK and Cancel only end the modal loop with their own id and never touch the renderers. The
// caller of ShowModal decides what Cancel restores.
void QS_TreeMap01::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == wxID_OK || id == wxID_CANCEL) {
        EndModal(id);
        return;
    }
    RenderScenario6* render = m_scenario ? m_scenario->render_scenario.get() : nullptr;
    TwoValCompareRenderer* compare = render ? render->compare_renderer.get() : nullptr;
    auto* button = wxDynamicCast(event.GetEventObject(), wxButton);
    // Only the three colour buttons go on. Any other button, or a missing compare renderer, leaves
    // both the renderers and the button colour unchanged.
    if (!compare || !button) return;
    if (button != m_upColourButton && button != m_downColourButton && button != m_zeroColourButton)
        return;
    wxColour colour = button->GetBackgroundColour();
    // The button's background colour is the starting colour. If the user declines or the chooser
    // is empty, the button keeps its old colour and the renderer is not touched.
    if (!colourChooser() || !colourChooser()(this, colour)) return;
    button->SetBackgroundColour(colour);
    // Converts 0..255 channels to the renderer's 0..1 floats. For example, the zero button's
    // default (125, 125, 255) becomes about (0.49, 0.49, 1.0).
    const float r = colour.Red() / 255.0f, g = colour.Green() / 255.0f, b = colour.Blue() / 255.0f;
    if (button == m_upColourButton)
        compare->setUpColour(r, g, b);
    else if (button == m_downColourButton)
        compare->setDownColour(r, g, b);
    else
        compare->setZeroColour(r, g, b);
    redrawView();
}

// Ticking "Filter out interval" turns on neutral grey in the compare renderer, and "Show labels"
// enables or disables the title renderer. The view is redrawn even when the matching renderer is
// missing.
void QS_TreeMap01::OnCheckBox(wxCommandEvent& event) {
    RenderScenario6* render = m_scenario ? m_scenario->render_scenario.get() : nullptr;
    if (!render) return;
    if (event.GetEventObject() == m_filterBox && render->compare_renderer)
        render->compare_renderer->setNeutralGrey(m_filterBox->GetValue());
    else if (event.GetEventObject() == m_labelsBox && render->title_renderer)
        render->title_renderer->setEnabled(m_labelsBox->GetValue());
    redrawView();
}

// Sets the slider, then sends the dialog's handler the same thumb-track event a drag would
// produce, so OnScroll updates the label and the renderer. The event carries the position the
// slider reports after SetValue, not the raw `value`.
void QS_TreeMap01::moveSlider(wxSlider* slider, int value) {
    if (!slider) return;
    slider->SetValue(value);
    wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
    event.SetEventObject(slider);
    GetEventHandler()->ProcessEvent(event);
}

// The positions of all four sliders run from 0 to 100. A missing compare renderer, a failed date
// interpolation or an unknown source all return without a redraw.
void QS_TreeMap01::OnScroll(wxScrollEvent& event) {
    RenderScenario6* render = m_scenario ? m_scenario->render_scenario.get() : nullptr;
    TwoValCompareRenderer* compare = render ? render->compare_renderer.get() : nullptr;
    if (!compare) return;
    wxObject* source = event.GetEventObject();
    const int v = event.GetPosition();
    if (source == m_upperSlider) {
        // Tenths of a percent: position 50 shows "+ 5.00 %" and sets an upper percent of 5.0, and
        // position 100 shows "+ 10.00 %".
        m_upperText->SetLabel(wxString::Format("+ %.2f %%", v / 10.0));
        compare->setUpperPercent(v / 10.0f);
    } else if (source == m_lowerSlider) {
        m_lowerText->SetLabel(wxString::Format("- %.2f %%", v / 10.0));
        // The lower threshold is stored negative: position 50 shows "- 5.00 %" and sets -5.0.
        compare->setLowerPercent(-v / 10.0f);
    } else if (source == m_dateFromSlider || source == m_dateToSlider) {
        AttrValue date;
        // The position is a fraction of the way from date_min to date_max. For example, 25 gives
        // the date a quarter of the way along. If the interpolation fails (for example, no date
        // range was read), nothing changes.
        if (!interpolateAttrValues(render->date_min, render->date_max, v / 100.0, date)) return;
        compare->setDateAttribute("date");
        if (source == m_dateFromSlider) {
            m_dateFromText->SetLabel(wxString::FromUTF8(date.format()));
            // Moving the "from" slider sets the window to [chosen date, date_max]. The other end
            // goes back to the full range, so the window never keeps the "to" slider's earlier
            // choice.
            compare->setMaxDate(render->date_max);
            compare->setMinDate(date);
        } else {
            m_dateToText->SetLabel(wxString::FromUTF8(date.format()));
            // The reverse case: the window becomes [date_min, chosen date], and any earlier "from"
            // choice is dropped.
            compare->setMinDate(render->date_min);
            compare->setMaxDate(date);
        }
    } else {
        return;
    }
    redrawView();
}
