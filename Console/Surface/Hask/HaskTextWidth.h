#pragma once
// The character widths the text receiver draws with, and the elision the
// model applies before it sends a text to it.
//
// | width | characters                                                          |
// |-------|---------------------------------------------------------------------|
// | 2     | . : I i l                                                           |
// | 3     | j r                                                                 |
// | 4     | 1 f k s t z                                                         |
// | 5     | blank % / 0 2-9 B E F J L P S X Z _ a b c d e g h n o p q u x          |
// | 7     | @                                                                   |
// | 8     | M W m                                                               |
// | 6     | every other character                                               |

#include <string>

namespace HaskText {

enum class KeepEnd { START, END };

int CharacterWidth(unsigned char character);
// Keeps characters while the running sum of their widths stays below the
// width: from the first one on (START) or from the last one backwards (END).
std::string ElideToWidth(const std::string& text, int width, KeepEnd keep);

} // namespace HaskText
