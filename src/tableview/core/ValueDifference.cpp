/*
 * Measures how far apart two typed values lie, choosing the formula by the first value's kind.
 * Numeric kinds subtract, handles subtract modulo 2^32, and strings use a weighted character
 * distance that is never negative.
 */
#include "ValueDifference.h"

#include <cstdint>
#include <cstdlib>

namespace {

int asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Each position weighs 96 times less than the one before, so "Ab" against "ac" gives 0 + |'b' -
// 'c'| / 96 ≈ 0.0104.
double textDistance(const char* a, const char* b) {
    double sum = 0;
    double weight = 1;
    // A text that has ended stays at character 0; stop once both have ended,
    // or once the weight no longer changes the sum.
    while ((*a || *b) && weight > 0) {
        int d =
            asciiLower(static_cast<unsigned char>(*a)) - asciiLower(static_cast<unsigned char>(*b));
        sum += (d < 0 ? -d : d) * weight;
        // Repeated division eventually underflows the weight to 0, which ends the loop however
        // long the texts are.
        weight /= 96.0;
        if (*a) ++a;
        if (*b) ++b;
    }
    return sum;
}

double asNumber(const AttrValue& b) {
    switch (b.kind()) {
    case AttrValue::Integer:
        return b.intValue();
    case AttrValue::Real:
        return b.realValue();
    case AttrValue::String:
        return std::atof(b.stringValue());
    case AttrValue::Date:
    case AttrValue::Time:
        return static_cast<double>(b.instant());
    default:
        return 0;
    }
}

} // namespace

double ValueDifference(const AttrValue& a, const AttrValue& b) {
    switch (a.kind()) {
    case AttrValue::Integer: {
        double x = a.intValue();
        switch (b.kind()) {
        case AttrValue::Integer:
            return x - b.intValue();
        case AttrValue::Real:
            return x - b.toInt();
        case AttrValue::String:
            return x - std::atoi(b.stringValue());
        default:
            return x;
        }
    }
    case AttrValue::Real:
        return static_cast<double>(a.realValue()) - asNumber(b);
    case AttrValue::Handle: {
        uint32_t x = static_cast<uint32_t>(a.handleValue());
        uint32_t y = b.kind() == AttrValue::Handle ? static_cast<uint32_t>(b.handleValue()) : 0;
        // Casting the wrapped difference keeps it non-negative: handle 1 minus handle 3 gives
        // 4294967294.
        return static_cast<double>(static_cast<uint32_t>(x - y));
    }
    case AttrValue::String: {
        if (b.kind() == AttrValue::String) return textDistance(a.stringValue(), b.stringValue());
        // A non-string b is compared through its text formatted into this 64-byte buffer.
        char buf[64];
        return textDistance(a.stringValue(), b.formatTo(buf, sizeof buf));
    }
    case AttrValue::Date:
    case AttrValue::Time:
        return b.kind() == a.kind() ? static_cast<double>(a.instant() - b.instant()) : 0.0;
    default:
        return 0;
    }
}
