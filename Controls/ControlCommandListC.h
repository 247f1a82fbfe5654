#pragma once

#include <string>
#include <vector>

// One command as a control builds it for the console input: texts (command
// keywords, copied at the time they are added), numbers and console keys (a
// key id of the key-name table), in order. The console's side turns it into
// its own command item list.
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
        int number = 0; // the number, or the key id of a key item
        int value = 0;  // a key item's value (which form of the key word)
    };

    // A null text adds an empty text item.
    void AddText(const char* text);
    void AddNumber(int number);
    void AddKey(int keyId, int value = 0);

    bool IsEmpty() const { return m_items.empty(); }
    const std::vector<ItemC>& Items() const { return m_items; }

private:
    std::vector<ItemC> m_items;
};
