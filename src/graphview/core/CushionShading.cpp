#include "CushionShading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// One node's worth of shading work. The column terms a[k] = (nx*lx)/2 and
// b[k] = nx*nx and the row terms rowDot[j] = (ny*ly + lz)/2 and rowNorm[j] =
// ny*ny + 1 are computed once per node (the 4-lane and plain kernels keep
// the column terms in a[] and b[], padded to a multiple of kLanes with a flat
// normal; the wider kernels compute them in registers, block by block); a
// kernel turns them into pixels row by row.
//
// Every kernel computes a pixel with these float operations (the compiler
// may fuse a multiply and an add where the instruction set has it):
//   y0 = estimate of 1/sqrt(norm2), y = y0*(3 - (norm2*y0)*y0),
//   cosA = (dot/2)*y, I = ambient + diffuse*max(cosA, 0), clamped to 0..1.
// y/2 is 1/sqrt(norm2) after one Newton step (the halves are exact), so this
// is the reference's formula except for the division by the square root,
// which was most of the cost of a pixel. The estimate after the step is
// within a few units in the last place; a channel then differs from the
// reference's by at most 1, and only where the exact value lies very close
// to a whole number. max(cosA, 0) also maps a NaN cosA (an infinite norm) to
// the ambient light, as the reference's test cosA > 0 does.
struct NodeJob {
    float* a;
    float* b;
    float* rowDot;
    float* rowNorm;
    uint32_t* rgb; // one row of packed pixels, `padded` long
    int n, padded, rows;
    uint8_t* firstRow; // the span's first pixel in its bottom row
    size_t stride;
    float ambient, diffuse, r, g, b_;
    // What the terms are computed from.
    const CushionSurface* surface;
    const CushionLight* light;
    int x0, y0;
    float sx, sy;
};

// Fill the column and the row terms. Inlined into each kernel so that the
// compiler vectorises them for that kernel's instruction set: for the small
// nodes that make up most of a treemap they cost as much as the pixels.
__attribute__((always_inline)) inline void prepareColumns(const NodeJob& t) {
    const CushionSurface& surface = *t.surface;
    const CushionLight& l = *t.light;
    float* __restrict a = t.a;
    float* __restrict b = t.b;
    for (int k = 0; k < t.n; ++k) {
        const float nx = normalX(surface, pixelCentre(t.x0 + k, t.sx));
        a[k] = 0.5f * (nx * l.x);
        b[k] = nx * nx;
    }
    for (int k = t.n; k < t.padded; ++k)
        a[k] = b[k] = 0;
}

__attribute__((always_inline)) inline void prepareRows(const NodeJob& t) {
    const CushionSurface& surface = *t.surface;
    const CushionLight& l = *t.light;
    float* __restrict rowDot = t.rowDot;
    float* __restrict rowNorm = t.rowNorm;
    for (int j = 0; j < t.rows; ++j) {
        const float ny = normalY(surface, pixelCentre(t.y0 + j, t.sy));
        rowDot[j] = 0.5f * (ny * l.y + l.z);
        rowNorm[j] = ny * ny + 1.0f;
    }
}

constexpr int kLanes = 16;

float kernelIntensity(float halfDot, float norm2, const NodeJob& t) {
#if defined(__SSE2__)
    const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(norm2)));
#else
    const float y0 = 1.0f / std::sqrt(norm2); // no estimate here: start from the exact value
#endif
    const float y = y0 * (3.0f - norm2 * y0 * y0);
    const float cosA = halfDot * y;
    const float i = t.ambient + t.diffuse * (cosA > 0 ? cosA : 0.0f);
    return std::max(std::min(i, 1.0f), 0.0f);
}

uint32_t packPixel(float i, const NodeJob& t) {
    return static_cast<uint32_t>(static_cast<int>(i * t.r)) |
           static_cast<uint32_t>(static_cast<int>(i * t.g)) << 8 |
           static_cast<uint32_t>(static_cast<int>(i * t.b_)) << 16;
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

[[maybe_unused]] void shadeScalar(const NodeJob& job) {
    const NodeJob t = job; // a local copy: the pixel stores cannot alias it
    prepareColumns(t);
    prepareRows(t);
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        for (int k = 0; k < t.n; ++k)
            t.rgb[k] =
                packPixel(kernelIntensity(t.a[k] + t.rowDot[j], t.b[k] + t.rowNorm[j], t), t);
        storeTail(t.rgb, p, 0, t.n);
    }
}

#if defined(__SSE2__)
// The kernels' constants, broadcast once per node.
struct Lanes4 {
    explicit Lanes4(const NodeJob& t)
        : ambient(_mm_set1_ps(t.ambient)), diffuse(_mm_set1_ps(t.diffuse)), r(_mm_set1_ps(t.r)),
          g(_mm_set1_ps(t.g)), b(_mm_set1_ps(t.b_)) {}
    __m128 ambient, diffuse, r, g, b;
};

// Pixels k..k+3 of the row with terms vDot, vNorm, packed as in packPixel.
__attribute__((always_inline)) inline __m128i pixels4(const NodeJob& t, int k, __m128 vDot,
                                                      __m128 vNorm, const Lanes4& c) {
    const __m128 dot = _mm_add_ps(_mm_loadu_ps(t.a + k), vDot);
    const __m128 norm2 = _mm_add_ps(_mm_loadu_ps(t.b + k), vNorm);
    const __m128 y0 = _mm_rsqrt_ps(norm2);
    const __m128 y =
        _mm_mul_ps(y0, _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(norm2, y0), y0)));
    // max returns its second operand when the first is NaN.
    const __m128 facing = _mm_max_ps(_mm_mul_ps(dot, y), _mm_setzero_ps());
    __m128 i = _mm_add_ps(c.ambient, _mm_mul_ps(c.diffuse, facing));
    i = _mm_max_ps(_mm_min_ps(i, _mm_set1_ps(1.0f)), _mm_setzero_ps());
    const __m128i r = _mm_cvttps_epi32(_mm_mul_ps(i, c.r));
    const __m128i g = _mm_cvttps_epi32(_mm_mul_ps(i, c.g));
    const __m128i b = _mm_cvttps_epi32(_mm_mul_ps(i, c.b));
    return _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)));
}

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// Processors without SSSE3 have no byte shuffle: the row goes through the
// scratch row and storeTail.
void shadeSse2(const NodeJob& job) {
    const NodeJob t = job; // a local copy: the pixel stores cannot alias it
    prepareColumns(t);
    prepareRows(t);
    const Lanes4 c(t);
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        const __m128 vDot = _mm_set1_ps(t.rowDot[j]), vNorm = _mm_set1_ps(t.rowNorm[j]);
        for (int k = 0; k < t.n; k += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t.rgb + k), pixels4(t, k, vDot, vNorm, c));
        storeTail(t.rgb, p, 0, t.n);
    }
}

// Four pixels to 12 bytes of RGB, written as 8 + 4 bytes so that nothing
// past the fourth pixel is touched.
__attribute__((target("ssse3"), always_inline)) inline void storeRgb4(uint8_t* p, __m128i px) {
    const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    px = _mm_shuffle_epi8(px, squeeze);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), px);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(px, 8));
    std::memcpy(p + 8, &last, 4);
}

// Four pixels per step stored straight into the image. A row of 4 pixels or
// more ends with the four pixels that end the span, which may overlap the
// step before (the same bytes written twice); shorter rows go through the
// scratch row.
__attribute__((target("ssse3"))) void shadeSsse3(const NodeJob& job) {
    const NodeJob t = job; // a local copy: the pixel stores cannot alias it
    prepareColumns(t);
    prepareRows(t);
    const Lanes4 c(t);
    uint8_t* p = t.firstRow;
    for (int j = 0; j < t.rows; ++j, p += t.stride) {
        const __m128 vDot = _mm_set1_ps(t.rowDot[j]), vNorm = _mm_set1_ps(t.rowNorm[j]);
        if (t.n < 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t.rgb), pixels4(t, 0, vDot, vNorm, c));
            storeTail(t.rgb, p, 0, t.n);
            continue;
        }
        for (int k = 0; k + 4 < t.n; k += 4)
            storeRgb4(p + 3 * k, pixels4(t, k, vDot, vNorm, c));
        storeRgb4(p + 3 * (t.n - 4), pixels4(t, t.n - 4, vDot, vNorm, c));
    }
}

// Eight pixels per step as shadeSsse3 does four, but with the column terms of
// each block of 8 columns computed in registers and the block's rows done
// before the next block: writing the terms to memory and loading them back
// as one wide vector stalls the load behind the narrower stores. A row of 8
// pixels or more ends with the block of the last 8 columns, which may
// overlap the one before (the same bytes written twice); narrower nodes go
// through the scratch row.
__attribute__((target("avx2"))) void shadeAvx2(const NodeJob& job) {
    const NodeJob t = job; // a local copy: the pixel stores cannot alias it
    prepareRows(t);
    const __m256 ambient = _mm256_set1_ps(t.ambient), diffuse = _mm256_set1_ps(t.diffuse);
    const __m256 vr = _mm256_set1_ps(t.r), vg = _mm256_set1_ps(t.g), vb = _mm256_set1_ps(t.b_);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f),
                 three = _mm256_set1_ps(3.0f);
    const __m256i squeeze =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                         0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    // Columns as in normalX(pixelCentre(i)), four doubles at a time.
    const __m256d quadratic = _mm256_set1_pd(2.0 * t.surface->quadratic_x),
                  linear = _mm256_set1_pd(t.surface->linear_x), scale = _mm256_set1_pd(t.sx),
                  minus = _mm256_set1_pd(-0.0);
    const __m256d lanes = _mm256_setr_pd(0.5, 1.5, 2.5, 3.5), four = _mm256_set1_pd(4.0);
    const __m256 lx = _mm256_set1_ps(t.light->x), half = _mm256_set1_ps(0.5f);
    const bool narrow = t.n < 8;
    for (int k = 0; k < t.n; k += 8) {
        if (!narrow && k + 8 > t.n) k = t.n - 8; // the last block ends at the span's end
        const __m256d first = _mm256_add_pd(lanes, _mm256_set1_pd(double(t.x0 + k)));
        const __m256d xLow = _mm256_div_pd(first, scale);
        const __m256d xHigh = _mm256_div_pd(_mm256_add_pd(first, four), scale);
        const __m128 nxLow = _mm256_cvtpd_ps(
            _mm256_xor_pd(_mm256_add_pd(_mm256_mul_pd(quadratic, xLow), linear), minus));
        const __m128 nxHigh = _mm256_cvtpd_ps(
            _mm256_xor_pd(_mm256_add_pd(_mm256_mul_pd(quadratic, xHigh), linear), minus));
        const __m256 nx = _mm256_insertf128_ps(_mm256_castps128_ps256(nxLow), nxHigh, 1);
        const __m256 a = _mm256_mul_ps(half, _mm256_mul_ps(nx, lx)), b = _mm256_mul_ps(nx, nx);

        uint8_t* p = t.firstRow + 3 * k;
        for (int j = 0; j < t.rows; ++j, p += t.stride) {
            const __m256 dot = _mm256_add_ps(a, _mm256_set1_ps(t.rowDot[j]));
            const __m256 norm2 = _mm256_add_ps(b, _mm256_set1_ps(t.rowNorm[j]));
            const __m256 y0 = _mm256_rsqrt_ps(norm2);
            const __m256 y = _mm256_mul_ps(
                y0, _mm256_sub_ps(three, _mm256_mul_ps(_mm256_mul_ps(norm2, y0), y0)));
            const __m256 facing = _mm256_max_ps(_mm256_mul_ps(dot, y), zero);
            __m256 i = _mm256_add_ps(ambient, _mm256_mul_ps(diffuse, facing));
            i = _mm256_max_ps(_mm256_min_ps(i, one), zero);
            const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(i, vr));
            const __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(i, vg));
            const __m256i bl = _mm256_cvttps_epi32(_mm256_mul_ps(i, vb));
            __m256i px = _mm256_or_si256(
                r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(bl, 16)));
            if (narrow) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(t.rgb), px);
                storeTail(t.rgb, p, 0, t.n);
                continue;
            }
            // Each 128-bit half squeezed to its 12 bytes, the halves joined,
            // then written as 16 + 8 bytes: nothing past the block changes.
            px = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(px, squeeze), join);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(px));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(px, 1));
        }
    }
}

#define BRANDOLIN_AVX512 "avx512f,avx512bw,avx512vbmi"

// Byte j of 16 squeezed RGB pixels is byte j % 3 of packed pixel j / 3.
alignas(64) constexpr uint8_t kSqueeze16[64] = {
    0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30,
    32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62};

bool haveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
    return have;
}

// Sixteen pixels per step: squeezed to RGB with one byte permutation and
// written with a byte-masked store that ends exactly at the span's end, so
// no row needs a scratch pass. The column terms of a block of 16 columns are
// computed in registers, and the block's rows done before the next block:
// writing them to memory and loading them back as one wide vector stalls
// the load behind the narrower stores.
__attribute__((target(BRANDOLIN_AVX512))) void shadeAvx512(const NodeJob& job) {
    const NodeJob t = job; // a local copy: the pixel stores cannot alias it
    prepareRows(t);
    // The arithmetic is written with the vector operators and the masked
    // forms of the intrinsics (all lanes set): GCC 12's plain 512-bit
    // intrinsics trip its own -Wmaybe-uninitialized.
    const __mmask16 all = 0xFFFF;
    const __m512 ambient = _mm512_set1_ps(t.ambient), diffuse = _mm512_set1_ps(t.diffuse);
    const __m512 vr = _mm512_set1_ps(t.r), vg = _mm512_set1_ps(t.g), vb = _mm512_set1_ps(t.b_);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f),
                 three = _mm512_set1_ps(3.0f);
    const __m512i squeeze = _mm512_load_si512(kSqueeze16);
    // Columns as in normalX(pixelCentre(i)), eight doubles at a time.
    const __m512d quadratic = _mm512_set1_pd(2.0 * t.surface->quadratic_x),
                  linear = _mm512_set1_pd(t.surface->linear_x), scale = _mm512_set1_pd(t.sx);
    const __m512d lanes = _mm512_setr_pd(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
    const __m512 lx = _mm512_set1_ps(t.light->x), half = _mm512_set1_ps(0.5f);
    for (int k = 0; k < t.n; k += 16) {
        const __m512d first = lanes + _mm512_set1_pd(double(t.x0 + k));
        const __m512d xLow = first / scale, xHigh = (first + _mm512_set1_pd(8.0)) / scale;
        const __m256 nxLow = _mm512_maskz_cvtpd_ps(0xFF, -(quadratic * xLow + linear));
        const __m256 nxHigh = _mm512_maskz_cvtpd_ps(0xFF, -(quadratic * xHigh + linear));
        const __m512 nx = _mm512_castpd_ps(_mm512_maskz_insertf64x4(
            0xFF, _mm512_castpd256_pd512(_mm256_castps_pd(nxLow)), _mm256_castps_pd(nxHigh), 1));
        const __m512 a = half * (nx * lx), b = nx * nx;

        const int count = std::min(16, t.n - k);
        const __mmask64 bytes =
            count == 16 ? (__mmask64(1) << 48) - 1 : (__mmask64(1) << (3 * count)) - 1;
        uint8_t* p = t.firstRow + 3 * k;
        for (int j = 0; j < t.rows; ++j, p += t.stride) {
            const __m512 dot = a + _mm512_set1_ps(t.rowDot[j]);
            const __m512 norm2 = b + _mm512_set1_ps(t.rowNorm[j]);
            // A 14-bit estimate rather than the 12 bits of the narrower
            // kernels: after the Newton step both are within a few units in
            // the last place, though not always the same ones.
            const __m512 y0 = _mm512_maskz_rsqrt14_ps(all, norm2);
            const __m512 y = y0 * (three - norm2 * y0 * y0);
            const __m512 facing = _mm512_maskz_max_ps(all, dot * y, zero);
            __m512 i = ambient + diffuse * facing;
            i = _mm512_maskz_max_ps(all, _mm512_maskz_min_ps(all, i, one), zero);
            const __m512i r = _mm512_maskz_cvttps_epi32(all, i * vr);
            const __m512i g = _mm512_maskz_cvttps_epi32(all, i * vg);
            const __m512i b = _mm512_maskz_cvttps_epi32(all, i * vb);
            const __m512i px =
                _mm512_or_si512(r, _mm512_or_si512(_mm512_maskz_slli_epi32(all, g, 8),
                                                   _mm512_maskz_slli_epi32(all, b, 16)));
            _mm512_mask_storeu_epi8(p, bytes,
                                    _mm512_maskz_permutexvar_epi8(~__mmask64(0), squeeze, px));
        }
    }
}
#endif

using NodeKernel = void (*)(const NodeJob&);

// Whether runs of ridged tiles take their AVX2 path (set with the node
// kernel's width: the narrower widths test the plain path).
bool& ridgeAvx2() {
#if defined(__SSE2__)
    static bool on = __builtin_cpu_supports("avx2");
#else
    static bool on = false;
#endif
    return on;
}

NodeKernel widestKernel() {
#if defined(__SSE2__)
    if (haveAvx512()) return shadeAvx512;
    if (__builtin_cpu_supports("avx2")) return shadeAvx2;
    return haveSsse3() ? shadeSsse3 : shadeSse2;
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

void shadeCushionSmall(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                       float sx, float sy, const CushionShade& shade) {
    if (!image.pixels || span.empty()) return;
    const float r = clampColour(shade.red), g = clampColour(shade.green),
                b = clampColour(shade.blue);
    const CushionLight& l = shade.light;
    for (int iy = span.y0; iy <= span.y1; ++iy) {
        const float ny = normalY(surface, pixelCentre(iy, sy));
        const float rowDot = ny * l.y + l.z;
        const float rowNorm = ny * ny + 1.0f;
        uint8_t* p = image.pixels + static_cast<size_t>(iy) * image.stride + 3 * span.x0;
        for (int ix = span.x0; ix <= span.x1; ++ix, p += 3) {
            const float nx = normalX(surface, pixelCentre(ix, sx));
            const float i = intensityOf(nx * l.x + rowDot, nx * nx + rowNorm, shade);
            p[0] = static_cast<uint8_t>(static_cast<int>(i * r));
            p[1] = static_cast<uint8_t>(static_cast<int>(i * g));
            p[2] = static_cast<uint8_t>(static_cast<int>(i * b));
        }
    }
}

void shadeCushionTiles(CanvasImage& image, const CushionTile* tiles, int count, float sx, float sy,
                       const CushionShade& shade) {
    if (!image.pixels || count <= 0) return;
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    const int width = image.width, height = image.height;
    if (width <= 0 || height <= 0) return;
    const CushionLight& l = shade.light;
    // At the scale 1 of a laid-out view the pixel centre needs no division.
    const bool unitScale = sx == 1.0f && sy == 1.0f;
    // Most tuples of a big table cover one or two pixels. Their normals are
    // worked out here as shadeCushionSmall does, then their intensities a
    // block at a time (below), four pixels per instruction where the
    // processor has them: the square roots and divisions of neighbouring
    // tuples overlap instead of waiting for each other. A larger tile draws
    // the block first, so pixels are written in the tiles' order.
    constexpr int kBlock = 64;
    float dot[kBlock], norm[kBlock], level[kBlock];
    uint8_t* pixel[kBlock];
    float rgb[kBlock][3];
    int pending = 0;
    auto flush = [&]() {
        int k = 0;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        const __m128 ambient = _mm_set1_ps(shade.ambient), diffuse = _mm_set1_ps(shade.diffuse);
        for (; k + 4 <= pending; k += 4) {
            const __m128 cosA =
                _mm_div_ps(_mm_loadu_ps(dot + k), _mm_sqrt_ps(_mm_loadu_ps(norm + k)));
            const __m128 lit = _mm_add_ps(ambient, _mm_mul_ps(diffuse, cosA));
            const __m128 facing = _mm_cmpgt_ps(cosA, zero);
            const __m128 i = _mm_or_ps(_mm_and_ps(facing, lit), _mm_andnot_ps(facing, ambient));
            // Operands in the order that keeps std::min and std::max's
            // answers, NaN included.
            _mm_storeu_ps(level + k, _mm_max_ps(zero, _mm_min_ps(one, i)));
        }
#endif
        for (; k < pending; ++k)
            level[k] = intensityOf(dot[k], norm[k], shade);
        for (k = 0; k < pending; ++k) {
            uint8_t* p = pixel[k];
            p[0] = static_cast<uint8_t>(static_cast<int>(level[k] * rgb[k][0]));
            p[1] = static_cast<uint8_t>(static_cast<int>(level[k] * rgb[k][1]));
            p[2] = static_cast<uint8_t>(static_cast<int>(level[k] * rgb[k][2]));
        }
        pending = 0;
    };
    for (int t = 0; t < count; ++t) {
        const CushionTile& tile = tiles[t];
        const NodeRect& rect = tile.rect;
        PixelSpan span;
        span.x0 = truncClamped(double(sx) * rect.x0 + 0.5, 0, width);
        span.x1 = truncClamped(double(sx) * rect.x1 - 0.5, -1, width - 1);
        span.y0 = truncClamped(double(sy) * rect.y0 + 0.5, 0, height);
        span.y1 = truncClamped(double(sy) * rect.y1 - 0.5, -1, height - 1);
        if (span.empty()) continue;
        const CushionSurface& s = tile.surface;
        if ((span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1) <= 2) {
            const float red = clampColour(tile.red), green = clampColour(tile.green),
                        blue = clampColour(tile.blue);
            for (int iy = span.y0; iy <= span.y1; ++iy) {
                const float ny = normalY(s, unitScale ? iy + 0.5 : pixelCentre(iy, sy));
                const float rowDot = ny * l.y + l.z;
                const float rowNorm = ny * ny + 1.0f;
                for (int ix = span.x0; ix <= span.x1; ++ix) {
                    const float nx = normalX(s, unitScale ? ix + 0.5 : pixelCentre(ix, sx));
                    dot[pending] = nx * l.x + rowDot;
                    norm[pending] = nx * nx + rowNorm;
                    pixel[pending] = image.pixels + static_cast<size_t>(iy) * image.stride + 3 * ix;
                    rgb[pending][0] = red;
                    rgb[pending][1] = green;
                    rgb[pending][2] = blue;
                    if (++pending == kBlock) flush();
                }
            }
            continue;
        }
        flush();
        CushionShade own = shade;
        own.red = tile.red;
        own.green = tile.green;
        own.blue = tile.blue;
        shadeCushion(image, span, s, sx, sy, own);
    }
    flush();
}

namespace {

// Tiles worked out together, four at a time where the processor has AVX2.
constexpr int kRunTiles = 64;

struct RidgeRun {
    const NodeRect* const* rects;
    const float (*colours)[4]; // null: base for every tile
    const float* base;
    CushionSurface parent;
    float height;
    float sx, sy;
    int width, rows;
    CushionShade shade;
};

// What a block of tiles needs before its pixels are written: each tile's
// span, its surface (the parent's plus its ridges) and colour (times 255),
// and the bytes of its first pixel (x0, y0), used for tiles of one or two
// pixels.
struct TileBlock {
    int x0[kRunTiles], x1[kRunTiles], y0[kRunTiles], y1[kRunTiles];
    float lx[kRunTiles], qx[kRunTiles], ly[kRunTiles], qy[kRunTiles];
    float red[kRunTiles], green[kRunTiles], blue[kRunTiles];
    int bytes[3][kRunTiles];
};

// The bytes of pixel (ix, iy) of a small tile: shadeCushionSmall's
// arithmetic.
inline void smallPixel(const CushionSurface& s, int ix, int iy, float sx, float sy,
                       const CushionShade& shade, const float* rgb, int* bytes) {
    const bool unitScale = sx == 1.0f && sy == 1.0f;
    const CushionLight& l = shade.light;
    const float nx = normalX(s, unitScale ? ix + 0.5 : pixelCentre(ix, sx));
    const float ny = normalY(s, unitScale ? iy + 0.5 : pixelCentre(iy, sy));
    const float rowDot = ny * l.y + l.z;
    const float rowNorm = ny * ny + 1.0f;
    const float level = intensityOf(nx * l.x + rowDot, nx * nx + rowNorm, shade);
    for (int ch = 0; ch < 3; ++ch)
        bytes[ch] = static_cast<int>(level * rgb[ch]);
}

// The layout's ridge terms of one side (see addRidgeTerms).
inline void ridgeTerms(float linear, float quadratic, float lower, float upper, float height,
                       float& outLinear, float& outQuadratic) {
    if (lower == upper) {
        outLinear = 0;
        outQuadratic = 0;
        return;
    }
    const float d = (4 * height) / (upper - lower);
    outLinear = linear + (upper + lower) * d;
    outQuadratic = quadratic - d;
}

void tileBlockScalar(const RidgeRun& run, int first, int from, int n, TileBlock& out) {
    for (int k = from; k < n; ++k) {
        const NodeRect& r = *run.rects[first + k];
        const PixelSpan span = cushionPixelSpan(r, run.sx, run.sy, run.width, run.rows);
        out.x0[k] = span.x0;
        out.x1[k] = span.x1;
        out.y0[k] = span.y0;
        out.y1[k] = span.y1;
        CushionSurface s;
        ridgeTerms(run.parent.linear_x, run.parent.quadratic_x, r.x0, r.x1, run.height, s.linear_x,
                   s.quadratic_x);
        ridgeTerms(run.parent.linear_y, run.parent.quadratic_y, r.y0, r.y1, run.height, s.linear_y,
                   s.quadratic_y);
        out.lx[k] = s.linear_x;
        out.qx[k] = s.quadratic_x;
        out.ly[k] = s.linear_y;
        out.qy[k] = s.quadratic_y;
        const float* c = run.colours ? run.colours[first + k] : run.base;
        out.red[k] = c[0] * 255;
        out.green[k] = c[1] * 255;
        out.blue[k] = c[2] * 255;
        const float rgb[3] = {clampColour(out.red[k]), clampColour(out.green[k]),
                              clampColour(out.blue[k])};
        int bytes[3];
        smallPixel(s, span.x0, span.y0, run.sx, run.sy, run.shade, rgb, bytes);
        for (int ch = 0; ch < 3; ++ch)
            out.bytes[ch][k] = bytes[ch];
    }
}

#if defined(__SSE2__)
static_assert(sizeof(NodeRect) == 4 * sizeof(float) && offsetof(NodeRect, y0) == 0 &&
                  offsetof(NodeRect, y1) == 4 && offsetof(NodeRect, x0) == 8 &&
                  offsetof(NodeRect, x1) == 12,
              "a rectangle is loaded as four floats y0, y1, x0, x1");

// tileBlockScalar four tiles at a time, with the same arithmetic in the same
// order: the spans in double (clamped with max then min, which give the
// lower bound for NaN as truncClamped does), the ridges in float, the
// normals in double rounded to float, the light in float.
__attribute__((target("avx2"))) void tileBlockAvx2(const RidgeRun& run, int first, int n,
                                                   TileBlock& out) {
    const bool unitScale = run.sx == 1.0f && run.sy == 1.0f;
    const __m256d sx = _mm256_set1_pd(double(run.sx)), sy = _mm256_set1_pd(double(run.sy));
    const __m256d half = _mm256_set1_pd(0.5), zeroD = _mm256_setzero_pd(),
                  minusOne = _mm256_set1_pd(-1.0), twoD = _mm256_set1_pd(2.0),
                  minusZero = _mm256_set1_pd(-0.0);
    const __m256d width = _mm256_set1_pd(double(run.width)),
                  lastX = _mm256_set1_pd(double(run.width - 1)),
                  rows = _mm256_set1_pd(double(run.rows)),
                  lastY = _mm256_set1_pd(double(run.rows - 1));
    const __m128 h4 = _mm_set1_ps(4 * run.height);
    const __m128 plx = _mm_set1_ps(run.parent.linear_x), pqx = _mm_set1_ps(run.parent.quadratic_x),
                 ply = _mm_set1_ps(run.parent.linear_y), pqy = _mm_set1_ps(run.parent.quadratic_y);
    const CushionLight& l = run.shade.light;
    const __m128 lx = _mm_set1_ps(l.x), ly = _mm_set1_ps(l.y), lz = _mm_set1_ps(l.z);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f);
    const __m128 ambient = _mm_set1_ps(run.shade.ambient), diffuse = _mm_set1_ps(run.shade.diffuse);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        // A rectangle is four floats in a row (y0, y1, x0, x1): four of
        // them loaded whole and turned into one vector per side.
        const NodeRect* const* r = run.rects + first + k;
        __m128 y0 = _mm_loadu_ps(&r[0]->y0), y1 = _mm_loadu_ps(&r[1]->y0),
               x0 = _mm_loadu_ps(&r[2]->y0), x1 = _mm_loadu_ps(&r[3]->y0);
        _MM_TRANSPOSE4_PS(y0, y1, x0, x1);
        const __m128i px0 = _mm256_cvttpd_epi32(_mm256_min_pd(
            _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(sx, _mm256_cvtps_pd(x0)), half), zeroD),
            width));
        const __m128i px1 = _mm256_cvttpd_epi32(_mm256_min_pd(
            _mm256_max_pd(_mm256_sub_pd(_mm256_mul_pd(sx, _mm256_cvtps_pd(x1)), half), minusOne),
            lastX));
        const __m128i py0 = _mm256_cvttpd_epi32(_mm256_min_pd(
            _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(sy, _mm256_cvtps_pd(y0)), half), zeroD),
            rows));
        const __m128i py1 = _mm256_cvttpd_epi32(_mm256_min_pd(
            _mm256_max_pd(_mm256_sub_pd(_mm256_mul_pd(sy, _mm256_cvtps_pd(y1)), half), minusOne),
            lastY));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x0 + k), px0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x1 + k), px1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.y0 + k), py0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.y1 + k), py1);
        // The ridges; a side of zero length gets none.
        const __m128 dX = _mm_div_ps(h4, _mm_sub_ps(x1, x0));
        const __m128 flatX = _mm_cmpeq_ps(x0, x1);
        const __m128 slx =
            _mm_andnot_ps(flatX, _mm_add_ps(plx, _mm_mul_ps(_mm_add_ps(x1, x0), dX)));
        const __m128 sqx = _mm_andnot_ps(flatX, _mm_sub_ps(pqx, dX));
        const __m128 dY = _mm_div_ps(h4, _mm_sub_ps(y1, y0));
        const __m128 flatY = _mm_cmpeq_ps(y0, y1);
        const __m128 sly =
            _mm_andnot_ps(flatY, _mm_add_ps(ply, _mm_mul_ps(_mm_add_ps(y1, y0), dY)));
        const __m128 sqy = _mm_andnot_ps(flatY, _mm_sub_ps(pqy, dY));
        _mm_storeu_ps(out.lx + k, slx);
        _mm_storeu_ps(out.qx + k, sqx);
        _mm_storeu_ps(out.ly + k, sly);
        _mm_storeu_ps(out.qy + k, sqy);
        // Colours times 255, and clamped as clampColour does (max(0, c)
        // then min(255, c) keep NaN, as std::max and std::min do there).
        __m128 rgb[3];
        if (run.colours) {
            const float(*c)[4] = run.colours + first + k;
            __m128 alpha = _mm_loadu_ps(c[3]);
            rgb[0] = _mm_loadu_ps(c[0]);
            rgb[1] = _mm_loadu_ps(c[1]);
            rgb[2] = _mm_loadu_ps(c[2]);
            _MM_TRANSPOSE4_PS(rgb[0], rgb[1], rgb[2], alpha);
        } else {
            rgb[0] = _mm_set1_ps(run.base[0]);
            rgb[1] = _mm_set1_ps(run.base[1]);
            rgb[2] = _mm_set1_ps(run.base[2]);
        }
        for (int ch = 0; ch < 3; ++ch)
            rgb[ch] = _mm_mul_ps(rgb[ch], full);
        _mm_storeu_ps(out.red + k, rgb[0]);
        _mm_storeu_ps(out.green + k, rgb[1]);
        _mm_storeu_ps(out.blue + k, rgb[2]);
        for (int ch = 0; ch < 3; ++ch)
            rgb[ch] = _mm_min_ps(full, _mm_max_ps(zero, rgb[ch]));
        // The first pixel.
        __m256d cx = _mm256_add_pd(_mm256_cvtepi32_pd(px0), half);
        __m256d cy = _mm256_add_pd(_mm256_cvtepi32_pd(py0), half);
        if (!unitScale) {
            cx = _mm256_div_pd(cx, sx);
            cy = _mm256_div_pd(cy, sy);
        }
        const __m128 nx = _mm256_cvtpd_ps(_mm256_xor_pd(
            minusZero, _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(twoD, _mm256_cvtps_pd(sqx)), cx),
                                     _mm256_cvtps_pd(slx))));
        const __m128 ny = _mm256_cvtpd_ps(_mm256_add_pd(
            _mm256_mul_pd(_mm256_mul_pd(twoD, _mm256_cvtps_pd(sqy)), cy), _mm256_cvtps_pd(sly)));
        const __m128 rowDot = _mm_add_ps(_mm_mul_ps(ny, ly), lz);
        const __m128 rowNorm = _mm_add_ps(_mm_mul_ps(ny, ny), one);
        const __m128 dot = _mm_add_ps(_mm_mul_ps(nx, lx), rowDot);
        const __m128 norm = _mm_add_ps(_mm_mul_ps(nx, nx), rowNorm);
        const __m128 cosA = _mm_div_ps(dot, _mm_sqrt_ps(norm));
        const __m128 lit = _mm_add_ps(ambient, _mm_mul_ps(diffuse, cosA));
        const __m128 facing = _mm_cmpgt_ps(cosA, zero);
        const __m128 i = _mm_or_ps(_mm_and_ps(facing, lit), _mm_andnot_ps(facing, ambient));
        const __m128 level = _mm_max_ps(zero, _mm_min_ps(one, i));
        for (int ch = 0; ch < 3; ++ch)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes[ch] + k),
                             _mm_cvttps_epi32(_mm_mul_ps(level, rgb[ch])));
    }
    tileBlockScalar(run, first, k, n, out);
}
#endif

} // namespace

void shadeRidgeTiles(CanvasImage& image, const NodeRect* const* rects, const float (*colours)[4],
                     const float* base, int count, const CushionSurface& parent, float height,
                     float sx, float sy, const CushionShade& shade) {
    if (!image.pixels || count <= 0) return;
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    if (image.width <= 0 || image.height <= 0) return;
    static const float white[4] = {1, 1, 1, 1};
    const RidgeRun run{rects, colours, base ? base : white, parent,       height,
                       sx,    sy,      image.width,         image.height, shade};
    const bool avx2 = ridgeAvx2();
    TileBlock tiles;
    for (int first = 0; first < count; first += kRunTiles) {
        const int n = std::min(kRunTiles, count - first);
#if defined(__SSE2__)
        if (avx2)
            tileBlockAvx2(run, first, n, tiles);
        else
#endif
            tileBlockScalar(run, first, 0, n, tiles);
        // In the tiles' order, so that a pixel two tiles share at the
        // image's edge ends as the later one leaves it.
        for (int k = 0; k < n; ++k) {
            const int x0 = tiles.x0[k], x1 = tiles.x1[k], y0 = tiles.y0[k], y1 = tiles.y1[k];
            if (x0 > x1 || y0 > y1) continue;
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            uint8_t* p = image.pixels + static_cast<size_t>(y0) * image.stride + 3 * x0;
            if (w * h == 1) {
                p[0] = static_cast<uint8_t>(tiles.bytes[0][k]);
                p[1] = static_cast<uint8_t>(tiles.bytes[1][k]);
                p[2] = static_cast<uint8_t>(tiles.bytes[2][k]);
                continue;
            }
            CushionSurface s;
            s.linear_x = tiles.lx[k];
            s.quadratic_x = tiles.qx[k];
            s.linear_y = tiles.ly[k];
            s.quadratic_y = tiles.qy[k];
            if (w * h == 2) {
                // The second pixel (a tenth of the tiles or fewer) on its own.
                const float rgb[3] = {clampColour(tiles.red[k]), clampColour(tiles.green[k]),
                                      clampColour(tiles.blue[k])};
                int second[3];
                smallPixel(s, x0 + (w == 2), y0 + (h == 2), sx, sy, shade, rgb, second);
                p[0] = static_cast<uint8_t>(tiles.bytes[0][k]);
                p[1] = static_cast<uint8_t>(tiles.bytes[1][k]);
                p[2] = static_cast<uint8_t>(tiles.bytes[2][k]);
                p += w == 2 ? 3 : image.stride;
                p[0] = static_cast<uint8_t>(second[0]);
                p[1] = static_cast<uint8_t>(second[1]);
                p[2] = static_cast<uint8_t>(second[2]);
                continue;
            }
            CushionShade own = shade;
            own.red = tiles.red[k];
            own.green = tiles.green[k];
            own.blue = tiles.blue[k];
            shadeCushion(image, PixelSpan{x0, x1, y0, y1}, s, sx, sy, own);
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
    NodeJob job;
    job.a = s.nxl.data();
    job.b = s.nx2.data();
    job.rowDot = s.rowDot.data();
    job.rowNorm = s.rowNorm.data();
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
    job.surface = &surface;
    job.light = &shade.light;
    job.x0 = span.x0;
    job.y0 = span.y0;
    job.sx = sx;
    job.sy = sy;
    nodeKernel()(job);
}

bool setCushionVectorWidth(int lanes) {
    NodeKernel& kernel = nodeKernel();
    switch (lanes) {
    case 0:
        kernel = widestKernel();
#if defined(__SSE2__)
        ridgeAvx2() = __builtin_cpu_supports("avx2");
#endif
        return true;
    case 1:
        kernel = shadeScalar;
        ridgeAvx2() = false;
        return true;
#if defined(__SSE2__)
    case 4:
        kernel = haveSsse3() ? shadeSsse3 : shadeSse2;
        ridgeAvx2() = false;
        return true;
    case 8:
        if (!__builtin_cpu_supports("avx2")) return false;
        kernel = shadeAvx2;
        ridgeAvx2() = true;
        return true;
    case 16:
        if (!haveAvx512()) return false;
        kernel = shadeAvx512;
        ridgeAvx2() = true;
        return true;
#endif
    default:
        return false;
    }
}
