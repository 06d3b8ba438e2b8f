#pragma once
// Draws the renderers of a level as a row of their kind icons, the icon under
// the mouse highlighted (see VisualizationGrid).

#include <wx/grid.h>

class NodeRenderer;

class wxIconSetCellRenderer : public wxGridCellRenderer {
public:
    /// Size of the renderer kind icons, in pixels.
    static constexpr int ICON_SIZE = 16;
    /// Width and height of the place of one icon: the icon plus 2 pixels.
    static constexpr int SLOT_SIZE = ICON_SIZE + 2;

    /// A renderer for icons of iconWidth x iconHeight pixels.
    wxIconSetCellRenderer(int iconWidth = ICON_SIZE, int iconHeight = ICON_SIZE);

    /// In the renderers column of VisualizationGrid: the plain background,
    /// then, clipped to the cell, the highlight behind the hovered icon and
    /// the kind icon of every renderer of the row from the left edge,
    /// vertically centred, one slot (icon width + 2) apart. A renderer
    /// without a kind icon gets a plain grey square. Elsewhere only the
    /// background.
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    /// One slot per renderer of the row (at least one) by one slot high.
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    /// The place of one icon: icon width + 2 by icon height + 2 pixels.
    int slotWidth() const { return m_width; }
    int slotHeight() const { return m_height; }

    /// Draws the kind icon of `renderer` with its top-left corner at (x, y):
    /// the registered bitmap, or a plain framed grey square of ICON_SIZE when
    /// the kind or its bitmap is missing.
    static void drawKindIcon(wxDC& dc, const NodeRenderer& renderer, int x, int y);

private:
    int m_width;
    int m_height;
};
