/*
 * Pads a key's text for the command line; null counts as empty, giving two blanks unless inputKind
 * is 2.
 */
#include "CommandLine/KeyText.h"

#include <cstring>

std::string KeyTextForCommandLine(const char* text, std::int32_t inputKind)
{
    const std::string key = text == nullptr ? std::string() : std::string(text);
    if (inputKind == 2)
        return key;
    if (key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.'))
        return key;
    return " " + key + " ";
}
