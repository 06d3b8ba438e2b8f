// Full drawing of a large tree through the renderer map: a table of the demo
// database becomes a flat tree (root plus one node per tuple), laid out as a
// squarified treemap into a window and drawn with the default scenarios
// (colour per level, cushion shading of every visible tuple into the software
// image). Printed beside two floors measured in the same run: filling the
// image buffer (what any picture costs) and walking the tree with only the
// pixel extent test (what visiting the nodes costs). The same drawing
// unbatched (every renderer straight to OpenGL) is timed after the rounds
// and printed for information.
//
// Usage: bench_renderer_map_draw [DATABASE [TABLE [WIDTH HEIGHT]]]
//   DATABASE  default demo/market_1m.db
//   TABLE     the table whose tuples are drawn, default quotes
//   WIDTH HEIGHT  of the view in pixels, default 1200 900
// DRAW_ROUNDS in the environment sets the number of rounds (default 5), for
// a run to profile. Needs an X display (OpenGL context through the canvas).

#include "BenchFigure.h"
#include "BenchWxApp.h"
#include "CanvasImage.h"
#include "CsmSelection.h"
#include "RendererMap.h"
#include "SqlDatabase.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void pump(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
}

long walkVisible(const TreeNode* node, float sx, float sy) {
    if (!nodeVisible(node->rect(), sx, sy)) return 0;
    long n = 1;
    for (int i = 0; i < node->childCount(); ++i)
        n += walkVisible(node->child(i), sx, sy);
    return n;
}

const char* const kUsage = "usage: %s [DATABASE [TABLE [WIDTH HEIGHT]]]\n"
                           "  DATABASE      default demo/market_1m.db\n"
                           "  TABLE         the table whose tuples are drawn, default quotes\n"
                           "  WIDTH HEIGHT  of the view in pixels, default 1200 900\n";

int run(int argc, char** argv) {
    const std::string file = argc > 1 ? argv[1] : "demo/market_1m.db";
    const std::string table = argc > 2 ? argv[2] : "quotes";
    const int width = argc > 4 ? std::atoi(argv[3]) : 1200;
    const int height = argc > 4 ? std::atoi(argv[4]) : 900;

    std::string error;
    auto t0 = Clock::now();
    SqlDatabase* db = openDatabase(file, &error);
    if (!db) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    CsmSelection* selection = db->getTable(table);
    if (!selection) {
        std::fprintf(stderr, "no table \"%s\" in %s\n", table.c_str(), file.c_str());
        std::fprintf(stderr, kUsage, argv[0]);
        return 1;
    }
    const double loadMs = msSince(t0);

    t0 = Clock::now();
    Ref<TreeData> tree(new TreeData(selection));
    tree->expandTuples();
    const double buildMs = msSince(t0);
    TreeNode* root = tree->getRoot();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "draw bench", wxPoint(0, 0),
                              wxSize(width + 20, height + 40));
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    frame->Show();
    for (int i = 0; i < 400 && !view->IsShownOnScreen(); ++i)
        pump(5);
    view->SetSize(width, height);
    view->setTreeData(tree.get());

    t0 = Clock::now();
    // The default scenarios without their grouping of stock tables: the flat
    // tree of one node per tuple is what is measured.
    view->setLayoutScenario(defaultLayoutScenario()); // weights
    view->setRenderScenario(defaultRenderScenario());
    view->Redraw(); // lays the tree out for the client size
    const double layoutMs = msSince(t0);
    pump(200);

    if (!view->MakeCurrent()) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    const wxSize client = view->GetClientSize();
    const int w = client.GetWidth(), h = client.GetHeight();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    std::vector<uint8_t> buffer(size_t(canvasImageBytes(w, h)));
    CanvasImage image;
    image.width = w;
    image.height = h;
    image.stride = canvasImageStride(w);
    image.pixels = buffer.data();

    RendererMap* map = view->getRendererMap();
    const NodeRect& r = root->rect();
    const float sx = float(w) / (r.x1 - r.x0), sy = float(h) / (r.y1 - r.y0);
    map->setScale(sx, sy);

    const int rounds =
        std::getenv("DRAW_ROUNDS") ? std::max(1, std::atoi(std::getenv("DRAW_ROUNDS"))) : 5;
    double drawMs = 1e30, fillMs = 1e30, walkMs = 1e30, plainMs = 1e30;
    long visible = 0;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved so that the three figures see the same machine load.
        t0 = Clock::now();
        std::memset(buffer.data(), 255, buffer.size());
        fillMs = std::min(fillMs, msSince(t0));

        t0 = Clock::now();
        visible = walkVisible(root, sx, sy);
        walkMs = std::min(walkMs, msSince(t0));

        t0 = Clock::now();
        map->draw(root, &image);
        glFinish();
        drawMs = std::min(drawMs, msSince(t0));
    }
    // The unbatched drawing after all the rounds: it asks every tuple node
    // for its selection, which the node keeps, and a batched drawing would
    // then read every tuple through it, as the program never does.
    map->setBatched(false);
    for (int i = 0; i < 2; ++i) {
        t0 = Clock::now();
        map->draw(root, &image);
        glFinish();
        plainMs = std::min(plainMs, msSince(t0));
    }
    map->setBatched(true);

    int leaves = 0, inner = 0;
    tree->countNodes(inner, leaves);
    std::printf("tree: %d tuple nodes, %ld visible nodes in %d x %d pixels\n", leaves, visible, w,
                h);
    std::printf("setup: load %.0f ms, build tree %.0f ms, weights + layout %.0f ms\n", loadMs,
                buildMs, layoutMs);
    std::printf("best of %d:\n", rounds);
    std::printf("  RendererMap::draw         %9.2f ms  (%.2f ns/pixel)\n", drawMs,
                drawMs * 1e6 / (double(w) * h));
    std::printf("  unbatched (plain OpenGL)  %9.2f ms\n", plainMs);
    std::printf("  floor: fill image (memset) %8.2f ms  -> draw / fill = %.1fx\n", fillMs,
                drawMs / fillMs);
    std::printf("  floor: walk visible nodes  %8.2f ms  -> draw / walk = %.1fx\n", walkMs,
                drawMs / walkMs);

    bench::figureInfo("RendererMap::draw vs fill", drawMs, fillMs, "ms");
    bench::figureAtMost("full draw of the 10^6 tree vs the walk of visible nodes", drawMs, walkMs,
                        "ms", 3);

    view->setTreeData(nullptr);
    frame->Destroy();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 || argc > 5 || (argc > 1 && argv[1][0] == '-') ||
        (argc == 5 && (std::atoi(argv[3]) <= 0 || std::atoi(argv[4]) <= 0))) {
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
    }
    if (!bench::startWx(argv[0])) return 1;
    const int rc = run(argc, argv);
    bench::endWx();
    return rc;
}
