/*
 * Computes row strides and byte sizes for bottom-up RGB canvas images, and keeps a pixel buffer
 * sized for them that is reallocated only when it is too small or more than twice too large.
 */
#include "CanvasImage.h"

#include <cstring>

int canvasImageStride(int width) {
    if (width <= 0) return 0;
    // Adding 3 and then clearing the two low bits rounds up to a multiple of 4: width 5 gives 15 +
    // 3 = 18, which masks to 16.
    return (3 * width + 3) & ~3;
}

int canvasImageBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return canvasImageStride(width) * height;
}

bool sizePixelBuffer(std::unique_ptr<uint8_t[]>& pixels, int& capacity, int required, bool fill) {
    if (required < 0) required = 0;
    bool reallocated = false;
    if (capacity < required || required < capacity / 2 || !pixels) {
        pixels.reset();
        capacity = 0;
        if (required > 0) {
            pixels.reset(new uint8_t[required]);
            capacity = required;
        }
        reallocated = true;
    }
    if (fill && pixels) std::memset(pixels.get(), 255, static_cast<size_t>(capacity));
    return reallocated;
}
