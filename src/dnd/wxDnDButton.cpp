/*
 * A status-bar button that asks its source for a tree on a left press and drags it. A blank image
 * stands in when the bitmap cannot be loaded.
 */
#include "wxDnDButton.h"

#include "AppBitmaps.h"
#include "DnDSelectionDrag.h"
#include "DnDSelectionSource.h"
#include "TreeData.h"

#include <wx/image.h>

namespace {

wxBitmap buttonBitmap() {
    wxBitmap bitmap = loadAppBitmap("bitmaps/copy.png");
    if (bitmap.IsOk()) return bitmap;
    // A missing image must not cost the view its drag button.
    wxImage blank(16, 16);
    // Fills every pixel white so the button still has a visible face.
    blank.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
    return wxBitmap(blank);
}

} // namespace

wxDnDButton::wxDnDButton(wxWindow* parent, DnDSelectionSource* source)
    : wxBitmapButton(parent, 0, buttonBitmap(), wxDefaultPosition, wxDefaultSize,
                     wxBU_AUTODRAW | wxBU_EXACTFIT, wxDefaultValidator, "button"),
      m_source(source) {
    // The drag starts on press, not on click.
    Bind(wxEVT_LEFT_DOWN, &wxDnDButton::OnLeftDown, this);
}

void wxDnDButton::OnLeftDown(wxMouseEvent&) {
    if (!m_source) return;
    ::Ref<TreeData> tree = m_source->GetDragData();
    // The local Ref keeps a count on the tree for the whole blocking drag.
    if (tree) startSelectionDrag(this, tree.get(), m_source);
}
