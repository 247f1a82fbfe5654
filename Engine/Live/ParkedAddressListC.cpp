/*
 * Stores and loads the parked addresses in one function: the count, the list header, then the
 * number and record of each address. Both directions share the calls up to the header and part
 * after it. A load adds entries as it reads them, so one that fails midway keeps those already
 * taken.
 */
#include "Engine/Live/ParkedAddressListC.h"

#include <cmath>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// Number, level and reference.
constexpr std::uint32_t ADDRESS_BYTES = 24;
} // namespace

ParkedAddressListC::ParkedAddressListC()
    : TypedShowObjectListC<ParkedAddressC>(CHANGE_CODE, false)
{
}

bool ParkedAddressListC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ParkedAddressListC");
    if (!scope.Began())
        return false;
    const bool loading = !archive.IsStoring();
    std::int32_t count = static_cast<std::int32_t>(Count());
    archive.SerializeInt(count);
    if (archive.GetVersion() > 0) {
        // The header goes through local copies that a load then drops, so the list keeps its own
        // change code, flags and bounds.
        double listNumber = GetListNumber();
        std::int32_t code = GetChangeCode();
        bool autoFill = IsAutoFill();
        bool copyPrevious = IsCopyPrevious();
        bool reserved = GetReservedFlag();
        double highest = GetHighestNumberLimit();
        double lowest = GetFirstNumberLimit();
        archive.SerializeDouble(listNumber).SerializeInt(code).SerializeBool(autoFill).SerializeBool(copyPrevious);
        archive.SerializeBool(reserved).SerializeDouble(highest).SerializeDouble(lowest);
    }
    if (!loading) {
        for (const auto& entry : Objects()) {
            archive.StoreDouble(entry.first);
            static_cast<ParkedAddressC*>(entry.second)->Serialize(archive);
        }
        return true;
    }
    // Checked before the loop, so that a damaged count cannot drive the creation of entries.
    if (archive.HasError() || count < 0 || count > static_cast<std::int32_t>(HIGHEST_ADDRESS)
        || !ArchiveCountFits(archive, count, ADDRESS_BYTES, "ParkedAddressListC: count beyond the data"))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        double number = -1.0;
        archive.SerializeDouble(number);
        // The range test is negated so that NaN fails too; 12.5 passes the range but fails against
        // its floor of 12.
        if (archive.HasError() || !(number >= 1.0 && number <= HIGHEST_ADDRESS) || number != std::floor(number))
            return false;
        ParkedAddressC* address = FindOrCreate(number, true, nullptr, true);
        if (address == nullptr)
            return false;
        address->Serialize(archive);
    }
    return !archive.HasError();
}
