#pragma once
// UTF-8 and UTF-16 text: decoding, conversions, letter case and blanks, shared by every module
// that turns texts into file formats, compares them without regard to case or hands them to hosts.

#include <cstddef>
#include <string>
#include <string_view>

namespace pxr::text {

// The code point at text[pos], advancing pos. A byte that does not start a well-formed
// sequence decodes as itself (a Latin-1 character), so that no text is ever lost.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t codePoint);

std::u16string utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// Letter case of the Latin, Greek and Cyrillic letters.
char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

// `text` without the blanks and control characters (bytes up to 32) at either end.
std::string_view trimmed(std::string_view text);

// Number of characters (code points).
std::size_t characterCount(std::string_view text);
// Ordering without regard to letter case: negative, zero or positive.
int compareIgnoreCase(std::string_view a, std::string_view b);

}  // namespace pxr::text
