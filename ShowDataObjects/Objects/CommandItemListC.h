#pragma once
// The items of one command (keys, texts and numbers), as displays, buttons
// and the hardware pump hand them to the input processor, and as macros are
// stored. Each added item, and a clear that removed items, reports a change
// to the owner.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"

class TambFile;
class TObjectId;

class CommandItemListC : public ShowObjectC {
public:
    CommandItemListC();
    CommandItemListC(int keyCode, bool extra, std::int32_t value);
    CommandItemListC(const char* text, int kind, bool extra, std::int32_t value);
    // A new list (number -1, no label, no owner) with copies of the other's
    // key, text and number items.
    CommandItemListC(const CommandItemListC& other);
    CommandItemListC& operator=(const CommandItemListC& other);
    // Detaches from the owner, then deletes the items.
    ~CommandItemListC() override;

    void AddKey(int keyCode, bool extra, std::int32_t value);
    void AddText(const char* text, int kind, bool extra, std::int32_t value);
    void AddNumber(int number, bool extra, std::int32_t value);
    // The key of the target type followed by a text item with the identity's
    // text (the list shown for cues only).
    void AddTyped(int targetType, const TObjectId& identity, bool extra, std::int32_t value);

    // Deletes every item; reports once when there were items.
    void Clear();
    bool IsEmpty() const { return m_items.empty(); }
    std::size_t Count() const { return m_items.size(); }
    const std::vector<CommandItemC>& Items() const { return m_items; }

    // Clears, copies the other's items and takes its label; the number stays.
    void Assign(const CommandItemListC& other);

    // The console key code that starts a typed target of that type (cue 26,
    // submaster 28, the palette kinds by the identity's list, ...).
    static int TypedKeyCode(int targetType, double identityList);

    // One object of version 0: the show object part, the item count, each
    // item. Loading replaces the items; items of unknown kinds are dropped.
    void Serialize(TambFile& archive);

private:
    // Appends a copy of the item by its kind (as the copy does); items of
    // other kinds are dropped. True when it was appended.
    bool AddLike(const CommandItemC& item);

    std::vector<CommandItemC> m_items;
};
