#include "CushionShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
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
    std::vector<float> nxl, nx2;
    std::vector<uint32_t> rgb;
};

Scratch& scratch() {
    static thread_local Scratch s;
    return s;
}

// The row kernels: out[k] = the pixel's bytes trunc(I*R) | trunc(I*G) << 8 |
// trunc(I*B) << 16 for k < n (n a multiple of kLanes), from the column terms
// a[k] = nx*lx, b[k] = nx*nx and the row terms rowDot = ny*ly + lz, rowNorm =
// ny*ny + 1. They use exactly the float operations of the reference, in the
// same order and without fused multiply-adds: IEEE square root, division and
// truncation are correctly rounded in every width, so the bytes match.
struct RowTerms {
    float rowDot, rowNorm, ambient, diffuse, r, g, b;
};

constexpr int kLanes = 8;

uint32_t packPixel(float i, const RowTerms& t) {
    return static_cast<uint32_t>(static_cast<int>(i * t.r)) |
           static_cast<uint32_t>(static_cast<int>(i * t.g)) << 8 |
           static_cast<uint32_t>(static_cast<int>(i * t.b)) << 16;
}

float kernelIntensity(float dot, float norm2, const RowTerms& t) {
    float cosA = dot / std::sqrt(norm2);
    float i = cosA > 0 ? t.ambient + t.diffuse * cosA : t.ambient;
    return std::max(std::min(i, 1.0f), 0.0f);
}

[[maybe_unused]] void rowScalar(const float* __restrict a, const float* __restrict b,
                                uint32_t* __restrict out, int n, const RowTerms& t) {
    for (int k = 0; k < n; ++k)
        out[k] = packPixel(kernelIntensity(a[k] + t.rowDot, b[k] + t.rowNorm, t), t);
}

#if defined(__SSE2__)
void rowSse2(const float* __restrict a, const float* __restrict b, uint32_t* __restrict out, int n,
             const RowTerms& t) {
    const __m128 vDot = _mm_set1_ps(t.rowDot), vNorm = _mm_set1_ps(t.rowNorm);
    const __m128 vAmbient = _mm_set1_ps(t.ambient), vDiffuse = _mm_set1_ps(t.diffuse);
    const __m128 vZero = _mm_setzero_ps(), vOne = _mm_set1_ps(1.0f);
    const __m128 vR = _mm_set1_ps(t.r), vG = _mm_set1_ps(t.g), vB = _mm_set1_ps(t.b);
    for (int k = 0; k < n; k += 4) {
        __m128 dot = _mm_add_ps(_mm_loadu_ps(a + k), vDot);
        __m128 norm2 = _mm_add_ps(_mm_loadu_ps(b + k), vNorm);
        __m128 cosA = _mm_div_ps(dot, _mm_sqrt_ps(norm2));
        __m128 lit = _mm_add_ps(vAmbient, _mm_mul_ps(vDiffuse, cosA));
        __m128 facing = _mm_cmpgt_ps(cosA, vZero);
        __m128 i = _mm_or_ps(_mm_and_ps(facing, lit), _mm_andnot_ps(facing, vAmbient));
        // min then max: for non-NaN values the same as std::min/std::max.
        i = _mm_max_ps(_mm_min_ps(i, vOne), vZero);
        __m128i r = _mm_cvttps_epi32(_mm_mul_ps(i, vR));
        __m128i g = _mm_cvttps_epi32(_mm_mul_ps(i, vG));
        __m128i bl = _mm_cvttps_epi32(_mm_mul_ps(i, vB));
        __m128i px = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(bl, 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), px);
    }
}

__attribute__((target("avx2"))) void rowAvx2(const float* __restrict a, const float* __restrict b,
                                             uint32_t* __restrict out, int n, const RowTerms& t) {
    const __m256 vDot = _mm256_set1_ps(t.rowDot), vNorm = _mm256_set1_ps(t.rowNorm);
    const __m256 vAmbient = _mm256_set1_ps(t.ambient), vDiffuse = _mm256_set1_ps(t.diffuse);
    const __m256 vZero = _mm256_setzero_ps(), vOne = _mm256_set1_ps(1.0f);
    const __m256 vR = _mm256_set1_ps(t.r), vG = _mm256_set1_ps(t.g), vB = _mm256_set1_ps(t.b);
    for (int k = 0; k < n; k += 8) {
        __m256 dot = _mm256_add_ps(_mm256_loadu_ps(a + k), vDot);
        __m256 norm2 = _mm256_add_ps(_mm256_loadu_ps(b + k), vNorm);
        __m256 cosA = _mm256_div_ps(dot, _mm256_sqrt_ps(norm2));
        __m256 lit = _mm256_add_ps(vAmbient, _mm256_mul_ps(vDiffuse, cosA));
        __m256 facing = _mm256_cmp_ps(cosA, vZero, _CMP_GT_OQ);
        __m256 i = _mm256_blendv_ps(vAmbient, lit, facing);
        i = _mm256_max_ps(_mm256_min_ps(i, vOne), vZero);
        __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(i, vR));
        __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(i, vG));
        __m256i bl = _mm256_cvttps_epi32(_mm256_mul_ps(i, vB));
        __m256i px =
            _mm256_or_si256(r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(bl, 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), px);
    }
}
#endif

using RowKernel = void (*)(const float*, const float*, uint32_t*, int, const RowTerms&);

RowKernel widestKernel() {
#if defined(__SSE2__)
    return __builtin_cpu_supports("avx2") ? rowAvx2 : rowSse2;
#else
    return rowScalar;
#endif
}

RowKernel& rowKernel() {
    static RowKernel kernel = widestKernel();
    return kernel;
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
    // Rows are computed in whole vectors; the extra lanes get harmless terms
    // (a flat normal) and are never written to the image.
    const int padded = (n + kLanes - 1) / kLanes * kLanes;
    Scratch& s = scratch();
    if (s.nxl.size() < static_cast<size_t>(padded)) {
        s.nxl.resize(padded);
        s.nx2.resize(padded);
        s.rgb.resize(padded);
    }
    float* __restrict nxl = s.nxl.data();
    float* __restrict nx2 = s.nx2.data();
    uint32_t* __restrict rgb = s.rgb.data();
    const CushionLight& l = shade.light;

    // The x terms are the same on every row: once per node.
    for (int k = 0; k < n; ++k) {
        const float nx = normalX(surface, pixelCentre(span.x0 + k, sx));
        nxl[k] = nx * l.x;
        nx2[k] = nx * nx;
    }
    for (int k = n; k < padded; ++k)
        nxl[k] = nx2[k] = 0;

    RowTerms terms;
    terms.ambient = shade.ambient;
    terms.diffuse = shade.diffuse;
    terms.r = clampColour(shade.red);
    terms.g = clampColour(shade.green);
    terms.b = clampColour(shade.blue);
    const RowKernel kernel = rowKernel();

    for (int iy = span.y0; iy <= span.y1; ++iy) {
        const float ny = normalY(surface, pixelCentre(iy, sy));
        terms.rowDot = ny * l.y + l.z;
        terms.rowNorm = ny * ny + 1.0f;
        kernel(nxl, nx2, rgb, padded, terms);
        uint8_t* p = image.pixels + static_cast<size_t>(iy) * image.stride + 3 * span.x0;
        // Four-byte stores, each spilling one byte into the next pixel, which
        // the next store rewrites; the last pixel is stored byte by byte so
        // nothing past the span changes.
        int k = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        for (; k + 1 < n; ++k)
            std::memcpy(p + 3 * k, &rgb[k], 4);
#endif
        for (; k < n; ++k) {
            p[3 * k + 0] = static_cast<uint8_t>(rgb[k]);
            p[3 * k + 1] = static_cast<uint8_t>(rgb[k] >> 8);
            p[3 * k + 2] = static_cast<uint8_t>(rgb[k] >> 16);
        }
    }
}

bool setCushionVectorWidth(int lanes) {
    RowKernel& kernel = rowKernel();
    switch (lanes) {
    case 0:
        kernel = widestKernel();
        return true;
    case 1:
        kernel = rowScalar;
        return true;
#if defined(__SSE2__)
    case 4:
        kernel = rowSse2;
        return true;
    case 8:
        if (!__builtin_cpu_supports("avx2")) return false;
        kernel = rowAvx2;
        return true;
#endif
    default:
        return false;
    }
}
