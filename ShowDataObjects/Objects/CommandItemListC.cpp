/*
 * Builds, copies and stores the item list of a command. Items enter the list through AddKey,
 * AddText or AddNumber, and each of these notifies the owner. Copying, assigning and loading send
 * their items through AddLike, which picks one of the three by kind, so they too report item by
 * item.
 */
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/TObjectId.h"

namespace {
// A stored item takes at least number, text count, kind, value and extra.
constexpr std::uint32_t MIN_ITEM_BYTES = 8 + 4 + 8 + 8 + 1;
} // namespace

CommandItemListC::CommandItemListC() = default;

CommandItemListC::CommandItemListC(int keyCode, bool extra, std::int32_t value)
{
    AddKey(keyCode, extra, value);
}

CommandItemListC::CommandItemListC(const char* text, int kind, bool extra, std::int32_t value)
{
    AddText(text, kind, extra, value);
}

CommandItemListC::CommandItemListC(const CommandItemListC& other) : ChangeNotifierC(), ShowObjectC()
{
    for (const CommandItemC& item : other.m_items)
        AddLike(item);
}

CommandItemListC& CommandItemListC::operator=(const CommandItemListC& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CommandItemListC::~CommandItemListC()
{
    SetOwner(nullptr, false);
    // Emptied directly instead of through Clear, which would call NotifyOwner.
    m_items.clear();
}

void CommandItemListC::AddKey(int keyCode, bool extra, std::int32_t value)
{
    CommandItemC item(keyCode, value);
    item.SetExtra(extra);
    m_items.push_back(item);
    NotifyOwner();
}

void CommandItemListC::AddText(const char* text, int kind, bool extra, std::int32_t value)
{
    CommandItemC item(text, kind, value);
    item.SetExtra(extra);
    m_items.push_back(item);
    NotifyOwner();
}

void CommandItemListC::AddNumber(int number, bool extra, std::int32_t value)
{
    CommandItemC item = CommandItemC::Number(number, value);
    item.SetExtra(extra);
    m_items.push_back(item);
    NotifyOwner();
}

// The list matters for type 3 only: lists 1, 2 and 3 give 116, 117 and 114, and other lists give
// 115. An unlisted type gets the same key as type 1.
int CommandItemListC::TypedKeyCode(int targetType, double identityList)
{
    switch (targetType) {
    case 1:
        return 26;
    case 2:
        return 28;
    case 3:
        if (identityList == 1.0)
            return 116;
        if (identityList == 2.0)
            return 117;
        if (identityList == 3.0)
            return 114;
        return 115;
    case 4:
        return 119;
    case 5:
        return 16;
    case 10:
        return 118;
    case 13:
        return 102;
    case 34:
        return 103;
    case 36:
        return 159;
    default:
        return 26;
    }
}

void CommandItemListC::AddTyped(int targetType, const TObjectId& identity, bool extra, std::int32_t value)
{
    const std::string text = identity.Format(targetType == 1, targetType);
    // The caller's extra flag goes on the key alone, while both items carry the value. The owner
    // is notified twice, once for each item.
    AddKey(TypedKeyCode(targetType, identity.list), extra, value);
    AddText(text.c_str(), CommandItemC::KIND_TEXT, false, value);
}

void CommandItemListC::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    NotifyOwner();
}

// Keys and numbers are rebuilt from their number, not from their text: a number item made from
// "007" holds 7, and its copy has the text "7".
bool CommandItemListC::AddLike(const CommandItemC& item)
{
    switch (item.GetKind()) {
    case CommandItemC::KIND_KEY:
        AddKey(item.GetNumber(), item.GetExtra(), item.GetValue());
        return true;
    case CommandItemC::KIND_TEXT:
        AddText(item.GetText(), CommandItemC::KIND_TEXT, item.GetExtra(), item.GetValue());
        return true;
    case CommandItemC::KIND_NUMBER:
        AddNumber(item.GetNumber(), item.GetExtra(), item.GetValue());
        return true;
    default:
        return false;
    }
}

void CommandItemListC::Assign(const CommandItemListC& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (this == &other)
        return;
    Clear();
    for (const CommandItemC& item : other.m_items)
        AddLike(item);
    SetLabel(other.HasLabel() ? other.GetLabel() : nullptr);
}

void CommandItemListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "CommandItemListC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    if (archive.IsStoring()) {
        archive.StoreInt(static_cast<std::int32_t>(m_items.size()));
        for (CommandItemC& item : m_items)
            item.Serialize(archive);
        return;
    }
    std::int32_t count = 0;
    archive.SerializeInt(count);
    // Cleared before the count is checked, so a refused count leaves an empty list and not the old
    // items.
    Clear();
    // The count comes from the data, so it is checked first against the smallest item size, 8 + 4
    // + 8 + 8 + 1 = 29 bytes. A negative count would not enter the loop.
    if (!ArchiveCountFits(archive, count, MIN_ITEM_BYTES, "CommandItemListC: item count beyond the data"))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        // An item that moves the position but fails to load is skipped and the loop goes on. One
        // that leaves the position unchanged ends the loop, which would otherwise repeat the same
        // failing read up to count times.
        const std::uint32_t before = archive.GetPosition();
        CommandItemC item;
        if (item.Serialize(archive))
            AddLike(item);
        if (archive.GetPosition() == before)
            break; // nothing left to read
    }
}
