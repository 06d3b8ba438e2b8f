// A full drawing of a grouped stock table through every kind of renderer and
// interactor leaves OpenGL as the caller set it up: no OpenGL error, the same
// current colour, the same matrices and matrix mode, the same line width,
// blending and blend function, shade model and polygon mode. The caller's
// state is deliberately not the one the renderers draw with (blending on,
// flat shading, outlined polygons), and the picture must not depend on it.

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "ClusterValueInteractor.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "CsmSortAlgorithm.h"
#include "CushionRenderer.h"
#include "GLCheck.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "LayoutScenario.h"
#include "MaterialRenderer.h"
#include "RenderScenario.h"
#include "RendererMap.h"
#include "ScopeExit.h"
#include "SelectionInteractor.h"
#include "SetRenderer.h"
#include "SqlDatabase.h"
#include "TableRenderer.h"
#include "TestFiles.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapLayout.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"
#include "ViewTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <array>
#include <string>

namespace {

// A cluster-id range that takes every cluster of a level.
constexpr int kAnyCluster = 1000000000;

// A snapshot of the fixed-function state that the test compares before and after a draw. The
// arrays are compared with ==, so the colour and matrices must match exactly, with no tolerance.
struct GLState {
    std::array<float, 4> colour{};
    std::array<float, 16> modelview{}, projection{};
    int matrixMode = 0;
    float lineWidth = 0;
    bool blend = false;
    int blendSource = 0, blendDestination = 0;
    int shadeModel = 0;
    std::array<int, 2> polygonMode{};

    // Queries the current context with glGet calls. It needs a current OpenGL context, as it has
    // inside DrawScene.
    static GLState read() {
        GLState s;
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
        glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        // GL_POLYGON_MODE returns two values, front and back, so a renderer that restores only one
        // face is caught.
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode.data());
        return s;
    }
};

// Sets a distinctive state, draws through the view, and records what the
// renderers left behind. With `hostile` the state is the opposite of what
// the renderers draw with: blending on with an unusual function, flat
// shading, polygons outlined, wide lines.
class CheckedView : public TreemapView {
public:
    using TreemapView::TreemapView;
    // The order of steps matters. First the distinctive state is set and a translated modelview
    // matrix is pushed, then pending errors are drained and the first snapshot is taken. The base
    // draw runs next, followed at once by the error read and the second snapshot. The pop and the
    // resets come only after that, so they cannot mask anything the renderers left changed.
    void DrawScene(CanvasImage& image) override {
        // The colour is not white and the matrix is not the identity, so a renderer that resets to
        // defaults instead of restoring is caught.
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(0.5f, 0.25f, 0.0f);
        if (hostile) {
            glLineWidth(2.0f);
            glEnable(GL_BLEND);
            // This blend function differs from both the default and the usual alpha blending, so
            // only restoring the saved values brings it back.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
            glShadeModel(GL_FLAT);
            // Front and back get different modes, so a restore that sets both faces to one mode
            // shows up in the second value.
            glPolygonMode(GL_FRONT, GL_LINE);
            glPolygonMode(GL_BACK, GL_POINT);
        } else {
            glLineWidth(1.0f);
            glDisable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ZERO);
            glShadeModel(GL_SMOOTH);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        // glGetError clears one flag per call, so it loops until clean. Without this, errors from
        // earlier work would be blamed on the renderers.
        while (glGetError() != GL_NO_ERROR) {
        }
        before = GLState::read();
        // The count is recorded so the test can require that the draw added no reports to it.
        errorsBefore = glErrorsReported();
        TreemapView::DrawScene(image);
        // Read right after the draw and before read()'s queries, so the flag belongs to the
        // renderers.
        error = glGetError();
        after = GLState::read();
        // The mode is set again before the pop, in case a renderer left another mode current; the
        // pop must undo the push on the modelview stack.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        // Back to OpenGL's defaults for the canvas's own compositing.
        glLineWidth(1.0f);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Lets the test confirm that a paint really reached this override.
        ++draws;
    }
    // Set by the test before each paint to choose the caller's state.
    bool hostile = false;
    GLState before, after;
    unsigned error = 0;
    long errorsBefore = 0;
    int draws = 0;
};

// Every kind of renderer and interactor on a table grouped by category and
// company: level materials, compare colours, cushions, borders and frames,
// titles, bar charts in a split collection, small tables, interactors.
void addEveryRenderer(RendererMap* map, TreeData* tree) {
    Ref<MaterialRenderer> all(new MaterialRenderer);
    all->setColour(0.85f, 0.85f, 0.85f);
    map->addRenderer(all.get(), -1, 1, 1);
    Ref<MaterialRenderer> level1(new MaterialRenderer);
    level1->setColour(1.0f, 0.8f, 0.5f);
    map->addRenderer(level1.get(), 1, 0, kAnyCluster);

    // The date range is set only when the root's selection reports one for "date"; otherwise the
    // renderer is added without it.
    Ref<TwoValCompareRenderer> compare(new TwoValCompareRenderer);
    compare->setFirstAttribute("open");
    compare->setSecondAttribute("close");
    compare->setPercentRange(-0.5f, 0.5f);
    compare->setDateAttribute("date");
    AttrValue lo, hi;
    if (tree->getRoot()->selection()->range("date", lo, hi)) compare->setDateRange(lo, hi);
    map->addAttrRenderer(compare.get(), nullptr);

    Ref<CushionRenderer> cushion(new CushionRenderer);
    cushion->setLighting(0.25f, 0.5f);
    map->addDefaultRenderer(cushion.get());

    Ref<BlockRenderer> borders(new BlockRenderer(true));
    borders->setParts(BlockRenderer::Border | BlockRenderer::Gradient);
    map->addRenderer(borders.get(), -1, 0, kAnyCluster);
    Ref<BlockRenderer> frames(new BlockRenderer(true));
    frames->setParts(BlockRenderer::Border);
    frames->setLineWidth(3);
    frames->setPostOrder(true);
    map->addRenderer(frames.get(), 1, 0, kAnyCluster);
    Ref<TitleRenderer> titles(new TitleRenderer(false));
    map->addRenderer(titles.get(), -1, 0, kAnyCluster);

    // Bars and a table are children of one set renderer, so renderers drawn through another
    // renderer are covered as well.
    Ref<SetRenderer> chart(new SetRenderer);
    chart->setAxis(0);
    chart->setSplit(true);
    chart->setPostOrder(true);
    Ref<BarRenderer> bars(new BarRenderer);
    bars->setAttribute("close");
    bars->setAttribute("date");
    bars->setStyle(1);
    bars->setDecorations(BarRenderer::HorizontalGrid);
    chart->addChild(bars.get());
    Ref<TableRenderer> table(new TableRenderer);
    table->setAttributes({"name", "open", "close"});
    chart->addChild(table.get());
    map->addRenderer(chart.get(), 2, 0, kAnyCluster);

    // Interactors are registered too, so whatever they draw is part of the checked state.
    Ref<ClusterValueInteractor> describe(new ClusterValueInteractor);
    describe->setAttributes({"category", "name"});
    map->addInteractor(describe.get());
    Ref<SelectionInteractor> outline(new SelectionInteractor);
    outline->setLevel(2);
    map->addInteractor(outline.get());
}

struct EveryRendererScenario : RenderScenario {
    EveryRendererScenario() : RenderScenario("every renderer") {}
    void buildRenderers(RendererMap* map, TreeData* tree) override { addEveryRenderer(map, tree); }
};

struct SquarifiedScenario : LayoutScenario {
    SquarifiedScenario() : LayoutScenario("squarified") {}
    // Sizes are computed only when there is a tree with a root; a null tree still gets a layout.
    Ref<TreeDataLayout> createLayout(TreeData* tree) override {
        Ref<TreemapLayout> layout(new TreemapLayout);
        layout->configure(true, 0.75f);
        layout->setAlgorithm(Squarified);
        if (tree && tree->getRoot()) TreeDataLayout::computeSizes(tree->getRoot(), 1.0f);
        return layout;
    }
};

} // namespace

// Builds a 240-row table in a temporary database, groups it and shows a real view in a frame. It
// then paints once with OpenGL's defaults and once with a hostile caller state. Each paint must
// leave the state and the error flag as it found them, and the two pictures must match pixel for
// pixel.
TEST(GLStateTest, AFullDrawLeavesTheCallersStateAndNoError) {
    testfiles::TempDir files;
    std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT, "
                      "open REAL, close REAL);";
    // Rows cycle through 3 categories, 7 names and 9 days. For i = 4 the row gets C1, N4, day 10 +
    // 4 % 9 = 14, open 10 + 4 % 5 = 14 and close 10 + 28 % 5 = 13.
    for (int i = 0; i < 240; ++i)
        sql += "INSERT INTO quotes VALUES('C" + std::to_string(i % 3) + "', 'N" +
               std::to_string(i % 7) + "', '2005-01-" + std::to_string(10 + i % 9) +
               "', '10:00:00', " + std::to_string(10 + i % 5) + ", " +
               std::to_string(10 + (i * 7) % 5) + ");";
    SqlDatabase* db = openDatabase(testfiles::writeDatabase(files.path("q.db"), sql));
    // ScopeExit objects run in reverse order of declaration, so databases are unloaded before
    // `files` removes the folder.
    testfiles::ScopeExit unload([] { unloadAllDatabases(); }); // before the folder goes
    ASSERT_NE(db, nullptr);
    {
        Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
        Ref<CsmAlgorithm> byCategory(
            new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
        Ref<CsmAlgorithm> byName(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
        Ref<CsmAlgorithm> byDate(new CsmSortAlgorithm(1, "date"));
        // Clusters by category, then by name, then sorts by date.
        tree->applyAlgorithm(byCategory.get());
        tree->applyAlgorithm(byName.get());
        tree->applyAlgorithm(byDate.get());
        tree->expandTuples();

        auto* frame = new wxFrame(nullptr, wxID_ANY, "GL state", wxPoint(0, 0), wxSize(640, 480));
        // Destroys the frame and processes pending deletes on every exit, including a failed
        // assertion.
        testfiles::ScopeExit close([frame] {
            frame->Destroy();
            guitest::processPendingDeletes();
        });
        auto* view = new CheckedView(frame);
        frame->Show();
        // Paints are requested only once the view is on screen; the wait returns false if it never
        // gets there.
        ASSERT_TRUE(
            guitest::waitUntil("the view to be shown", [&] { return view->IsShownOnScreen(); }));
        glreadback::PictureOnFailure keep(view, "gl_state_full_draw.png");
        view->setTreeData(tree.get());
        Ref<LayoutScenario> layout(new SquarifiedScenario);
        Ref<RenderScenario> render(new EveryRendererScenario);
        view->setLayoutScenario(layout.get());
        view->setRenderScenario(render.get());
        ASSERT_NE(view->getRendererMap(), nullptr);
        ASSERT_TRUE(viewtest::paint(view)); // the first drawing is not compared
        glreadback::Picture plain;
        for (const bool hostile : {false, true}) {
            SCOPED_TRACE(hostile ? "caller's state unlike the renderers'" : "OpenGL's defaults");
            view->hostile = hostile;
            // Recorded before the paint: if the paint never reaches DrawScene, the count does not
            // rise and the check fails.
            const int draws = view->draws;
            ASSERT_TRUE(viewtest::paint(view));
            ASSERT_GT(view->draws, draws);

            EXPECT_EQ(view->error, 0u) << "OpenGL error 0x" << std::hex << view->error;
            // The report counter must not have moved during the draw.
            EXPECT_EQ(glErrorsReported(), view->errorsBefore);
            EXPECT_EQ(view->after.colour, view->before.colour);
            EXPECT_EQ(view->after.modelview, view->before.modelview);
            EXPECT_EQ(view->after.projection, view->before.projection);
            EXPECT_EQ(view->after.matrixMode, view->before.matrixMode);
            EXPECT_EQ(view->after.lineWidth, view->before.lineWidth);
            EXPECT_EQ(view->after.blend, view->before.blend);
            EXPECT_EQ(view->after.blendSource, view->before.blendSource);
            EXPECT_EQ(view->after.blendDestination, view->before.blendDestination);
            EXPECT_EQ(view->after.shadeModel, view->before.shadeModel);
            EXPECT_EQ(view->after.polygonMode, view->before.polygonMode);

            // The renderers set up what they draw with: the caller's state
            // changes nothing in the picture.
            const glreadback::Picture picture = glreadback::cachedPicture(*view);
            ASSERT_FALSE(picture.empty());
            // The default-state picture becomes the baseline that the following hostile paint is
            // compared against.
            if (!hostile) {
                plain = picture;
                continue;
            }
            // Counts pixels that differ in any colour channel; a single one fails the test.
            int differing = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const auto a = plain.at(x, y), b = picture.at(x, y);
                    if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
                }
            EXPECT_EQ(differing, 0);
        }
    }
}
