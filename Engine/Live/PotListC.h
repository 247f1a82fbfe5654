#pragma once
// A numbered collection of fader pots of one kind: the submaster faders
// (SubPotListC), the grand masters (GrandPotListC) and the playbacks
// (FaderStateListC). The list base gives get-or-create, renumbering and
// compacting; this adds the change kind and the collection's record.
//
// The record is the full list layout: the count, the list header (archive
// version 1 or more), then each pot's number and its own record. A load
// takes only the pots the collection already holds (all made at start): it
// keeps its own header and bounds, and fails on a count beyond the data or
// the collection, on a number it does not hold and on a pot record that
// fails.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

template <class PotT>
class PotListC : public TypedShowObjectListC<PotT> {
public:
    using Base = TypedShowObjectListC<PotT>;

    PotListC(int kind, double lowest, double highest)
        : Base(kind, false)
    {
        this->SetFirstNumber(lowest);
        this->SetHighestNumber(highest);
    }

    // The pot of the number, never created.
    PotT* Get(double number) { return Base::FindOrCreate(number, false); }

    // False when the load failed.
    bool Archive(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 0, "PotListC");
        if (!scope.Began())
            return false;
        const bool loading = !archive.IsStoring();
        std::int32_t count = static_cast<std::int32_t>(this->Count());
        archive.SerializeInt(count);
        if (archive.GetVersion() >= 1) {
            double listNumber = this->GetListNumber();
            std::int32_t kind = this->GetChangeCode();
            bool autoFill = this->IsAutoFill();
            bool copyPrevious = this->IsCopyPrevious();
            bool reserved = this->GetReservedFlag();
            double highest = this->GetHighestNumberLimit();
            double lowest = this->GetFirstNumberLimit();
            archive.SerializeDouble(listNumber).SerializeInt(kind).SerializeBool(autoFill);
            archive.SerializeBool(copyPrevious).SerializeBool(reserved).SerializeDouble(highest);
            archive.SerializeDouble(lowest);
        }
        if (!loading) {
            for (const auto& entry : this->Objects()) {
                archive.StoreDouble(entry.first);
                static_cast<PotT*>(entry.second)->Archive(archive);
            }
            return true;
        }
        if (archive.HasError() || count < 0 || static_cast<std::size_t>(count) > this->Count()
            || !ArchiveCountFits(archive, count, MIN_POT_BYTES, "PotListC: pot count beyond the data"))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            double number = -1.0;
            archive.SerializeDouble(number);
            PotT* pot = archive.HasError() ? nullptr : Get(number);
            if (pot == nullptr || !pot->Archive(archive))
                return false;
        }
        return !archive.HasError();
    }

protected:
    void CopyElement(PotT&, const PotT&) override {}
    void SerializeElement(ShowObjectC& element, TambFile& archive) override
    {
        static_cast<PotT&>(element).Archive(archive);
    }

private:
    // A stored pot takes at least its number.
    static constexpr std::uint32_t MIN_POT_BYTES = 8;
};
