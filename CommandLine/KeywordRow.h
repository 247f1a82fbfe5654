#pragma once
// One row of a grammar state's keyword table. A table is a constant array of
// rows ended by KEYWORD_TABLE_END (a row without keyword).
//
// The keyword is named by its command keyword id: the row matches the
// keyword buffer's current text (the language loaded at start-up).

#include <cstdint>

#include "Text/CommandKeywords.h"

struct KeywordRow {
    // Next sub-state values below 0.
    static constexpr std::int32_t KEEP = -1;   // keep the sub-state
    static constexpr std::int32_t REJECT = -2; // reject the token (result 7)
    // Conditions on the context's view flag.
    static constexpr std::int32_t ALWAYS = 0;
    static constexpr std::int32_t WITH_VIEW = 1;
    static constexpr std::int32_t WITHOUT_VIEW = 2;

    CommandKeywordId keyword;  // COMMAND_KEYWORD_COUNT ends the table
    std::int32_t next;         // >= 0 the new sub-state, KEEP or REJECT
    bool handleAgain;          // hand the same token to HandleToken again
    std::int32_t modeFilter;   // > 0: only while the context's target type equals it
    std::int32_t action;       // >= 0: DefaultAction(token, action) runs
    std::int32_t condition;    // ALWAYS, WITH_VIEW, WITHOUT_VIEW; other values never match
};

constexpr KeywordRow KEYWORD_TABLE_END {COMMAND_KEYWORD_COUNT, KeywordRow::REJECT, false, 0, -1, 0};

// A row without action or condition.
constexpr KeywordRow MakeRow(CommandKeywordId keyword, std::int32_t next, bool handleAgain = true,
                             std::int32_t modeFilter = 0)
{
    return {keyword, next, handleAgain, modeFilter, -1, KeywordRow::ALWAYS};
}
