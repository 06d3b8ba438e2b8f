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
    std::vector<float> nxl, nx2, rowDot, rowNorm;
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
// One node's worth of shading work. The column terms a[k] = nx*lx and b[k] =
// nx*nx (k < padded, a multiple of kLanes; the extra lanes hold a flat normal)
// and the row terms rowDot[j] = ny*ly + lz and rowNorm[j] = ny*ny + 1 are
// computed beforehand; a kernel turns them into pixels row by row.
//
// The kernels use exactly the float operations of the reference, in the same
// order and without fused multiply-adds: IEEE square root, division and
// truncation are correctly rounded in every width, so the bytes match.
struct NodeJob {
    const float* a;
    const float* b;
    const float* rowDot;
    const float* rowNorm;
    uint32_t* rgb; // one row of packed pixels, `padded` long
    int n, padded, rows;
    uint8_t* firstRow; // the span's first pixel in its bottom row
    size_t stride;
    float ambient, diffuse, r, g, b_;
};

constexpr int kLanes = 8;

uint32_t packPixel(float i, const NodeJob& t) {
    return static_cast<uint32_t>(static_cast<int>(i * t.r)) |
           static_cast<uint32_t>(static_cast<int>(i * t.g)) << 8 |
           static_cast<uint32_t>(static_cast<int>(i * t.b_)) << 16;
}

float kernelIntensity(float dot, float norm2, const NodeJob& t) {
    float cosA = dot / std::sqrt(norm2);
    float i = cosA > 0 ? t.ambient + t.diffuse * cosA : t.ambient;
    return std::max(std::min(i, 1.0f), 0.0f);
}

// Writes packed pixels k..n-1 of a row as RGB bytes: four-byte stores, each
// spilling one byte into the next pixel, which the next store rewrites; the
// last pixel byte by byte so that nothing past the span changes.
inline void storeTail(const uint32_t* __restrict rgb, uint8_t* __restrict p, int k, int n) {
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

[[maybe_unused]] void shadeScalar(const NodeJob& t) {
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        for (int k = 0; k < t.n; ++k)
            t.rgb[k] =
                packPixel(kernelIntensity(t.a[k] + t.rowDot[j], t.b[k] + t.rowNorm[j], t), t);
        storeTail(t.rgb, p, 0, t.n);
    }
}

#if defined(__SSE2__)
// Four pixels per 16-byte store, squeezing the packed pixels' empty fourth
// bytes out; each store spills 4 bytes that the next one rewrites, so it only
// runs while the spill stays inside the span. Returns the pixels done.
__attribute__((target("ssse3"))) inline int storeSqueezed(const uint32_t* __restrict rgb,
                                                          uint8_t* __restrict p, int n) {
    const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int k = 0;
    for (; k + 6 <= n; k += 4) {
        __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 3 * k), _mm_shuffle_epi8(px, squeeze));
    }
    return k;
}

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

void shadeSse2(const NodeJob& t) {
    const __m128 vAmbient = _mm_set1_ps(t.ambient), vDiffuse = _mm_set1_ps(t.diffuse);
    const __m128 vZero = _mm_setzero_ps(), vOne = _mm_set1_ps(1.0f);
    const __m128 vR = _mm_set1_ps(t.r), vG = _mm_set1_ps(t.g), vB = _mm_set1_ps(t.b_);
    const bool squeeze = haveSsse3();
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        const __m128 vDot = _mm_set1_ps(t.rowDot[j]), vNorm = _mm_set1_ps(t.rowNorm[j]);
        for (int k = 0; k < t.padded; k += 4) {
            __m128 dot = _mm_add_ps(_mm_loadu_ps(t.a + k), vDot);
            __m128 norm2 = _mm_add_ps(_mm_loadu_ps(t.b + k), vNorm);
            __m128 cosA = _mm_div_ps(dot, _mm_sqrt_ps(norm2));
            __m128 lit = _mm_add_ps(vAmbient, _mm_mul_ps(vDiffuse, cosA));
            __m128 facing = _mm_cmpgt_ps(cosA, vZero);
            __m128 i = _mm_or_ps(_mm_and_ps(facing, lit), _mm_andnot_ps(facing, vAmbient));
            // min then max: for non-NaN values the same as std::min/std::max.
            i = _mm_max_ps(_mm_min_ps(i, vOne), vZero);
            __m128i r = _mm_cvttps_epi32(_mm_mul_ps(i, vR));
            __m128i g = _mm_cvttps_epi32(_mm_mul_ps(i, vG));
            __m128i b = _mm_cvttps_epi32(_mm_mul_ps(i, vB));
            __m128i px = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t.rgb + k), px);
        }
        storeTail(t.rgb, p, squeeze ? storeSqueezed(t.rgb, p, t.n) : 0, t.n);
    }
}

__attribute__((target("avx2"))) void shadeAvx2(const NodeJob& t) {
    const __m256 vAmbient = _mm256_set1_ps(t.ambient), vDiffuse = _mm256_set1_ps(t.diffuse);
    const __m256 vZero = _mm256_setzero_ps(), vOne = _mm256_set1_ps(1.0f);
    const __m256 vR = _mm256_set1_ps(t.r), vG = _mm256_set1_ps(t.g), vB = _mm256_set1_ps(t.b_);
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        const __m256 vDot = _mm256_set1_ps(t.rowDot[j]), vNorm = _mm256_set1_ps(t.rowNorm[j]);
        for (int k = 0; k < t.padded; k += 8) {
            __m256 dot = _mm256_add_ps(_mm256_loadu_ps(t.a + k), vDot);
            __m256 norm2 = _mm256_add_ps(_mm256_loadu_ps(t.b + k), vNorm);
            __m256 cosA = _mm256_div_ps(dot, _mm256_sqrt_ps(norm2));
            __m256 lit = _mm256_add_ps(vAmbient, _mm256_mul_ps(vDiffuse, cosA));
            __m256 facing = _mm256_cmp_ps(cosA, vZero, _CMP_GT_OQ);
            __m256 i = _mm256_blendv_ps(vAmbient, lit, facing);
            i = _mm256_max_ps(_mm256_min_ps(i, vOne), vZero);
            __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(i, vR));
            __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(i, vG));
            __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(i, vB));
            __m256i px = _mm256_or_si256(
                r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(t.rgb + k), px);
        }
        storeTail(t.rgb, p, storeSqueezed(t.rgb, p, t.n), t.n);
    }
}
#endif

using NodeKernel = void (*)(const NodeJob&);

NodeKernel widestKernel() {
#if defined(__SSE2__)
    return __builtin_cpu_supports("avx2") ? shadeAvx2 : shadeSse2;
#else
    return shadeScalar;
#endif
}

NodeKernel& nodeKernel() {
    static NodeKernel kernel = widestKernel();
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
    const int rows = span.y1 - span.y0 + 1;
    const int padded = (n + kLanes - 1) / kLanes * kLanes;
    Scratch& s = scratch();
    if (s.nxl.size() < static_cast<size_t>(padded)) {
        s.nxl.resize(padded);
        s.nx2.resize(padded);
        s.rgb.resize(padded);
    }
    if (s.rowDot.size() < static_cast<size_t>(rows)) {
        s.rowDot.resize(rows);
        s.rowNorm.resize(rows);
    }
    float* __restrict nxl = s.nxl.data();
    float* __restrict nx2 = s.nx2.data();
    float* __restrict rowDot = s.rowDot.data();
    float* __restrict rowNorm = s.rowNorm.data();
    const CushionLight& l = shade.light;

    // The x terms are the same on every row and the y terms on every column:
    // each is computed once per node, in loops the compiler vectorises.
    for (int k = 0; k < n; ++k) {
        const float nx = normalX(surface, pixelCentre(span.x0 + k, sx));
        nxl[k] = nx * l.x;
        nx2[k] = nx * nx;
    }
    for (int k = n; k < padded; ++k)
        nxl[k] = nx2[k] = 0;
    for (int j = 0; j < rows; ++j) {
        const float ny = normalY(surface, pixelCentre(span.y0 + j, sy));
        rowDot[j] = ny * l.y + l.z;
        rowNorm[j] = ny * ny + 1.0f;
    }

    NodeJob job;
    job.a = nxl;
    job.b = nx2;
    job.rowDot = rowDot;
    job.rowNorm = rowNorm;
    job.rgb = s.rgb.data();
    job.n = n;
    job.padded = padded;
    job.rows = rows;
    job.firstRow = image.pixels + static_cast<size_t>(span.y0) * image.stride + 3 * span.x0;
    job.stride = static_cast<size_t>(image.stride);
    job.ambient = shade.ambient;
    job.diffuse = shade.diffuse;
    job.r = clampColour(shade.red);
    job.g = clampColour(shade.green);
    job.b_ = clampColour(shade.blue);
    nodeKernel()(job);
}

bool setCushionVectorWidth(int lanes) {
    NodeKernel& kernel = nodeKernel();
    switch (lanes) {
    case 0:
        kernel = widestKernel();
        return true;
    case 1:
        kernel = shadeScalar;
        return true;
#if defined(__SSE2__)
    case 4:
        kernel = shadeSse2;
        return true;
    case 8:
        if (!__builtin_cpu_supports("avx2")) return false;
        kernel = shadeAvx2;
        return true;
#endif
    default:
        return false;
    }
}
