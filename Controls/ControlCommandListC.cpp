/*
 * Appends items in call order; fields that an item's kind does not use stay empty or zero.
 */
#include "Controls/ControlCommandListC.h"

void ControlCommandListC::AddText(const char* text)
{
    // Constructing std::string from null is undefined, hence the check.
    m_items.push_back({ItemKind::Text, text != nullptr ? std::string(text) : std::string(), 0, 0});
}

void ControlCommandListC::AddNumber(int number) { m_items.push_back({ItemKind::Number, std::string(), number, 0}); }

void ControlCommandListC::AddKey(int keyId, int value)
{
    m_items.push_back({ItemKind::Key, std::string(), keyId, value});
}
