// Cushion shading of a flat treemap of 10,000 tuples into a 1920 x 1080
// image, side by side with filling the same buffer (memset, the floor), in
// one run. Prints ns per pixel for each and the ratio to the floor; the goal
// for the shading is at most 10x the fill. The scalar reference is timed too,
// to show what the vectorised path buys.
//
// Usage: cushion_bench [repetitions]   (default 15; the best run counts)
#include "CushionShading.h"
#include "LayoutGeometry.h"

#include <algorithm>
#include <chrono>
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

template <class F> double seconds(F run) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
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
    // load hits them alike; the best round of each counts.
    const bool haveSse2 = setCushionVectorWidth(4);
    setCushionVectorWidth(0);
    double fill = 1e30, fast = 1e30, sse2 = 1e30, scalar = 1e30;
    for (int i = 0; i < reps; ++i) {
        fill = std::min(fill, seconds([&] { fillOnce(i); }));
        fast = std::min(fast, seconds([&] { shadeOnce(false); }));
        if (haveSse2) {
            setCushionVectorWidth(4);
            sse2 = std::min(sse2, seconds([&] { shadeOnce(false); }));
            setCushionVectorWidth(0);
        }
        scalar = std::min(scalar, seconds([&] { shadeOnce(true); }));
    }

    const double floorNs = fill * 1e9 / pixels;
    std::printf("cushion shading, flat treemap of %d tuples into %d x %d (best of %d runs)\n",
                kColumns * kRows, kWidth, kHeight, reps);
    std::printf("  %-28s %8.3f ns/pixel  (floor)\n", "fill (memset)", floorNs);
    std::printf("  %-28s %8.3f ns/pixel  %6.1fx floor  (goal <= 10x)\n", "shading (widest vectors)",
                fast * 1e9 / pixels, fast / fill);
    if (haveSse2)
        std::printf("  %-28s %8.3f ns/pixel  %6.1fx floor\n", "shading (4 lanes, SSE2)",
                    sse2 * 1e9 / pixels, sse2 / fill);
    std::printf("  %-28s %8.3f ns/pixel  %6.1fx floor\n", "shading (scalar reference)",
                scalar * 1e9 / pixels, scalar / fill);
    return 0;
}
