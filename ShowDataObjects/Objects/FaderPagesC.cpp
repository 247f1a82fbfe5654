/*
 * Owns the pages of fader assignments and routes edits by page and fader index down to single
 * entries, whose changes travel back up through their page. Besides the archive form, the whole
 * set can be packed into one memory blob: two 32-bit counts, then for each entry its target text
 * and its type name, both NUL-terminated. Pack and Unpack must agree on that layout. Both ways of
 * reading accept more pages than there is room for and read past the surplus. Loading from an
 * archive first puts defaults on the pages it does not hold.
 */
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <cstring>
#include <new>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Objects/DefaultFaderPageTable.h"

namespace {

constexpr unsigned char FADER_PAGES_VERSION = 0;
constexpr std::uint32_t BLOB_HEADER_SIZE = 8;

// Writes the low byte first whatever the host's byte order, so 30 becomes 1E 00 00 00; GetInt32
// reverses it.
void PutInt32(unsigned char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<unsigned char>(bits & 0xFF);
    out[1] = static_cast<unsigned char>((bits >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>((bits >> 16) & 0xFF);
    out[3] = static_cast<unsigned char>((bits >> 24) & 0xFF);
}

std::int32_t GetInt32(const unsigned char* in)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8)
        | (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

// The NUL-terminated text at offset, when its terminator lies within size;
// the offset then moves past the terminator. Null otherwise.
const char* TakeText(const unsigned char* data, std::uint32_t size, std::uint32_t& offset)
{
    // Also keeps size - offset below from wrapping round, as both are unsigned.
    if (offset >= size)
        return nullptr;
    const void* end = std::memchr(data + offset, '\0', size - offset);
    if (end == nullptr)
        return nullptr;
    // Points into the caller's data without copying, so it is valid only as long as that data.
    // With "12" at offset 8, the next text starts at offset 11.
    const char* text = reinterpret_cast<const char*>(data + offset);
    offset = static_cast<std::uint32_t>(static_cast<const unsigned char*>(end) - data) + 1;
    return text;
}

} // namespace

FaderPagesC::FaderPagesC() : ChangeSetC(true, false)
{
    // Every page is created here and none is replaced later, so loops over the pages need no null
    // check.
    for (auto& page : m_pages) {
        page = std::make_unique<FaderPageC>();
        page->SetOwner(this, false);
    }
}

FaderPagesC::~FaderPagesC()
{
    // Cuts the links to the owner, the observers and the pages while this object is still whole;
    // the pages themselves are destroyed after this body.
    SetOwner(nullptr, false);
    DropObservers();
    for (auto& page : m_pages)
        page->SetOwner(nullptr, false);
}

// Pages are reached by index through GetPage, so a look-up by number finds nothing.
ChangeNotifierC* FaderPagesC::Find(double /*number*/)
{
    return nullptr;
}

FaderPageC* FaderPagesC::GetPage(int page)
{
    if (page < 0 || page >= NUM_OF_SLIDER_PAGES)
        return nullptr;
    return m_pages[static_cast<std::size_t>(page)].get();
}

const FaderPageC* FaderPagesC::GetPage(int page) const
{
    return const_cast<FaderPagesC*>(this)->GetPage(page);
}

FaderConfigC* FaderPagesC::GetFader(int page, int index)
{
    FaderPageC* faderPage = GetPage(page);
    // GetPage checks the page and GetEntry the index, so either one out of range gives null.
    return faderPage != nullptr ? faderPage->GetEntry(index) : nullptr;
}

const FaderConfigC* FaderPagesC::GetFader(int page, int index) const
{
    return const_cast<FaderPagesC*>(this)->GetFader(page, index);
}

void FaderPagesC::SetFader(int page, int index, const char* type, const char* target)
{
    if (FaderPageC* faderPage = GetPage(page))
        faderPage->Set(index, type, target);
}

void FaderPagesC::Assign(const FaderPagesC& other)
{
    // Unlike FaderConfigC::Assign, assigning the set to itself returns without a report.
    if (&other == this)
        return;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->Assign(*other.m_pages[i]);
}

bool FaderPagesC::IsTargetOnPages(int kind, double number) const
{
    // Playback 0 counts as present whatever the pages hold. The search could not find it, because
    // GetKey turns a target of 0 into -1.0.
    if (kind == FaderConfigC::KIND_PLAYBACK && number == 0.0)
        return true;
    for (const auto& page : m_pages) {
        for (int i = 0; i < NUM_OF_SLIDERS_PER_PAGE; ++i) {
            const FaderConfigC* entry = page->GetEntry(i);
            // Keys are whole numbers compared exactly: 12.0 finds the target text "12", while 12.5
            // finds nothing.
            if (entry->GetTargetKind() == kind && entry->GetKey() == number)
                return true;
        }
    }
    return false;
}

bool FaderPagesC::HasMatchingEntry(int page, int index) const
{
    const FaderConfigC* wanted = GetFader(page, index);
    if (wanted == nullptr)
        return false;
    for (const auto& other : m_pages) {
        for (int i = 0; i < NUM_OF_SLIDERS_PER_PAGE; ++i) {
            const FaderConfigC* entry = other->GetEntry(i);
            // Comparing addresses leaves out only the entry asked about. Another entry with the
            // same texts matches on any page, its own included, so two unassigned entries match
            // each other.
            if (entry != wanted && entry->SameAs(*wanted))
                return true;
        }
    }
    return false;
}

std::unique_ptr<unsigned char[]> FaderPagesC::Pack(std::uint32_t& size) const
{
    // The first pass only measures. It must count exactly what the second pass writes, since the
    // copy below does not check the buffer's end.
    std::size_t total = BLOB_HEADER_SIZE;
    for (const auto& page : m_pages) {
        for (int i = 0; i < NUM_OF_SLIDERS_PER_PAGE; ++i) {
            const FaderConfigC* entry = page->GetEntry(i);
            // The 2 stands for the two terminators: "12" and "playback" take 2 + 8 + 2 = 12 bytes.
            total += std::strlen(entry->GetTargetText()) + std::strlen(entry->GetTypeName()) + 2;
        }
    }
    // The non-throwing form gives null on failure, which the check below turns into a null result
    // with size 0.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[total]);
    size = 0;
    if (!VEK_ASSERT_TEXT(buffer != nullptr, "FaderPagesC::Pack: out of memory"))
        return nullptr;
    PutInt32(buffer.get(), NUM_OF_SLIDER_PAGES);
    PutInt32(buffer.get() + 4, NUM_OF_SLIDERS_PER_PAGE);
    std::size_t offset = BLOB_HEADER_SIZE;
    for (const auto& page : m_pages) {
        for (int i = 0; i < NUM_OF_SLIDERS_PER_PAGE; ++i) {
            const FaderConfigC* entry = page->GetEntry(i);
            // Target first, then type name, as Unpack takes them.
            for (const char* text : {entry->GetTargetText(), entry->GetTypeName()}) {
                const std::size_t length = std::strlen(text) + 1;
                std::memcpy(buffer.get() + offset, text, length);
                offset += length;
            }
        }
    }
    // Set only once the blob is complete.
    size = static_cast<std::uint32_t>(total);
    return buffer;
}

// Applies entries as it reads them, so a blob that ends early returns false with the entries
// before that point already changed.
bool FaderPagesC::Unpack(const void* buffer, std::uint32_t size)
{
    if (!VEK_ASSERT_TEXT(buffer != nullptr && size > 0, "FaderPagesC::Unpack: no blob"))
        return false;
    // Must pass before the two counts are read from the first eight bytes.
    if (!VEK_ASSERT_TEXT(size >= BLOB_HEADER_SIZE, "FaderPagesC::Unpack: blob shorter than its header"))
        return false;
    const auto* data = static_cast<const unsigned char*>(buffer);
    const std::int32_t pageCount = GetInt32(data);
    const std::int32_t entriesPerPage = GetInt32(data + 4);
    if (!VEK_ASSERT_TEXT(pageCount >= 0 && entriesPerPage >= 0, "FaderPagesC::Unpack: negative count"))
        return false;
    // Besides being a valid empty blob, this spares the page loop from running through a huge page
    // count that consumes no data.
    if (entriesPerPage == 0)
        return true; // no entries, whatever the page count

    std::uint32_t offset = BLOB_HEADER_SIZE;
    for (std::int32_t page = 0; page < pageCount; ++page) {
        for (std::int32_t entry = 0; entry < entriesPerPage; ++entry) {
            const char* target = TakeText(data, size, offset);
            // The type is taken only after a target was found, so the single check below covers a
            // missing target as well as a missing type.
            const char* type = target != nullptr ? TakeText(data, size, offset) : nullptr;
            if (!VEK_ASSERT_TEXT(type != nullptr, "FaderPagesC::Unpack: blob ends inside an entry"))
                return false;
            // Texts of surplus pages are already consumed here, which keeps the offset right for
            // what follows. Surplus entries within a page are ignored by FaderPageC::Set: with 12
            // per page, entries 10 and 11 are read and dropped.
            if (page < NUM_OF_SLIDER_PAGES)
                SetFader(page, entry, type, target);
        }
    }
    return true;
}

void FaderPagesC::LoadDefaults(int firstPage)
{
    if (firstPage < 0)
        firstPage = 0;
    // Pages below firstPage are left alone; a value of 30 or more changes nothing.
    for (int page = firstPage; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
            const DefaultFaderRowC* row = DefaultFaderPageTable.At(page, index);
            SetFader(page, index, row->typeName, row->targetText);
        }
    }
}

void FaderPagesC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, FADER_PAGES_VERSION, "FaderPagesC");
    if (!scope.Began())
        return;
    std::int32_t count = archive.IsStoring() ? NUM_OF_SLIDER_PAGES : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (auto& page : m_pages)
            page->Serialize(archive);
        return;
    }
    // A refused count becomes 0, so all pages get defaults and none is read. An accepted count of
    // 12 puts defaults on pages 12 to 29 and reads pages 0 to 11.
    if (!ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES),
                          "FaderPagesC: page count beyond the data"))
        count = 0;
    // Pages the archive does not hold keep their defaults.
    LoadDefaults(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        if (i < NUM_OF_SLIDER_PAGES) {
            m_pages[static_cast<std::size_t>(i)]->Serialize(archive);
        } else {
            // Read past pages this console has no place for (memory archives
            // have no markers to skip them by).
            FaderPageC surplus;
            // A temporary page takes the data and is dropped, leaving the archive at the start of
            // the next page.
            surplus.Serialize(archive);
        }
        // Without progress in the archive the remaining count is meaningless, so the loop ends;
        // pages not reached stay as they were.
        if (archive.GetPosition() == before)
            break; // the stored object holds no further pages
    }
}
