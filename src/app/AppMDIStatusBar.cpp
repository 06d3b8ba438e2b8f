/*
 * Keeps a row of controls in the third field: addControl sums their widths, updateWidths sizes the
 * fields from that sum and places the controls, and OnSize places them again on every resize.
 */
#include "AppMDIStatusBar.h"

wxBEGIN_EVENT_TABLE(AppMDIStatusBar, wxStatusBar)
    EVT_SIZE(AppMDIStatusBar::OnSize)
wxEND_EVENT_TABLE()

AppMDIStatusBar::AppMDIStatusBar(wxWindow* owner)
    : wxStatusBar(owner, wxID_ANY, wxSTB_SIZEGRIP, wxEmptyString), m_owner(owner) {
    SetFieldsCount(3);
    updateWidths();
}

void AppMDIStatusBar::addControl(wxWindow* control) {
    if (!control) return;
    m_controls.push_back(control);
    const wxSize size = control->GetSize();
    m_controlsWidth += size.x;
    control->SetSize(size.x, 16);
}

void AppMDIStatusBar::updateWidths() {
    // Both -1 fields share what is left equally; for example, two 40-pixel controls make the third
    // field 96 pixels wide.
    const int widths[3] = {-1, -1, m_controlsWidth + 16};
    SetStatusWidths(3, widths);
    layoutControls();
}

void AppMDIStatusBar::enableControls(bool flag) {
    for (wxWindow* control : m_controls)
        control->Enable(flag);
}

void AppMDIStatusBar::layoutControls() {
    wxRect field;
    if (!GetFieldRect(2, field)) return;
    int x = field.x;
    for (wxWindow* control : m_controls) {
        const wxSize size = control->GetSize();
        // A 16-pixel control in a 20-pixel field lands at field.y + 2.
        control->Move(x, field.y + (field.height - size.y) / 2);
        x += size.x;
    }
}

void AppMDIStatusBar::DoUpdateStatusText(int number) {
    wxRect field;
    // Skips the repaint until the field has a positive area.
    if (!GetFieldRect(number, field) || field.width <= 0 || field.height <= 0) return;
    wxStatusBar::DoUpdateStatusText(number);
}

void AppMDIStatusBar::OnSize(wxSizeEvent& event) {
    layoutControls();
    event.Skip();
}
