#pragma once
// A close button on the notebook tab of a view. MDI children are notebook
// pages on this desktop, and the toolkit gives their tabs a plain label only;
// the button is added to the tab beside that label through GTK itself.
//
// GTK is reached through the symbols the toolkit's own GTK library already
// brought into the process, so nothing more is linked. Where they cannot be
// found (another port of the toolkit), tabs keep their plain label and every
// function here does nothing.

#include <wx/string.h>

class wxMDIChildFrame;

/// Gives the tab of `child` (a page of its parent's notebook) a small close
/// button that asks the window to close (without forcing), as Ctrl+W does.
/// Returns false when the tab could not be changed.
bool addTabCloseButton(wxMDIChildFrame* child);

/// Writes `title` into the tab label of `child` (which addTabCloseButton
/// changed); false when the tab has no such label.
bool setTabTitle(wxMDIChildFrame* child, const wxString& title);

/// The text of the tab label of `child`, or an empty string.
wxString tabTitle(wxMDIChildFrame* child);

/// Presses the tab's close button as a click would; false when there is none.
bool clickTabCloseButton(wxMDIChildFrame* child);
