/*
 * Resets, fills and compares one selection term; SelectionSetC uses the comparison to drop a
 * repeated term and to find terms already applied, so a field that affects the selection belongs
 * in both Reset and operator==.
 */
#include "Engine/Context/SelectionItemC.h"

#include <strings.h>

SelectionItemC::SelectionItemC()
{
    Reset();
}

void SelectionItemC::Reset()
{
    from = -1.0;
    to = -1.0;
    step = 1;
    remove = false;
    reverse = false;
    random = false;
    list = -1.0;
    targetType = 0;
    mode = MODE_ANY;
    parameterItem.Reset();
    text.clear();
    queryMode = 0;
    queryFlag = 0;
}

bool SelectionItemC::operator==(const SelectionItemC& other) const
{
    return from == other.from && to == other.to && step == other.step && remove == other.remove &&
           reverse == other.reverse && random == other.random && list == other.list &&
           targetType == other.targetType && mode == other.mode && queryMode == other.queryMode &&
           queryFlag == other.queryFlag && strcasecmp(text.c_str(), other.text.c_str()) == 0 &&
           parameterItem == other.parameterItem;
}

// Step, the flags, the mode and the text keep their values, so a reused term needs Reset first.
void SelectionItemC::SetRange(std::int32_t type, double first, double listNumber, double last)
{
    targetType = type;
    from = first;
    list = listNumber;
    to = last;
}

void SelectionItemC::SetText(const char* newText)
{
    text.assign(newText == nullptr ? "" : newText);
    // 200 characters are cut to 199, while 199 stay whole.
    if (text.size() >= TEXT_LENGTH)
        text.resize(TEXT_LENGTH - 1);
}
