// The GL canvas under the virtual X server: painting, the pixel cache,
// compositing of the software image, bitmap fonts and GLUT text.
#include "GLFont.h"
#include "GLReadback.h"
#include "GlutText.h"
#include "GuiTestHelpers.h"
#include "wxEnhancedGLCanvas.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using glreadback::Picture;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class TestCanvas : public wxEnhancedGLCanvas {
public:
    TestCanvas(wxWindow* parent, wxEnhancedGLCanvas* other = nullptr)
        : wxEnhancedGLCanvas(parent, other, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight)) {
        // Runs before the canvas's own paint handler: counts every paint
        // event, cached or not.
        Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paintEvents;
            e.Skip();
        });
    }

    void DrawScene(CanvasImage& image) override {
        ++drawCalls;
        lastImage = image;
        if (scene) scene(image);
    }
    void OnSceneMouse(wxMouseEvent&) override {
        if (overlay) overlay();
    }
    void OnSceneResize(int width, int height) override {
        ++resizeCalls;
        lastWidth = width;
        lastHeight = height;
    }

    std::function<void(CanvasImage&)> scene;
    std::function<void()> overlay;
    CanvasImage lastImage;
    int drawCalls = 0, resizeCalls = 0, paintEvents = 0;
    int lastWidth = -1, lastHeight = -1;
};

// A frame holding one canvas filling its client area, shown and painted once.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initGlutText());
        frame = new wxFrame(nullptr, wxID_ANY, "canvas test", wxPoint(0, 0));
        frame->SetClientSize(kWidth, kHeight);
        canvas = new TestCanvas(frame);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
    }
    void TearDown() override {
        // A failing test leaves its picture; BRANDOLIN_TEST_SHOTS=1 keeps every one.
        if ((HasFailure() || std::getenv("BRANDOLIN_TEST_SHOTS")) && canvas)
            glreadback::keepPicture(
                *canvas, std::string("canvas_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".png");
        frame->Destroy();
        wxYield();
    }

    /// Shows the frame and waits for the first complete drawing.
    void showAndPaint() {
        frame->Show();
        ASSERT_TRUE(guitest::waitUntil("the first paint", [&] {
            return canvas->GetPaintCount() > 0;
        })) << "the canvas was never painted";
        ASSERT_NE(canvas->GetContext(), nullptr);
    }

    /// Asks for a repaint and waits until a paint event arrived.
    void repaint() {
        int before = canvas->paintEvents;
        canvas->Refresh(false);
        canvas->Update();
        ASSERT_TRUE(guitest::waitUntil("another paint event",
                                       [&] { return canvas->paintEvents > before; }));
    }

    wxFrame* frame = nullptr;
    TestCanvas* canvas = nullptr;
};

void fillRect(float x0, float y0, float x1, float y1, float r, float g, float b) {
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

void fillImage(CanvasImage& image, uint8_t r, uint8_t g, uint8_t b, int rows) {
    for (int y = 0; y < rows && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixels + y * image.stride + 3 * x;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

bool isColour(Picture::Rgb p, int r, int g, int b) {
    return p.r == r && p.g == g && p.b == b;
}

// Columns [first, last] that hold non-white pixels in the picture, or
// first > last when there are none.
std::pair<int, int> inkColumns(const Picture& pic) {
    int first = pic.width, last = -1;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (!isColour(pic.at(x, y), 255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST_F(CanvasTest, PaintsOnceThenServesExposesFromTheCache) {
    showAndPaint();
    EXPECT_EQ(canvas->drawCalls, 1);
    EXPECT_GE(canvas->resizeCalls, 1);
    EXPECT_EQ(canvas->lastWidth, kWidth);
    EXPECT_EQ(canvas->lastHeight, kHeight);
    EXPECT_TRUE(canvas->IsCacheValid());
    // The image handed to the scene covers the client area with whole-word rows.
    EXPECT_EQ(canvas->lastImage.width, kWidth);
    EXPECT_EQ(canvas->lastImage.height, kHeight);
    EXPECT_EQ(canvas->lastImage.stride, canvasImageStride(kWidth));
    EXPECT_NE(canvas->lastImage.pixels, nullptr);

    // Exposes copy the cache: no scene code runs.
    repaint();
    repaint();
    EXPECT_EQ(canvas->drawCalls, 1);
    EXPECT_EQ(canvas->GetPaintCount(), 1);

    // A stale cache draws again; Redraw also tells the scene the size.
    canvas->InvalidateCache();
    repaint();
    EXPECT_EQ(canvas->drawCalls, 2);
    int resizes = canvas->resizeCalls;
    canvas->Redraw();
    EXPECT_EQ(canvas->resizeCalls, resizes + 1);
    ASSERT_TRUE(guitest::waitUntil("the third draw", [&] { return canvas->drawCalls == 3; }));
    EXPECT_EQ(canvas->GetPaintCount(), 3);
}

TEST_F(CanvasTest, ResizeMakesTheCacheStaleAndResizesTheBuffer) {
    showAndPaint();
    frame->SetClientSize(kWidth + 1, kHeight / 2);
    ASSERT_TRUE(guitest::waitUntil("a draw at the new width",
                                   [&] { return canvas->lastWidth == kWidth + 1; }));
    ASSERT_TRUE(guitest::waitUntil("a second draw", [&] { return canvas->drawCalls >= 2; }));
    EXPECT_EQ(canvas->lastHeight, kHeight / 2);
    EXPECT_EQ(canvas->GetBufferWidth(), kWidth + 1);
    EXPECT_EQ(canvas->GetBufferHeight(), kHeight / 2);
    // Half the size or more keeps the allocation.
    EXPECT_EQ(canvas->GetBufferCapacity(), canvasImageBytes(kWidth, kHeight));
}

TEST_F(CanvasTest, SizeEventsDuringAPaintAreDropped) {
    bool guarded = false;
    int resizesInside = -1;
    canvas->scene = [&](CanvasImage&) {
        guarded = wxEnhancedGLCanvas::IsHandlingPaintOrSize();
        const int before = canvas->resizeCalls;
        wxSizeEvent size(wxSize(10, 10), canvas->GetId());
        size.SetEventObject(canvas);
        canvas->ProcessWindowEvent(size);
        resizesInside = canvas->resizeCalls - before;
    };
    showAndPaint();
    EXPECT_TRUE(guarded);
    EXPECT_EQ(resizesInside, 0);
    EXPECT_FALSE(wxEnhancedGLCanvas::IsHandlingPaintOrSize());
    // Outside a paint the same event goes through, to the next paint.
    const int before = canvas->resizeCalls;
    const int draws = canvas->drawCalls;
    wxSizeEvent size(wxSize(10, 10), canvas->GetId());
    canvas->ProcessWindowEvent(size);
    ASSERT_TRUE(guitest::waitUntil("a drawing after the size event",
                                   [&] { return canvas->drawCalls > draws; }));
    EXPECT_EQ(canvas->resizeCalls, before + 1);
}

// Dragging a window's border sends size events faster than a large scene can
// be laid out and drawn: they are coalesced into one layout and one drawing
// for the size the window has when the toolkit paints, instead of a queue of
// layouts of sizes already gone.
TEST_F(CanvasTest, AStreamOfSizeEventsGivesOneLayoutAndOneDrawingPerPaint) {
    showAndPaint();
    const int resizes = canvas->resizeCalls;
    const int draws = canvas->drawCalls;
    for (int i = 1; i <= 40; ++i) {
        frame->SetClientSize(kWidth + i, kHeight + i / 2);
        wxSizeEvent size(wxSize(kWidth + i, kHeight + i / 2), canvas->GetId());
        size.SetEventObject(canvas);
        canvas->ProcessWindowEvent(size);
    }
    EXPECT_EQ(canvas->resizeCalls, resizes) << "laid out inside the size handler";
    EXPECT_EQ(canvas->drawCalls, draws) << "drawn inside the size handler";

    ASSERT_TRUE(guitest::waitUntil("a drawing at the final size", [&] {
        return canvas->lastWidth == kWidth + 40 && canvas->drawCalls > draws;
    }));
    // Let anything still queued arrive before counting.
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(canvas->lastHeight, kHeight + 20);
    EXPECT_LE(canvas->drawCalls - draws, 2);
    EXPECT_LE(canvas->resizeCalls - resizes, canvas->drawCalls - draws);
    EXPECT_EQ(canvas->GetBufferWidth(), kWidth + 40);

    // The pointer meets a scene laid out for the present size, even before
    // the paint that follows a size event.
    const int before = canvas->resizeCalls;
    wxSizeEvent size(canvas->GetClientSize(), canvas->GetId());
    canvas->ProcessWindowEvent(size);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(5, 5));
    canvas->ProcessWindowEvent(move);
    EXPECT_EQ(canvas->resizeCalls, before + 1);
}

TEST_F(CanvasTest, SoftwareImageShowsOnlyWhereOpenGLDrewNothing) {
    // OpenGL paints the left half red; the software image is blue in its
    // lower quarter of rows and white elsewhere.
    canvas->scene = [](CanvasImage& image) {
        fillRect(0, 0, kWidth / 2.0f, kHeight, 1, 0, 0);
        fillImage(image, 0, 0, 255, kHeight / 4);
        image.written = true;
    };
    showAndPaint();
    Picture pic = glreadback::cachedPicture(*canvas);
    ASSERT_FALSE(pic.empty());
    EXPECT_TRUE(isColour(pic.at(10, 5), 255, 0, 0)); // OpenGL wins
    EXPECT_TRUE(isColour(pic.at(10, kHeight - 5), 255, 0, 0));
    EXPECT_TRUE(isColour(pic.at(kWidth - 10, 5), 0, 0, 255)); // image, bottom rows
    EXPECT_TRUE(isColour(pic.at(kWidth - 10, kHeight - 5), 255, 255, 255));

    // What is on screen is what was cached.
    Picture screen = glreadback::screenPicture(*canvas);
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(isColour(screen.at(kWidth - 10, 5), 0, 0, 255));
    EXPECT_TRUE(isColour(screen.at(10, 5), 255, 0, 0));
}

// An expose with nothing changed shows the picture again without drawing it
// when the back buffer still holds it; whatever drew into the back buffer
// since, a mouse overlay or a caller that made the context current, must be
// drawn over by the picture before the next expose shows the back buffer.
// (The back buffer is read, not the screen: a grab from the X server may lag
// behind the last swap.)
TEST_F(CanvasTest, ExposesShowTheCachedPictureWhateverDrewSince) {
    canvas->scene = [](CanvasImage& image) {
        fillRect(0, 0, kWidth / 2.0f, kHeight, 1, 0, 0);
        fillImage(image, 0, 0, 255, kHeight / 4);
        image.written = true;
    };
    canvas->overlay = [] { fillRect(0, 0, kWidth, kHeight, 0, 1, 0); };
    showAndPaint();
    if (!canvas->SwapKeepsBackBuffer())
        GTEST_SKIP() << "this display's buffer swap does not keep the back buffer";
    // Reading makes the context current, after which the canvas no longer
    // trusts its back buffer: every check is followed by an expose that
    // puts the picture there again.
    auto backIsCache = [&](const char* what) {
        SCOPED_TRACE(what);
        const Picture cached = glreadback::cachedPicture(*canvas);
        ASSERT_FALSE(cached.empty());
        ASSERT_TRUE(canvas->MakeCurrent());
        Picture back = cached;
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, back.width, back.height, GL_RGB, GL_UNSIGNED_BYTE, back.rgb.data());
        EXPECT_EQ(back.rgb, cached.rgb);
        EXPECT_TRUE(isColour(back.at(10, 5), 255, 0, 0));
        EXPECT_TRUE(isColour(back.at(kWidth - 10, 5), 0, 0, 255));
        repaint();
    };
    const int draws = canvas->drawCalls;
    repaint();
    repaint();
    backIsCache("exposes after a drawing");

    // A mouse event draws its overlay over the picture and shows it.
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(5, 5));
    canvas->ProcessWindowEvent(move);
    repaint();
    backIsCache("an expose after a mouse overlay");

    // A caller draws into the back buffer without showing it.
    ASSERT_TRUE(canvas->MakeCurrent());
    fillRect(0, 0, kWidth, kHeight, 0, 1, 0);
    glFlush();
    repaint();
    backIsCache("an expose after a drawing from outside");
    EXPECT_EQ(canvas->drawCalls, draws) << "the scene was drawn again";
}

TEST_F(CanvasTest, ImageNotMarkedWrittenIsIgnored) {
    canvas->scene = [](CanvasImage& image) { fillImage(image, 0, 255, 0, kHeight); };
    showAndPaint();
    Picture pic = glreadback::cachedPicture(*canvas);
    ASSERT_FALSE(pic.empty());
    EXPECT_TRUE(isColour(pic.at(kWidth / 2, kHeight / 2), 255, 255, 255));
}

TEST_F(CanvasTest, WithoutCachingEveryPaintDrawsAndTheImageHasNoPixels) {
    canvas->SetCachingEnabled(false);
    showAndPaint();
    EXPECT_EQ(canvas->lastImage.pixels, nullptr);
    EXPECT_EQ(canvas->GetCachedPixels(), nullptr);
    int before = canvas->drawCalls;
    repaint();
    EXPECT_GT(canvas->drawCalls, before);
    EXPECT_EQ(canvas->GetPaintCount(), canvas->drawCalls);
}

TEST_F(CanvasTest, SecondCanvasSharesTheContextAndItsDisplayLists) {
    // A font built while painting the first canvas draws in the second one
    // (its own frame) from the same lists.
    GLFont* font = nullptr;
    canvas->scene = [&](CanvasImage&) {
        font = new GLFont("Helvetica", 20);
        glColor3f(0, 0, 0);
        font->draw(10, 40, "Shared");
    };
    showAndPaint();
    ASSERT_NE(font, nullptr);

    wxFrame* otherFrame = new wxFrame(nullptr, wxID_ANY, "second", wxPoint(300, 0));
    otherFrame->SetClientSize(kWidth, kHeight);
    TestCanvas* other = new TestCanvas(otherFrame, canvas);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(other, 1, wxEXPAND);
    otherFrame->SetSizer(sizer);
    EXPECT_EQ(other->GetContext(), canvas->GetContext());
    other->scene = [&](CanvasImage&) {
        glColor3f(0, 0, 0);
        font->draw(10, 40, "Shared");
    };
    otherFrame->Show();
    EXPECT_TRUE(guitest::waitUntil("the second canvas to paint",
                                   [&] { return other->GetPaintCount() > 0; }));
    Picture first = glreadback::cachedPicture(*canvas);
    Picture second = glreadback::cachedPicture(*other);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.rgb, second.rgb);
    EXPECT_LE(inkColumns(second).first, inkColumns(second).second) << "nothing drawn";
    otherFrame->Destroy();
    delete font;
}

// Font drawing: black text on the canvas, read back from the cache.
class FontTest : public CanvasTest {
protected:
    /// Draws the scene `draw` (in black) as a complete drawing and returns
    /// the cached picture.
    Picture paintWith(std::function<void()> draw) {
        canvas->scene = [draw](CanvasImage&) {
            glColor3f(0, 0, 0);
            draw();
        };
        if (!frame->IsShown()) {
            showAndPaint();
        } else {
            int before = canvas->drawCalls;
            canvas->InvalidateCache();
            canvas->Refresh(false);
            EXPECT_TRUE(guitest::waitUntil("a redraw", [&] { return canvas->drawCalls > before; }));
        }
        return glreadback::cachedPicture(*canvas);
    }
};

TEST(GLFontMeasureTest, AdvancesAreMeasuredWithoutADisplayContext) {
    GLFont font("Helvetica", 15);
    EXPECT_EQ(font.textWidth(""), 0.0f);
    EXPECT_EQ(font.textWidth(static_cast<const char*>(nullptr)), 0.0f);
    EXPECT_GT(font.advanceOf(' '), 0);
    EXPECT_GT(font.advanceOf('W'), font.advanceOf('i'));
    EXPECT_EQ(font.textWidth("Wi"), font.advanceOf('W') + font.advanceOf('i'));
    // Control characters count nothing; a byte that is not UTF-8 counts as
    // the replacement mark it is drawn as.
    EXPECT_EQ(font.textWidth("W\tW"), 2 * font.advanceOf('W'));
    EXPECT_EQ(font.textWidth("W\xe9"), font.textWidth("W\xEF\xBF\xBD"));
    EXPECT_GT(font.textWidth("\xe9"), 0.0f);
    EXPECT_GT(font.maxHeight(), 8.0f);
    EXPECT_LE(font.maxHeight(), 16.0f);

    // Height changes re-measure; the hyphenated narrow face is found and is
    // narrower than the plain one.
    font.setHeight(30);
    EXPECT_GT(font.advanceOf('W'), 20);
    GLFont narrow("Helvetica-Narrow", 30);
    EXPECT_GT(narrow.advanceOf('W'), 0);
    EXPECT_LT(narrow.advanceOf('W'), font.advanceOf('W'));

    // The default font (no face) is measured too, so alignment works.
    GLFont standard;
    EXPECT_EQ(standard.getHeight(), 24);
    EXPECT_GT(standard.textWidth("abc"), 0.0f);
}

TEST_F(FontTest, TextLandsWhereTheAdvancesSay) {
    struct Case {
        TextAlign align;
        const char* text;
    } cases[] = {{AlignLeft, "  XX"}, {AlignCentre, "XX"}, {AlignRight, "XX"}};
    GLFont* font = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float anchor = 100;
        Picture pic = paintWith([&] {
            // Made inside the drawing so its lists belong to the canvas context.
            if (!font) font = new GLFont("Helvetica", 20);
            font->hAlign = c.align;
            font->vAlign = AlignBaseline;
            font->draw(anchor, 40, "%s", c.text);
        });
        auto ink = inkColumns(pic);
        ASSERT_LE(ink.first, ink.second) << "nothing was drawn";
        float width = font->textWidth(c.text);
        float left = c.align == AlignLeft     ? anchor
                     : c.align == AlignCentre ? anchor - width / 2
                                              : anchor - width;
        // Ink stays within the advance box (allowing a pixel of side bearing).
        EXPECT_GE(ink.first, left - 1);
        EXPECT_LE(ink.second, left + width + 1);
        if (c.align == AlignLeft) { // the two blanks moved the ink right
            EXPECT_GE(ink.first, anchor + 2 * font->advanceOf(' '));
        }
    }
    delete font;
}

// Text drawn as points: the pixels, colour and raster position the bitmaps
// give, wherever the text lands (between pixels, under a scaled model view,
// partly or wholly outside the window) and whatever it holds.
TEST_F(FontTest, PointsGiveTheBitmapsPicture) {
    const struct {
        const char* what;
        float x, y, scaleX, scaleY;
        TextAlign hAlign, vAlign;
        const char* text;
    } cases[] = {
        {"whole pixels", 10, 40, 1, 1, AlignLeft, AlignBaseline, "Banking & Energy 123"},
        {"between pixels", 80.5f, 39.49f, 1, 1, AlignCentre, AlignMiddle, "Company 7 (gyp)"},
        {"centred at a fraction", 99.7f, 20.3f, 1, 1, AlignCentre, AlignTop, "iiiWWW"},
        {"scaled model view", 40.25f, 30.6f, 1.7f, 0.8f, AlignRight, AlignBaseline, "Retail"},
        {"beyond ASCII", 5, 60, 1, 1, AlignLeft, AlignBaseline, "Z\xC3\xBCrich \xE2\x82\xAC 5"},
        {"running off the right", 170.4f, 50, 1, 1, AlignLeft, AlignBaseline, "Overflowing"},
        {"starting left of the window", -3, 50, 1, 1, AlignLeft, AlignBaseline, "Hidden"},
        {"at the left edge", 0, 50, 1, 1, AlignLeft, AlignBaseline, "Edge"},
    };
    const float colour[4] = {0.8f, 0.2f, 0.4f, 0.6f};
    std::unique_ptr<GLFont> font;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture pictures[2];
        float after[2][4] = {};
        for (int points = 0; points < 2; ++points)
            pictures[points] = paintWith([&] {
                // Made inside the drawing so its lists belong to the canvas
                // context.
                if (!font) font.reset(new GLFont("Helvetica", 15));
                font->setDrawsPoints(points == 1);
                font->hAlign = c.hAlign;
                font->vAlign = c.vAlign;
                glColor4fv(colour);
                glPushMatrix();
                glScalef(c.scaleX, c.scaleY, 1);
                font->draw(c.x, c.y, "%s", c.text);
                glGetFloatv(GL_CURRENT_RASTER_POSITION, after[points]);
                glPopMatrix();
            });
        ASSERT_FALSE(pictures[0].empty());
        EXPECT_EQ(pictures[1].rgb, pictures[0].rgb);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(after[1][i], after[0][i]) << "raster position " << i;
        if (c.x >= 0) {
            auto ink = inkColumns(pictures[1]);
            EXPECT_LE(ink.first, ink.second) << "nothing drawn";
        }
    }
}

TEST_F(FontTest, OverlongAndForeignTextIsCutAndSkipped) {
    std::string longText(1000, 'M');
    Picture pic = paintWith([&] {
        GLFont font("Helvetica", 12);
        font.draw(0, 10, "\x01%s", longText.c_str());
    });
    auto ink = inkColumns(pic);
    // The control code takes no room; the text runs off the window harmlessly.
    EXPECT_LE(ink.first, 2);
    EXPECT_GE(ink.second, kWidth - 4);
}

TEST(GLFontMeasureTest, TextOfEveryScriptHasWidth) {
    GLFont font("Helvetica", 15);
    const float e = font.textWidth("e");
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
        {"CJK", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"Latin beyond ASCII", "\xC3\x9C\xC3\xB1"},
        {"a symbol", "\xE2\x98\xBA"},
        {"an emoji", "\xF0\x9F\x98\x80"},
        {"bytes that are not UTF-8", "\xFF\xC3"},
    };
    for (const Case& c : cases)
        EXPECT_GT(font.textWidth(c.text), e) << c.what;
    // A combining mark sits on its base and takes no room of its own.
    EXPECT_EQ(font.textWidth("e\xCC\x81"), e);
}

TEST_F(FontTest, TextOfEveryScriptIsDrawnWithinItsAdvance) {
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
        {"CJK", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"a combining mark", "\xCC\x81"},
        {"base and combining mark", "e\xCC\x81"},
        {"bytes that are not UTF-8", "\xFF"},
    };
    GLFont* font = nullptr;
    for (const Case& c : cases) {
        Picture pic = paintWith([&] {
            if (!font) font = new GLFont("Helvetica", 20);
            font->hAlign = AlignLeft;
            font->vAlign = AlignBaseline;
            font->draw(50, 40, "%s", c.text);
        });
        auto ink = inkColumns(pic);
        ASSERT_LE(ink.first, ink.second) << c.what << ": nothing was drawn";
        const float width = font->textWidth(c.text);
        EXPECT_GE(ink.first, 50 - 12) << c.what; // a lone mark reaches back
        EXPECT_LE(ink.second, 50 + std::max(width, 12.0f) + 1) << c.what;
    }

    // Right to left: alef then bet in the text are drawn bet first (left),
    // alef after it, exactly as the two drawn one by one.
    const char* alef = "\xD7\x90";
    const char* bet = "\xD7\x91";
    Picture together = paintWith([&] {
        font->hAlign = AlignLeft;
        font->draw(50, 40, "%s%s", alef, bet);
    });
    Picture apart = paintWith([&] {
        font->draw(50, 40, "%s", bet);
        font->draw(50 + font->textWidth(bet), 40, "%s", alef);
    });
    ASSERT_EQ(together.rgb.size(), apart.rgb.size());
    EXPECT_TRUE(together.rgb == apart.rgb);
    delete font;
}

TEST_F(FontTest, SmallTextBeyondAsciiIsDrawnAndMeasured) {
    const char* hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const int width = sizedTextWidth(hebrew, 10);
    EXPECT_GT(width, 10);
    EXPECT_GT(sizedTextWidth(hebrew, 12), width);
    Picture pic = paintWith([&] { drawSmallText(20, 20, hebrew); });
    auto ink = inkColumns(pic);
    ASSERT_LE(ink.first, ink.second) << "nothing was drawn";
    EXPECT_GE(ink.first, 19);
    EXPECT_LE(ink.second, 20 + width + 1);
}

TEST_F(FontTest, GlutTextDrawsAndMeasures) {
    EXPECT_EQ(sizedTextWidth("", 12), 0);
    EXPECT_EQ(sizedTextWidth(nullptr, 12), 0);
    int w10 = sizedTextWidth("Caption", 10);
    int w12 = sizedTextWidth("Caption", 12);
    EXPECT_GT(w10, 0);
    EXPECT_GT(w12, w10);
    EXPECT_EQ(sizedTextWidth("Caption", 7), w12); // any size but 10 is 12
    Picture pic = paintWith([] {
        drawSmallText(20, 20, "Caption");
        drawSizedText(20, 60, "Caption", 12);
    });
    auto ink = inkColumns(pic);
    EXPECT_GE(ink.first, 20);
    EXPECT_LE(ink.second, 20 + w12 + 1);
    EXPECT_GT(ink.second, 20 + w10 / 2);
}
