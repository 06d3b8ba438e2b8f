// What the colour, shape and attribute renderers draw and what the selection
// interactor puts on the screen and takes away again, read back from
// canvases under the virtual X server.

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "CsmSelection.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "MaterialRenderer.h"
#include "RenderScenario.h"
#include "RendererMap.h"
#include "SceneCanvas.h"
#include "SelectionInteractor.h"
#include "TestScenarios.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "ViewTestSupport.h"
#include "wxEnhancedGLCanvas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Draws single renderers into a 200 by 100 SceneCanvas and sorts the read-back pixels by colour to
// check what each renderer put where. The fixture builds a frame whose client area is one canvas.
// Each test hands draw a scene lambda, which the canvas runs on its next paint, and draw returns
// the cached picture of that paint. The node rects used span 0..200 by 0..100, so the checks treat
// one model unit as one pixel, with rows counted from the bottom. The last test swaps the canvas
// for a TreemapView and reads its back buffer directly while a SelectionInteractor draws an
// outline and takes it away.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Loose bounds, so pixels that are nearly pure red but blended at edges still count.
bool isRed(const glreadback::Picture::Rgb& p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
// Near 255 in every channel: the background the scenes are drawn over.
bool isWhite(const glreadback::Picture::Rgb& p) {
    return p.r > 245 && p.g > 245 && p.b > 245;
}
// High red and green with low blue, the colour that level-1 borders and titles are expected to
// get.
bool isYellow(const glreadback::Picture::Rgb& p) {
    return p.r > 200 && p.g > 200 && p.b < 80;
}

// Each test gets a fresh frame and canvas; a test that deletes the canvas sets the pointer to
// nullptr, and TearDown checks for that.
class RendererDrawingTest : public ::testing::Test {
protected:
    // The client size is set before the canvas exists, and the sizer expands the canvas over the
    // whole client area.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "renderer test", wxPoint(0, 0));
        frame->SetClientSize(kWidth, kHeight);
        canvas = new SceneCanvas(frame, wxSize(kWidth, kHeight));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
    }
    void TearDown() override {
        // On failure the last painted picture is saved under the test's name; this is skipped when
        // the canvas has been deleted.
        if (HasFailure() && canvas)
            glreadback::keepPicture(
                *canvas, std::string("renderer_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".png");
        // Destroy defers deletion, and wxYield runs the pending events so the frame is gone before
        // the next test builds its own.
        frame->Destroy();
        wxYield();
    }

    /// Paints the canvas with `scene` (drawn over white in black) and returns
    /// the picture.
    glreadback::Picture draw(std::function<void()> scene) {
        // Each call to draw replaces the stored lambda, which holds its own copy of scene; black
        // is set first, so a scene that sets no colour draws in black.
        canvas->scene = [scene](CanvasImage&) {
            glColor3f(0, 0, 0);
            scene();
        };
        // EXPECT rather than ASSERT, because the function returns a value; callers check empty()
        // where it matters.
        EXPECT_TRUE(viewtest::paint(canvas));
        return glreadback::cachedPicture(*canvas);
    }

    wxFrame* frame = nullptr;
    SceneCanvas* canvas = nullptr;
};

} // namespace

TEST_F(RendererDrawingTest, BarsStandOnTheNodeAndTheLineBreaksAtMissingValues) {
    // makeNode takes the rect as y0, y1, x0, x1: here a node over the whole canvas.
    Ref<TreeNode> node = makeNode(nullptr, 0, 100, 0, 200);
    BarRenderer bars;
    bars.setAttribute("value");
    // Style 1 draws bars and style 0 (below) a polyline; decorations 0 leaves out the grid and
    // labels, so only the data is drawn.
    bars.setStyle(1);
    bars.setDecorations(0);
    // One column per attribute table entry; only column 0 is filled, for the single attribute.
    AttrValueColumn values[kAttrTableEntries];
    AttrValidColumn valid[kAttrTableEntries];
    for (double v : {1.0, 2.0, 3.0, 4.0})
        values[0].push_back(AttrValue::makeReal(v));
    valid[0].assign(4, true);

    // Red is set after draw's black, so the renderer draws in the colour that is current.
    glreadback::Picture pic = draw([&] {
        glColor3f(1, 0, 0);
        bars.DrawValues(node.get(), values, valid, nullptr);
    });
    ASSERT_FALSE(pic.empty());
    // Values 1..4 over a range of 3: heights 0, 1/3, 2/3 and 1 of the node.
    EXPECT_TRUE(isWhite(pic.at(25, 50))) << "the lowest value has no height";
    // Bar 1 covers x 50..100 and is 1/3 of 100 pixels, about 33, high: red at row 20, white at row
    // 50.
    EXPECT_TRUE(isRed(pic.at(75, 20)));
    EXPECT_TRUE(isWhite(pic.at(75, 50)));
    // Bar 2 reaches about 67 pixels and bar 3 the full height, so row 97 is still red.
    EXPECT_TRUE(isRed(pic.at(125, 60)));
    EXPECT_TRUE(isWhite(pic.at(125, 80)));
    EXPECT_TRUE(isRed(pic.at(175, 97)));

    // As a polyline with the third of five values missing: (40, 0)-(80, 100),
    // then (160, 0)-(200, 100), and nothing between 80 and 160.
    bars.setStyle(0);
    // The default AttrValue is an empty value while its valid flag stays true, so the gap comes
    // from the empty value itself.
    values[0] = {AttrValue::makeReal(1), AttrValue::makeReal(4), AttrValue(),
                 AttrValue::makeReal(1), AttrValue::makeReal(4)};
    valid[0].assign(5, true);
    pic = draw([&] {
        glColor3f(1, 0, 0);
        bars.DrawValues(node.get(), values, valid, nullptr);
    });
    // At x 60 the first segment, from (40, 0) to (80, 100), crosses row 50; the box x 100..140, y
    // 20..80 lies between the two segments.
    int redNear60 = 0, redNear120 = 0;
    for (int x = 55; x <= 65; ++x)
        redNear60 += isRed(pic.at(x, 50));
    for (int x = 100; x <= 140; ++x)
        for (int y = 20; y <= 80; ++y)
            redNear120 += isRed(pic.at(x, y));
    EXPECT_GT(redNear60, 0);
    EXPECT_EQ(redNear120, 0) << "the line is broken at the missing value";

    // No attribute names: nothing at all, even with values in the tables.
    BarRenderer unnamed;
    unnamed.setStyle(1);
    pic = draw([&] {
        glColor3f(1, 0, 0);
        unnamed.DrawValues(node.get(), values, valid, nullptr);
    });
    // The spot where the last full bar stood in the first picture.
    EXPECT_TRUE(isWhite(pic.at(190, 95)));
}

TEST_F(RendererDrawingTest, ChartsDrawTheFiniteDataOfHostileAndConstantColumns) {
    // A polyline over the 200 x 100 node: where its red pixels lie tells
    // what was drawn.
    const double inf = std::numeric_limits<double>::infinity();
    // Each case expects red between rows lowest and highest, within 3 pixels.
    struct Case {
        const char* what;
        std::vector<double> values;
        int style;
        int lowest, highest; // rows (from the bottom) of the lowest and highest red
    } cases[] = {
        {"one tuple: a level stroke at mid height", {7}, 0, 50, 50},
        {"constant values at mid height", {7, 7, 7, 7}, 0, 50, 50},
        {"constant bars up to mid height", {7, 7, 7, 7}, 1, 0, 50},
        {"infinities are gaps, the rest spans the height", {inf, 1, 2, -inf, 3, 4}, 0, 0, 99},
        {"values at the ends of the double range", {-1e308, 0, 1e308}, 0, 0, 99},
    };
    Ref<TreeNode> node = makeNode(nullptr, 0, 100, 0, 200);
    for (const Case& c : cases) {
        // A fresh renderer for each case, so no range or style carries over from the case before.
        BarRenderer chart;
        chart.setAttribute("value");
        chart.setStyle(c.style);
        chart.setDecorations(0);
        AttrValueColumn values[kAttrTableEntries];
        AttrValidColumn valid[kAttrTableEntries];
        for (double v : c.values)
            values[0].push_back(AttrValue::makeReal(v));
        valid[0].assign(values[0].size(), true);
        glreadback::Picture pic = draw([&] {
            glColor3f(1, 0, 0);
            chart.DrawValues(node.get(), values, valid, nullptr);
        });
        // The start values lie outside the canvas, so a picture without any red fails both
        // EXPECT_NEAR checks.
        int lowest = kHeight, highest = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (isRed(pic.at(x, y))) {
                    lowest = std::min(lowest, y);
                    highest = std::max(highest, y);
                }
        EXPECT_NEAR(lowest, c.lowest, 3) << c.what;
        EXPECT_NEAR(highest, c.highest, 3) << c.what;
    }
}

TEST_F(RendererDrawingTest, ValueLabelsKeepClearOfTheLegend) {
    Ref<TreeNode> node = makeNode(nullptr, 0, 100, 0, 200);
    BarRenderer chart;
    chart.setAttribute("value");
    // Y labels plus a caption, which keeps a legend band free at the top of the chart.
    chart.setDecorations(BarRenderer::LabelsAlongY | BarRenderer::Caption);
    chart.setLabelColour(0, 0, 1, 1);
    AttrValueColumn values[kAttrTableEntries];
    AttrValidColumn valid[kAttrTableEntries];
    // The ends of the double range, whose labels must stay short.
    values[0] = {AttrValue::makeReal(1e308), AttrValue::makeReal(-1e308)};
    valid[0].assign(2, true);
    glreadback::Picture pic = draw([&] { chart.DrawValues(node.get(), values, valid, nullptr); });
    // Counts pixels that are strongly blue and weakly red in rows y0..y1-1 and columns 0..x1-1;
    // the labels are the only blue in the scene.
    auto blue = [&](int y0, int y1, int x1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < x1; ++x)
                n += pic.at(x, y).b > 200 && pic.at(x, y).r < 100;
        return n;
    };
    // Rows 70 to 99, the top 30 pixels, are taken as the legend band.
    EXPECT_GT(blue(0, 70, kWidth), 10) << "labels below the legend band";
    EXPECT_EQ(blue(70, kHeight, kWidth), 0) << "nothing in the legend band";
    // If every blue pixel lies in the leftmost 60 columns, no label stretches across the chart.
    EXPECT_EQ(blue(0, kHeight, 60), blue(0, kHeight, kWidth))
        << "compact numbers, not 309 digits across the chart";

    // Without a legend of its own the chart labels its top line too.
    chart.setDecorations(BarRenderer::LabelsAlongY);
    pic = draw([&] { chart.DrawValues(node.get(), values, valid, nullptr); });
    EXPECT_GT(blue(70, kHeight, kWidth), 10);
}

TEST_F(RendererDrawingTest, GridLinesEvery45Pixels) {
    // 90 pixels hold two 45-pixel cells; 194 − 150 = 44 is narrower than one cell.
    Ref<TreeNode> wide = makeNode(nullptr, 0, 100, 0, 90);
    Ref<TreeNode> narrow = makeNode(nullptr, 0, 100, 150, 194);
    BarRenderer bars;
    bars.setAttribute("value");
    bars.setDecorations(BarRenderer::VerticalGrid);
    // Values of 0 at the bottom of the fixed range 0..10 put no data on row 50, so anything grey
    // there comes from a grid line.
    bars.setRange(0, 10);
    AttrValueColumn values[kAttrTableEntries];
    AttrValidColumn valid[kAttrTableEntries];
    values[0] = {AttrValue::makeReal(0), AttrValue::makeReal(0)};
    valid[0].assign(2, true);
    glreadback::Picture pic = draw([&] {
        bars.DrawValues(wide.get(), values, valid, nullptr);
        bars.DrawValues(narrow.get(), values, valid, nullptr);
    });
    // Counts pixels on row 50 whose red falls below 240, i.e. anything darker than near-white.
    auto greyColumn = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += pic.at(x, 50).r < 240;
        return n;
    };
    // Two lines at fractions 0 and 0.5 of 90 pixels: x 0 and x 45.
    EXPECT_GT(greyColumn(44, 46), 0) << "line at a = 0.5 of the 90-pixel node";
    EXPECT_EQ(greyColumn(10, 40), 0);
    EXPECT_EQ(greyColumn(152, 193), 0) << "a 44-pixel node gets no grid line";
}

TEST_F(RendererDrawingTest, BlockBorderAndGradient) {
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    // The child covers x 50..150 and y 20..80, one level below the root.
    Ref<TreeNode> child = makeNode(root.get(), 20, 80, 50, 150);
    BlockRenderer fixed(true);
    fixed.setParts(BlockRenderer::Border);
    glreadback::Picture pic = draw([&] { fixed.Render(child.get(), nullptr); });
    auto dark = [&](int x, int y) { return pic.at(x, y).r < 60; };
    // Either of two neighbouring columns or rows is accepted, since the line may fall on either
    // side of the edge at x 50 or y 20.
    EXPECT_TRUE(dark(50, 50) || dark(49, 50)) << "left edge in black";
    EXPECT_TRUE(dark(100, 20) || dark(100, 19)) << "bottom edge";
    EXPECT_TRUE(isWhite(pic.at(100, 50))) << "the inside stays empty";
    EXPECT_TRUE(isWhite(pic.at(53, 50)));

    // Level style: a level-1 node is framed in yellow, 3 pixels wide.
    BlockRenderer levels(false);
    levels.setParts(BlockRenderer::Border);
    // With false, the border is expected in the level colour instead of black.
    pic = draw([&] { levels.Render(child.get(), nullptr); });
    int yellowAcross = 0;
    // Scanning x 46..54 across the left edge at 50 must find exactly 3 yellow pixels.
    for (int x = 46; x <= 54; ++x)
        yellowAcross += isYellow(pic.at(x, 50));
    EXPECT_EQ(yellowAcross, 3);

    // Gradient: white at the bottom to (0.9, 0.9, 0.7) at the top.
    BlockRenderer gradient(true);
    gradient.setParts(BlockRenderer::Gradient);
    pic = draw([&] { gradient.Render(root.get(), nullptr); });
    // At the top, blue is 0.7 × 255 ≈ 179 and green 0.9 × 255 ≈ 230; halfway up, blue is (1 + 0.7)
    // / 2 × 255 ≈ 217.
    EXPECT_GT(pic.at(100, 0).b, 250);
    EXPECT_NEAR(pic.at(100, 99).b, 179, 4);
    EXPECT_NEAR(pic.at(100, 99).g, 230, 4);
    EXPECT_NEAR(pic.at(100, 50).b, 217, 5);

    // Parts 0, and nodes deeper than the maximum level, draw nothing.
    BlockRenderer none(true);
    BlockRenderer shallow(true);
    // -1 asks for every part, yet a maximum level of 0 rules out the level-1 child.
    shallow.setParts(-1);
    shallow.setMaxLevel(0);
    pic = draw([&] {
        none.Render(root.get(), nullptr);
        shallow.Render(child.get(), nullptr);
    });
    // Samples a 7-pixel grid; ASSERT stops at the first pixel that is not white.
    for (int x = 0; x < kWidth; x += 7)
        for (int y = 0; y < kHeight; y += 7)
            ASSERT_TRUE(isWhite(pic.at(x, y))) << x << "," << y;
}

TEST_F(RendererDrawingTest, LevelOneTitleHangsFromTheTopRightCorner) {
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    // Level 1 carries the label; deep and deeper are levels 2 and 3, and only deeper carries the
    // label as well.
    Ref<TreeNode> child = makeNode(root.get(), 0, 100, 0, 200);
    Ref<CsmSelection> label(new CsmSelection("no table"));
    label->setLabel("Tech");
    child->setSelection(label.get());
    Ref<TreeNode> deep = makeNode(child.get(), 0, 100, 0, 200);
    Ref<TreeNode> deeper = makeNode(deep.get(), 0, 100, 0, 200);
    deeper->setSelection(label.get());

    TitleRenderer titles(false);
    EXPECT_TRUE(titles.getPostOrder());
    glreadback::Picture pic = draw([&] {
        titles.Render(child.get(), nullptr);
        titles.Render(deeper.get(), nullptr); // level 3: no title
    });
    int yellow = 0, yellowElsewhere = 0;
    int lowest = kHeight, rightmost = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!isYellow(pic.at(x, y))) continue;
            // The box x 100..191, y 45..91 lies below and left of the anchor at (190, 90), which
            // is 10 pixels in from the top right corner.
            if (x >= 100 && x <= 191 && y >= 45 && y <= 91) {
                ++yellow;
                lowest = std::min(lowest, y);
                rightmost = std::max(rightmost, x);
            } else {
                ++yellowElsewhere;
            }
        }
    EXPECT_GT(yellow, 60) << "a 30-pixel title in yellow";
    EXPECT_EQ(yellowElsewhere, 0);
    EXPECT_GT(rightmost, 180) << "right-aligned 10 pixels from the edge";
    EXPECT_LT(lowest, 75) << "30 pixels high, hanging from y = 90";
}

TEST_F(RendererDrawingTest, TitlesStayInsideTheirTiles) {
    // Two neighbouring tiles with long labels, and one too small for any
    // title: red text may appear only inside the tile it names.
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    // Tile rects in pixels, with each tile's label and whether a title is expected there.
    struct Tile {
        float x0, x1, y0, y1;
        const char* label;
        bool titled;
    } tiles[] = {
        {0, 70, 0, 100, "Consumer Services Holdings International", true},
        {70, 140, 0, 100, "Technology Hardware and Equipment", true},
        {150, 156, 40, 46, "Tiny", false},
    };
    TitleRenderer titles(true);
    titles.setColour(1, 0, 0);
    titles.setHAlign(AlignCentre);
    titles.setVAlign(AlignMiddle);
    // Font size 30 in a 70-pixel tile means the long labels have to be made smaller or shortened
    // to fit.
    titles.setFontSize(30);
    std::vector<Ref<TreeNode>> nodes;
    std::vector<Ref<CsmSelection>> labels;
    for (const Tile& t : tiles) {
        // makeNode takes y0, y1 before x0, x1.
        nodes.push_back(makeNode(root.get(), t.y0, t.y1, t.x0, t.x1));
        labels.push_back(new CsmSelection("no table"));
        labels.back()->setLabel(t.label);
        nodes.back()->setSelection(labels.back().get());
    }
    glreadback::Picture pic = draw([&] {
        for (auto& n : nodes)
            titles.Render(n.get(), nullptr);
    });
    std::vector<int> inside(3, 0);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!isRed(pic.at(x, y))) continue;
            // The bounds use x < x1, so the shared edge at 70 belongs only to the right tile and
            // no pixel is counted twice.
            bool found = false;
            for (size_t i = 0; i < 3; ++i)
                if (x >= tiles[i].x0 && x < tiles[i].x1 && y >= tiles[i].y0 && y < tiles[i].y1) {
                    ++inside[i];
                    found = true;
                }
            outside += !found;
        }
    EXPECT_GT(inside[0], 20) << "shortened or smaller, but written";
    EXPECT_GT(inside[1], 20);
    EXPECT_EQ(inside[2], 0) << "no title in a 6-pixel tile";
    EXPECT_EQ(outside, 0) << "no title runs across a neighbour";
}

TEST_F(RendererDrawingTest, NestedMaterialsRestoreEachNodesColour) {
    // A renderer on every level (nested use of one object) and one on the
    // first group only; a probe on the tuples notes the colour it meets.
    struct Probe : NodeRenderer {
        void Render(TreeNode*, RenderContext*) override {
            std::array<float, 4> c{};
            glGetFloatv(GL_CURRENT_COLOR, c.data());
            seen.push_back(c);
        }
        std::vector<std::array<float, 4>> seen;
    };
    // Used below as a root with two groups of one tuple each.
    Ref<TreeData> tree = viewtest::makeTree({1, 1});
    TreeNode* root = tree->getRoot();
    // The rects split the canvas into a left and a right half, all the way down to the tuples.
    root->setRect(NodeRect{0, 100, 0, 200});
    root->child(0)->setRect(NodeRect{0, 100, 0, 100});
    root->child(1)->setRect(NodeRect{0, 100, 100, 200});
    root->child(0)->child(0)->setRect(NodeRect{0, 100, 0, 100});
    root->child(1)->child(0)->setRect(NodeRect{0, 100, 100, 200});

    Ref<RendererMap> map(new RendererMap);
    Ref<MaterialRenderer> every(new MaterialRenderer);
    every->setColour(0, 0, 1);
    Ref<MaterialRenderer> first(new MaterialRenderer);
    first->setColour(0, 1, 0);
    Ref<Probe> probe(new Probe);
    // every draws blue and first draws green; the probe sees each tuple under whichever material
    // the map has applied.
    map->addRenderer(every.get(), -1, 1, 1);
    map->addRenderer(first.get(), 1, 2, 1);
    map->addAttrRenderer(probe.get(), nullptr);

    std::array<float, 4> after{};
    draw([&] {
        // A distinctive colour set before the map draws, so the check afterwards can see that it
        // comes back.
        glColor4f(0.25f, 0.5f, 0.75f, 1);
        map->draw(root, nullptr);
        glGetFloatv(GL_CURRENT_COLOR, after.data());
    });
    // One entry per tuple, in drawing order.
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_FLOAT_EQ(probe->seen[0][1], 1) << "the first group's own colour";
    EXPECT_FLOAT_EQ(probe->seen[1][2], 1) << "the next sibling gets the outer colour back";
    EXPECT_FLOAT_EQ(probe->seen[1][1], 0);
    EXPECT_FLOAT_EQ(after[0], 0.25f) << "the colour from before the drawing returns";
    EXPECT_FLOAT_EQ(after[1], 0.5f);
    EXPECT_FLOAT_EQ(after[2], 0.75f);
}

namespace {

// Fills every tuple node with one colour and lets a selection interactor
// outline nodes.
struct FillScenario : RenderScenario {
    FillScenario() : RenderScenario("fill") {}
    // Creates fill before setFill uses it, so setFill must not be called before this; the
    // interactor added here draws its outline over the view.
    void buildRenderers(RendererMap* map, TreeData*) override {
        fill = new BlockRenderer(true);
        fill->setParts(BlockRenderer::Gradient);
        setFill(0, 0, 1);
        map->addAttrRenderer(fill.get(), nullptr);
        map->addInteractor(outline.get());
    }
    // Colours 1 and 2 set alike turn the gradient into one flat colour.
    void setFill(float r, float g, float b) {
        fill->setColour(1, r, g, b);
        fill->setColour(2, r, g, b);
    }
    Ref<BlockRenderer> fill;
    // Created together with the scenario, so a test can set its colour and level before the view
    // builds the renderers.
    Ref<SelectionInteractor> outline{new SelectionInteractor};
};

/// Reads the back buffer of the view's current context.
std::vector<uint8_t> readArea(int x, int y, int w, int h) {
    // glReadPixels starts at (x, y) in the lower left; alignment 1 packs the rows tightly, so the
    // result holds w × h × 3 bytes, bottom row first.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    pixels.resize(size_t(w) * size_t(h) * 3);
    return pixels;
}

int redPixels(const std::vector<uint8_t>& rgb) {
    int n = 0;
    // Steps over whole RGB triples; an incomplete triple at the end is ignored.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
    return n;
}

/// Makes the view's context current with the pixel projection of its mouse
/// handling.
bool prepareForMouse(TreemapView* view) {
    // Viewport and orthographic projection in window pixels with y pointing up, which matches
    // readArea's coordinates.
    if (!view->MakeCurrent()) return false;
    const wxSize size = view->GetClientSize();
    glViewport(0, 0, size.x, size.y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size.x, 0, size.y, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

} // namespace

TEST_F(RendererDrawingTest, HighlightIsDrawnThenRestored) {
    auto* view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
    // Clear(true) deletes the canvas, so the pointer is nulled for TearDown.
    frame->GetSizer()->Clear(true);
    canvas = nullptr;
    frame->GetSizer()->Add(view, 1, wxEXPAND);
    frame->Layout();
    // Waits until the view is actually on screen before painting.
    ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));

    Ref<TreeData> tree = viewtest::makeTree({2, 2});
    view->setTreeData(tree.get());
    Ref<FillScenario> scenario(new FillScenario);
    scenario->outline->setColour(1, 0, 0);
    // Level -2 picks the second node from the end of the hit path.
    scenario->outline->setLevel(-2);
    view->setLayoutScenario(defaultLayoutScenario());
    view->setRenderScenario(scenario.get());
    ASSERT_TRUE(viewtest::paint(view));

    TreeNode* root = tree->getRoot();
    TreeNode* group = root->child(0);
    TreeNode* tuple = group->child(0);
    const wxSize size = view->GetClientSize();
    // A hover path running root, group, tuple.
    const HitPath path{root, group, tuple};
    SelectionInteractor* outline = scenario->outline.get();

    ASSERT_TRUE(prepareForMouse(view));
    // The painted view holds no red, and this is the baseline that restores are compared against.
    const std::vector<uint8_t> before = readArea(0, 0, size.x, size.y);
    EXPECT_EQ(redPixels(before), 0);
    outline->interact(path, 0, 0, nullptr, view);
    EXPECT_EQ(outline->highlightedNode(view), group) << "level -2: the parent of the deepest";
    const std::vector<uint8_t> lit = readArea(0, 0, size.x, size.y);
    const NodeRect& g = group->rect();
    // An outline around the group has more pixels than the group's width alone.
    EXPECT_GT(redPixels(lit), int(g.x1 - g.x0)) << "an outline around the group";
    const std::vector<uint8_t> inside =
        readArea(int(g.x0) + 3, int(g.y0) + 3, int(g.x1 - g.x0) - 6, int(g.y1 - g.y0) - 6);
    EXPECT_EQ(redPixels(inside), 0) << "outline only";

    // Leaving the window: the pixels come back.
    outline->interact(HitPath{}, 0, 0, nullptr, view);
    EXPECT_EQ(outline->highlightedNode(view), nullptr);
    EXPECT_TRUE(readArea(0, 0, size.x, size.y) == before);

    // A path of the root alone chooses nothing with a negative level.
    outline->interact(HitPath{root}, 0, 0, nullptr, view);
    EXPECT_EQ(outline->highlightedNode(view), nullptr);

    // The root itself (level 0) covers the window: its saved area is cut to
    // the window and restored cleanly.
    outline->setLevel(0);
    outline->interact(path, 0, 0, nullptr, view);
    EXPECT_EQ(outline->highlightedNode(view), root);
    outline->interact(HitPath{}, 0, 0, nullptr, view);
    EXPECT_TRUE(readArea(0, 0, size.x, size.y) == before);
    // Saving and restoring an area that reaches the window edge leaves no GL error behind.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A repaint in between: the stale pixels are not put back.
    outline->setLevel(-2);
    outline->interact(path, 0, 0, nullptr, view);
    // The repaint in green covers what was saved under the outline.
    scenario->setFill(0, 1, 0);
    ASSERT_TRUE(viewtest::paint(view));
    ASSERT_TRUE(prepareForMouse(view));
    const std::vector<uint8_t> repainted = readArea(0, 0, size.x, size.y);
    outline->interact(HitPath{}, 0, 0, nullptr, view);
    EXPECT_TRUE(readArea(0, 0, size.x, size.y) == repainted);
    EXPECT_EQ(outline->highlightedNode(view), nullptr);

    // No highlight while the cache is stale.
    view->InvalidateCache();
    outline->interact(path, 0, 0, nullptr, view);
    EXPECT_EQ(outline->highlightedNode(view), nullptr);
    EXPECT_EQ(redPixels(readArea(0, 0, size.x, size.y)), 0);
}
