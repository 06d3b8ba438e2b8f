// Cushion shading of known pixels against the lighting formula, the pixel
// range with its clipping, and the fast path against the reference: within
// one per channel, rarely off at all, and byte for byte outside the span.
#include "CushionShading.h"
#include "LayoutGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// An image with a border of canary bytes around it, so writes outside the
// image or outside the span show up.
struct TestImage {
    TestImage(int w, int h)
        : bytes(static_cast<size_t>(canvasImageBytes(w, h)) + 2 * kGuard, kCanary) {
        image.width = w;
        image.height = h;
        image.stride = canvasImageStride(w);
        image.pixels = bytes.data() + kGuard;
    }
    const uint8_t* at(int x, int y) const { return image.pixels + y * image.stride + 3 * x; }
    bool guardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != kCanary || bytes[bytes.size() - 1 - i] != kCanary) return false;
        return true;
    }
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kCanary = 0xAB;
    std::vector<uint8_t> bytes;
    CanvasImage image;
};

// The lighting formula in double precision, written independently of the
// code under test.
double expectedIntensity(const CushionSurface& s, double x, double y, double ambient,
                         double diffuse) {
    const double pi = 3.14159265358979323846;
    const double lx = std::sin(pi / 18) * std::cos(pi / 10);
    const double ly = std::sin(pi / 18) * std::sin(pi / 10);
    const double lz = std::cos(pi / 18);
    const double nx = -(2 * s.quadratic_x * x + s.linear_x);
    const double ny = 2 * s.quadratic_y * y + s.linear_y;
    const double cosA = (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1);
    const double i = cosA > 0 ? ambient + diffuse * cosA : ambient;
    return std::min(i, 1.0);
}

// A tuple of a flat hierarchy: the root adds no ridge, the tuple one of
// height 0.75 over its own rectangle in both directions.
CushionSurface flatTupleSurface(const NodeRect& r) {
    CushionSurface s;
    addRidgeTerms(s.linear_x, s.quadratic_x, r.x0, r.x1, 0.75f);
    addRidgeTerms(s.linear_y, s.quadratic_y, r.y0, r.y1, 0.75f);
    return s;
}

CushionShade shadeOf(float r, float g, float b) {
    CushionShade shade;
    shade.light = cushionLight();
    shade.red = r;
    shade.green = g;
    shade.blue = b;
    return shade;
}

// Compares a fast-path image with the reference image of the same span:
// outside the span (other pixels, row padding, guards) byte for byte; inside
// it each channel within 1. Adds the number of channels that differ at all to
// `differing` and the number compared to `compared`.
void expectWithinOne(const TestImage& fast, const TestImage& ref, const PixelSpan& span,
                     long& differing, long& compared) {
    const CanvasImage& im = ref.image;
    for (size_t i = 0; i < ref.bytes.size(); ++i) {
        const long offset = static_cast<long>(i) - static_cast<long>(TestImage::kGuard);
        const long y = offset >= 0 ? offset / im.stride : -1;
        const long x = offset >= 0 ? offset % im.stride / 3 : -1;
        const bool inside = offset >= 0 && y < im.height && offset % im.stride < 3L * im.width &&
                            x >= span.x0 && x <= span.x1 && y >= span.y0 && y <= span.y1;
        if (!inside) {
            ASSERT_EQ(fast.bytes[i], ref.bytes[i]) << "byte " << offset << " outside the span";
            continue;
        }
        const int d = int(fast.bytes[i]) - int(ref.bytes[i]);
        ASSERT_LE(std::abs(d), 1) << "pixel " << x << "," << y << " channel " << offset % 3;
        differing += d != 0;
        ++compared;
    }
}

} // namespace

TEST(CushionShadingTest, LightPointsTenDegreesFromTheViewer) {
    CushionLight l = cushionLight();
    EXPECT_NEAR(l.x, 0.165, 5e-4);
    EXPECT_NEAR(l.y, 0.0537, 5e-4);
    EXPECT_NEAR(l.z, 0.985, 5e-4);
    EXPECT_NEAR(l.x * l.x + l.y * l.y + l.z * l.z, 1.0, 1e-6);
}

TEST(CushionShadingTest, FlatHierarchyTupleIsOneSymmetricCushionBrightestTowardsTheLight) {
    const NodeRect rect{0, 40, 0, 60}; // y0, y1, x0, x1
    const CushionSurface s = flatTupleSurface(rect);
    TestImage img(60, 40);
    const CushionShade shade = shadeOf(200, 100, 0);
    shadeCushion(img.image, cushionPixelSpan(rect, 1, 1, 60, 40), s, 1, 1, shade);
    ASSERT_TRUE(img.guardsIntact());

    double brightest = 0;
    int bx = -1, by = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const double want = expectedIntensity(s, x + 0.5, y + 0.5, 0.25, 0.75);
            const uint8_t* p = img.at(x, y);
            ASSERT_NEAR(p[0], std::trunc(want * 200), 1) << x << "," << y;
            ASSERT_NEAR(p[1], std::trunc(want * 100), 1) << x << "," << y;
            ASSERT_EQ(p[2], 0);
            if (p[0] > brightest) {
                brightest = p[0];
                bx = x;
                by = y;
            }
        }
    // The light leans towards +x; the vertical slope enters without a minus
    // sign, so on screen the lit side is the bottom. The peak of brightness
    // sits right of and below the centre.
    EXPECT_GT(bx, 30);
    EXPECT_LT(by, 20);
    EXPECT_LT(img.at(0, 20)[0], img.at(59, 20)[0]);
    EXPECT_GT(img.at(30, 0)[0], img.at(30, 39)[0]);
}

TEST(CushionShadingTest, KnownIntensities) {
    const CushionShade shade = shadeOf(200, 200, 200);
    struct Case {
        const char* what;
        CushionSurface s;
        double x, y;
        float expected;
    } cases[] = {
        // Flat: the normal is the view axis, cos = lz.
        {"flat", {}, 10, 10, 0.25f + 0.75f * cushionLight().z},
        // Steep slope away from the light: ambient only.
        {"facing away", {0, 0, 100, 0}, 10, 10, 0.25f},
        // Tilted towards the light so that the normal is the light vector.
        {"head-on",
         {cushionLight().y / cushionLight().z, 0, -cushionLight().x / cushionLight().z, 0},
         10,
         10,
         1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cushionIntensity(c.s, c.x, c.y, shade), c.expected, 1e-6) << c.what;

    // Facing away is exactly the ambient byte; ambient + diffuse never passes 1.
    CushionShade bright = shadeOf(200, 200, 200);
    bright.ambient = 0.9f;
    EXPECT_EQ(cushionIntensity({}, 0, 0, bright), 1.0f);
    TestImage img(4, 1);
    shadeCushion(img.image, {0, 3, 0, 0}, cases[1].s, 1, 1, shade);
    EXPECT_EQ(img.at(2, 0)[0], 50);
}

TEST(CushionShadingTest, ZeroWidthNodeIsFlatAcrossXAndBlackStaysBlack) {
    // A node of zero width: its x terms are cleared, so every column of a
    // row gets the same value.
    CushionSurface s;
    s.linear_x = 12;
    s.quadratic_x = -3;
    addRidgeTerms(s.linear_x, s.quadratic_x, 5, 5, 0.75f);
    addRidgeTerms(s.linear_y, s.quadratic_y, 0, 20, 0.75f);
    EXPECT_EQ(s.linear_x, 0);
    EXPECT_EQ(s.quadratic_x, 0);
    TestImage img(20, 20);
    shadeCushion(img.image, {0, 19, 0, 19}, s, 1, 1, shadeOf(255, 255, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 20; ++x)
            ASSERT_EQ(img.at(x, y)[0], img.at(0, y)[0]);

    TestImage black(20, 20);
    shadeCushion(black.image, {0, 19, 0, 19}, flatTupleSurface({0, 20, 0, 20}), 1, 1,
                 shadeOf(0, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(black.at(x, y)[c], 0);
}

TEST(CushionShadingTest, PixelSpanRoundsInwardsAndClipsToTheImage) {
    struct Case {
        const char* what;
        NodeRect rect; // y0, y1, x0, x1
        float sx, sy;
        PixelSpan want; // x0, x1, y0, y1
    } cases[] = {
        {"whole pixels", {0, 10, 0, 20}, 1, 1, {0, 19, 0, 9}},
        {"half pixels round in", {2.5f, 7.4f, 1.5f, 4.5f}, 1, 1, {2, 4, 3, 6}},
        {"scaled", {0, 5, 0, 5}, 2, 3, {0, 9, 0, 14}},
        {"beyond the right and top", {90, 300, 90, 300}, 1, 1, {90, 99, 90, 49}},
        {"left of and below the image", {-30, 10, -30, 10}, 1, 1, {0, 9, 0, 9}},
        {"wholly left", {0, 10, -30, -10}, 1, 1, {0, -1, 0, 9}},
        {"wholly above", {60, 80, 0, 10}, 1, 1, {0, 9, 50, 49}},
        {"huge", {-1e30f, 1e30f, -1e30f, 1e30f}, 1, 1, {0, 99, 0, 49}},
        {"no scale", {0, 10, 0, 10}, 0, 1, {0, -1, 0, -1}},
    };
    for (const Case& c : cases) {
        PixelSpan got = cushionPixelSpan(c.rect, c.sx, c.sy, 100, 50);
        if (c.want.empty()) {
            EXPECT_TRUE(got.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(got.x0, c.want.x0) << c.what;
        EXPECT_EQ(got.x1, c.want.x1) << c.what;
        EXPECT_EQ(got.y0, c.want.y0) << c.what;
        EXPECT_EQ(got.y1, c.want.y1) << c.what;
    }
    // A node sticking out on every side writes nothing outside the image.
    TestImage img(100, 50);
    const NodeRect big{-40, 90, -40, 140};
    shadeCushion(img.image, cushionPixelSpan(big, 1, 1, 100, 50), flatTupleSurface(big), 1, 1,
                 shadeOf(255, 0, 0));
    EXPECT_TRUE(img.guardsIntact());
    // The row padding (stride 300 here, no padding) and every pixel is red-ish.
    EXPECT_GT(img.at(0, 0)[0], 0);
    EXPECT_GT(img.at(99, 49)[0], 0);
}

TEST(CushionShadingTest, FastPathStaysWithinOneOfTheReference) {
    // The fast path takes 1/sqrt from the processor's estimate and one Newton
    // step. A channel may then land one below or above the exact formula's
    // where that lies very close to a whole number, which no eye can see; a
    // real fault (wrong term, row, channel or rounding) shows as larger
    // differences or as many of them.
    for (int lanes : {16, 8, 4, 1}) {
        if (!setCushionVectorWidth(lanes)) continue;
        SCOPED_TRACE(lanes);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coord(-20, 220), unit(0, 1);
        long differing = 0, compared = 0;
        for (int trial = 0; trial < 300; ++trial) {
            NodeRect r;
            r.x0 = coord(rng);
            r.x1 = r.x0 + unit(rng) * 120;
            r.y0 = coord(rng);
            r.y1 = r.y0 + unit(rng) * 80;
            CushionSurface s = flatTupleSurface(r);
            // Accumulated ancestors' ridges.
            addRidgeTerms(s.linear_x, s.quadratic_x, r.x0 - 30, r.x1 + 7, unit(rng));
            addRidgeTerms(s.linear_y, s.quadratic_y, r.y0 - 3, r.y1 + 50, unit(rng));
            const float sx = trial % 3 == 0 ? 1.0f : 0.5f + 2 * unit(rng);
            const float sy = trial % 3 == 0 ? 1.0f : 0.5f + 2 * unit(rng);
            CushionShade shade = shadeOf(255 * unit(rng), 255 * unit(rng), 255 * unit(rng));
            shade.ambient = 0.25f * (trial % 4);
            shade.diffuse = 0.75f;

            const int w = 173, h = 111; // odd sizes: row padding and vector tails
            TestImage fast(w, h), ref(w, h);
            const PixelSpan span = cushionPixelSpan(r, sx, sy, w, h);
            shadeCushion(fast.image, span, s, sx, sy, shade);
            shadeCushionReference(ref.image, span, s, sx, sy, shade);
            ASSERT_NO_FATAL_FAILURE(expectWithinOne(fast, ref, span, differing, compared))
                << "trial " << trial;
        }
        // None of these 369,000 channels differed on the machine this was
        // written on; the bound leaves room for other processors' estimates.
        EXPECT_LE(differing * 1000, compared) << differing << " of " << compared;
    }
    setCushionVectorWidth(0);
}

TEST(CushionShadingTest, ARunOfTilesShadesAsEachTileOnItsOwn) {
    // Rows of tuples of a few pixels down to less than one, some reaching
    // past the image: shaded as one run, every byte is the one the tiles
    // give shaded alone in turn (shadeCushionSmall for one or two pixels,
    // shadeCushion above), at the scale 1 of a laid-out view and at others.
    // Tiles of less than a pixel at the image's edge share its first pixel,
    // as in a drawing: the later tile's colour stays there.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    for (const float scale : {1.0f, 0.75f, 2.5f}) {
        SCOPED_TRACE(scale);
        std::vector<CushionTile> tiles;
        // Rows of tiles side by side: tiles of a run never overlap.
        for (float y = 0, h = 1; y < 60 / scale; y += h) {
            h = (0.3f + 4 * unit(rng)) / scale;
            for (float x = 0; x < 80 / scale;) {
                const float w = ((tiles.size() % 7 == 0 ? 6 : 0.2f) + 2 * unit(rng)) / scale;
                CushionTile tile;
                tile.rect = NodeRect{y, y + h, x, x + w};
                tile.surface = flatTupleSurface(tile.rect);
                addRidgeTerms(tile.surface.linear_x, tile.surface.quadratic_x, -3, 80, 0.5f);
                tile.red = 300 * unit(rng) - 20; // clamped to 0..255
                tile.green = 255 * unit(rng);
                tile.blue = 255;
                tiles.push_back(tile);
                x += w;
            }
        }
        CushionShade shade = shadeOf(0, 0, 0);
        shade.ambient = 0.2f;
        shade.diffuse = 0.7f;
        const int w = 61, h = 43;
        TestImage run(w, h), alone(w, h);
        shadeCushionTiles(run.image, tiles.data(), int(tiles.size()), scale, scale, shade);
        int small = 0, large = 0;
        for (const CushionTile& tile : tiles) {
            const PixelSpan span = cushionPixelSpan(tile.rect, scale, scale, w, h);
            if (span.empty()) continue;
            CushionShade own = shade;
            own.red = tile.red;
            own.green = tile.green;
            own.blue = tile.blue;
            const int pixels = (span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1);
            if (pixels <= 2) {
                shadeCushionSmall(alone.image, span, tile.surface, scale, scale, own);
                ++small;
            } else {
                shadeCushion(alone.image, span, tile.surface, scale, scale, own);
                ++large;
            }
        }
        EXPECT_GT(small, 20);
        EXPECT_GT(large, 5);
        EXPECT_TRUE(run.guardsIntact());
        EXPECT_EQ(run.bytes, alone.bytes);
    }
}

TEST(CushionShadingTest, RidgedTilesShadeAsTilesWithTheirOwnSurfaces) {
    // A run of tuples under one parent cushion, each with its own ridges:
    // every byte is the one shadeCushionTiles gives the same tiles with
    // their surfaces made by addRidgeTerms, on the AVX2 path and the plain
    // one, at scale 1 and others. Among the tiles: sub-pixel ones, tiles of
    // zero width or height (no ridge on that side), tiles past the image's
    // edges, one with NaN corners, colours outside 0..1 and NaN, and a run
    // without colours (the base colour for every tile).
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    CushionSurface parent;
    addRidgeTerms(parent.linear_x, parent.quadratic_x, -3, 90, 0.5f);
    addRidgeTerms(parent.linear_y, parent.quadratic_y, -2, 70, 0.5f);
    const float height = 0.375f;
    for (const float scale : {1.0f, 0.75f, 2.5f}) {
        std::vector<NodeRect> rects;
        std::vector<std::array<float, 4>> colours;
        for (float y = -1 / scale, h = 1; y < 62 / scale; y += h) {
            h = (rects.size() % 5 == 0 ? 0 : 0.3f + 3 * unit(rng)) / scale;
            for (float x = -1.5f / scale; x < 82 / scale;) {
                const float w = (rects.size() % 11 == 0  ? 0
                                 : rects.size() % 7 == 0 ? 5
                                                         : 0.2f + 2 * unit(rng)) /
                                scale;
                rects.push_back(NodeRect{y, y + h, x, x + w});
                colours.push_back({1.3f * unit(rng) - 0.1f, unit(rng), 1.0f, 1.0f});
                x += w + (w == 0 ? 0.5f / scale : 0);
            }
        }
        rects.push_back(NodeRect{NAN, 3, 4, NAN});
        colours.push_back({NAN, 0.5f, 0.5f, 1});
        std::vector<const NodeRect*> run;
        for (const NodeRect& r : rects)
            run.push_back(&r);
        const float base[4] = {0.25f, 0.5f, 0.75f, 1};
        for (const bool coloured : {true, false}) {
            std::vector<CushionTile> tiles;
            for (size_t i = 0; i < rects.size(); ++i) {
                CushionTile tile;
                tile.rect = rects[i];
                tile.surface = parent;
                addRidgeTerms(tile.surface.linear_x, tile.surface.quadratic_x, rects[i].x0,
                              rects[i].x1, height);
                addRidgeTerms(tile.surface.linear_y, tile.surface.quadratic_y, rects[i].y0,
                              rects[i].y1, height);
                const float* c = coloured ? colours[i].data() : base;
                tile.red = c[0] * 255;
                tile.green = c[1] * 255;
                tile.blue = c[2] * 255;
                tiles.push_back(tile);
            }
            CushionShade shade = shadeOf(0, 0, 0);
            const int w = 67, h = 49;
            TestImage expected(w, h);
            shadeCushionTiles(expected.image, tiles.data(), int(tiles.size()), scale, scale, shade);
            for (int lanes : {8, 4}) {
                if (!setCushionVectorWidth(lanes)) continue;
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", lanes " << lanes
                                                << (coloured ? ", coloured" : ", base colour"));
                TestImage ridged(w, h);
                const float(*c)[4] =
                    coloured ? reinterpret_cast<const float(*)[4]>(colours.data()) : nullptr;
                shadeRidgeTiles(ridged.image, run.data(), c, base, int(run.size()), parent, height,
                                scale, scale, shade);
                EXPECT_TRUE(ridged.guardsIntact());
                EXPECT_EQ(ridged.bytes, expected.bytes);
            }
            setCushionVectorWidth(0);
        }
    }
}

TEST(CushionShadingTest, ExtremeSlopesShadeAsTheReferenceDoes) {
    // Slopes so steep that the squared normal overflows: the reference's
    // cosine is 0 or NaN there (ambient light), and so must the fast path's
    // be, in every width and in every lane of a row.
    struct Case {
        const char* what;
        CushionSurface s; // linear_x, quadratic_x, linear_y, quadratic_y
    } cases[] = {
        {"steep x", {1e30f, 0, 0, 0}},         {"steep y", {0, 0, -1e30f, 0}},
        {"steep both", {-3e38f, 0, 3e38f, 0}}, {"steep quadratic", {0, 1e36f, 0, -1e36f}},
        {"infinite", {INFINITY, 0, 0, 0}},
    };
    for (int lanes : {16, 8, 4, 1}) {
        if (!setCushionVectorWidth(lanes)) continue;
        for (const Case& c : cases) {
            TestImage fast(37, 5), ref(37, 5);
            const PixelSpan span{0, 36, 0, 4};
            const CushionShade shade = shadeOf(200, 100, 40);
            shadeCushion(fast.image, span, c.s, 1, 1, shade);
            shadeCushionReference(ref.image, span, c.s, 1, 1, shade);
            EXPECT_EQ(fast.bytes, ref.bytes) << c.what << ", " << lanes << " lanes";
        }
    }
    setCushionVectorWidth(0);
}
