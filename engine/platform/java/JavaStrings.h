// Text between the engine (UTF-8) and Java (UTF-16).
//
// Java's own "modified UTF-8" differs from UTF-8 for NUL and for characters outside the BMP, and
// some VMs abort on bytes that are not valid UTF-8; the bridge therefore converts through UTF-16
// itself. Bytes that are not valid UTF-8, and unpaired surrogates, become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace vx {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace vx
