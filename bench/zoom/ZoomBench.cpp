// Zoom into one category of the 1,000,000-row market map and back, each timed
// as the view does it (layout at the view's size, then drawing through the
// renderer map), beside the full first drawing; then an 8000x8000 picture
// drawn off screen and saved. See README.md.
//
// Usage: bench_zoom [DATABASE [PICTURE.png]]

#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "BenchWxApp.h"
#include "CanvasImage.h"
#include "CsmSelection.h"
#include "RendererMap.h"
#include "SqlDatabase.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "ZoomPath.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/wx.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the event loop for at least ms milliseconds, yielding and handling pending events, and
// sleeps 5 ms between passes so the wait does not spin the processor.
void pump(int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
}

// What a repaint of the view costs after a zoom change: the layout at the
// view's size (Redraw lays out at once) and the drawing of the shown node.
struct Drawer {
    TreemapView* view;
    // Owns the pixels that image points into; resizing it after construction could move the
    // storage and leave image.pixels dangling.
    std::vector<uint8_t> buffer;
    CanvasImage image;

    // Sizes the buffer and image to the view's client size at this moment, so the drawer must be
    // built after the view has its final size.
    explicit Drawer(TreemapView* v) : view(v) {
        const wxSize size = view->GetClientSize();
        buffer.resize(size_t(canvasImageBytes(size.x, size.y)));
        image.width = size.x;
        image.height = size.y;
        image.stride = canvasImageStride(size.x);
        image.pixels = buffer.data();
    }

    // Redraw lays the tree out at the view's size. The GL projection then maps one unit to one
    // pixel with the origin at the bottom left, and the canvas is cleared before the renderer map
    // draws the shown node, scaled so that node fills the view.
    void drawShown() {
        view->Redraw();
        view->MakeCurrent();
        const wxSize size = view->GetClientSize();
        glViewport(0, 0, size.x, size.y);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, size.x, 0, size.y, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        // Every byte is set to 255 before each draw, because the same buffer is reused by every
        // timed round.
        std::fill(buffer.begin(), buffer.end(), uint8_t(255));
        TreeNode* shown = view->getShownRoot();
        RendererMap* map = view->getRendererMap();
        const NodeRect& r = shown->rect();
        // The scale stretches the shown node's rectangle to the view: a node 600 units wide in a
        // 1200-pixel view gives an x scale of 2.
        map->setScale(float(size.x) / (r.x1 - r.x0), float(size.y) / (r.y1 - r.y0));
        map->draw(shown, &image, shown->level());
        // Blocks until the GL work is done, so the time measured around drawShown includes the
        // drawing itself.
        glFinish();
    }
};

// Opens the database and groups its "quotes" table in a treemap view inside a real frame. It then
// picks a category, times full drawing, zoom and zoom back, and finally draws and saves the large
// picture. Any failure prints a message and returns 1.
int run(const std::string& file, const std::string& picture) {
    std::string error;
    SqlDatabase* db = openDatabase(file, &error);
    if (!db) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    CsmSelection* table = db->getTable("quotes");
    if (!table) {
        std::fprintf(stderr, "no table \"quotes\" in %s\n", file.c_str());
        return 1;
    }
    Ref<TreeData> flat(new TreeData(table));
    flat->expandTuples();

    const int width = 1200, height = 900;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "zoom bench", wxPoint(0, 0),
                              wxSize(width + 20, height + 40));
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    frame->Show();
    // Waits up to 400 pump passes, each at least 5 ms, for the frame to appear before the view is
    // sized and given data.
    for (int i = 0; i < 400 && !view->IsShownOnScreen(); ++i)
        pump(5);
    // A frame resizes its only child to fill its client area, which is larger than width x height
    // here, so the view's size is set again.
    view->SetSize(width, height);
    view->setTreeData(flat.get());
    applyDefaultScenarios(view); // groups by category and company, as the market map
    // Drops this function's reference once the view has been given the data.
    flat.reset();
    pump(100);
    // Checked only after the 100 ms pump, so the view has had time to create its context and
    // renderers.
    if (!view->MakeCurrent() || !view->getRendererMap()) {
        std::fprintf(stderr, "no OpenGL context or no renderers\n");
        return 1;
    }

    // The category nearest a tenth of the rows.
    TreeNode* root = view->getTreeData()->getRoot();
    // Non-leaf children only. With 1,000,000 rows the target is 100,000, so a category of 95,000
    // rows (5,000 off) beats one of 120,000 (20,000 off); on a tie the earlier child is kept.
    TreeNode* category = nullptr;
    const double tenth = root->selection()->size() / 10.0;
    for (int i = 0; i < root->childCount(); ++i) {
        TreeNode* c = root->child(i);
        if (!c->hasChildren()) continue;
        if (!category || std::fabs(c->selection()->size() - tenth) <
                             std::fabs(category->selection()->size() - tenth))
            category = c;
    }
    if (!category) {
        std::fprintf(stderr, "the table has no categories\n");
        return 1;
    }

    Drawer drawer(view);
    drawer.drawShown(); // warms caches and fonts
    const int rounds = 3;
    // Each figure starts huge so that the first round's time always replaces it; the best of three
    // rounds is kept.
    double fullS = 1e30, zoomS = 1e30, backS = 1e30;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved: the three figures see the same machine load.
        view->zoomHome();
        fullS = std::min(fullS, bench::seconds([&] { drawer.drawShown(); }));
        zoomS = std::min(zoomS, bench::seconds([&] {
                             view->zoomTo({category});
                             drawer.drawShown();
                         }));
        backS = std::min(backS, bench::seconds([&] {
                             view->zoomBack();
                             drawer.drawShown();
                         }));
    }
    std::printf("market map: %d rows; zoomed into \"%s\" (%d rows, %.1f %%)\n",
                root->selection()->size(), zoomTitle(category).c_str(),
                category->selection()->size(),
                100.0 * category->selection()->size() / root->selection()->size());
    std::printf("best of %d (processor time): full drawing %.0f ms, zoom %.0f ms, back %.0f ms\n",
                rounds, fullS * 1e3, zoomS * 1e3, backS * 1e3);
    bench::figureAtMost("zoom into a tenth vs full first drawing", zoomS * 1e3, fullS * 1e3, "ms",
                        0.3);
    bench::figureAtMost("back to the whole table vs full first drawing", backS * 1e3, fullS * 1e3,
                        "ms", 1.1);

    // An 8000x8000 picture of the whole market map.
    view->zoomHome();
    // The PNG handler is added only when missing, so a second registration never happens.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // VmHWM is the process's peak resident memory in kB, taken before and after the large picture
    // so the two can be compared.
    const long before = bench::statusKb("VmHWM:");
    wxImage image;
    double saveS = 0;
    bool saved = false;
    const double drawS =
        bench::seconds([&] { saved = view->renderPicture(8000, 8000, image, &error); });
    if (saved) {
        // Silences wx logging during the save, so a failure shows only through saved and the
        // message below.
        wxLogNull quiet;
        saveS = bench::seconds([&] { saved = image.SaveFile(picture, wxBITMAP_TYPE_PNG); });
    }
    const long after = bench::statusKb("VmHWM:");
    if (!saved) {
        std::fprintf(stderr, "the 8000x8000 picture failed: %s\n", error.c_str());
        return 1;
    }
    // Floor: encoding the same picture again, which any saved picture costs.
    const double encodeS = bench::seconds([&] {
        wxLogNull quiet;
        image.SaveFile(picture, wxBITMAP_TYPE_PNG);
    });
    std::printf("8000x8000 picture: drawn off screen in %.1f s, PNG written in %.1f s; "
                "peak memory %.0f MB (%.0f MB before)\n",
                drawS, saveS, after / 1024.0, before / 1024.0);
    bench::figureInfo("8000x8000 picture saved vs PNG encoding alone", drawS + saveS, encodeS, "s");
    // The ratio compares peak memory after the large picture with peak memory before it.
    bench::figure("8000x8000 picture: peak memory", bench::withUnit(after / 1024.0, "MB"),
                  bench::withUnit(before / 1024.0, "MB"), double(after) / double(before), "-", "-");

    // The view is given null tree data before the frame and the view inside it are destroyed.
    view->setTreeData(nullptr);
    frame->Destroy();
    return 0;
}

} // namespace

// More than two arguments, or a first argument starting with '-', prints the usage and exits with
// 2; missing arguments default to the demo database and "zoom-8000.png".
int main(int argc, char** argv) {
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [DATABASE [PICTURE.png]]\n", argv[0]);
        return 2;
    }
    if (!bench::startWx(argv[0])) return 1;
    const int rc =
        run(argc > 1 ? argv[1] : "demo/market_1m.db", argc > 2 ? argv[2] : "zoom-8000.png");
    bench::endWx();
    return rc;
}
