#include "SpreadCutIterator.h"

#include <cmath>

float thresholdCurve(float x) {
    if (!(x > 0)) return 0; // also catches a setting that is not a number
    if (x > 1) x = 1;
    return static_cast<float>(std::expm1(5.0 * x) / std::expm1(5.0));
}
