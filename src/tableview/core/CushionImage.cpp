/*
 * Computes the shading brightness of each pixel of the cushion image and writes it as four equal
 * bytes per pixel into an RGBA buffer.
 */
#include "CushionImage.h"

#include <cmath>

float cushionImageBrightness(const CushionImageParameters& p, int x, int y) {
    const float u = static_cast<float>(x) / CushionImageSize;
    const float w = static_cast<float>(y) / CushionImageSize;
    // B rises from height * (1 - falloff) at the left edge to nearly height at the right; the
    // defaults 0.4 and 1.0 make it run from 0 to about 0.4.
    const float b = p.height * (1 - p.falloff + p.falloff * u);
    float c;
    if (p.profile == 1) {
        c = b * (1 - 2 * (u - 0.5f) * (u - 0.5f) - 2 * (w - 0.5f) * (w - 0.5f)) + (1 - b);
    } else if (p.profile == 2) {
        c = b * (1 - 4 * (u - 0.5f) * (u - 0.5f)) * (1 - 4 * (w - 0.5f) * (w - 0.5f)) + (1 - b);
    } else {
        const float lx = std::sin(p.lightElevation) * std::cos(p.lightAzimuth);
        const float ly = std::sin(p.lightElevation) * std::sin(p.lightAzimuth);
        const float lz = std::cos(p.lightElevation);
        const float sx = 2 - 4 * u, sy = 2 - 4 * w;
        // The cosine between the unit light vector and the surface normal (sx, sy, 1); a pixel
        // facing away from the light (d <= 0) keeps only 1 - B.
        const float d = (sx * lx + sy * ly + lz) / std::sqrt(sx * sx + sy * sy + 1);
        c = 1 - b + b * (d > 0 ? d : 0);
    }
    if (!(c > 0)) return 0; // also a parameter that is not a number
    return c < 1 ? c : 1;
}

void buildCushionImage(const CushionImageParameters& p, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(CushionImageSize) * CushionImageSize * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < CushionImageSize; ++y)
        for (int x = 0; x < CushionImageSize; ++x) {
            // C is already clamped to 0..1, so the truncated byte stays within 0..255.
            const uint8_t v = static_cast<uint8_t>(cushionImageBrightness(p, x, y) * 255);
            out[0] = out[1] = out[2] = out[3] = v;
            out += 4;
        }
}
