/*
 * A cell editor whose every step is empty, so the renderers column can be selected but never
 * edited in place.
 */
#include "wxGridIconSetEditor.h"

wxGridIconSetEditor::wxGridIconSetEditor() = default;

wxGridIconSetEditor::~wxGridIconSetEditor() = default;

wxGridActivationResult wxGridIconSetEditor::TryActivate(int, int, wxGrid*,
                                                        const wxGridActivationSource&) {
    // Refusing activation here stops the grid before it creates or shows any control.
    return wxGridActivationResult::DoNothing();
}

void wxGridIconSetEditor::DoActivate(int, int, wxGrid*) {}

void wxGridIconSetEditor::Create(wxWindow*, wxWindowID, wxEvtHandler*) {}

void wxGridIconSetEditor::SetSize(const wxRect&) {}

void wxGridIconSetEditor::Show(bool, wxGridCellAttr*) {}

void wxGridIconSetEditor::BeginEdit(int, int, wxGrid*) {}

bool wxGridIconSetEditor::EndEdit(int, int, const wxGrid*, const wxString&, wxString*) {
    // False tells the grid the value did not change, so ApplyEdit is not called.
    return false;
}

void wxGridIconSetEditor::ApplyEdit(int, int, wxGrid*) {}

void wxGridIconSetEditor::Reset() {}

wxGridCellEditor* wxGridIconSetEditor::Clone() const {
    // The editor holds no state, so a clone is simply a fresh editor.
    return new wxGridIconSetEditor;
}

wxString wxGridIconSetEditor::GetValue() const {
    return wxString();
}
