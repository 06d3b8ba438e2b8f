#pragma once
// The projection every canvas of the program draws with: one unit per pixel,
// origin at the lower left of the window, y upwards.

/// Sets the projection to glOrtho(0, width, 0, height, -1, 1), the model-view
/// matrix to the identity and the viewport to the whole width x height
/// window; leaves the model-view matrix current. Needs a current context.
void setPixelProjection(int width, int height);
