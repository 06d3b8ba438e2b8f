#pragma once
// Draws a small chart of a node's tuples inside its rectangle ("Graphic"):
// attribute 0 is the value shown, attribute 1 (when given) the position of
// each tuple along the other axis (for example the opening price against the
// date); without attribute 1 the tuples stand side by side in selection
// order. Drawn as a polyline or as bars, with optional grid lines, axis
// labels and a caption naming attribute 0.

#include "AttrRenderer.h"
#include "ShapeRenderer.h"

#include <string>
#include <vector>

class BarRenderer : public AttrRenderer, public ShapeRenderer {
public:
    /// Decoration flags (setDecorations).
    enum Decoration {
        VerticalGrid = 1,
        HorizontalGrid = 2,
        LabelsAlongX = 4,
        LabelsAlongY = 8,
        Caption = 16,
    };

    /// Vertical polyline, range from the data, all decorations.
    BarRenderer();
    ~BarRenderer() override;

    /// Draws the chart in the current colour over the node's rectangle (model
    /// units): the node becomes the unit square, each tuple a bar of width
    /// 1/n or a polyline vertex. A tuple whose value (or position) is missing
    /// or not finite is a gap that breaks the polyline; the scale is taken
    /// from the finite values only, and equal values are drawn at mid height.
    /// A polyline run of one value is drawn as a level stroke across its
    /// cell. Grid lines every 45 pixels across and 30 pixels up; each line
    /// labelled in small text with the axis value at that line (y: the
    /// value, in compact numbers; x: the position attribute's value, or the
    /// label attribute of the tuple at the line), labels that would overprint
    /// one another or (with a caption) the legend band at the top left out; then the caption
    /// through the context's caption placement. Draws nothing without
    /// attribute names; reads only the table entries of its own attributes
    /// (and the label attribute of the labelled tuples). Leaves the colour,
    /// blending and matrices as it found them.
    void DrawValues(TreeNode* node, AttrValueColumn* values, AttrValidColumn* valid,
                    RenderContext* context) override;
    /// "Graphic".
    std::string KindName() const override;

    /// A fixed value range [min, max]; min == max goes back to the range of
    /// each node's data.
    void setRange(float min, float max);
    float getRangeMin() const { return rangeMin; }
    float getRangeMax() const { return rangeMax; }
    /// Values grow upwards (true, default) or to the right.
    void setVertical(bool on) { vertical = on; }
    bool getVertical() const { return vertical; }
    /// 0 polyline (default), 1 bars.
    void setStyle(int s) { style = s; }
    int getStyle() const { return style; }
    /// Flags of Decoration; -1 (default) all of them.
    void setDecorations(int flags) { decorations = flags; }
    int getDecorations() const { return decorations; }
    /// Colours of the labels and of the grid lines (RGBA; drawn blended).
    void setLabelColour(float r, float g, float b, float a);
    void setGridColour(float r, float g, float b, float a);
    /// Attribute whose values label the x axis of a chart without a position
    /// attribute (for example "date" when the tuples are in date order); the
    /// label of a grid line is the value of the tuple at that line. Empty
    /// (default), or an attribute the table lacks: the tuple's number, from 1.
    void setLabelAttribute(const std::string& name);
    const std::string& getLabelAttribute() const { return labelAttribute; }

private:
    /// The x-axis texts of the tuples at `tuples` (indices in selection
    /// order) of the node: see setLabelAttribute. Reads the database.
    std::vector<std::string> tupleLabels(TreeNode* node, const std::vector<int>& tuples) const;

    std::string labelAttribute;
    float rangeMin = 0;
    float rangeMax = 0;
    float rangeWidth = 0;
    bool vertical = true;
    int style = 0;
    int decorations = -1;
    float labelColour[4] = {0, 0, 0, 0.5f};
    float gridColour[4] = {0.5f, 0.5f, 0.5f, 0.5f};
};
