/*
 * Reduces a run of journal records to one entry per object: where its newest data lies in the data
 * file, or a mark that it was deleted. Records that pass CheckRecord go to Apply in journal order,
 * because a later record overwrites an earlier one under the same key. KeyOf decides which records
 * mean the same object, and RecordFor turns a map entry back into a record. The maps are not
 * independent: deleting a list also changes the entries of its members in another map.
 */
#include "PersistentStorage/ShowStorageIndexC.h"

#include "Archive/TambFile.h"
#include "PersistentStorage/IShowLoadFilterC.h"

#include <cmath>
#include <cstdint>

namespace {

bool HasNumberAndListKey(int type)
{
    return type == OBJECT_TYPE_CUE || type == OBJECT_TYPE_PALETTE;
}

bool HasWholeNumberKey(int type)
{
    return type == OBJECT_TYPE_CUE_LIST || type == OBJECT_TYPE_PALETTE_LIST;
}

} // namespace

const char* ShowStorageIndexC::CheckRecord(const ShowLogEntry& record, std::uint64_t dataSize)
{
    if (record.type < 0 || record.type >= OBJECT_TYPE_COUNT)
        return "unknown object type";
    // A number such as 3.5 is refused here. Apply relies on this when it casts a list number back
    // to std::int32_t, which loses nothing only for whole numbers in range.
    if (!std::isfinite(record.number) || record.number != std::trunc(record.number) || record.number < INT32_MIN
        || record.number > INT32_MAX)
        return "object number is not a whole 32-bit number";
    if (record.offset < 0)
        return nullptr; // deleted: nothing to read
    if (static_cast<std::uint32_t>(record.offset) < TambFile::VERSION_WORD_SIZE)
        return "offset inside the version word";
    if (record.size < 0)
        return "negative size";
    // The sum is taken in 64 bits so that two large 32-bit values cannot wrap round to a small
    // one. Offset 100 with size 50 needs a dataSize of at least 150.
    if (std::uint64_t{static_cast<std::uint32_t>(record.offset)} + static_cast<std::uint32_t>(record.size) > dataSize)
        return "object beyond the end of the data file";
    return nullptr;
}

bool ShowStorageIndexC::IsIndexedType(int type)
{
    switch (type) {
    case OBJECT_TYPE_CUE_LIST:
    case OBJECT_TYPE_CUE:
    case OBJECT_TYPE_GROUP:
    case OBJECT_TYPE_MACRO:
    case OBJECT_TYPE_PALETTE_LIST:
    case OBJECT_TYPE_PALETTE:
    case OBJECT_TYPE_PATCH:
    case OBJECT_TYPE_PRESET:
    case OBJECT_TYPE_SUBMASTER:
    case OBJECT_TYPE_SHOW_PROPERTY:
    case OBJECT_TYPE_EFFECT:
    case OBJECT_TYPE_SLIDER:
    case OBJECT_TYPE_SYSTEM_SETTING:
        return true;
    default:
        // This range depends on the order of the type codes: a code placed between PARK and CURVE
        // is indexed without being listed above.
        return type >= OBJECT_TYPE_PARK && type <= OBJECT_TYPE_CURVE;
    }
}

ShowStorageIndexC::Key ShowStorageIndexC::KeyOf(const ShowLogEntry& record)
{
    if (IsSingleObjectType(record.type))
        return {-1.0, -1};
    if (HasNumberAndListKey(record.type))
        return {record.number, record.secondKey};
    if (HasWholeNumberKey(record.type))
        return {std::trunc(record.number), 0};
    return {record.number, 0};
}

bool ShowStorageIndexC::Apply(const ShowLogEntry& record, const IShowLoadFilterC* filter)
{
    if (!IsIndexedType(record.type))
        return false;
    if (filter != nullptr && !filter->AcceptsType(record.type))
        return false;
    Slot slot {record.offset, record.size};
    if (slot.offset < 0)
        slot = Slot {};

    const Key key = KeyOf(record);
    if (record.type == OBJECT_TYPE_CUE) {
        const SlotMap& lists = Map(OBJECT_TYPE_CUE_LIST);
        // The lookup must build the same key that KeyOf gives a cue list, {number, 0}. Once a
        // later record stores the list with a real offset, cues arriving after it keep their own
        // slots.
        const auto list = lists.find(Key {static_cast<double>(record.secondKey), 0});
        if (list != lists.end() && list->second.offset < 0)
            slot = Slot {};
    }
    Map(record.type)[key] = slot;

    if (slot.offset < 0 && HasWholeNumberKey(record.type)) {
        // Every cue of a deleted cue list (palette of a deleted kind) held so
        // far is deleted with it.
        const int memberType = record.type == OBJECT_TYPE_CUE_LIST ? OBJECT_TYPE_CUE : OBJECT_TYPE_PALETTE;
        // Members carry the list number as the second half of their key: deleting cue list 3 marks
        // {5.0, 3} and leaves {5.0, 4} alone. They are marked, not erased, so Holds still finds
        // them.
        const std::int32_t list = static_cast<std::int32_t>(key.first);
        for (auto& [memberKey, memberSlot] : Map(memberType)) {
            if (memberKey.second == list)
                memberSlot = Slot {};
        }
    }
    return true;
}

bool ShowStorageIndexC::Holds(const ShowLogEntry& record) const
{
    if (!IsIndexedType(record.type))
        return false;
    const SlotMap& map = Map(record.type);
    return map.find(KeyOf(record)) != map.end();
}

bool ShowStorageIndexC::IsEmpty() const
{
    for (const SlotMap& map : m_maps) {
        if (!map.empty())
            return false;
    }
    return true;
}

void ShowStorageIndexC::Clear()
{
    for (SlotMap& map : m_maps)
        map.clear();
}

ShowLogEntry ShowStorageIndexC::RecordFor(int type, const Key& key, const Slot& slot)
{
    ShowLogEntry record;
    record.type = type;
    record.origin = ShowLogEntry::ORIGIN_PROPERTY;
    record.offset = slot.offset;
    record.size = slot.offset < 0 ? 0 : slot.size;
    // Mirrors KeyOf, so the record leads back to the same entry when it is applied again.
    if (IsSingleObjectType(type)) {
        record.number = -1.0;
        record.secondKey = -1;
    } else {
        record.number = key.first;
        record.secondKey = HasNumberAndListKey(type) ? key.second : -1;
    }
    return record;
}
