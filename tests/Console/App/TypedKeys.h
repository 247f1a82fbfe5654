#pragma once
// Keys pressed on the face panel of the console core's input processor, as
// an operator types them: each word is a key name ("Chan", "@", "Enter",
// "Sub"), a number goes digit by digit. A word without a key fails the test.

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace TypedKeys {

constexpr int ENTER_KEY = 38;

inline std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The console key of a key name; -1 for none.
inline int KeyOfName(const std::string& name)
{
    if (Lower(name) == "enter")
        return ENTER_KEY;
    for (int id = 0; id < ConsoleInputProcessorC::KEY_COUNT; ++id) {
        if (Lower(GetKeyNameToken(id)) == Lower(name))
            return id;
    }
    return -1;
}

inline void Type(std::initializer_list<const char*> words)
{
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    ASSERT_NE(input, nullptr);
    for (const std::string word : words) {
        std::vector<std::string> keys;
        if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            for (char digit : word)
                keys.emplace_back(1, digit);
        } else {
            keys.push_back(word);
        }
        for (const std::string& key : keys) {
            const int id = KeyOfName(key);
            ASSERT_GE(id, 0) << key;
            input->ProcessCommandItems(CommandItemListC(id, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
        }
    }
}

} // namespace TypedKeys
