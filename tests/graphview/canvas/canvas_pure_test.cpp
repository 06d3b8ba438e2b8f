// Sizing rules of the canvas pixel buffer (no display needed).
#include "CanvasImage.h"

#include <gtest/gtest.h>

TEST(CanvasImageTest, StrideRaisesRowsToWholeWords) {
    struct Case {
        int width, stride;
    } cases[] = {{0, 0}, {-3, 0}, {1, 4}, {4, 12}, {5, 16}, {1279, 3840}, {1920, 5760}};
    for (const Case& c : cases)
        EXPECT_EQ(canvasImageStride(c.width), c.stride) << "width " << c.width;
    EXPECT_EQ(canvasImageBytes(5, 3), 48);
    EXPECT_EQ(canvasImageBytes(5, 0), 0);
}

TEST(CanvasImageTest, BufferGrowsAndShrinksOnlyPastHalf) {
    std::unique_ptr<uint8_t[]> pixels;
    int capacity = -1;
    EXPECT_TRUE(sizePixelBuffer(pixels, capacity, 1000, true));
    EXPECT_EQ(capacity, 1000);
    uint8_t* first = pixels.get();

    // Shrinking to exactly half keeps the allocation, and a fill still
    // whitens every allocated byte.
    pixels[999] = 7;
    EXPECT_FALSE(sizePixelBuffer(pixels, capacity, 500, true));
    EXPECT_EQ(pixels.get(), first);
    EXPECT_EQ(capacity, 1000);
    EXPECT_EQ(pixels[999], 255);

    // Without fill the content stays as it was.
    pixels[0] = 9;
    EXPECT_FALSE(sizePixelBuffer(pixels, capacity, 800, false));
    EXPECT_EQ(pixels[0], 9);

    // Below half: a new buffer of exactly the required size.
    EXPECT_TRUE(sizePixelBuffer(pixels, capacity, 499, false));
    EXPECT_EQ(capacity, 499);
    // Growing by one byte reallocates.
    EXPECT_TRUE(sizePixelBuffer(pixels, capacity, 500, true));
    EXPECT_EQ(capacity, 500);
    EXPECT_EQ(pixels[499], 255);

    // An empty window frees the buffer.
    EXPECT_TRUE(sizePixelBuffer(pixels, capacity, 0, true));
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(pixels.get(), nullptr);
}
