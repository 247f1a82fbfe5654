#include "ShowDataObjects/Cues/PartListC.h"

#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// The least a stored part takes: its number and the frame of its object.
constexpr std::uint32_t MIN_PART_BYTES = 8 + 2 * TambFile::MARKER_LENGTH;
} // namespace

PartListC::PartListC() : TypedShowObjectListC<TargetPartC>(CHANGE_CODE, false)
{
}

void PartListC::OnChange(double number, double listNumber, int changeCode)
{
    Advance();
    TypedShowObjectListC<TargetPartC>::OnChange(number, listNumber, changeCode);
}

void PartListC::CopyElement(TargetPartC& to, const TargetPartC& from)
{
    Advance();
    to.CopyFrom(from);
}

void PartListC::CopyFrom(const PartListC& other)
{
    if (&other == this)
        return;
    Advance(); // the parts' values are copied without reports
    Clear();
    for (const auto& entry : other.Objects()) {
        TargetPartC* part = FindOrCreate(entry.first, true, nullptr, true);
        if (part != nullptr)
            part->CopyFrom(static_cast<const TargetPartC&>(*entry.second));
    }
}

void PartListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "PartListC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        archive.StoreInt(static_cast<std::int32_t>(Count()));
        for (const auto& entry : Objects()) {
            archive.StoreDouble(entry.first);
            static_cast<TargetPartC*>(entry.second)->Serialize(archive);
        }
        return;
    }

    Advance(); // loaded parts' values arrive without reports
    Clear();
    std::int32_t count = 0;
    archive.SerializeInt(count);
    if (!ArchiveCountFits(archive, count, MIN_PART_BYTES, "PartListC: part count beyond the data"))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        std::int32_t number = 0;
        archive.SerializeInt(number);
        if (archive.GetPosition() == before)
            break; // the stored list ends here
        const double key = number;
        TargetPartC* part = FindOrCreate(key, true, nullptr, true);
        if (part == nullptr) {
            VEK_ASSERT_TEXT(false, "PartListC: stored part number outside the list");
            TargetPartC skipped;
            skipped.Serialize(archive);
            continue;
        }
        part->Serialize(archive);
        // The part's own stored number may be fractional or damaged; the
        // list's key is the part number.
        if (part->GetNumber() != key)
            part->SetNumber(key);
    }
}
