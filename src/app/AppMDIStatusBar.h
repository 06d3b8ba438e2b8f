#pragma once
// Three-field status bar of a view window whose last field holds a row of small
// controls (buttons, a slider) that the view adds.
//
// Use: create each control as a child of the status bar, addControl() them all in
// left-to-right order, then call updateWidths(). The first two fields share the
// remaining width equally; the third is as wide as the controls plus 16 pixels.

#include <wx/statusbr.h>

#include <vector>

class AppMDIStatusBar : public wxStatusBar {
public:
    /// Creates the status bar as a child of owner (any id, size-grip style, empty
    /// name) with three fields, then calls updateWidths(). owner is usually the
    /// view frame, which lays the bar out below its content with a sizer (an
    /// MDI child cannot take a status bar through SetStatusBar() here: the
    /// toolkit has no place for it).
    explicit AppMDIStatusBar(wxWindow* owner);

    /// Appends control to the row (it must be a child of this status bar), adds
    /// its current width to the controls width and sets its height to 16 pixels;
    /// width and position are unchanged until updateWidths().
    void addControl(wxWindow* control);

    /// Field widths: variable, variable, and controls width + 16 pixels; then lays
    /// the controls out in the third field.
    void updateWidths();

    /// Enables or disables every control of the row.
    void enableControls(bool flag);

    /// The window given at construction.
    wxWindow* owner() const { return m_owner; }

    /// Sum of the widths of the added controls, in pixels.
    int controlsWidth() const { return m_controlsWidth; }

    /// The controls in the order added (child windows of this bar; not owned by
    /// the list).
    const std::vector<wxWindow*>& controls() const { return m_controls; }

protected:
    /// Places the controls left to right from the left edge of the third field,
    /// each vertically centred in it (integer division), keeping their sizes.
    void layoutControls();

    /// Lays the controls out again, then lets the toolkit's own size handling run.
    void OnSize(wxSizeEvent& event);

    /// Repaints the field whose text changed, unless the field has no area yet
    /// (a bar narrower than its controls, or not laid out): the toolkit refuses
    /// a repaint of a rectangle with a negative size, and the whole bar is
    /// painted anyway once it gets its width.
    void DoUpdateStatusText(int number) override;

private:
    std::vector<wxWindow*> m_controls;
    wxWindow* m_owner;
    int m_controlsWidth = 0;

    wxDECLARE_EVENT_TABLE();
};
