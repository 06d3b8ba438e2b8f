#pragma once
// The drop target of a window that accepts dropped hierarchies. Install it
// with installSelectionDropTarget (DnDSelectionDrag.h); the window owns it.

#include <wx/dnd.h>

class DnDSelectionTarget;

class DnDSelectionDropTarget : public wxDropTarget {
public:
    /// target: the window's interface that receives the drops; not owned, it
    /// must outlive this drop target (true when the window implements it).
    explicit DnDSelectionDropTarget(DnDSelectionTarget* target);

    /// Always wxDragCopy: a hierarchy is copied, never moved.
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override {}
    /// Always true: whether the payload is usable is decided in OnData.
    bool OnDrop(wxCoord x, wxCoord y) override;

    /// Fetches the payload (GetData) and delivers it (deliver). wxDragNone
    /// when the fetch fails or the token is refused.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    /// The second half of OnData, for a payload already placed in the data
    /// object: takes the tree out of it and hands it to the target's
    /// OnSelectionDropped. Answers def when a tree was delivered, wxDragNone
    /// (nothing changes) when the data object holds none.
    wxDragResult deliver(wxCoord x, wxCoord y, wxDragResult def);

    DnDSelectionTarget* target() const { return m_target; }

private:
    DnDSelectionTarget* m_target;
};
