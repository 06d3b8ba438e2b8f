#pragma once
// The grid of the visualization settings dialog. Besides the toolkit grid's
// behaviour it tracks the renderer icon under the mouse (highlighted, and
// named in the dialog's status bar) and offers context menus on the labels and
// on the renderer icons. The menus are a display: their commands do nothing.

#include <wx/grid.h>

#include <memory>

class VisualizationTable;
class VisualizationDataTable;

class VisualizationGrid : public wxGrid {
public:
    /// A grid named "panel" with style wxWANTS_CHARS in `parent`, reporting
    /// to `dialog` (not owned; may be null, then nothing is reported). Its
    /// table is given afterwards with SetTable.
    VisualizationGrid(wxWindow* parent, VisualizationTable* dialog);
    ~VisualizationGrid() override;

    /// Follows the mouse at `pos`, in pixels of the cell window (as its mouse
    /// events give them). Over a renderer icon of an existing row (slot index
    /// (x - cell left) / (icon width + 2) smaller than the row's number of
    /// renderers) that icon becomes the hovered one: its cell is redrawn
    /// highlighted and the dialog's status bar reads "Renderer: <name>".
    /// Anywhere else the highlight and the status text are cleared.
    void updateHoveredIcon(const wxPoint& pos);
    /// Forgets the hovered icon, redraws its cell and clears the status text
    /// (the pointer left the cells).
    void clearHoveredIcon();

    /// The hovered icon's index within its row (-1: none), row and column.
    int getHoveredIcon() const { return m_hoveredIcon; }
    int getHoveredRow() const { return m_hoveredRow; }
    int getHoveredColumn() const { return m_hoveredColumn; }

    /// The menu a right click in the renderers column opens: "Renderers" with
    /// "Add new" (id 100) when no icon is hovered; else titled with the
    /// hovered renderer's name (its custom name when set), with "Configure"
    /// (101), "Delete" (100) and "Insert new" (100). The caller owns it.
    std::unique_ptr<wxMenu> makeRendererMenu() const;

    /// The label menus: "Row actions" and "Column actions" (owned by the grid).
    wxMenu* getRowMenu() const { return m_rowMenu.get(); }
    wxMenu* getColumnMenu() const { return m_columnMenu.get(); }

    /// Whether one of the grid's menus is open right now (the dialog must not
    /// rebuild the grid then).
    bool isMenuOpen() const { return m_menuOpen; }

private:
    VisualizationDataTable* table() const;
    void setHovered(int icon, int row, int col);
    void popup(wxMenu* menu);

    void OnCellMouse(wxMouseEvent& event);
    void OnCellLeave(wxMouseEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    VisualizationTable* m_dialog;
    int m_hoveredIcon = -1;
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    std::unique_ptr<wxMenu> m_rowMenu;
    std::unique_ptr<wxMenu> m_columnMenu;
    bool m_menuOpen = false;
};
