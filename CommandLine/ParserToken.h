#pragma once
// One token as the grammar states see it. A handler may change the text in
// place; an empty text means the token has been consumed.

#include <cstdint>

struct ParserToken {
    char* text = nullptr;   // a 128-byte buffer
    bool complete = true;   // false while a number is still being typed digit by digit
    std::int32_t inputKind = 0; // the input kind given to FeedText
};
