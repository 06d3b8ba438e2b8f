#pragma once
// The editor of the renderers column: it never opens, so the icons cannot be
// edited in place (the renderers are reached through the right-click menu).

#include <wx/grid.h>

class wxGridIconSetEditor : public wxGridCellEditor {
public:
    wxGridIconSetEditor();

    /// Activation (click, key, double click) does nothing: no control is ever
    /// made or shown, and the cell keeps its value.
    wxGridActivationResult TryActivate(int row, int col, wxGrid* grid,
                                       const wxGridActivationSource& source) override;
    void DoActivate(int row, int col, wxGrid* grid) override;

    /// Makes no control.
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    /// There is no control to place, show or hide.
    void SetSize(const wxRect& rect) override;
    void Show(bool show, wxGridCellAttr* attr = nullptr) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    /// Reports no change.
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    wxGridCellEditor* Clone() const override;
    /// Always empty.
    wxString GetValue() const override;

protected:
    ~wxGridIconSetEditor() override;
};
