#pragma once
// The shading image drawn over every cushion of a table view: a square of
// CushionImageSize pixels whose four channels all hold one brightness, drawn
// stretched over a group of rows with multiplying blending. x runs across the
// table column, y along the rows.

#include <cstdint>
#include <vector>

/// Side of the cushion image in pixels.
constexpr int CushionImageSize = 128;

/// The view-wide cushion parameters (the table grid keeps them).
struct CushionImageParameters {
    /// Depth of the shading, 0..1: 0 leaves everything white.
    float height = 0.4f;
    /// How much the shading fades towards the left edge, 0..1.
    float falloff = 1.0f;
    /// 0 a cushion lit from (lightElevation, lightAzimuth); 1 a paraboloid;
    /// 2 a product of parabolas. Other values shade as 0.
    int profile = 0;
    /// Light elevation and azimuth in radians (10 and 60 degrees).
    float lightElevation = 0.17453292f;
    float lightAzimuth = 1.0471976f;
};

/// Brightness C of pixel (x, y), u = x / 128, w = y / 128, with the intensity
/// B = height * (1 - falloff + falloff * u):
/// - profile 0: light L = (sin e cos a, sin e sin a, cos e); slopes sx = 2 - 4u,
///   sy = 2 - 4w; d = (sx Lx + sy Ly + Lz) / sqrt(sx^2 + sy^2 + 1);
///   C = 1 - B + B max(d, 0);
/// - profile 1: C = B (1 - 2(u - 1/2)^2 - 2(w - 1/2)^2) + 1 - B;
/// - profile 2: C = B (1 - 4(u - 1/2)^2)(1 - 4(w - 1/2)^2) + 1 - B.
/// The result is clamped to 0..1 (parameters outside 0..1 may push it out).
float cushionImageBrightness(const CushionImageParameters& p, int x, int y);

/// Fills rgba with the whole image: CushionImageSize^2 pixels, row y after row
/// y (y from 0), four equal bytes per pixel, each trunc(C * 255).
void buildCushionImage(const CushionImageParameters& p, std::vector<uint8_t>& rgba);
