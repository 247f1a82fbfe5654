#pragma once

#include <string>
#include <vector>

// One command as a control builds it for the console input: texts (command
// keywords, copied at the time they are added), numbers and console keys
// (by key id), in order. The
// console's side turns it into its own command item list.
class ControlCommandListC {
public:
    enum class ItemKind {
        Text,
        Number,
        Key
    };
    struct ItemC {
        ItemKind kind = ItemKind::Text;
        std::string text;
        int number = 0;
    };

    // A null text adds an empty text item.
    void AddText(const char* text);
    void AddNumber(int number);
    // A console key by its id (the item's number).
    void AddKey(int keyId);

    bool IsEmpty() const { return m_items.empty(); }
    const std::vector<ItemC>& Items() const { return m_items; }

private:
    std::vector<ItemC> m_items;
};
