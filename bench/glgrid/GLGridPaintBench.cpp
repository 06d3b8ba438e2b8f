// Paint time of the GL grid for small and large tables, fitted into a
// 1000-pixel window and at 20 pixels per row; optionally the demo table
// fitted and zoomed back. Prints @figure lines (see bench/run.sh).
//   bench_glgrid_paint [DEMO.db]
#include "BenchMeasure.h"
#include "BenchWxApp.h"
#include "SelectionGridTable.h"
#include "SqlDatabase.h"
#include "wxGLGrid.h"
#include "wxGLGridStringTable.h"
#include "wxGLGridWindow.h"

#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The demo check below also uses this height, as the last pixel row (999) and the first pixel row
// past the window (1000).
constexpr int kWindowHeight = 1000;
constexpr int kRounds = 7;

// Yields 20 times with 5 ms sleeps, about 100 ms in all, so that the frame's pending show, size
// and paint events are handled before measuring.
void pump() {
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

struct Setup {
    wxFrame* frame = nullptr;
    wxGLGrid* grid = nullptr;
};

// A grid in its own frame whose cell window is kWindowHeight pixels high.
Setup makeGrid(wxGLGridTableBase* table) {
    Setup s;
    s.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(700, kWindowHeight));
    s.grid = new wxGLGrid(s.frame, wxID_ANY, wxPoint(0, 0), wxSize(700, kWindowHeight));
    s.grid->SetColLabelSize(0);
    s.grid->SetTable(table, true);
    s.grid->SetGridRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    s.grid->SetRowMinimalAcceptableHeight(2);
    s.frame->Show();
    pump();
    // The grid window's client height is measured after showing, and the grid is grown by the
    // difference. For example, with a 1000-pixel grid whose cell window is 980 high, the grid
    // becomes 1020 high, leaving the cell window exactly kWindowHeight.
    int cw = 0, ch = 0;
    s.grid->GetGridWindow()->GetClientSize(&cw, &ch);
    s.grid->SetSize(700, s.grid->GetSize().y + kWindowHeight - ch);
    pump();
    return s;
}

wxGLGridStringTable* stringTable(int rows) {
    auto* table = new wxGLGridStringTable(rows, 6);
    char text[32];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 6; ++c) {
            // Each cell holds its column letter and row number, so row 5, column 2 holds "c5".
            std::snprintf(text, sizeof text, "%c%d", 'a' + c, r);
            table->SetValue(r, c, text);
        }
    return table;
}

// Processor seconds of one paint of the grid at the given displayed height.
double paint(wxGLGrid* grid, float height) {
    // Callers pass 0 for the fitted paint and 20 for 20 pixels per row, matching the figure names.
    grid->SetFloatRowHeight(height);
    return bench::seconds([&] { grid->GetGridWindow()->Render(); });
}

// Takes the vector by value, so sorting leaves the caller's samples in order. It returns the upper
// middle value: index 3 of 7 rounds, index 1 of 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void figure(const char* name, double ours, double floor, const char* goal, double limit) {
    // A floor of 0 gives ratio 0, and a limit of 0 prints "-" instead of yes or no. For example, 3
    // ms over a 2 ms floor gives 1.50, which meets a limit of 1.5.
    const double ratio = floor > 0 ? ours / floor : 0;
    const char* met = limit > 0 ? (ratio <= limit ? "yes" : "no") : "-";
    std::printf("@figure\t%s\t%.2f ms\t%.2f ms\t%.2f\t%s\t%s\n", name, ours * 1e3, floor * 1e3,
                ratio, goal, met);
}

void demoTable(const char* path) {
    std::string error;
    SqlDatabase* db = openDatabase(path, &error);
    if (!db) {
        std::printf("demo table: cannot open %s: %s\n", path, error.c_str());
        return;
    }
    Setup s = makeGrid(new SelectionGridTable(db->getTable("quotes")));
    wxGLGrid* grid = s.grid;
    const int rows = grid->GetNumberRows();
    std::vector<double> fitted, zoomed;
    bool allVisible = true, backTo20 = true;
    for (int round = 0; round < 3; ++round) {
        fitted.push_back(paint(grid, 0.0f));
        // Pixel 0 must show row 0, and pixel 999 a row no earlier than rows - rows/1000 - 1
        // (49,949 for 50,000 rows). Pixel 1000 must show no row (-1).
        allVisible = allVisible && grid->YToRow(0) == 0 &&
                     grid->YToRow(kWindowHeight - 1) >= rows - rows / kWindowHeight - 1 &&
                     grid->YToRow(kWindowHeight) == -1;
        zoomed.push_back(paint(grid, 20.0f));
        backTo20 = backTo20 && grid->GetDefaultRowSize() == 20 && grid->GetRowScale() == 1.0f;
    }
    std::printf("demo table: %d rows; fitted into %d pixels: %s; zoomed back to 20 px per row: "
                "%s\n",
                rows, kWindowHeight, allVisible ? "every row visible" : "NOT ALL ROWS VISIBLE",
                backTo20 ? "yes" : "NO");
    std::printf("@figure\tdemo table (%d rows) fitted paint\t%.2f ms\t-\t-\t-\t-\n", rows,
                median(fitted) * 1e3);
    std::printf("@figure\tdemo table (%d rows) 20 px paint\t%.2f ms\t-\t-\t-\t-\n", rows,
                median(zoomed) * 1e3);
    // Destroy is followed by pump so that the frame is actually deleted before the databases under
    // its table are unloaded.
    s.frame->Destroy();
    pump();
    unloadAllDatabases();
}

} // namespace

int main(int argc, char** argv) {
    if (!bench::startWx(argv[0])) return 1;
    {
        Setup small = makeGrid(stringTable(10000));
        Setup large = makeGrid(stringTable(1000000));
        std::vector<double> smallFit, largeFit, small20, large20, largeEvery;
        for (int round = 0; round < kRounds; ++round) {
            smallFit.push_back(paint(small.grid, 0.0f));
            largeFit.push_back(paint(large.grid, 0.0f));
            small20.push_back(paint(small.grid, 20.0f));
            large20.push_back(paint(large.grid, 20.0f));
            // The paint of every row runs only in the first 3 rounds, and row sampling is switched
            // back on, so every largeFit round is painted with sampling on.
            if (round < 3) {
                large.grid->SetRowSampling(false);
                largeEvery.push_back(paint(large.grid, 0.0f));
                large.grid->SetRowSampling(true);
            }
        }
        figure("GL grid fitted paint, 1,000,000 vs 10,000 rows", median(largeFit), median(smallFit),
               "<= 1.5", 1.5);
        figure("GL grid 20 px paint, 1,000,000 vs 10,000 rows", median(large20), median(small20),
               "-", 0);
        figure("GL grid fitted 1,000,000 rows, one cell per pixel row vs every row",
               median(largeFit), median(largeEvery), "-", 0);
        small.frame->Destroy();
        large.frame->Destroy();
        pump();
    }
    // An empty first argument counts as no demo table.
    const char* demo = argc > 1 && argv[1][0] ? argv[1] : nullptr;
    if (demo) demoTable(demo);
    bench::endWx();
    return 0;
}
