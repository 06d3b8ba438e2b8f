/*
 * Decodes UTF-8 into code points and classifies them as right-to-left, combining mark, digit or
 * neutral. These tests let the code give lone marks a dotted-circle base and reverse right-to-left
 * runs in place. baseLoneMarks can lengthen the vector, while visualOrder keeps its length.
 */
#include "UnicodeText.h"

#include <algorithm>

std::vector<char32_t> decodeUtf8(const char* text, size_t length) {
    std::vector<char32_t> out;
    if (!text) return out;
    // One code point per byte at most, so this reservation always suffices.
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t n = 0;
        char32_t value = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            n = 2;
            value = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
            value = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
            value = c & 0x07;
            least = 0x10000;
        }
        // A lead byte that fits no pattern (n stays 0), such as a stray 0x80, fails here, as does
        // a sequence cut off by length.
        bool ok = n != 0 && i + n <= length;
        for (size_t j = 1; ok && j < n; ++j) {
            if ((s[i + j] & 0xC0) != 0x80)
                ok = false;
            else
                value = (value << 6) | (s[i + j] & 0x3F);
        }
        // Overlong forms fail here: C0 80 decodes to 0, below least 0x80, so C0 gives U+FFFD and
        // the 80 then gives another as a stray continuation.
        ok = ok && value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (ok) {
            out.push_back(value);
            i += n;
        } else {
            out.push_back(kReplacementChar);
            ++i;
        }
    }
    return out;
}

bool isRightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || // Hebrew .. Arabic Extended
           (c >= 0xFB1D && c <= 0xFDFF) || // Hebrew and Arabic presentation forms A
           (c >= 0xFE70 && c <= 0xFEFF) || // Arabic presentation forms B
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) ||
           (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 || c == 0x05C2 ||
           c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) ||
           (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

namespace {

bool isDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

/// Neither strongly left-to-right nor right-to-left: may sit inside a
/// right-to-left run.
bool isNeutral(char32_t c) {
    // Below 0x80 only letters are strong. Above it only combining marks are neutral, so any other
    // non-right-to-left character ends a run.
    return c < 0x80 ? !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) : isCombiningMark(c);
}

} // namespace

void baseLoneMarks(std::vector<char32_t>& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isCombiningMark(text[i])) continue;
        // A mark counts as based after another mark or after any character other than space, tab,
        // CR or LF.
        const bool based = i > 0 && (isCombiningMark(text[i - 1]) ||
                                     !(text[i - 1] == ' ' || text[i - 1] == '\t' ||
                                       text[i - 1] == '\n' || text[i - 1] == '\r'));
        // The insertion shifts the mark to i + 1, where the next pass finds it based by the
        // circle, so no second circle is added.
        if (!based) text.insert(text.begin() + long(i), char32_t(0x25CC));
    }
}

void visualOrder(std::vector<char32_t>& text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (!isRightToLeft(text[i])) {
            ++i;
            continue;
        }
        // The run: from this right-to-left character to the last one before
        // a strong left-to-right character (neutrals at its end stay out).
        size_t end = i + 1, lastStrong = i;
        while (end < n && (isRightToLeft(text[end]) || isNeutral(text[end]))) {
            if (isRightToLeft(text[end])) lastStrong = end;
            ++end;
        }
        // Neutrals after the last right-to-left character leave the run, so in "<Hebrew>. abc" the
        // period and space stay put. The loop below then takes back the marks of that last
        // character.
        end = lastStrong + 1;
        while (end < n && isCombiningMark(text[end]))
            ++end;
        // Units: a character with its marks, or a whole number.
        std::vector<std::vector<char32_t>> units;
        for (size_t j = i; j < end;) {
            size_t k = j + 1;
            if (isDigit(text[j])) {
                // A '.' or ',' joins a number only when a digit follows inside the run, so "3.14"
                // stays one unit.
                while (k < end && (isDigit(text[k]) || ((text[k] == '.' || text[k] == ',') &&
                                                        k + 1 < end && isDigit(text[k + 1]))))
                    ++k;
            }
            while (k < end && isCombiningMark(text[k]))
                ++k;
            units.emplace_back(text.begin() + long(j), text.begin() + long(k));
            j = k;
        }
        size_t at = i;
        // Writing the units back in reverse reverses the run while each unit keeps its own order:
        // A, 12, B becomes B, 12, A.
        for (auto u = units.rbegin(); u != units.rend(); ++u)
            for (char32_t c : *u)
                text[at++] = c;
        i = end;
    }
}
