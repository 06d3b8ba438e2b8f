#include "DnDSelectionDropTarget.h"

#include "DnDSelectionDataObject.h"
#include "DnDSelectionSource.h"
#include "DnDSelectionTarget.h"
#include "TreeData.h"

#include <wx/utils.h>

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
    // The tree was made for this drag alone: its tuple nodes are made here
    // when the source left them for a target that wants them.
    DnDSelectionSource* source = data->source();
    if (source && source->TupleNodesOnDrop() && m_target->WantsTupleNodes()) {
        wxBusyCursor busy;
        tree->expandTuples();
    }
    m_target->OnSelectionDropped(x, y, tree, source);
    return def;
}
