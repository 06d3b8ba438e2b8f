#pragma once
// The record handed to a grid cell renderer for each cell (or cluster of
// rows) it draws.

class wxGLGrid;
class GLFont;

/// One cell as the renderer sees it. Coordinates are in the column's own
/// unscaled space: the grid translates each column so that its left edge is
/// x = 0 and draws under the vertical row scale, so y and height are whole
/// layout pixels even when the displayed rows are thinner than a pixel.
struct GLCellContext {
    /// The grid being drawn (not owned).
    wxGLGrid* grid = nullptr;
    /// Left of the cell: always 0 (the column is translated into place).
    int x = 0;
    /// Top of the cell: row * integer row height (unscaled).
    int y = 0;
    /// Column width, minus 1 when grid lines are drawn.
    int width = 0;
    /// Integer row height, minus 1 when grid lines are drawn.
    int height = 0;
    /// Row index (0-based, display order).
    int row = 0;
    /// Column index.
    int col = 0;
    /// The cell is selected or inside the block being selected.
    bool isSelected = false;
    /// The cell stands for rows thinner than a pixel: it is the one row
    /// sampled for a whole pixel row, and height spans that pixel row, not
    /// the row. Such a row is far below any text height, so a renderer
    /// draws no text or images for it, only fills.
    bool sampled = false;
    /// Text colour of the grid's default attribute, each channel in 0..1.
    float textRed = 0.0f;
    float textGreen = 0.0f;
    float textBlue = 0.0f;
    /// Text alpha (1).
    float textAlpha = 1.0f;
    /// The shared cell font, set to the default attribute's face and the
    /// integer row height before the cells are drawn (not owned).
    GLFont* font = nullptr;
};
