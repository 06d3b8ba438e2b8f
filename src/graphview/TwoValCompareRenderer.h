#pragma once
// Colours a node by how much a value changed across its tuples: the first
// attribute of the node's first tuple against the second attribute of its
// last tuple (for stock quotes: the opening price of the first quote against
// the closing price of the last). Losses beyond the lower threshold get the
// down colour, gains beyond the upper one the up colour, smaller changes a
// blend towards mid grey. The colour holds for the node's subtree until the
// node is finished, like a MaterialRenderer's.

#include "NodeRenderer.h"
#include "RendererMaths.h"
#include "RowCache.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CsmSelection;
class SqlTable;

class TwoValCompareRenderer : public NodeRenderer {
public:
    /// No attributes, thresholds -3 and +3 percent, dates 1900-01-01 to
    /// 3000-01-01, red down, green up, blue for no change, no neutral grey.
    TwoValCompareRenderer();
    ~TwoValCompareRenderer() override;

    /// Saves the current colour and sets the compare colour of the node's
    /// selection (see compareColour in RendererMaths.h); a node without a
    /// selection counts as one without tuples. Reads the database.
    void Render(TreeNode* node, RenderContext* context) override;
    /// The colour Render sets for `node`, without OpenGL: false (out
    /// untouched) when the colour is to be left as it is (a tuple that cannot
    /// be read, thresholds that do not enclose 0). An attribute the table has
    /// no column for is a value that is not a number: light blue. Reads the
    /// database.
    bool nodeColour(const TreeNode* node, Rgb& out) const;
    /// Tuple runs get each tuple's compare colour, as Render gives it.
    bool coloursTupleRuns() const override { return true; }
    void colourTuples(TreeNode* const* nodes, int count, RenderContext& context,
                      float (*rgba)[4]) override;
    /// Two threads may colour parts of one run: what they find out about the
    /// columns, and the tuples read the slow way (through the database), go
    /// one thread at a time (runGuard).
    bool drawsTupleRunsConcurrently() const override { return true; }
    /// Puts back the colour saved by the matching Render (saved per nesting
    /// depth, as MaterialRenderer does).
    void Finish(TreeNode* node) override;

    /// Attribute read from the first tuple (the base value A).
    void setFirstAttribute(const std::string& name) { firstAttribute = name; }
    const std::string& getFirstAttribute() const { return firstAttribute; }
    /// Attribute read from the last tuple (the new value B).
    void setSecondAttribute(const std::string& name) { secondAttribute = name; }
    const std::string& getSecondAttribute() const { return secondAttribute; }
    /// Date attribute read from the first tuple; nodes dated outside the date
    /// range are grey. Empty: no date check.
    void setDateAttribute(const std::string& name) { dateAttribute = name; }
    const std::string& getDateAttribute() const { return dateAttribute; }

    /// Changes below this percentage are "down"; raises the upper threshold
    /// to x when it was below.
    void setLowerPercent(float x);
    /// Changes above this percentage are "up"; lowers the lower threshold to
    /// x when it was above.
    void setUpperPercent(float x);
    /// Both thresholds at once, in either order.
    void setPercentRange(float a, float b);
    float getLowerPercent() const { return settings.lowerPercent; }
    float getUpperPercent() const { return settings.upperPercent; }

    /// Earliest and latest date shown in colour (date values; an empty value
    /// is no bound). setMinDate raises maxDate to d when it was earlier,
    /// setMaxDate lowers minDate likewise; setDateRange takes either order.
    void setMinDate(const AttrValue& d);
    void setMaxDate(const AttrValue& d);
    void setDateRange(const AttrValue& a, const AttrValue& b);
    const AttrValue& getMinDate() const { return settings.minDate; }
    const AttrValue& getMaxDate() const { return settings.maxDate; }

    /// Show changes within the thresholds as flat light grey.
    void setNeutralGrey(bool on) { settings.neutralGrey = on; }
    bool getNeutralGrey() const { return settings.neutralGrey; }

    void setDownColour(float r, float g, float b) { settings.downColour = Rgb{r, g, b}; }
    void setUpColour(float r, float g, float b) { settings.upColour = Rgb{r, g, b}; }
    /// Colour of exactly no change.
    void setZeroColour(float r, float g, float b) { settings.zeroColour = Rgb{r, g, b}; }
    Rgb getDownColour() const { return settings.downColour; }
    Rgb getUpColour() const { return settings.upColour; }
    Rgb getZeroColour() const { return settings.zeroColour; }

    /// Thresholds, date range, neutral grey and colours together.
    const CompareSettings& getSettings() const { return settings; }

private:
    /// nodeColour for a drawing in progress: the columns are looked up once
    /// per drawing and the values read in place. Returns false when the node
    /// is not the plain case (two real numbers, a date or none, date bounds
    /// that are dates or none, every column known); nodeColour then decides.
    bool quickColour(const TreeNode* node, const RenderContext& context, Rgb& out, bool& set);
    /// What quickColour reads of one node: 0 values a and b that are
    /// numbers (the colour is changeColour's), 1 a date outside the window
    /// (grey), 2 anything else (nodeColour decides).
    uint8_t readTuple(const TreeNode* node, const RenderContext& context, float& a, float& b);
    /// Finds the columns of selection's table once per drawing; false when
    /// quickColour cannot serve that table.
    bool findColumns(const CsmSelection* selection, const RenderContext& context);
    /// The values of a tuple read in place whose colour is not a plain
    /// change (how 2): where they lie in the cache (date null without a date
    /// column); first null for a tuple read through readTuple.
    struct TupleValues {
        const AttrValue* first;
        const AttrValue* second;
        const AttrValue* date;
    };
    /// readTuple for count tuple nodes at once: how, first and second get
    /// what readTuple gives each node. Nodes of one tuple of a table whose
    /// columns are loaded are read straight from the columns' arrays (no
    /// selection is made for them); the others go through readTuple. For
    /// the nodes that get how 2, apart[i] tells which way they were read.
    void readTuples(TreeNode* const* nodes, int count, const RenderContext& context, float* first,
                    float* second, uint8_t* how, TupleValues* apart);
    /// Gets the columns of table ready for readTuples once per drawing
    /// (loading them when they are not yet); false when readTuples must read
    /// that table's tuples one by one.
    bool prepareRunColumns(SqlTable* table, const RenderContext& context);

    std::string firstAttribute;
    std::string secondAttribute;
    std::string dateAttribute;
    CompareSettings settings;
    struct Saved {
        std::array<float, 4> colour;
        RenderContext* context; // where the colour is put back (null: OpenGL)
    };
    std::vector<Saved> savedColours;
    // Column positions found for quickColour: valid for the table whose
    // name lives at columnsTable, during the drawing numbered columnsSerial.
    const void* columnsTable = nullptr;
    unsigned columnsSerial = 0;
    int firstColumn = -1, secondColumn = -1, dateColumn = -1;
    bool datesPlain = false;
    // What readTuples reads, for the table runTable during the drawing
    // numbered runSerial (runReady: the columns can be read in place). A
    // coded column gets a table per code: its number as a float (NaN when
    // not a real number: readTuple's case 2), and for the date column what
    // readTuple decides from the date (0 in the window or no date, 1 outside
    // it, 2 not a date).
    const SqlTable* runTable = nullptr;
    unsigned runSerial = 0;
    bool runReady = false;
    RowCache::ColumnView firstView, secondView, dateView;
    bool runDated = false;
    std::vector<float> firstNumbers, secondNumbers;
    std::vector<uint8_t> dateStates;
    // Taken by colourTuples around everything above that it changes, and
    // around the reads through the database (which may make a tuple's
    // selection or load a column). A copy of the renderer gets its own.
    struct Guard {
        Guard() = default;
        Guard(const Guard&) {}
        Guard& operator=(const Guard&) { return *this; }
        std::mutex lock;
    };
    Guard runGuard;
};
