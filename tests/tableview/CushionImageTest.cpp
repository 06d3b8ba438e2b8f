// The cushion shading image: exact pixels of each profile and its layout.

#include "CushionImage.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CushionImage, ProfilesGiveTheirBrightness) {
    CushionImageParameters p; // height 0.4, falloff 1
    struct Case {
        int profile, x, y;
        int byte;
    };
    // Profile 1 at (96, 64): u 0.75, w 0.5, B = 0.3: 0.3 * 0.875 + 0.7 = 0.9625.
    // Profile 2 at (96, 32): B = 0.3, (1 - 0.25)(1 - 0.25) = 0.5625: 0.86875.
    // Any profile at x = 0: B = 0 with full falloff, so white.
    for (const Case& c : {Case{1, 64, 64, 255}, Case{1, 96, 64, 245}, Case{2, 96, 32, 221},
                          Case{0, 0, 77, 255}, Case{2, 0, 0, 255}}) {
        p.profile = c.profile;
        std::vector<uint8_t> image;
        buildCushionImage(p, image);
        ASSERT_EQ(image.size(), 128u * 128u * 4u);
        const uint8_t* px = &image[(static_cast<size_t>(c.y) * 128 + c.x) * 4];
        EXPECT_EQ(px[0], c.byte) << "profile " << c.profile << " at " << c.x << "," << c.y;
        EXPECT_TRUE(px[0] == px[1] && px[1] == px[2] && px[2] == px[3]);
    }
}

TEST(CushionImage, LitProfileIsBrighterTowardsTheLight) {
    CushionImageParameters p;
    p.falloff = 0; // the same depth everywhere
    // The light stands 10 degrees from overhead, towards 60 degrees azimuth:
    // the flat top gets d = cos(10 degrees), and of two slopes the one facing
    // the light (u, w small) is the brighter.
    float centre = cushionImageBrightness(p, 64, 64);
    EXPECT_NEAR(centre, 0.6f + 0.4f * std::cos(0.17453292f), 1e-5);
    EXPECT_GT(cushionImageBrightness(p, 8, 8), cushionImageBrightness(p, 120, 120));
    EXPECT_GT(cushionImageBrightness(p, 64, 8), cushionImageBrightness(p, 64, 120));
    EXPECT_GT(cushionImageBrightness(p, 8, 64), cushionImageBrightness(p, 120, 64));
    // Shading never goes below the unlit level 1 - B.
    for (int y = 0; y < CushionImageSize; y += 9)
        for (int x = 0; x < CushionImageSize; x += 9)
            EXPECT_GE(cushionImageBrightness(p, x, y), 0.6f - 1e-6f) << x << "," << y;
    p.height = NAN;
    EXPECT_EQ(cushionImageBrightness(p, 64, 64), 0);
}
