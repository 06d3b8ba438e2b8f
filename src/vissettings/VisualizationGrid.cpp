/*
 * Draws the visualization settings grid and tracks which renderer icon in the renderers column the
 * mouse is over. Mouse motion maps the pointer to a cell and an icon slot, and setHovered repaints
 * the old and new cells and updates the dialog's status text and tooltip. Right clicks open a
 * label menu or a renderer menu built from the hovered icon, row and column, so a cell right click
 * first refreshes that state from the current mouse position.
 */
#include "VisualizationGrid.h"

#include "NodeRenderer.h"
#include "VisualizationDataTable.h"
#include "VisualizationTable.h"
#include "wxIconSetCellRenderer.h"

#include <wx/menu.h>
#include <wx/utils.h>

namespace {

/// Ids of the renderer menu's items.
constexpr int ID_RENDERER_NEW = 100;
constexpr int ID_RENDERER_CONFIGURE = 101;

} // namespace

// The two label menus are held for the grid's life and reused on every popup.
VisualizationGrid::VisualizationGrid(wxWindow* parent, VisualizationTable* dialog)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel"),
      m_dialog(dialog), m_rowMenu(new wxMenu("Row actions")),
      m_columnMenu(new wxMenu("Column actions")) {
    m_rowMenu->Append(wxID_ANY, "Insert &row after");
    m_rowMenu->Append(wxID_ANY, "&Delete this row");
    m_rowMenu->Append(wxID_ANY, "Delete selected ro&ws");
    m_rowMenu->Append(wxID_ANY, "Cl&ear row contents");
    m_columnMenu->Append(wxID_ANY, "Action 1");
    m_columnMenu->Append(wxID_ANY, "Action 2");

    GetGridWindow()->Bind(wxEVT_MOTION, &VisualizationGrid::OnCellMouse, this);
    GetGridWindow()->Bind(wxEVT_ENTER_WINDOW, &VisualizationGrid::OnCellMouse, this);
    GetGridWindow()->Bind(wxEVT_LEAVE_WINDOW, &VisualizationGrid::OnCellLeave, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &VisualizationGrid::OnLabelRightClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &VisualizationGrid::OnCellRightClick, this);
    // The menus' commands must not travel on to the dialog or the main frame,
    // whose own commands share these numbers.
    Bind(wxEVT_MENU, &VisualizationGrid::OnMenuCommand, this);
}

VisualizationGrid::~VisualizationGrid() = default;

VisualizationDataTable* VisualizationGrid::table() const {
    return dynamic_cast<VisualizationDataTable*>(GetTable());
}

void VisualizationGrid::setHovered(int icon, int row, int col) {
    // Nothing changes when the same icon stays hovered in the same cell, or when nothing was
    // hovered and nothing is, so motion within one icon repaints nothing.
    if (icon == m_hoveredIcon && (icon < 0 || (row == m_hoveredRow && col == m_hoveredColumn)))
        return;
    // Any previous hover is undone in full before the new one is set: its cell is repainted and
    // its status text and tooltip are cleared.
    if (m_hoveredIcon >= 0) {
        const int oldRow = m_hoveredRow, oldCol = m_hoveredColumn;
        m_hoveredIcon = -1;
        RefreshBlock(oldRow, oldCol, oldRow, oldCol);
        if (m_dialog) m_dialog->setStatusText(wxString());
        GetGridWindow()->UnsetToolTip();
    }
    if (icon < 0) return;
    m_hoveredIcon = icon;
    m_hoveredRow = row;
    m_hoveredColumn = col;
    RefreshBlock(row, col, row, col);
    if (m_dialog) {
        VisualizationDataTable* t = table();
        const auto renderers = t ? t->renderersOfRow(row) : std::vector<::Ref<NodeRenderer>>();
        // The index may exceed the current renderer count; then the cell is still marked as
        // hovered, but no name is shown.
        if (icon < static_cast<int>(renderers.size())) {
            const wxString name =
                wxString::FromUTF8(renderers[static_cast<size_t>(icon)]->GetName());
            m_dialog->setStatusText("Renderer: " + name);
            // The name also right at the icon, where the user is looking.
            GetGridWindow()->SetToolTip(name);
        }
    }
}

void VisualizationGrid::updateHoveredIcon(const wxPoint& pos) {
    const wxPoint p = CalcUnscrolledPosition(pos);
    const int row = YToRow(p.y);
    const int col = XToCol(p.x);
    VisualizationDataTable* t = table();
    if (t && col == VisualizationDataTable::COL_RENDERERS && t->rowExists(row, col)) {
        const wxRect cell = CellToRect(row, col);
        if (p.x >= cell.x) {
            // Icons sit left to right in fixed slots: with 16-pixel slots, a point 35 pixels into
            // the cell is icon 2.
            const int index = (p.x - cell.x) / wxIconSetCellRenderer::SLOT_SIZE;
            // Points past the last icon count as no hover and fall through to the reset below.
            if (index < static_cast<int>(t->renderersOfRow(row).size())) {
                setHovered(index, row, col);
                return;
            }
        }
    }
    setHovered(-1, -1, -1);
}

void VisualizationGrid::clearHoveredIcon() {
    setHovered(-1, -1, -1);
}

std::unique_ptr<wxMenu> VisualizationGrid::makeRendererMenu() const {
    VisualizationDataTable* t = table();
    std::vector<::Ref<NodeRenderer>> renderers;
    if (t && m_hoveredIcon >= 0) renderers = t->renderersOfRow(m_hoveredRow);
    // Without a hovered icon, or with an index the current renderers no longer cover, the menu
    // only offers to add a renderer.
    if (m_hoveredIcon < 0 || m_hoveredIcon >= static_cast<int>(renderers.size())) {
        auto menu = std::make_unique<wxMenu>("Renderers");
        menu->Append(ID_RENDERER_NEW, "Add new");
        return menu;
    }
    auto menu = std::make_unique<wxMenu>(
        wxString::FromUTF8(renderers[static_cast<size_t>(m_hoveredIcon)]->GetName()));
    menu->Append(ID_RENDERER_CONFIGURE, "Configure");
    menu->Append(ID_RENDERER_NEW, "Delete");
    menu->Append(ID_RENDERER_NEW, "Insert new");
    return menu;
}

void VisualizationGrid::popup(wxMenu* menu) {
    // m_menuOpen is true only while PopupMenu runs, which returns once the menu closes.
    m_menuOpen = true;
    PopupMenu(menu);
    m_menuOpen = false;
}

void VisualizationGrid::OnCellMouse(wxMouseEvent& event) {
    updateHoveredIcon(event.GetPosition());
    event.Skip();
}

void VisualizationGrid::OnCellLeave(wxMouseEvent& event) {
    // The position of a leave event may still lie on the cell's border.
    clearHoveredIcon();
    event.Skip();
}

void VisualizationGrid::OnLabelRightClick(wxGridEvent& event) {
    // A column label has row -1 and a row label has column -1; the corner label has both, so it
    // opens no menu.
    if (event.GetRow() < 0 && event.GetCol() >= 0)
        popup(m_columnMenu.get());
    else if (event.GetCol() < 0 && event.GetRow() >= 0)
        popup(m_rowMenu.get());
    event.Skip();
}

void VisualizationGrid::OnCellRightClick(wxGridEvent& event) {
    // The click may come without a motion event over the icon, so the hover is recomputed from the
    // screen mouse position before the menu reads it.
    updateHoveredIcon(GetGridWindow()->ScreenToClient(wxGetMousePosition()));
    if (event.GetCol() == VisualizationDataTable::COL_RENDERERS) {
        std::unique_ptr<wxMenu> menu = makeRendererMenu();
        popup(menu.get());
    }
    event.Skip();
}

// Not skipping the event is what keeps the menus' commands from travelling further.
void VisualizationGrid::OnMenuCommand(wxCommandEvent&) {}
