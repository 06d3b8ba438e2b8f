// The cushion renderer on a canvas under the virtual X server: what it
// shades for small hand-made trees, read back from the canvas and compared
// byte for byte with the shading of the surfaces the walk should build.
#include "CushionRenderer.h"
#include "GLReadback.h"
#include "GlutText.h"
#include "GuiTestHelpers.h"
#include "LayoutGeometry.h"
#include "RenderContext.h"
#include "SceneCanvas.h"
#include "TreeNode.h"
#include "wxEnhancedGLCanvas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <functional>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// What the renderer map does for a renderer that applies to every node.
void walk(NodeRenderer& renderer, TreeNode* node, RenderContext& context) {
    renderer.Render(node, &context);
    ++context.depth;
    for (int i = 0; i < node->childCount(); ++i)
        walk(renderer, node->child(i), context);
    --context.depth;
    renderer.Finish(node);
}

CushionSurface withRidge(CushionSurface s, const NodeRect& r, float h) {
    addRidgeTerms(s.linear_x, s.quadratic_x, r.x0, r.x1, h);
    addRidgeTerms(s.linear_y, s.quadratic_y, r.y0, r.y1, h);
    return s;
}

class CushionRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "cushion test", wxPoint(0, 0));
        frame->SetClientSize(kWidth, kHeight);
        canvas = new SceneCanvas(frame, wxSize(kWidth, kHeight));
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
        expected.assign(static_cast<size_t>(canvasImageBytes(kWidth, kHeight)), 255);
        expectedImage.width = kWidth;
        expectedImage.height = kHeight;
        expectedImage.stride = canvasImageStride(kWidth);
        expectedImage.pixels = expected.data();
        shade.light = cushionLight();
        shade.red = colour[0] * 255;
        shade.green = colour[1] * 255;
        shade.blue = colour[2] * 255;
    }
    void TearDown() override {
        if (HasFailure())
            glreadback::keepPicture(
                *canvas, std::string("cushion_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".png");
        frame->Destroy();
        wxYield();
    }

    /// Draws `root` with the renderer in the current colour and returns the
    /// canvas picture.
    glreadback::Picture draw(CushionRenderer& renderer, TreeNode* root) {
        canvas->scene = [&](CanvasImage& image) {
            glColor3fv(colour);
            RenderContext context;
            context.image = &image;
            walk(renderer, root, context);
            writtenFlag = image.written;
        };
        frame->Show();
        EXPECT_TRUE(
            guitest::waitUntil("the first paint", [&] { return canvas->GetPaintCount() > 0; }));
        return glreadback::cachedPicture(*canvas);
    }

    /// Shades `rect` with surface `s` into the expected picture, through the
    /// same shading function the renderer uses (cushion_shading_test checks
    /// that one against the exact formula).
    void expect(const NodeRect& rect, const CushionSurface& s) {
        shadeCushion(expectedImage, cushionPixelSpan(rect, 1, 1, kWidth, kHeight), s, 1, 1, shade);
    }

    void comparePictures(const glreadback::Picture& pic) {
        ASSERT_EQ(pic.width, kWidth);
        ASSERT_EQ(pic.height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* e = expected.data() + y * expectedImage.stride + 3 * x;
                auto p = pic.at(x, y);
                ASSERT_TRUE(p.r == e[0] && p.g == e[1] && p.b == e[2])
                    << "pixel " << x << "," << y << ": " << p.r << " " << p.g << " " << p.b
                    << " instead of " << int(e[0]) << " " << int(e[1]) << " " << int(e[2]);
            }
    }

    const GLfloat colour[3] = {0.8f, 0.4f, 0.2f};
    wxFrame* frame = nullptr;
    SceneCanvas* canvas = nullptr;
    std::vector<uint8_t> expected;
    CanvasImage expectedImage;
    CushionShade shade;
    bool writtenFlag = false;
};

} // namespace

TEST_F(CushionRendererTest, FlatHierarchyShadesEachTupleAsOneCushion) {
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    Ref<TreeNode> left = makeNode(root.get(), 0, 100, 0, 120);
    Ref<TreeNode> right = makeNode(root.get(), 0, 100, 120, 200);
    CushionRenderer renderer;
    glreadback::Picture pic = draw(renderer, root.get());
    EXPECT_TRUE(writtenFlag);

    // The root adds no ridge; each tuple one of height 1 x 0.75.
    expect(left->rect(), withRidge({}, left->rect(), 0.75f));
    expect(right->rect(), withRidge({}, right->rect(), 0.75f));
    comparePictures(pic);

    // Brightness varies inside each tuple.
    EXPECT_NE(pic.at(2, 50).r, pic.at(60, 50).r);
    EXPECT_NE(pic.at(160, 2).r, pic.at(160, 50).r);

    // Every Finish undid its Render: the next drawing starts afresh.
    EXPECT_EQ(renderer.currentHeight(), 1.0f);
    EXPECT_EQ(renderer.currentSurface().quadratic_x, 0.0f);
}

TEST_F(CushionRendererTest, RidgesAccumulateDownTheLevelsAndRenderLevelShadesTheGroup) {
    // root -> group (left half) -> one tuple in the group's upper half;
    // root -> tuple (right half).
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    Ref<TreeNode> group = makeNode(root.get(), 0, 100, 0, 100);
    Ref<TreeNode> inner = makeNode(group.get(), 50, 100, 0, 100);
    Ref<TreeNode> tuple = makeNode(root.get(), 0, 100, 100, 200);
    CushionRenderer renderer;
    renderer.setRenderLevel(1);
    glreadback::Picture pic = draw(renderer, root.get());

    // The group gets its ridge at height 0.75 while walking and, at the
    // render level, once more when it is shaded as a whole; its height is
    // not reduced, so its tuple adds a ridge of 0.75 too.
    const CushionSurface groupSurface = withRidge({}, group->rect(), 0.75f);
    expect(group->rect(), withRidge(groupSurface, group->rect(), 0.75f));
    expect(inner->rect(), withRidge(groupSurface, inner->rect(), 0.75f));
    expect(tuple->rect(), withRidge({}, tuple->rect(), 0.75f));
    comparePictures(pic);
}

TEST_F(CushionRendererTest, WithoutRidgesTheStoredCushionIsShadedScaled) {
    Ref<TreeNode> root = makeNode(nullptr, 0, 100, 0, 200);
    Ref<TreeNode> tuple = makeNode(root.get(), 0, 100, 0, 200);
    CushionSurface stored = withRidge({}, tuple->rect(), 1.0f);
    tuple->setCushion(stored);
    CushionRenderer renderer;
    renderer.setRidges(false);
    renderer.setInitialHeight(0.5f);
    renderer.setLighting(0.25f, 0.5f);
    shade.diffuse = 0.5f;
    glreadback::Picture pic = draw(renderer, root.get());

    CushionSurface scaled = stored;
    scaled.linear_x *= 0.5f;
    scaled.quadratic_x *= 0.5f;
    scaled.linear_y *= 0.5f;
    scaled.quadratic_y *= 0.5f;
    expect(tuple->rect(), scaled);
    comparePictures(pic);
}
