#include "DnDSelectionDropTarget.h"

#include "DnDSelectionDataObject.h"
#include "DnDSelectionTarget.h"
#include "TreeData.h"

DnDSelectionDropTarget::DnDSelectionDropTarget(DnDSelectionTarget* target)
    : wxDropTarget(new DnDSelectionDataObject), m_target(target) {}

wxDragResult DnDSelectionDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult) {
    return wxDragCopy;
}

wxDragResult DnDSelectionDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
    return wxDragCopy;
}

bool DnDSelectionDropTarget::OnDrop(wxCoord, wxCoord) {
    return true;
}

wxDragResult DnDSelectionDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def) {
    if (!GetData()) return wxDragNone;
    return deliver(x, y, def);
}

wxDragResult DnDSelectionDropTarget::deliver(wxCoord x, wxCoord y, wxDragResult def) {
    auto* data = static_cast<DnDSelectionDataObject*>(GetDataObject());
    // A refused token leaves the data object empty, so a stale or foreign
    // payload ends here without touching the window.
    Ref<TreeData> tree = data ? data->takeTree() : Ref<TreeData>();
    if (!tree || !m_target) return wxDragNone;
    m_target->OnSelectionDropped(x, y, tree, data->source());
    return def;
}
