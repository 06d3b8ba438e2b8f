#include "wxDnDButton.h"

#include "DnDSelectionDrag.h"
#include "DnDSelectionSource.h"
#include "TreeData.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

wxBitmap loadButtonBitmap(const wxString& path) {
    wxImage image;
    if (wxFileName::FileExists(path)) {
        wxLogNull quiet; // a broken file gets the blank image, not an error box
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!image.IsOk()) {
        image.Create(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
    }
    return wxBitmap(image);
}

} // namespace

wxDnDButton::wxDnDButton(wxWindow* parent, DnDSelectionSource* source)
    : wxBitmapButton(parent, 0, loadButtonBitmap("bitmaps/copy.png"), wxDefaultPosition,
                     wxDefaultSize, wxBU_AUTODRAW | wxBU_EXACTFIT, wxDefaultValidator, "button"),
      m_source(source) {
    Bind(wxEVT_LEFT_DOWN, &wxDnDButton::OnLeftDown, this);
}

void wxDnDButton::OnLeftDown(wxMouseEvent&) {
    if (!m_source) return;
    ::Ref<TreeData> tree = m_source->GetDragData();
    if (tree) startSelectionDrag(this, tree.get(), m_source);
}
