/*
 * Colours tree nodes by comparing the first attribute of a node's first tuple with the second
 * attribute of its last tuple, optionally greying nodes whose date falls outside a window. Render
 * saves the current colour and asks quickColour (batched drawings only: readTuple over columns
 * that findColumns looks up once per table and drawing) or else nodeColour (reads through the
 * selection, then compareColour), and Finish restores the saved colours in reverse order.
 * colourTuples colours whole tuple runs: readTuples reads values straight from the row cache's
 * column arrays that prepareRunColumns loads once per table and drawing, and it falls back to
 * readTuple per tuple. Plain changes are then coloured four at a time or one by one, and the rest
 * by colourApart. The per-drawing column state is shared between threads under runGuard, and the
 * setters keep lowerPercent <= upperPercent and minDate <= maxDate.
 */
#include "TwoValCompareRenderer.h"

#include "CsmSelection.h"
#include "RenderContext.h"
#include "SqlTable.h"
#include "TreeNode.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The window bounds are parsed as Date values, so findColumns and prepareRunColumns find the
// bounds plain and the fast paths can serve dated tables from the start.
TwoValCompareRenderer::TwoValCompareRenderer() {
    colourThroughContext = true;
    settings.minDate.setFromText("1900-01-01", AttrValue::Date);
    settings.maxDate.setFromText("3000-01-01", AttrValue::Date);
}

TwoValCompareRenderer::~TwoValCompareRenderer() = default;

// Reads at most three values through the selection: the first attribute of tuple 0, the second
// attribute of the last tuple and the date of tuple 0. With a null node or an empty selection,
// tupleCount stays 0 and compareColour decides from that alone.
bool TwoValCompareRenderer::nodeColour(const TreeNode* node, Rgb& out) const {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    CompareInputs in;
    in.tupleCount = selection ? selection->size() : 0;
    if (in.tupleCount > 0) {
        const int first = selection->tupleAt(0);
        const int last = selection->tupleAt(in.tupleCount - 1);
        // A column the table does not have reads as no value (status 2): the
        // tuple was there, its value is simply not a number. Only a tuple that
        // cannot be read at all leaves the colour.
        auto readable = [](int status) { return status == 0 || status == 2; };
        int status = 0;
        in.first = selection->value(first, firstAttribute, &status);
        in.firstRead = readable(status);
        // The second value and the date are only read when the first was readable; otherwise
        // lastRead keeps its default.
        if (in.firstRead) {
            in.second = selection->value(last, secondAttribute, &status);
            in.lastRead = readable(status);
            if (!dateAttribute.empty()) {
                in.date = selection->value(first, dateAttribute, &status);
                // A date that reports any nonzero status, including a missing column (2), is
                // cleared and so counts as no date.
                if (status != 0) in.date.clear();
            }
        }
    }
    return compareColour(settings, in, out);
}

// The lookups are redone only when the table or the drawing serial changes, so one drawing looks
// up each table's columns once.
bool TwoValCompareRenderer::findColumns(const CsmSelection* selection,
                                        const RenderContext& context) {
    // The table's name is a member of the table object: its address tells
    // the tables of one drawing apart.
    const void* table = &selection->tableName();
    if (table != columnsTable || context.drawSerial != columnsSerial) {
        columnsTable = table;
        columnsSerial = context.drawSerial;
        int status = 0;
        firstColumn = selection->columnIndex(firstAttribute, &status);
        // Each lookup runs only when the one before left status 0; a failed step leaves the later
        // columns at -1.
        secondColumn = status == 0 ? selection->columnIndex(secondAttribute, &status) : -1;
        dateColumn = dateAttribute.empty() || status != 0
                         ? -1
                         : selection->columnIndex(dateAttribute, &status);
        // Any nonzero status from the chain clears firstColumn, which alone makes the result
        // false.
        if (status != 0) firstColumn = -1;
        // Date bounds that are dates or none are compared as instants.
        const AttrValue& lo = settings.minDate;
        const AttrValue& hi = settings.maxDate;
        datesPlain = (lo.isEmpty() || lo.kind() == AttrValue::Date) &&
                     (hi.isEmpty() || hi.kind() == AttrValue::Date);
    }
    // A date attribute that was named but got column -1 also gives false, leaving the node to
    // nodeColour.
    return firstColumn >= 0 && secondColumn >= 0 &&
           (dateColumn >= 0 ? datesPlain : dateAttribute.empty());
}

uint8_t TwoValCompareRenderer::readTuple(const TreeNode* node, const RenderContext& context,
                                         float& a, float& b) {
    const CsmSelection* selection = node ? node->selection() : nullptr;
    // Without a database no column is found below.
    if (!selection || selection->size() <= 0) return 2;
    if (!findColumns(selection, context)) return 2;

    const int count = selection->size();
    int status = 0;
    const int first = selection->tupleAt(0);
    const AttrValue* va = selection->cachedValue(first, firstColumn, &status);
    if (status != 0 || va->kind() != AttrValue::Real || std::isnan(va->realValue())) return 2;
    // With a single tuple, that tuple serves as both first and last, and no second tupleAt call is
    // made.
    const AttrValue* vb = selection->cachedValue(count == 1 ? first : selection->tupleAt(count - 1),
                                                 secondColumn, &status);
    if (status != 0 || vb->kind() != AttrValue::Real || std::isnan(vb->realValue())) return 2;
    if (dateColumn >= 0) {
        const AttrValue* d = selection->cachedValue(first, dateColumn, &status);
        // A date that cannot be read or is empty counts as no date, and the colour goes ahead.
        if (status == 0 && !d->isEmpty()) {
            if (d->kind() != AttrValue::Date) return 2;
            const AttrValue& lo = settings.minDate;
            const AttrValue& hi = settings.maxDate;
            // Both bounds are inclusive: a date equal to minDate or maxDate is inside the window.
            if ((!lo.isEmpty() && d->instant() < lo.instant()) ||
                (!hi.isEmpty() && hi.instant() < d->instant()))
                return 1;
        }
    }
    a = static_cast<float>(va->realValue());
    b = static_cast<float>(vb->realValue());
    return 0;
}

namespace {

// readTuple's test of one number: a real that is not NaN, as a float; NaN
// for anything else (a float made from a number is never NaN).
float numberOf(const AttrValue& v) {
    if (v.kind() != AttrValue::Real || std::isnan(v.realValue())) return NAN;
    return static_cast<float>(v.realValue());
}

// readTuple's test of the date: 0 none or inside the window, 1 outside, 2
// not a date.
uint8_t dateStateOf(const AttrValue& d, const CompareSettings& s) {
    if (d.isEmpty()) return 0;
    if (d.kind() != AttrValue::Date) return 2;
    const AttrValue& lo = s.minDate;
    const AttrValue& hi = s.maxDate;
    if ((!lo.isEmpty() && d.instant() < lo.instant()) ||
        (!hi.isEmpty() && hi.instant() < d.instant()))
        return 1;
    return 0;
}

} // namespace

bool TwoValCompareRenderer::prepareRunColumns(SqlTable* table, const RenderContext& context) {
    if (table == runTable && context.drawSerial == runSerial) return runReady;
    runTable = table;
    runSerial = context.drawSerial;
    runReady = false;
    RowCache& cache = table->cache();
    int status = 0;
    const int a = cache.columnIndex(firstAttribute, &status);
    const int b = status == 0 ? cache.columnIndex(secondAttribute, &status) : -1;
    int d = -1;
    if (status == 0 && !dateAttribute.empty()) {
        d = cache.columnIndex(dateAttribute, &status);
        const AttrValue& lo = settings.minDate;
        const AttrValue& hi = settings.maxDate;
        // Date bounds are checked only when a date attribute is named; bounds that are not dates
        // or empty keep the whole table off the fast path.
        if (!(lo.isEmpty() || lo.kind() == AttrValue::Date) ||
            !(hi.isEmpty() || hi.kind() == AttrValue::Date))
            return false;
    }
    if (status != 0 || a < 0 || b < 0) return false;
    // A drawing that reads a column of a big table one tuple at a time
    // would load it after a few thousand reads anyway.
    auto view = [&](int column, RowCache::ColumnView& out) {
        return (cache.columnLoaded(column) || cache.loadColumn(column)) &&
               cache.columnView(column, out);
    };
    if (!view(a, firstView) || !view(b, secondView)) return false;
    runDated = d >= 0;
    if (runDated && !view(d, dateView)) return false;
    // A coded column gets one float per distinct value, indexed by code. An uncoded column gets an
    // empty table, and readTuples converts its values slot by slot.
    auto numbers = [](const RowCache::ColumnView& v, std::vector<float>& out) {
        out.resize(v.codes ? v.distinct : 0);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = numberOf(v.values[i]);
    };
    numbers(firstView, firstNumbers);
    numbers(secondView, secondNumbers);
    // The date states follow the same rule: one per distinct code, or none for an uncoded or
    // absent date column.
    dateStates.resize(runDated && dateView.codes ? dateView.distinct : 0);
    for (size_t i = 0; i < dateStates.size(); ++i)
        dateStates[i] = dateStateOf(dateView.values[i], settings);
    runReady = true;
    return true;
}

void TwoValCompareRenderer::readTuples(TreeNode* const* nodes, int count,
                                       const RenderContext& context, float* first, float* second,
                                       uint8_t* how, TupleValues* apart) {
    constexpr int kBlock = 256;
    SqlTable* tables[kBlock];
    int rowids[kBlock];
    // Tuples go in blocks of 256, so tuplesOf's tables and rowids fit in the fixed arrays on the
    // stack.
    for (int done = 0; done < count; done += kBlock) {
        const int n = std::min(kBlock, count - done);
        TreeNode::tuplesOf(nodes + done, n, tables, rowids);
        SqlTable* table = nullptr;
        bool ready = false;
        // What prepareRunColumns found, as locals: the loop below writes
        // floats the compiler could not otherwise tell apart from them.
        RowCache::ColumnView a, b, d;
        const float* aNumbers = nullptr;
        const float* bNumbers = nullptr;
        const uint8_t* dStates = nullptr;
        bool dated = false;
        size_t slots = 0;
        for (int k = 0; k < n; ++k) {
            const int i = done + k;
            // The columns are prepared again only when a tuple's table differs from the previous
            // one. A null table keeps the current state, and each block starts with no table.
            if (tables[k] && tables[k] != table) {
                table = tables[k];
                // The lock covers prepareRunColumns and the copy of its results, because another
                // thread colouring the same run may be rewriting them.
                std::lock_guard<std::mutex> guard(runGuard.lock);
                ready = prepareRunColumns(table, context);
                a = firstView;
                b = secondView;
                d = dateView;
                aNumbers = firstNumbers.data();
                bNumbers = secondNumbers.data();
                dStates = dateStates.data();
                dated = runDated;
                // The smallest slot count of the views in use, so a slot below it is valid in
                // every column read.
                slots = std::min(a.slots, b.slots);
                if (dated) slots = std::min(slots, d.slots);
            }
            // Rowid 1 is slot 0. A rowid of 0 or below turns into a huge size_t through the 64-bit
            // cast, so it fails the slot test and is read through readTuple.
            const size_t slot = static_cast<size_t>(static_cast<int64_t>(rowids[k]) - 1);
            if (!tables[k] || !ready || slot >= slots) {
                std::lock_guard<std::mutex> guard(runGuard.lock);
                how[i] = readTuple(nodes[i], context, first[i], second[i]);
                apart[i].first = nullptr;
                continue;
            }
            // A coded column looks up the float made for its code; an uncoded one converts the
            // value in its slot.
            const float x = a.codes ? aNumbers[a.codes[slot]] : numberOf(a.values[slot]);
            const float y = b.codes ? bNumbers[b.codes[slot]] : numberOf(b.values[slot]);
            uint8_t state = 0;
            if (dated)
                state = d.codes ? dStates[d.codes[slot]] : dateStateOf(d.values[slot], settings);
            first[i] = x;
            second[i] = y;
            // x != x is true only for NaN. Either value not a number gives 2; otherwise the date's
            // state (0, 1 or 2) stands.
            how[i] = x != x || y != y ? 2 : state;
            // For case 2 the values' addresses in the views are kept, so colourApart can build the
            // compare inputs without the database.
            if (how[i] == 2) {
                apart[i].first = a.codes ? &a.values[a.codes[slot]] : &a.values[slot];
                apart[i].second = b.codes ? &b.values[b.codes[slot]] : &b.values[slot];
                apart[i].date = !dated    ? nullptr
                                : d.codes ? &d.values[d.codes[slot]]
                                          : &d.values[slot];
            }
        }
    }
}

bool TwoValCompareRenderer::quickColour(const TreeNode* node, const RenderContext& context,
                                        Rgb& out, bool& set) {
    float a = 0, b = 0;
    // Case 1 is a date outside the window, drawn a fixed grey of 0.4. Case 2 returns false, so
    // Render falls back to nodeColour.
    switch (readTuple(node, context, a, b)) {
    case 0:
        // set may come back false when changeColour leaves the colour as it is.
        set = changeColour(settings, a, b, out);
        return true;
    case 1:
        out = Rgb{0.4f, 0.4f, 0.4f};
        set = true;
        return true;
    default:
        return false;
    }
}

void TwoValCompareRenderer::Render(TreeNode* node, RenderContext* context) {
    // A colour is saved and pushed even when none is set, so that each Finish pops exactly the
    // entry of its Render.
    Saved saved{{}, context};
    Rgb colour;
    bool set = false;
    if (context) {
        context->currentColour(saved.colour.data());
        // Unbatched contexts always go through nodeColour; batched ones try quickColour first.
        if (!context->batched || !quickColour(node, *context, colour, set))
            set = nodeColour(node, colour);
        if (set) context->setColour(colour.r, colour.g, colour.b);
    } else {
        glGetFloatv(GL_CURRENT_COLOR, saved.colour.data());
        if (nodeColour(node, colour)) glColor3f(colour.r, colour.g, colour.b);
    }
    savedColours.push_back(saved);
}

void TwoValCompareRenderer::colourTuples(TreeNode* const* nodes, int count, RenderContext& context,
                                         float (*rgba)[4]) {
    // Passes over a block of tuples: reading the values (bound by memory),
    // then the colours of plain changes (arithmetic without branches, four
    // tuples at a time) written straight away, and the few tuples that are
    // not plain redone one by one.
    constexpr int kBlock = 256;
    float first[kBlock], second[kBlock];
    uint8_t how[kBlock]; // what readTuple found
    TupleValues apart[kBlock];
    const CompareSettings& s = settings;
    const float lo = s.lowerPercent, hi = s.upperPercent;
    // Plain cases need the thresholds to enclose 0 and no neutral grey; any other tuple goes
    // through colourApart.
    const bool enclosing = lo <= 0.0f && 0.0f <= hi;
    // Without thresholds around 0, or with neutral grey, no change is plain.
    const bool plainCases = enclosing && !s.neutralGrey;
    const float dr = s.downColour.r, dg = s.downColour.g, db = s.downColour.b;
    const float ur = s.upColour.r, ug = s.upColour.g, ub = s.upColour.b;
    // The colour of tuple i of a block when it is not plain; false when the
    // colour is to be left as it is.
    auto colourApart = [&](TreeNode* node, int i, Rgb& colour) {
        if (how[i] == 0) return changeColour(s, first[i], second[i], colour);
        if (how[i] == 1) {
            colour = Rgb{0.4f, 0.4f, 0.4f};
            return true;
        }
        // Values read in place become inputs for one tuple whose values were all read.
        if (apart[i].first) {
            // nodeColour's reading of a tuple whose columns are all there.
            CompareInputs in;
            in.tupleCount = 1;
            in.first = *apart[i].first;
            in.firstRead = true;
            in.second = *apart[i].second;
            in.lastRead = true;
            if (apart[i].date) in.date = *apart[i].date;
            return compareColour(s, in, colour);
        }
        // nodeColour reads through the database, which may make selections or load columns, so it
        // runs one thread at a time.
        std::lock_guard<std::mutex> guard(runGuard.lock);
        return nodeColour(node, colour);
    };
    for (int done = 0; done < count; done += kBlock) {
        const int n = std::min(kBlock, count - done);
        TreeNode* const* block = nodes + done;
        float(*out)[4] = rgba + done;
        readTuples(block, n, context, first, second, how, apart);
        int i = 0;
#if defined(__SSE2__)
        // changeColour's arithmetic for a change f within or beyond the
        // thresholds, in the same order (so the same colours), where the
        // change is plain: read (how 0), from a base that is not 0, a
        // number and not 0.
        const __m128 vlo = _mm_set1_ps(lo), vhi = _mm_set1_ps(hi), zero = _mm_setzero_ps();
        const __m128 hundred = _mm_set1_ps(100.0f), two = _mm_set1_ps(2.0f),
                     half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
        auto pick = [](__m128 mask, __m128 yes, __m128 no) {
            return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
        };
        // Four tuples per pass, and only when plain cases are possible; the scalar loop below
        // takes the remaining zero to three tuples, or all of them.
        for (; plainCases && i + 4 <= n; i += 4) {
            const __m128 a = _mm_loadu_ps(first + i);
            // f is the percent change: A=50, B=52 gives (52-50)/50*100 = 4.
            const __m128 f =
                _mm_mul_ps(_mm_div_ps(_mm_sub_ps(_mm_loadu_ps(second + i), a), a), hundred);
            const __m128 down = _mm_cmplt_ps(f, zero);
            // t scales the change by twice the threshold on its side. With lo=-3, f=-1.5 gives
            // t=0.25; with hi=3, f=1.5 gives t=0.25 too, since both divisors share f's sign.
            const __m128 t = _mm_div_ps(f, _mm_mul_ps(two, pick(down, vlo, vhi)));
            // beyond is set per lane when f lies past its own side's threshold.
            const __m128 beyond = pick(down, _mm_cmplt_ps(f, vlo), _mm_cmpgt_ps(f, vhi));
            const __m128 cr = pick(down, _mm_set1_ps(dr), _mm_set1_ps(ur));
            const __m128 cg = pick(down, _mm_set1_ps(dg), _mm_set1_ps(ug));
            const __m128 cb = pick(down, _mm_set1_ps(db), _mm_set1_ps(ub));
            __m128 red = pick(beyond, cr, _mm_add_ps(_mm_mul_ps(t, cr), half));
            __m128 green = pick(beyond, cg, _mm_add_ps(_mm_mul_ps(t, cg), half));
            __m128 blue = pick(beyond, cb, _mm_add_ps(_mm_mul_ps(t, cb), half));
            __m128 alpha = one;
            // If any of the four tuples has a nonzero how, the whole group goes through
            // colourApart lane by lane.
            const int read = (how[i] | how[i + 1] | how[i + 2] | how[i + 3]) == 0;
            // f == f and f != 0 is f != 0 ordered; a != 0 likewise.
            const int plain = read ? _mm_movemask_ps(_mm_and_ps(
                                         _mm_cmpneq_ps(a, zero),
                                         _mm_and_ps(_mm_cmpord_ps(f, f), _mm_cmpneq_ps(f, zero))))
                                   : 0;
            // The current colours are loaded first, so a lane whose colour is to be left is stored
            // back unchanged.
            __m128 rows[4] = {_mm_loadu_ps(out[i]), _mm_loadu_ps(out[i + 1]),
                              _mm_loadu_ps(out[i + 2]), _mm_loadu_ps(out[i + 3])};
            // The transpose turns four channel vectors into four rgba rows, one per tuple.
            _MM_TRANSPOSE4_PS(red, green, blue, alpha);
            const __m128 made[4] = {red, green, blue, alpha};
            for (int k = 0; k < 4; ++k) {
                if (plain & (1 << k)) {
                    rows[k] = made[k];
                } else {
                    Rgb colour;
                    if (colourApart(block[i + k], i + k, colour))
                        rows[k] = _mm_setr_ps(colour.r, colour.g, colour.b, 1.0f);
                }
                _mm_storeu_ps(out[i + k], rows[k]);
            }
        }
#endif
        for (; i < n; ++i) {
            Rgb colour;
            bool set = false;
            const float a = first[i];
            const float f = (second[i] - a) / a * 100.0f;
            // The same plain test as the vector loop. For example, f=4 with hi=3 is beyond, so the
            // colour is the up colour itself.
            if (how[i] == 0 && plainCases && a != 0.0f && f == f && f != 0.0f) {
                const bool down = f < 0.0f;
                const float t = f / (2.0f * (down ? lo : hi));
                const bool beyond = down ? f < lo : f > hi;
                const Rgb c = down ? Rgb{dr, dg, db} : Rgb{ur, ug, ub};
                colour = beyond ? c : Rgb{t * c.r + 0.5f, t * c.g + 0.5f, t * c.b + 0.5f};
                set = true;
            } else {
                set = colourApart(block[i], i, colour);
            }
            // An unset colour leaves out[i] exactly as it was.
            if (!set) continue;
            out[i][0] = colour.r;
            out[i][1] = colour.g;
            out[i][2] = colour.b;
            out[i][3] = 1.0f;
        }
    }
}

void TwoValCompareRenderer::Finish(TreeNode*) {
    // A Finish without a matching Render is ignored.
    if (savedColours.empty()) return;
    const Saved& saved = savedColours.back();
    // The colour goes back to where it was saved from: the context, or OpenGL when there was none.
    if (saved.context)
        saved.context->setColour4(saved.colour.data());
    else
        glColor4fv(saved.colour.data());
    savedColours.pop_back();
}

void TwoValCompareRenderer::setLowerPercent(float x) {
    settings.lowerPercent = x;
    // Keeps lower <= upper: setLowerPercent(5) with the upper threshold at 3 makes both 5.
    if (x > settings.upperPercent) settings.upperPercent = x;
}

void TwoValCompareRenderer::setUpperPercent(float x) {
    settings.upperPercent = x;
    if (x < settings.lowerPercent) settings.lowerPercent = x;
}

void TwoValCompareRenderer::setPercentRange(float a, float b) {
    settings.lowerPercent = a < b ? a : b;
    settings.upperPercent = a < b ? b : a;
}

void TwoValCompareRenderer::setMinDate(const AttrValue& d) {
    settings.minDate = d;
    // An empty maxDate is no bound and is left alone.
    if (!settings.maxDate.isEmpty() && settings.maxDate.less(d)) settings.maxDate = d;
}

void TwoValCompareRenderer::setMaxDate(const AttrValue& d) {
    settings.maxDate = d;
    if (!settings.minDate.isEmpty() && d.less(settings.minDate)) settings.minDate = d;
}

void TwoValCompareRenderer::setDateRange(const AttrValue& a, const AttrValue& b) {
    // The values are swapped only when both are non-empty and b is earlier; an empty value stays
    // on the side it was given.
    const bool swap = !a.isEmpty() && b.less(a) && !b.isEmpty();
    settings.minDate = swap ? b : a;
    settings.maxDate = swap ? a : b;
}
