#pragma once
// The two helpers every view uses to take part in hierarchy drag and drop.

class DnDSelectionSource;
class DnDSelectionTarget;
class TreeData;
class wxWindow;

/// Makes window accept dropped hierarchies: creates a DnDSelectionDropTarget
/// that calls target and hands it to window->SetDropTarget (the window owns
/// it and replaces any previous drop target). target is usually the window
/// itself and must live as long as the window.
void installSelectionDropTarget(wxWindow* window, DnDSelectionTarget* target);

/// Runs a copy-only drag of tree from window and returns when the user has
/// dropped or cancelled (the toolkit's event loop runs meanwhile). source is
/// passed to the receiver for identity checks. Does nothing when tree is
/// null. The tree is counted for the duration of the drag; afterwards only
/// the counts taken by the caller and by the receiver remain. Returns the
/// toolkit's drag result (callers may ignore it).
int startSelectionDrag(wxWindow* window, TreeData* tree, DnDSelectionSource* source);
