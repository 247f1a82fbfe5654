/*
 * Stores and loads a module record as nested archive objects, the record's scope enclosing one
 * scope per slot. Both directions run through the same calls, so the order of those calls is the
 * stored format.
 */
#include "ShowDataObjects/Objects/SnapshotModuleC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"

namespace {

constexpr unsigned char SNAPSHOT_MODULE_VERSION = 0;
constexpr unsigned char SNAPSHOT_SLOT_VERSION = 0;

void SerializeSlot(TambFile& archive, SnapshotModuleC::SlotC& slot)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_SLOT_VERSION, "SnapshotModuleC slot");
    if (!scope.Began())
        return;
    archive.SerializeInt(slot.value);
    slot.target.Serialize(archive);
}

} // namespace

void SnapshotModuleC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_MODULE_VERSION, "SnapshotModuleC");
    if (!scope.Began())
        return;
    std::int32_t count = archive.IsStoring() ? SLOT_COUNT : 0;
    archive.SerializeInt(kind).SerializeInt(value).SerializeInt(count);
    if (archive.IsStoring()) {
        for (SlotC& slot : slots)
            SerializeSlot(archive, slot);
        return;
    }
    // Kind and value are already taken over when this check fails; the slots then keep what they
    // held.
    if (!ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES),
                          "SnapshotModuleC: slot count beyond the data"))
        return;
    // A stored count of 5 fills slots 0 to 2 and reads two more into a throwaway; a count of 2
    // leaves the third slot as it was.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        if (i < SLOT_COUNT) {
            SerializeSlot(archive, slots[static_cast<std::size_t>(i)]);
        } else {
            // Slots this record has no place for are read past, so that
            // memory archives (no markers to skip by) stay in step.
            SlotC surplus;
            SerializeSlot(archive, surplus);
        }
        if (archive.GetPosition() == before)
            break; // the stored record holds no further slots
    }
}
