// Cushion shading of a flat treemap of 10,000 tuples into a 1920 x 1080
// image, side by side with filling the same buffer (memset, the floor), in
// one run. Prints ns per pixel for each and the ratio to the floor; the goal
// for the shading is at most 10x the fill.
//
// The fill is timed two ways: back to back with itself (the buffer as warm as
// a fill of this size can be: the floor the goal is judged against), and once
// right after the other contenders' work has pushed the buffer out of the
// caches (as the shading meets it in a drawing). The narrower kernels (8
// lanes, the widest on processors without AVX-512, and 4) and the scalar
// reference are timed too, to show what each step of vectorisation buys.
//
// Usage: cushion_bench [rounds]   (default 15; the best round counts)
#include "BenchFigure.h"
#include "BenchMeasure.h"
#include "CushionShading.h"
#include "LayoutGeometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 125, kRows = 80; // 10,000 tuples, cells about 15 x 13.5 pixels

struct Tuple {
    NodeRect rect;
    CushionSurface surface;
    CushionShade shade;
};

// A flat hierarchy laid out as equal cells: the root adds no ridge, each tuple
// one of height 0.75 over its own rectangle.
std::vector<Tuple> flatTreemap() {
    std::vector<Tuple> tuples;
    tuples.reserve(kColumns * kRows);
    const float w = float(kWidth) / kColumns, h = float(kHeight) / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Tuple t;
            t.rect = {r * h, (r + 1) * h, c * w, (c + 1) * w};
            addRidgeTerms(t.surface.linear_x, t.surface.quadratic_x, t.rect.x0, t.rect.x1, 0.75f);
            addRidgeTerms(t.surface.linear_y, t.surface.quadratic_y, t.rect.y0, t.rect.y1, 0.75f);
            t.shade.light = cushionLight();
            t.shade.red = float((r * 37 + c * 11) % 256);
            t.shade.green = float((r * 5 + c * 71) % 256);
            t.shade.blue = 200;
            tuples.push_back(t);
        }
    return tuples;
}

} // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<uint8_t> buffer(static_cast<size_t>(canvasImageBytes(kWidth, kHeight)));
    CanvasImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.stride = canvasImageStride(kWidth);
    image.pixels = buffer.data();
    const std::vector<Tuple> tuples = flatTreemap();
    const double pixels = double(kWidth) * kHeight;

    volatile uint8_t sink = 0;
    auto fillOnce = [&](int i) {
        std::memset(buffer.data(), 255 - i % 2, buffer.size());
        sink = sink + buffer[buffer.size() / 2];
    };
    auto shadeOnce = [&](bool reference) {
        for (const Tuple& t : tuples) {
            const PixelSpan span = cushionPixelSpan(t.rect, 1, 1, kWidth, kHeight);
            if (reference)
                shadeCushionReference(image, span, t.surface, 1, 1, t.shade);
            else
                shadeCushion(image, span, t.surface, 1, 1, t.shade);
        }
        sink = sink + buffer[buffer.size() / 2];
    };

    // The contenders take turns within each round, so a change of machine
    // load hits them alike; the best round of each counts. Processor time,
    // not wall time: on a shared machine wall time mostly measures the
    // neighbours.
    using bench::seconds;
    const bool haveSse2 = setCushionVectorWidth(4);
    const bool haveAvx2 = setCushionVectorWidth(8);
    setCushionVectorWidth(0);
    double coldFill = 1e30, hotFill = 1e30, fast = 1e30, avx2 = 1e30, sse2 = 1e30, scalar = 1e30;
    for (int i = 0; i < reps; ++i) {
        // The first fill meets the buffer as the previous round's shading
        // left it; the next ones follow it at once.
        coldFill = std::min(coldFill, seconds([&] { fillOnce(i); }));
        for (int k = 1; k <= 3; ++k)
            hotFill = std::min(hotFill, seconds([&] { fillOnce(i + k); }));
        fast = std::min(fast, seconds([&] { shadeOnce(false); }));
        if (haveAvx2) {
            setCushionVectorWidth(8);
            avx2 = std::min(avx2, seconds([&] { shadeOnce(false); }));
            setCushionVectorWidth(0);
        }
        if (haveSse2) {
            setCushionVectorWidth(4);
            sse2 = std::min(sse2, seconds([&] { shadeOnce(false); }));
            setCushionVectorWidth(0);
        }
        scalar = std::min(scalar, seconds([&] { shadeOnce(true); }));
    }

    auto ns = [&](double s) { return s * 1e9 / pixels; };
    std::printf("cushion shading, flat treemap of %d tuples into %d x %d (best of %d rounds)\n",
                kColumns * kRows, kWidth, kHeight, reps);
    std::printf("  %-34s %8.3f ns/pixel  (floor)\n", "fill (memset), back to back", ns(hotFill));
    std::printf("  %-34s %8.3f ns/pixel\n", "fill (memset), after other work", ns(coldFill));
    std::printf("  %-34s %8.3f ns/pixel  %6.1fx floor  (goal <= 10x)\n", "shading (widest vectors)",
                ns(fast), fast / hotFill);
    if (haveAvx2)
        std::printf("  %-34s %8.3f ns/pixel  %6.1fx floor\n", "shading (8 lanes, AVX2)", ns(avx2),
                    avx2 / hotFill);
    if (haveSse2)
        std::printf("  %-34s %8.3f ns/pixel  %6.1fx floor\n", "shading (4 lanes, SSE2)", ns(sse2),
                    sse2 / hotFill);
    std::printf("  %-34s %8.3f ns/pixel  %6.1fx floor\n", "shading (scalar reference)", ns(scalar),
                scalar / hotFill);

    bench::figureAtMost("cushion shading vs fill", ns(fast), ns(hotFill), "ns/px", 10);
    bench::figureInfo("cushion shading vs fill after other work", ns(fast), ns(coldFill), "ns/px");
    if (haveAvx2)
        bench::figureInfo("cushion shading, 8 lanes (AVX2), vs fill", ns(avx2), ns(hotFill),
                          "ns/px");
    if (haveSse2)
        bench::figureInfo("cushion shading, 4 lanes (SSE2), vs fill", ns(sse2), ns(hotFill),
                          "ns/px");
    bench::figureInfo("cushion shading, scalar reference, vs fill", ns(scalar), ns(hotFill),
                      "ns/px");
    return 0;
}
