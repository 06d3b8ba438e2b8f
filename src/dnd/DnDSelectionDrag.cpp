/*
 * Wires a window into hierarchy drag and drop: it installs the receiving drop target, or runs a
 * blocking drag of one tree.
 */
#include "DnDSelectionDrag.h"

#include "DnDSelectionDataObject.h"
#include "DnDSelectionDropTarget.h"
#include "TreeData.h"

#include <wx/dnd.h>
#include <wx/window.h>

void installSelectionDropTarget(wxWindow* window, DnDSelectionTarget* target) {
    if (window) window->SetDropTarget(new DnDSelectionDropTarget(target));
}

int startSelectionDrag(wxWindow* window, TreeData* tree, DnDSelectionSource* source) {
    if (!window || !tree) return wxDragNone;
    // On the stack: its key is withdrawn when DoDragDrop returns.
    DnDSelectionDataObject data(tree, source);
    wxDropSource dropSource(window);
    dropSource.SetData(data);
    return dropSource.DoDragDrop(wxDrag_CopyOnly);
}
