/*
 * Draws the renderers column. After the base background, the hovered slot is filled with the
 * system highlight colour. Each renderer of the row is then drawn as its kind bitmap or as a grey
 * square, left to right in fixed-width slots. Slot sides are the icon sides plus 2 pixels;
 * GetBestSize uses the same slot width, which the grid's autosizing then applies.
 */
#include "wxIconSetCellRenderer.h"

#include "NodeRenderer.h"
#include "RendererKinds.h"
#include "VisualizationDataTable.h"
#include "VisualizationGrid.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

// With the default 16 x 16 icons, both slot sides are 18 pixels.
wxIconSetCellRenderer::wxIconSetCellRenderer(int iconWidth, int iconHeight)
    : m_width(iconWidth + 2), m_height(iconHeight + 2) {}

void wxIconSetCellRenderer::drawKindIcon(wxDC& dc, const NodeRenderer& renderer, int x, int y) {
    const RendererKindInfo* kind = renderer.getKindInfo();
    if (kind && kind->icon.IsOk()) {
        // The last argument draws the bitmap through its mask, keeping its transparent parts.
        dc.DrawBitmap(kind->icon, x, y, true);
        return;
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
    dc.DrawRectangle(x, y, ICON_SIZE, ICON_SIZE);
}

void wxIconSetCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                 int row, int col, bool isSelected) {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    auto* table = dynamic_cast<VisualizationDataTable*>(grid.GetTable());
    if (!table || col != VisualizationDataTable::COL_RENDERERS) return;

    wxDCClipper clip(dc, rect);
    auto* visGrid = dynamic_cast<VisualizationGrid*>(&grid);
    if (visGrid && visGrid->getHoveredIcon() >= 0 && visGrid->getHoveredRow() == row &&
        visGrid->getHoveredColumn() == col) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        // With 18-pixel slots, hovered icon 2 fills from x + 36 to x + 54 over the full cell
        // height.
        dc.DrawRectangle(rect.x + m_width * visGrid->getHoveredIcon(), rect.y, m_width,
                         rect.height);
    }
    // Centres the icon height in the cell: in a 24-pixel row the icons start 4 pixels down.
    const int y = rect.y + (rect.height - (m_height - 2)) / 2;
    int x = rect.x;
    for (const auto& renderer : table->renderersOfRow(row)) {
        drawKindIcon(dc, *renderer, x, y);
        x += m_width;
        if (x >= rect.GetRight()) break; // the rest is clipped away
    }
}

wxSize wxIconSetCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int row, int) {
    auto* table = dynamic_cast<VisualizationDataTable*>(grid.GetTable());
    const int count = table ? static_cast<int>(table->renderersOfRow(row).size()) : 0;
    // A row with no renderers still asks for one empty slot.
    return wxSize(m_width * std::max(1, count), m_height);
}

wxGridCellRenderer* wxIconSetCellRenderer::Clone() const {
    // Subtracting 2 turns the slot sizes back into the icon sizes the constructor expects.
    return new wxIconSetCellRenderer(m_width - 2, m_height - 2);
}
