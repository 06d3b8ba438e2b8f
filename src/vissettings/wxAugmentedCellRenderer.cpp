/*
 * Wraps a grid cell renderer so that only the cells the visualization table says exist are drawn
 * by it, on white; the other cells get just the grid's default background. The attribute's
 * background is swapped for the call and put back afterwards.
 */
#include "wxAugmentedCellRenderer.h"

#include "VisualizationDataTable.h"

#include <utility>

wxAugmentedCellRenderer::wxAugmentedCellRenderer(wxGridCellRendererPtr inner)
    : m_inner(std::move(inner)) {}

void wxAugmentedCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                   int row, int col, bool isSelected) {
    // Any other kind of table counts every cell as existing.
    auto* table = dynamic_cast<VisualizationDataTable*>(grid.GetTable());
    const bool exists = !table || table->rowExists(row, col);
    // The attribute may be shared by the whole column: change it only for
    // this call.
    const bool hadBackground = attr.HasBackgroundColour();
    const wxColour background = hadBackground ? attr.GetBackgroundColour() : wxNullColour;
    attr.SetBackgroundColour(exists ? *wxWHITE : grid.GetDefaultCellBackgroundColour());
    if (exists)
        m_inner->Draw(grid, attr, dc, rect, row, col, isSelected);
    else
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    // Puts back the earlier colour, or wxNullColour when none had been set.
    attr.SetBackgroundColour(background);
}

wxSize wxAugmentedCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row,
                                            int col) {
    return m_inner->GetBestSize(grid, attr, dc, row, col);
}

wxGridCellRenderer* wxAugmentedCellRenderer::Clone() const {
    // Clones the inner renderer as well, so the copy shares no renderer with this one.
    return new wxAugmentedCellRenderer(wxGridCellRendererPtr(m_inner->Clone()));
}
