/*
 * Owns a fixed row of fader entries and passes edits to them by index. The entries are created
 * once and wired to the page as their owner, so their changes come back through it. Storing writes
 * a count and the entries; loading accepts a different count and still reads each stored entry in
 * turn.
 */
#include "ShowDataObjects/Objects/FaderPageC.h"

#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"

namespace {
constexpr unsigned char FADER_PAGE_VERSION = 0;
}

FaderPageC::FaderPageC()
{
    // Every slot is filled here and never replaced, so the other methods use the entries without a
    // null check.
    for (auto& entry : m_entries) {
        entry = std::make_unique<FaderConfigC>();
        entry->SetOwner(this, false);
    }
}

FaderPageC::~FaderPageC()
{
    // The entries are destroyed after this body, so they must let go of the page first.
    for (auto& entry : m_entries)
        entry->SetOwner(nullptr, false);
}

FaderConfigC* FaderPageC::GetEntry(int index)
{
    if (index < 0 || index >= NUM_OF_SLIDERS_PER_PAGE)
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

const FaderConfigC* FaderPageC::GetEntry(int index) const
{
    return const_cast<FaderPageC*>(this)->GetEntry(index);
}

void FaderPageC::Set(int index, const char* type, const char* target)
{
    if (FaderConfigC* entry = GetEntry(index))
        entry->Set(type, target);
}

void FaderPageC::Assign(const FaderPageC& other)
{
    // Each entry reports for itself, so assigning a page sends ten entry reports.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->Assign(other.m_entries[i].get());
}

void FaderPageC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, FADER_PAGE_VERSION, "FaderPageC");
    if (!scope.Began())
        return;
    std::int32_t count = archive.IsStoring() ? NUM_OF_SLIDERS_PER_PAGE : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (auto& entry : m_entries)
            entry->Serialize(archive);
        return;
    }
    // Checked before the loop, using two strings as the size of an entry; a refused count leaves
    // the entries untouched.
    if (!ArchiveCountFits(archive, count, ArchiveElementBytes(archive, 2 * ARCHIVE_STRING_BYTES),
                          "FaderPageC: entry count beyond the data"))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        if (i < NUM_OF_SLIDERS_PER_PAGE) {
            m_entries[static_cast<std::size_t>(i)]->Serialize(archive);
        } else {
            // Entries this console has no place for are read past, so that
            // what follows them is read from the right place also in memory
            // archives, which have no object markers to skip by.
            FaderConfigC surplus;
            surplus.Serialize(archive);
        }
        // An entry that moved the position by nothing means no progress, so a large count cannot
        // keep the loop running on empty data.
        if (archive.GetPosition() == before)
            break; // the stored object holds no further entries
    }
}
