#pragma once
// Text as the fonts draw it: UTF-8 decoded into code points (a byte that is
// not part of a valid sequence becomes the replacement mark U+FFFD, so that
// broken text shows as broken instead of vanishing), and right-to-left runs
// (Hebrew, Arabic and their neighbours) put into the order they are seen in.
// No OpenGL and no fonts here.

#include <string>
#include <vector>

/// The replacement mark drawn for bytes that are not UTF-8.
constexpr char32_t kReplacementChar = 0xFFFD;

/// The code points of UTF-8 `text` (its first `length` bytes). Every byte
/// that does not begin a complete, shortest-form sequence of a scalar value
/// (stray continuation bytes, cut sequences, overlong forms, surrogates,
/// values past U+10FFFF) gives one U+FFFD and decoding goes on at the next
/// byte.
std::vector<char32_t> decodeUtf8(const char* text, size_t length);
inline std::vector<char32_t> decodeUtf8(const std::string& text) {
    return decodeUtf8(text.data(), text.size());
}

/// Whether c belongs to a script written right to left (Hebrew, Arabic,
/// Syriac, Thaana, N'Ko, Samaritan, Mandaic and their presentation forms).
bool isRightToLeft(char32_t c);

/// Whether c is a combining mark drawn over the character before it (it
/// takes no room of its own).
bool isCombiningMark(char32_t c);

/// Gives each combining mark that has no base character (at the start of the
/// text, or after a space or a line end) the dotted circle U+25CC as its base,
/// as type-setters do, so that a lone mark takes room and is seen.
void baseLoneMarks(std::vector<char32_t>& text);

/// Puts logical-order text into visual (left-to-right drawing) order: each
/// run of right-to-left characters - with the spaces, punctuation and digits
/// between them - is reversed, keeping combining marks after their base
/// character and numbers inside the run in their own order. Left-to-right
/// text is unchanged.
void visualOrder(std::vector<char32_t>& text);
