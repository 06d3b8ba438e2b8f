#pragma once
// A grid cell renderer wrapped around another one: cells of rows that exist in
// the visualization settings are drawn on a white background, the others on
// the grid's default background, so the rows of the view's levels stand out.

#include <wx/grid.h>

class wxAugmentedCellRenderer : public wxGridCellRenderer {
public:
    /// Wraps `inner`, which must not be null.
    explicit wxAugmentedCellRenderer(wxGridCellRendererPtr inner);

    /// In a row that exists for the column (VisualizationDataTable::rowExists;
    /// every row when the grid's table is of another kind): the inner
    /// renderer draws on a white background. Elsewhere only the grid's default
    /// background is drawn, so an empty row shows nothing, not even an
    /// unchecked box. The attribute is left as it was given.
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    /// The inner renderer's best size.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    /// A wrapper around a clone of the inner renderer.
    wxGridCellRenderer* Clone() const override;

    /// The wrapped renderer (still held by this one).
    wxGridCellRenderer* getInner() const { return m_inner.get(); }

private:
    wxGridCellRendererPtr m_inner;
};
