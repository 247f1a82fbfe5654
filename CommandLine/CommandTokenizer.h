#pragma once
// Cuts command text into tokens.
//
// Blanks (space, tab) separate tokens. A run of digits and "." is one
// token; "/", backspace and every other character that is neither a word
// nor a number character (punctuation, "@", ":", "+", "-", CR, LF and the
// other control characters) is a token by itself. A word is matched against
// the tokenizer's keyword list (TokenizerKeywords), case-blind, where one
// blank of a keyword matches one or more blanks of the text; a keyword
// matches only when a character follows it that is no word character (so
// "chan5" gives "Chan" and "5"), the longest match wins (the first of equal
// ones), and the token is the keyword's own text. A word that is no keyword
// runs to the next blank, tab, CR or LF. Tokens are cut to 127 characters.
//
// A token is closed when anything follows it in the input; the blanks after
// a closed token are consumed with it. Pure functions over the keyword
// buffers; no lock (the buffers are filled before any text is fed).

#include <cstddef>

constexpr std::size_t COMMAND_TOKEN_SIZE = 128; // with the terminator

struct TokenCutC {
    std::size_t consumed = 0; // characters of the input the token took
    bool closed = false;      // anything followed the token
    bool number = false;      // a run of digits and "."
};

// Cuts the next token of input into token (empty at the end of the input).
// longInput: the fed text is longer than one character (a single typed
// character that ends inside a keyword is taken as it stands). matchKeywords
// false takes words as typed (label text).
TokenCutC CutCommandToken(const char* input, char* token, bool longInput, bool matchKeywords);

// The tokenizer's keyword list: 191 keyword buffers, in matching order,
// ended by a null pointer.
const char* const* TokenizerKeywords();
