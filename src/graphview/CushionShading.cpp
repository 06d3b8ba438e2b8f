#include "CushionShading.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CushionLight cushionLight() {
    const float angle = 3.14159265358979323846f;
    const float theta = angle * 10 / 180;
    const float phi = angle * 18 / 180;
    CushionLight light;
    light.x = std::sin(theta) * std::cos(phi);
    light.y = std::sin(theta) * std::sin(phi);
    light.z = std::cos(theta);
    return light;
}

namespace {

// trunc(v) clamped to [lo, hi]; clamping in double first keeps huge or
// non-finite coordinates from overflowing the conversion.
int truncClamped(double v, int lo, int hi) {
    if (!(v >= lo)) // also NaN
        return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

float clampColour(float c) {
    return std::min(std::max(c, 0.0f), 255.0f);
}

// The centre of pixel i in model units, and the surface's normal components
// there, as the reference computes them.
double pixelCentre(int i, float scale) {
    return (i + 0.5) / scale;
}
float normalX(const CushionSurface& s, double x) {
    return static_cast<float>(-(2.0 * s.quadratic_x * x + s.linear_x));
}
float normalY(const CushionSurface& s, double y) {
    return static_cast<float>(2.0 * s.quadratic_y * y + s.linear_y);
}

float intensityOf(float dot, float norm2, const CushionShade& shade) {
    float cosA = dot / std::sqrt(norm2);
    float i = cosA > 0 ? shade.ambient + shade.diffuse * cosA : shade.ambient;
    return std::max(std::min(i, 1.0f), 0.0f);
}

// Scratch rows reused across calls: a treemap shades thousands of small
// nodes per drawing, and an allocation per node would cost more than the
// shading. The program draws from one thread; thread_local keeps it sound
// anyway.
struct Scratch {
    std::vector<float> nxl, nx2, intensity;
};

Scratch& scratch() {
    static thread_local Scratch s;
    return s;
}

// Intensities of one row: out[k] from the column terms a[k] = nx*lx and
// b[k] = nx*nx and the row terms rowDot = ny*ly + lz, rowNorm = ny*ny + 1.
// No calls and no aliasing in the loop: four pixels per step with SSE, using
// exactly the float operations of the reference (IEEE square root and
// division are correctly rounded in both forms).
void rowIntensities(const float* __restrict a, const float* __restrict b, float* __restrict out,
                    int n, float rowDot, float rowNorm, const CushionShade& shade) {
    int k = 0;
#if defined(__SSE2__)
    const __m128 vDot = _mm_set1_ps(rowDot);
    const __m128 vNorm = _mm_set1_ps(rowNorm);
    const __m128 vAmbient = _mm_set1_ps(shade.ambient);
    const __m128 vDiffuse = _mm_set1_ps(shade.diffuse);
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vOne = _mm_set1_ps(1.0f);
    for (; k + 4 <= n; k += 4) {
        __m128 dot = _mm_add_ps(_mm_loadu_ps(a + k), vDot);
        __m128 norm2 = _mm_add_ps(_mm_loadu_ps(b + k), vNorm);
        __m128 cosA = _mm_div_ps(dot, _mm_sqrt_ps(norm2));
        __m128 lit = _mm_add_ps(vAmbient, _mm_mul_ps(vDiffuse, cosA));
        __m128 facing = _mm_cmpgt_ps(cosA, vZero);
        __m128 i = _mm_or_ps(_mm_and_ps(facing, lit), _mm_andnot_ps(facing, vAmbient));
        // min(i, 1) then max(., 0): for non-NaN values these match std::min
        // and std::max of the reference.
        i = _mm_max_ps(_mm_min_ps(i, vOne), vZero);
        _mm_storeu_ps(out + k, i);
    }
#endif
    for (; k < n; ++k)
        out[k] = intensityOf(a[k] + rowDot, b[k] + rowNorm, shade);
}

} // namespace

PixelSpan cushionPixelSpan(const NodeRect& rect, float sx, float sy, int width, int height) {
    PixelSpan span;
    if (width <= 0 || height <= 0 || !(sx > 0) || !(sy > 0) || !std::isfinite(sx) ||
        !std::isfinite(sy))
        return span;
    // -1 as the lower clamp keeps a range that ends left of the image empty.
    span.x0 = truncClamped(double(sx) * rect.x0 + 0.5, 0, width);
    span.x1 = truncClamped(double(sx) * rect.x1 - 0.5, -1, width - 1);
    span.y0 = truncClamped(double(sy) * rect.y0 + 0.5, 0, height);
    span.y1 = truncClamped(double(sy) * rect.y1 - 0.5, -1, height - 1);
    return span;
}

float cushionIntensity(const CushionSurface& surface, double x, double y,
                       const CushionShade& shade) {
    const float nx = normalX(surface, x);
    const float ny = normalY(surface, y);
    const CushionLight& l = shade.light;
    return intensityOf(nx * l.x + (ny * l.y + l.z), nx * nx + (ny * ny + 1.0f), shade);
}

void shadeCushionReference(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                           float sx, float sy, const CushionShade& shade) {
    if (!image.pixels || span.empty()) return;
    const float r = clampColour(shade.red), g = clampColour(shade.green),
                b = clampColour(shade.blue);
    for (int iy = span.y0; iy <= span.y1; ++iy) {
        uint8_t* p = image.pixels + static_cast<size_t>(iy) * image.stride + 3 * span.x0;
        for (int ix = span.x0; ix <= span.x1; ++ix, p += 3) {
            float i = cushionIntensity(surface, pixelCentre(ix, sx), pixelCentre(iy, sy), shade);
            p[0] = static_cast<uint8_t>(static_cast<int>(i * r));
            p[1] = static_cast<uint8_t>(static_cast<int>(i * g));
            p[2] = static_cast<uint8_t>(static_cast<int>(i * b));
        }
    }
}

void shadeCushion(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                  float sx, float sy, const CushionShade& shade) {
    if (!image.pixels || span.empty()) return;
    const int n = span.x1 - span.x0 + 1;
    Scratch& s = scratch();
    if (s.nxl.size() < static_cast<size_t>(n)) {
        s.nxl.resize(n);
        s.nx2.resize(n);
        s.intensity.resize(n);
    }
    float* __restrict nxl = s.nxl.data();
    float* __restrict nx2 = s.nx2.data();
    float* __restrict intensity = s.intensity.data();
    const CushionLight& l = shade.light;

    // The x terms are the same on every row: once per node.
    for (int k = 0; k < n; ++k) {
        const float nx = normalX(surface, pixelCentre(span.x0 + k, sx));
        nxl[k] = nx * l.x;
        nx2[k] = nx * nx;
    }

    const float r = clampColour(shade.red), g = clampColour(shade.green),
                b = clampColour(shade.blue);
    for (int iy = span.y0; iy <= span.y1; ++iy) {
        const float ny = normalY(surface, pixelCentre(iy, sy));
        rowIntensities(nxl, nx2, intensity, n, ny * l.y + l.z, ny * ny + 1.0f, shade);
        uint8_t* __restrict p = image.pixels + static_cast<size_t>(iy) * image.stride + 3 * span.x0;
        for (int k = 0; k < n; ++k) {
            const float i = intensity[k];
            p[3 * k + 0] = static_cast<uint8_t>(static_cast<int>(i * r));
            p[3 * k + 1] = static_cast<uint8_t>(static_cast<int>(i * g));
            p[3 * k + 2] = static_cast<uint8_t>(static_cast<int>(i * b));
        }
    }
}
