// The table view's optimizing pass, column by column: a cushion tree built from
// the values of every row of the demo quotes table (read through the row
// cache, in display order) and merged down to one cluster, beside its floor:
// reading the same values through the same cache, normalising them the same
// way and sorting them with std::sort. Rounds of the two alternate within the
// run; the best round of each counts.
//
//   bench_tableview [DATABASE [COLUMN]]   (default demo/market_1m.db, every column)
//
// Prints, per column, both times, their ratio, the leaves and the bytes the
// finished tree keeps per row; then @figure lines for the slowest column and
// the largest tree. Times are processor times.

#include "BenchMeasure.h"
#include "CsmSelection.h"
#include "CushionTree.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "ValueDifference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::seconds;

// The floor: what any ordering of the column costs at least - every value read
// through the row cache, placed in the column's range, and sorted.
size_t sortValues(CsmSelection* table, const std::vector<int>& rows, const std::string& column,
                  std::vector<float>& scratch) {
    AttrValue minimum, maximum;
    table->range(column, minimum, maximum);
    double range = ValueDifference(maximum, minimum);
    RowCache& cache = table->database()->tableHandle(table->tableName())->cache();
    int status = 0;
    int index = cache.columnIndex(column, &status);
    scratch.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const AttrValue* v = cache.value(rows[i], index, &status);
        double x = v->isEmpty() || !(range > 0) ? 0 : ValueDifference(*v, minimum) / range;
        scratch[i] = static_cast<float>(x);
    }
    std::sort(scratch.begin(), scratch.end());
    return scratch.size();
}

} // namespace

int main(int argc, char** argv) {
    std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const int rounds = 3;

    SqlDatabase* db = openDatabase(file);
    CsmSelection* quotes = db ? db->getTable("quotes") : nullptr;
    if (!quotes || quotes->size() == 0) {
        std::fprintf(stderr, "cannot read the quotes table of %s\n", file.c_str());
        return 1;
    }
    std::vector<std::string> columns = quotes->columnNames();
    if (argc > 2) columns = {argv[2]};
    std::vector<int> rows; // display order of a freshly dropped table
    for (int i = 0; i < quotes->size(); ++i)
        rows.push_back(quotes->tupleAt(i));
    const double n = static_cast<double>(rows.size());
    std::printf("%s: %zu rows, %zu columns\n", file.c_str(), rows.size(), columns.size());

    // The row cache is shared with the rest of the table view: fill it first so
    // that both sides read warm values.
    RowCache& cache = db->tableHandle("quotes")->cache();
    for (const std::string& c : columns) {
        int status = 0;
        cache.loadColumn(cache.columnIndex(c, &status));
        AttrValue lo, hi;
        quotes->range(c, lo, hi);
    }

    std::printf("\n%-10s %10s %10s %7s %9s %12s\n", "column", "tree ms", "sort ms", "ratio",
                "leaves", "bytes/row");
    double worstOurs = 0, worstFloor = 0, worstBytes = 0;
    std::string worstColumn, biggestColumn;
    std::vector<float> scratch;
    for (const std::string& column : columns) {
        double ours = 1e30, floor = 1e30;
        CushionTree kept;
        for (int r = 0; r < rounds; ++r) {
            floor = std::min(floor, seconds([&] { sortValues(quotes, rows, column, scratch); }));
            CushionTree tree;
            ours = std::min(ours, seconds([&] {
                                tree.BuildFromRows(quotes, rows, column);
                                tree.MergeTo(1);
                            }));
            if (r == rounds - 1) kept = std::move(tree);
        }
        double bytes = static_cast<double>(kept.memoryBytes()) / n;
        std::printf("%-10s %10.1f %10.1f %7.2f %9d %12.1f\n", column.c_str(), ours * 1e3,
                    floor * 1e3, ours / floor, kept.leafCount, bytes);
        if (ours > worstOurs) {
            worstOurs = ours;
            worstFloor = floor;
            worstColumn = column;
        }
        if (bytes > worstBytes) {
            worstBytes = bytes;
            biggestColumn = column;
        }
    }

    std::printf("@figure\tcushion tree of one column, slowest (%s)\t%.1f ms\t%.1f ms\t%.2f\t<= "
                "1000 ms\t%s\n",
                worstColumn.c_str(), worstOurs * 1e3, worstFloor * 1e3, worstOurs / worstFloor,
                worstOurs <= 1.0 ? "yes" : "no");
    std::printf("@figure\tcushion tree memory per row, largest (%s)\t%.1f B\t-\t-\t<= 64 B\t%s\n",
                biggestColumn.c_str(), worstBytes, worstBytes <= 64 ? "yes" : "no");
    unloadAllDatabases();
    return 0;
}
