#pragma once
// The grid of a table view: a GL grid with, per column, the display state the
// cell renderer reads (bars and their colours, trend colouring, comparison
// arrows), the row divider bands, compressed drawing of columns through
// their cushion clusters, picking of a cluster with Ctrl+click, the range
// selection offered to drags, and the small-row mode that switches bars on
// when rows shrink to a few pixels.

#include "ColumnSettings.h"
#include "CompressedColumn.h"
#include "CushionImage.h"
#include "GLTexture.h"
#include "RefCount.h"
#include "TreeData.h"
#include "wxGLGrid.h"

#include <memory>
#include <set>
#include <vector>

class CTableData;
class TableFrame;
class TreeNode;

/// The trend colouring of one column (the colour is kept, not drawn).
struct TrendSetting {
    bool trendOn = false;
    unsigned char colour[3] = {128, 128, 128};
};

/// The comparison arrow of one column: compares, per row, the values of the
/// source and destination columns.
struct ComparisonSetting {
    bool on = false;
    int source = 0;
    int destination = 0;
};

class CTableGrid : public wxGLGrid {
public:
    /// frame: the table view owning the grid (may be null in tests).
    CTableGrid(TableFrame* frame, wxWindow* parent, wxWindowID id,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxWANTS_CHARS, const wxString& name = "panel");
    /// When this grid holds the last grid window, the shared OpenGL context
    /// dies with it: the arrow textures are told to upload again.
    ~CTableGrid() override;

    // ---- drawing hooks ----

    /// Compressed columns (rows below a pixel) with a clustering draw one
    /// bar per cluster of the size cut, then, when sorted, one cushion per
    /// cluster of the spread cut of their sort tree; everything else is
    /// drawn row by row.
    void DrawColumnCells(GLCellContext& context, int firstRow, int lastRow, int col) override;
    /// Nothing.
    void OnCellMotion(const wxPoint& pos) override;
    /// The label, then the sort arrow (and the level number when several
    /// columns are sorted).
    void DrawColLabel(wxDC& dc, int col) override;
    /// Switches the small-row mode (bars everywhere at 8 pixels or less when
    /// no column has them) and the cell zoom, then sets the height.
    void SetFloatRowHeight(float height) override;

    // ---- per-column state ----

    /// The table data shown (owned by the grid), or null.
    CTableData* GetTableData() const;
    /// Number of columns with display state (InitColumns sizes it).
    int GetColumnCount() const { return static_cast<int>(m_settings.size()); }
    /// Settings of col (a default entry outside the columns).
    const ColumnSettings& GetColumnSettings(int col) const;
    bool GetTrendOn(int col) const;
    const ComparisonSetting& GetComparison(int col) const;
    int GetDividerColumn() const { return m_dividerColumn; }
    /// The divider band bit of a row (false outside).
    bool GetDividerBand(int row) const;

    /// Bars on -> off; off -> on with the table's minimum and maximum of the
    /// column (left off when the table has none). Leaves small-row mode.
    void ToggleBars(int col);
    /// Bars on with the given ends; the column takes the next palette colour.
    void EnableBars(int col, const AttrValue& minimum, const AttrValue& maximum);
    /// Bars off for col, or for every column with -1.
    void DisableBars(int col);
    /// Bars on everywhere when no column has them, else off everywhere.
    void ToggleAllBars();
    void EnableTrend(int col);
    /// Trend off for col, or every column with -1.
    void DisableTrend(int col);
    /// Returns the new state.
    bool ToggleTrend(int col);
    /// Source and destination must be columns of the table; a comparison
    /// naming any other column is left off.
    void SetComparison(int col, int source, int destination);
    void DisableComparison(int col);
    /// No divider; bars, trends and comparisons off everywhere (the other
    /// settings stay).
    void ResetColumnDisplay();
    /// Sets (col >= 0) or clears (-1) the divider column and recomputes the
    /// bands in the current row order.
    void SetDividerColumn(int col);
    void ToggleDivider(int col);
    /// These switch the column's bars on first when they are off.
    void SetBarThreshold(int col, float threshold);
    void SetCushionThreshold(int col, float threshold);
    void SetFullBars(int col, bool full);
    void SetErrorView(int col, int view);
    void SetValueScheme(int col, int index);
    /// Does not touch the bars; a colour scheme chosen while the cushion
    /// colouring is 0 sets it to 0.25, so the colours show.
    void SetCushionScheme(int col, int index);

    // ---- view-wide cushion parameters ----

    void SetCushionHeight(float height);
    void SetCushionFalloff(float falloff);
    void SetCushionProfile(int profile);
    void SetCushionColouring(float colouring) {
        m_cushionColouring = colouring;
        PictureChanged();
    }
    float GetCushionHeight() const { return m_cushion.height; }
    float GetCushionFalloff() const { return m_cushion.falloff; }
    int GetCushionProfile() const { return m_cushion.profile; }
    float GetCushionColouring() const { return m_cushionColouring; }
    /// The cushion shading image, rebuilt when stale.
    GLTexture& GetCushionImage();

    /// Sizes the per-column state to the grid's columns (new entries get
    /// defaults).
    void InitColumns();
    bool IsSmallRowMode() const { return m_smallRowMode; }

    // ---- picks ----

    /// What a drag from the view offers: a copy of the picked node's subtree
    /// or a tree of the range selection, each with one node per tuple; null
    /// when nothing is picked. The caller holds the only reference.
    ::Ref<TreeData> GetPickedData();
    /// Forgets the picked cluster, node and column and the range selection.
    void ClearPick();
    const CushionCluster* GetPickedCluster() const {
        return m_pickedCluster != NoPickedCluster ? &m_pickedClusterValue : nullptr;
    }
    TreeNode* GetPickedNode() const { return m_pickedNode; }
    int GetPickedColumn() const { return m_pickedColumn; }
    /// The selection of the last range selection (null when none).
    CsmSelection* GetRangeSelection() const;
    /// Picks the group (and cluster) of a sorted column holding row, as a
    /// Ctrl+click does; a plain click (or a column not sorted) clears the
    /// pick. Returns whether something was picked.
    bool PickAt(int row, int col, bool control);
    /// Widens every sorted column whose label text and sort marks (arrow,
    /// level number) do not fit side by side; narrows none.
    void WidenSortedColumns();

private:
    // Deletes the cushion texture from the shared context (the view closes).
    void releaseCushionTexture();
    void OnCellLeftClick(wxGLGridEvent& event);
    void OnLabelRightClick(wxGLGridEvent& event);
    void OnRangeSelect(wxGLGridRangeSelectEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void fillRangeSelection();

    int m_dividerColumn = -1;
    std::vector<bool> m_dividerBands;
    std::vector<ColumnSettings> m_settings;
    std::vector<TrendSetting> m_trends;
    std::vector<ComparisonSetting> m_comparisons;
    TableFrame* m_frame;
    TreeNode* m_pickedNode = nullptr; // in the table data's tree
    ::Ref<TreeNode> m_pickedNodeHold;
    ::Ref<TreeData> m_rangeSelection;
    // The picked cluster's number in m_pickedTree (CushionCutIterator::index)
    // and a copy of it.
    static constexpr int32_t NoPickedCluster = -2;
    int32_t m_pickedCluster = NoPickedCluster;
    CushionCluster m_pickedClusterValue;
    int m_pickedColumn = -1;
    std::shared_ptr<const CushionTree> m_pickedTree; // the tree m_pickedCluster is of
    float m_cushionColouring = 0.0f;
    CushionImageParameters m_cushion;
    bool m_cushionImageValid = false;
    GLTexture m_cushionImage;
    std::set<int> m_barColumnsBeforeSmall;
    bool m_smallRowMode = false;
    std::vector<ClusterBand> m_bands;
    std::vector<CushionBand> m_cushions;

    wxDECLARE_EVENT_TABLE();
};
