/*
 * Owns the library and user descriptions in two maps by key and keeps raw-pointer views of them:
 * manufacturer indexes, folded-name look-ups and wheel lists. Loading runs from file to bytes,
 * through unpacking if needed, to a reader, and ends with a sort. AddDesc completes a description,
 * stores it, files it in the views and has the patch validated; removal undoes the filing before
 * the object goes. A Batch postpones validation and deletion until the outermost one ends, so that
 * the patch never meets a deleted description in between. User descriptions are also stored in and
 * loaded from the show archive.
 */
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include "Common/AssertHandler.h"
#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "Platform/DrivePath.h"
#include "Platform/RegularFile.h"
#include "Archive/LzwDecoderC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureLibraryReaderC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

namespace {

// User descriptions are filed under this name, and LessManufacturer puts it first.
constexpr const char* CUSTOM_MANUFACTURER = "Custom";

// A Windows path, drive-absolute or POSIX-absolute, stays as it is; a
// relative one lies in the program's folder.
std::string LibraryPath(const char* path)
{
    // Only the colon at index 1 is tested, so "C:lib" counts as a path with a drive too.
    const bool hasDrive = std::strlen(path) >= 2 && path[1] == ':';
    const bool absolute = path[0] == '/' || path[0] == '\\';
    if (hasDrive || absolute)
        return Platform::MapDrivePath(path);
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), path));
}

// Appends the file chunk by chunk until a read comes back short. A file of 150000 bytes arrives as
// 65536, 65536 and 18928. A short read can mean the end or an error, so ferror decides the result.
bool ReadWholeFile(std::FILE* file, std::vector<unsigned char>& bytes)
{
    unsigned char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return std::ferror(file) == 0;
    }
}

// Position of each wheel kind 1..4 in the member order 2, 3, 4, 1.
int WheelSlot(int kind)
{
    switch (kind) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 1: return 3;
    default: return -1;
    }
}

// The casts rely on the type number matching the class. Fixtures sort by model, filters and images
// by their own sort text; other types give null.
const char* SortTextOf(const GenericDescC* description)
{
    switch (description->getType()) {
    case GenericDescC::FIXTURE_TYPE:
        return static_cast<const FixtureDescC*>(description)->getModel();
    case GenericDescC::COLOR_FILTER_TYPE:
        return static_cast<const ColorFilterDescC*>(description)->GetSortText();
    case GenericDescC::IMAGE_TYPE:
        return static_cast<const ImageDescC*>(description)->GetSortText();
    default:
        return nullptr;
    }
}

bool Sortable(const GenericDescC* description)
{
    return description != nullptr
        && (description->getType() == GenericDescC::FIXTURE_TYPE
            || description->getType() == GenericDescC::COLOR_FILTER_TYPE
            || description->getType() == GenericDescC::IMAGE_TYPE);
}

// Byte order of two texts; a null text before any text.
bool LessText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    return std::strcmp(a, b) < 0;
}

// Puts Custom first, then the other names in byte order, then nameless entries. Two Custom or two
// nameless entries compare as equal, which the sort needs for a consistent order.
bool LessManufacturer(const FixtureManufacturerC& a, const FixtureManufacturerC& b)
{
    const char* an = a.getName();
    const char* bn = b.getName();
    if (an == nullptr || bn == nullptr)
        return an != nullptr && bn == nullptr;
    const bool aCustom = std::strcmp(an, CUSTOM_MANUFACTURER) == 0;
    const bool bCustom = std::strcmp(bn, CUSTOM_MANUFACTURER) == 0;
    if (aCustom || bCustom)
        return aCustom && !bCustom;
    return std::strcmp(an, bn) < 0;
}

// Sortable descriptions come first, then those of other types, then null pointers. Among the
// sortable ones a missing text comes before any text, and byte order puts "Zoom" before "beam".
bool LessDescription(const GenericDescC* a, const GenericDescC* b)
{
    if (a == nullptr || b == nullptr)
        return a != nullptr && b == nullptr;
    const bool aSortable = Sortable(a);
    const bool bSortable = Sortable(b);
    if (!aSortable || !bSortable)
        return aSortable && !bSortable;
    return LessText(SortTextOf(a), SortTextOf(b));
}

} // namespace

FixtureDescListC* FixtureDescListC::sm_Instance = nullptr;

FixtureDescListC::FixtureDescListC(ParameterTypeTableC* owner, const char* path)
    : ChangeSetC(true, false), m_owner(owner), m_library(&CUUID::Compare), m_user(&CUUID::Compare)
{
    // The first list constructed becomes the shared instance; later ones leave it alone. It is set
    // before loading, so Instance() already works while the library is being read.
    if (sm_Instance == nullptr)
        sm_Instance = this;
    if (path != nullptr)
        LoadLibraryFile(owner, path);
}

FixtureDescListC::~FixtureDescListC()
{
    ClearAll();
    m_user.clear();
    // Only the registered list gives up the place; destroying another list leaves the instance as
    // it is.
    if (sm_Instance == this)
        sm_Instance = nullptr;
}

FixtureDescListC* FixtureDescListC::Instance()
{
    VEK_ASSERT_TEXT(sm_Instance != nullptr, "sm_Instance && \"Fixture Library Instance does not exist yet!\"");
    return sm_Instance;
}

// Batches nest by counting, so a method can open its own inside a caller's batch.
FixtureDescListC::Batch::Batch(FixtureDescListC& library) : m_library(library)
{
    ++m_library.m_batches;
}

// Only the outermost batch does the postponed work. The order matters: the patch is validated
// first, and the discarded descriptions are deleted after that, because until then the patch may
// still point at them.
FixtureDescListC::Batch::~Batch()
{
    if (--m_library.m_batches > 0)
        return;
    if (m_library.m_validateAtBatchEnd) {
        // The count is already zero here, so ValidatePatch goes through to the patch instead of
        // setting the flag again.
        m_library.m_validateAtBatchEnd = false;
        m_library.ValidatePatch();
    }
    m_library.m_discarded.clear();
}

// Returns 1 for a missing argument, with the list untouched, otherwise the error number of a
// failed open or read, or the result of LoadLibraryData. The old contents are cleared before the
// file is opened, so a file that cannot be read leaves the list empty. The batch spans the nested
// one in LoadLibraryData, so the patch is validated once, at the end.
int FixtureDescListC::LoadLibraryFile(ParameterTypeTableC* owner, const char* path)
{
    if (owner == nullptr || path == nullptr || path[0] == '\0')
        return 1;
    Batch batch(*this);
    ClearAll();
    m_version.reset();
    m_loadProblems = 0;
    m_owner = owner;
    const std::string mapped = LibraryPath(path);
    // A FIFO, a device or a folder is no library: refused, never waited on.
    const int fd = Platform::OpenRegularFile(mapped, m_lastOpenError);
    if (fd < 0)
        return m_lastOpenError;
    // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
    // is still ours and has to be closed by hand.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        // The error number is saved before close, which may change errno. EIO stands in when none
        // was set, so that a failure is not returned as 0.
        m_lastOpenError = errno != 0 ? errno : EIO;
        ::close(fd);
        return m_lastOpenError;
    }
    std::vector<unsigned char> bytes;
    const bool complete = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!complete) {
        m_lastOpenError = EIO;
        return m_lastOpenError;
    }
    // Whether to unpack is decided by ".lib" in the path as the caller gave it, not by the data.
    const bool packed = std::strstr(path, ".lib") != nullptr;
    return LoadLibraryData(owner, bytes.data(), bytes.size(), packed);
}

// Returns 1 for bad arguments with the list unchanged, the decoder's negative result when
// unpacking fails, and 0 once the reader has run. Null data is accepted when the length is 0. The
// unpacked text lives only inside the packed branch, so the reader has to finish there.
int FixtureDescListC::LoadLibraryData(ParameterTypeTableC* owner, const unsigned char* data, std::size_t length,
                                      bool packed)
{
    if (owner == nullptr || (data == nullptr && length != 0))
        return 1;
    Batch batch(*this);
    ClearAll();
    m_version.reset();
    m_loadProblems = 0;
    m_lastOpenError = 0;
    m_owner = owner;
    if (packed) {
        std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[UNPACKED_CAPACITY]);
        auto decoder = std::make_unique<LzwDecoderC>();
        const std::int64_t unpacked = decoder->Decompress(text.get(), UNPACKED_CAPACITY, data, length);
        if (unpacked < 0) {
            char message[120];
            std::snprintf(message, sizeof message, "Fixture library: packed data cannot be unpacked (%lld)",
                          static_cast<long long>(unpacked));
            AssertLog(message, __FILE__, __LINE__);
            ++m_loadProblems;
            m_lastOpenError = static_cast<int>(unpacked);
            return m_lastOpenError;
        }
        FixtureLibraryReaderC reader(*this, *owner, reinterpret_cast<const char*>(text.get()),
                                     static_cast<std::size_t>(unpacked));
        reader.ReadAll();
    } else {
        FixtureLibraryReaderC reader(*this, *owner, reinterpret_cast<const char*>(data), length);
        reader.ReadAll();
    }
    // Reading files entries in the order they arrive. Sorting moves them and then rebuilds the
    // look-ups, which hold positions.
    SortIndex();
    return 0;
}

void FixtureDescListC::SetVersion(const char* text)
{
    if (text == nullptr)
        m_version.reset();
    else
        m_version = std::string(text);
}

const std::vector<WheelDescC*>& FixtureDescListC::GetWheelList(int kind) const
{
    // An unknown kind gets this shared empty list, so the returned reference stays valid.
    static const std::vector<WheelDescC*> none;
    const int slot = WheelSlot(kind);
    return slot < 0 ? none : m_wheels[slot];
}

std::vector<WheelDescC*>* FixtureDescListC::WheelListOfKind(int kind)
{
    const int slot = WheelSlot(kind);
    return slot < 0 ? nullptr : &m_wheels[slot];
}

// Empties both maps and every view of them, user descriptions included. The views go first because
// they hold raw pointers into the maps. Neither the notifier nor Touch is called here.
void FixtureDescListC::ClearAll()
{
    for (std::vector<FixtureManufacturerC>& index : m_indexes)
        index.clear();
    for (ManufacturerLookup& lookup : m_lookups)
        lookup = ManufacturerLookup();
    for (std::vector<WheelDescC*>& wheels : m_wheels)
        wheels.clear();
    // Inside a batch the patch still points into the fixtures until the
    // batch validates it.
    if (m_batches > 0 && (!m_library.empty() || !m_user.empty()))
        m_validateAtBatchEnd = true;
    for (DescMap* map : {&m_library, &m_user}) {
        // Moving each description into Discard keeps it alive until the batch ends; outside a
        // batch it is deleted at once.
        for (auto& node : *map)
            Discard(std::move(node.second));
        map->clear();
    }
}

void FixtureDescListC::Discard(std::unique_ptr<GenericDescC> description)
{
    // Outside a batch the parameter still owns the description and deletes it on return.
    if (m_batches > 0)
        m_discarded.push_back(std::move(description));
}

// Makes a copy of the class that the type and sub-kind call for. When a fixture says sub-kind 1 or
// 2 but is an object of another class, the copy is built from its FixtureDescC part. An unknown
// type gives null, which KeepDesc refuses.
std::unique_ptr<GenericDescC> FixtureDescListC::CopyDesc(const GenericDescC& description)
{
    switch (description.getType()) {
    case GenericDescC::FIXTURE_TYPE: {
        const auto& fixture = static_cast<const FixtureDescC&>(description);
        if (fixture.GetSubKind() == 1) {
            if (const auto* kind1 = dynamic_cast<const SubKind1FixtureDescC*>(&fixture))
                return std::make_unique<SubKind1FixtureDescC>(*kind1);
            return std::make_unique<SubKind1FixtureDescC>(fixture);
        }
        if (fixture.GetSubKind() == 2) {
            if (const auto* kind2 = dynamic_cast<const SubKind2FixtureDescC*>(&fixture))
                return std::make_unique<SubKind2FixtureDescC>(*kind2);
            return std::make_unique<SubKind2FixtureDescC>(fixture);
        }
        return std::make_unique<FixtureDescC>(fixture);
    }
    case GenericDescC::COLOR_FILTER_TYPE:
        return std::make_unique<ColorFilterDescC>(static_cast<const ColorFilterDescC&>(description));
    case GenericDescC::IMAGE_TYPE:
        return std::make_unique<ImageDescC>(static_cast<const ImageDescC&>(description));
    case GenericDescC::WHEEL_TYPE:
        return std::make_unique<WheelDescC>(static_cast<const WheelDescC&>(description));
    default:
        return nullptr;
    }
}

// The list keeps a copy and the caller keeps the original. CompleteDesc changes that original even
// when the result is false: it may gain a key, links and virtual parameters.
bool FixtureDescListC::AddDesc(GenericDescC& description)
{
    if (!CompleteDesc(description))
        return false;
    return KeepDesc(CopyDesc(description));
}

bool FixtureDescListC::AddDesc(std::unique_ptr<GenericDescC> description)
{
    // The duplicate key is found where the description is kept (one search
    // of the map, not two).
    if (!description)
        return false;
    CompleteDesc(*description);
    // A fixture of sub-kind 1 or 2 is kept as its sub-kind's class: one
    // handed over as another class is copied into it as AddDesc does.
    if (description->getType() == GenericDescC::FIXTURE_TYPE) {
        const auto& fixture = static_cast<const FixtureDescC&>(*description);
        const bool converted = (fixture.GetSubKind() == 1 && dynamic_cast<const SubKind1FixtureDescC*>(&fixture) == nullptr)
                               || (fixture.GetSubKind() == 2 && dynamic_cast<const SubKind2FixtureDescC*>(&fixture) == nullptr);
        // CopyDesc has returned its copy before the assignment deletes the old object, so the
        // reference `fixture` lasts as long as it is needed.
        if (converted)
            description = CopyDesc(fixture);
    }
    return KeepDesc(std::move(description));
}

// Fills in what a description needs before it is stored and tells whether its key is still free in
// its map. Colour mixing comes before the links, because a parameter that follows master type 1
// may link to a virtual intensity that has only just been added. Library fixtures skip the mixing
// step and keep the kind they came with.
bool FixtureDescListC::CompleteDesc(GenericDescC& description)
{
    StoreLibraryNames(description);
    if (description.getType() == GenericDescC::FIXTURE_TYPE) {
        auto& fixture = static_cast<FixtureDescC&>(description);
        if (!fixture.IsLibrary())
            fixture.DetermineColorMixing();
        fixture.MakeDependencyLinks();
    }
    if (description.GetKey().IsNull()) {
        // Descriptions without a key would otherwise share the null key, and only the first could
        // be stored.
        const CUUID key = CUUID::NewCUUID();
        description.SetKey(&key);
    }
    const DescMap& map = description.IsLibrary() ? m_library : m_user;
    return map.count(description.GetKey()) == 0;
}

// Takes ownership in every case: on a duplicate key or an unknown type the new description is
// deleted and the stored one stays. Filing comes after the insertion, so that the views only
// receive pointers to objects the map owns.
bool FixtureDescListC::KeepDesc(std::unique_ptr<GenericDescC> description)
{
    if (!description)
        return false;
    switch (description->getType()) {
    case GenericDescC::FIXTURE_TYPE:
    case GenericDescC::COLOR_FILTER_TYPE:
    case GenericDescC::IMAGE_TYPE:
    case GenericDescC::WHEEL_TYPE:
        break;
    default:
        return false;
    }
    DescMap& map = description->IsLibrary() ? m_library : m_user;
    // The pointer and the key are taken now, because the unique pointer is empty after the move.
    GenericDescC* stored = description.get();
    const CUUID key = stored->GetKey();
    if (!map.emplace(key, std::move(description)).second)
        return false;
    FileDesc(stored);
    // Only a user description counts as a change to the show; filling the library does not touch
    // the change set or call FixtureChanged.
    if (!stored->IsLibrary()) {
        Touch(0.0);
        if (m_notifier != nullptr)
            m_notifier->FixtureChanged(stored, true);
    }
    ValidatePatch();
    return true;
}

void FixtureDescListC::ValidatePatch()
{
    if (m_notifier == nullptr)
        return;
    // Inside a batch the request is only noted, so a hundred additions lead to one validation.
    if (m_batches > 0) {
        m_validateAtBatchEnd = true;
        return;
    }
    if (IPatchCollectionC* patch = m_notifier->GetPatchCollection())
        patch->ValidateAll();
}

// Enters a stored description into the views that searches use. Of the fixtures only sub-kind 2 is
// indexed, so name searches do not find the others, though FindByUuid does. A filter of sub-kind 1
// with a spectrum stands in two indexes. UnfileDesc has to cover every place used here, or a view
// would keep a dangling pointer.
void FixtureDescListC::FileDesc(GenericDescC* description)
{
    switch (description->getType()) {
    case GenericDescC::FIXTURE_TYPE:
        if (static_cast<FixtureDescC*>(description)->GetSubKind() == 2)
            FileInIndex(FIXTURE_INDEX, description);
        break;
    case GenericDescC::COLOR_FILTER_TYPE: {
        auto* filter = static_cast<ColorFilterDescC*>(description);
        if (filter->GetSubKind() == 1) {
            FileInIndex(FILTER_INDEX, description);
            if (filter->GetSpectrum() != nullptr)
                FileInIndex(SPECTRUM_FILTER_INDEX, description);
        } else if (filter->GetSubKind() == 2) {
            FileInIndex(FILTER_INDEX_2, description);
        }
        break;
    }
    case GenericDescC::IMAGE_TYPE: {
        const int subKind = static_cast<ImageDescC*>(description)->GetSubKind();
        if (subKind == 1)
            FileInIndex(IMAGE_INDEX, description);
        else if (subKind == 2)
            FileInIndex(IMAGE_INDEX_2, description);
        break;
    }
    case GenericDescC::WHEEL_TYPE: {
        auto* wheel = static_cast<WheelDescC*>(description);
        if (std::vector<WheelDescC*>* list = WheelListOfKind(wheel->GetKind()))
            list->push_back(wheel);
        break;
    }
    default:
        break;
    }
}

void FixtureDescListC::UnfileDesc(GenericDescC* description)
{
    switch (description->getType()) {
    case GenericDescC::FIXTURE_TYPE:
        if (static_cast<FixtureDescC*>(description)->GetSubKind() == 2)
            UnfileFromIndex(FIXTURE_INDEX, description);
        break;
    case GenericDescC::COLOR_FILTER_TYPE: {
        auto* filter = static_cast<ColorFilterDescC*>(description);
        if (filter->GetSubKind() == 1) {
            UnfileFromIndex(FILTER_INDEX, description);
            // Done without looking at the spectrum, since removing a description that is not in
            // the index changes nothing.
            UnfileFromIndex(SPECTRUM_FILTER_INDEX, description);
        } else if (filter->GetSubKind() == 2) {
            UnfileFromIndex(FILTER_INDEX_2, description);
        }
        break;
    }
    case GenericDescC::IMAGE_TYPE: {
        const int subKind = static_cast<ImageDescC*>(description)->GetSubKind();
        if (subKind == 1)
            UnfileFromIndex(IMAGE_INDEX, description);
        else if (subKind == 2)
            UnfileFromIndex(IMAGE_INDEX_2, description);
        break;
    }
    case GenericDescC::WHEEL_TYPE:
        // Every wheel list is searched, so the removal does not depend on the wheel's kind.
        for (std::vector<WheelDescC*>& list : m_wheels)
            list.erase(std::remove(list.begin(), list.end(), description), list.end());
        break;
    default:
        break;
    }
}

namespace {

// The manufacturer and series a description is filed under; false when it
// is not filed at all.
bool FilingNames(const GenericDescC* description, const char*& manufacturer, const char*& series)
{
    series = nullptr;
    if (description->getType() == GenericDescC::FIXTURE_TYPE) {
        manufacturer = static_cast<const FixtureDescC*>(description)->getManufacturer();
    } else if (description->getType() == GenericDescC::COLOR_FILTER_TYPE) {
        const auto* filter = static_cast<const ColorFilterDescC*>(description);
        // A filter or image without a name or a series is not filed at all, but it stays reachable
        // by key.
        if (filter->GetName() == nullptr || filter->GetSeries() == nullptr)
            return false;
        manufacturer = filter->getManufacturer();
        series = filter->GetSeries();
    } else if (description->getType() == GenericDescC::IMAGE_TYPE) {
        const auto* image = static_cast<const ImageDescC*>(description);
        if (image->GetName() == nullptr || image->GetSeries() == nullptr)
            return false;
        manufacturer = image->getManufacturer();
        series = image->GetSeries();
    } else {
        return false;
    }
    // A user description is filed under Custom whatever its own manufacturer text says. Filing and
    // unfiling both ask this function, so as long as the names and the library flag are unchanged
    // they reach the same entry.
    if (!description->IsLibrary())
        manufacturer = CUSTOM_MANUFACTURER;
    return true;
}

// The name as the look-up keys it: folded as SameNameIgnoringCase folds.
std::string FoldedName(const char* name)
{
    std::string folded(name);
    // tolower is only defined for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

// Finds an entry through the look-up instead of scanning the index. The look-up holds positions
// and not pointers, because a growing vector moves its entries. For the same reason the result is
// only good until an entry is added or the index is sorted.
FixtureManufacturerC* FixtureDescListC::FindManufacturer(IndexKind kind, const char* name)
{
    const ManufacturerLookup& lookup = m_lookups[kind];
    std::optional<std::size_t> position = lookup.nameless;
    if (name != nullptr) {
        auto found = lookup.named.find(FoldedName(name));
        position = found != lookup.named.end() ? std::optional<std::size_t>(found->second) : std::nullopt;
    }
    return position ? &m_indexes[kind][*position] : nullptr;
}

// Makes the look-ups anew from the indexes; needed whenever entries have changed their positions,
// as they do in SortIndex.
void FixtureDescListC::RebuildManufacturerLookups()
{
    for (int kind = 0; kind < INDEX_COUNT; ++kind) {
        ManufacturerLookup& lookup = m_lookups[kind];
        lookup = ManufacturerLookup();
        const std::vector<FixtureManufacturerC>& index = m_indexes[kind];
        for (std::size_t i = 0; i < index.size(); ++i) {
            if (index[i].getName() == nullptr) {
                if (!lookup.nameless)
                    lookup.nameless = i;
            } else {
                lookup.named.emplace(FoldedName(index[i].getName()), i); // the first of a name stays
            }
        }
    }
}

// Files a description under its manufacturer and series, adding the manufacturer at the end of the
// index when it is new. The look-up must get the new position in the same step: a third entry is
// recorded as 2. Without that the next description of this manufacturer would make a second entry.
void FixtureDescListC::FileInIndex(IndexKind kind, GenericDescC* description)
{
    const char* manufacturer = nullptr;
    const char* series = nullptr;
    if (!FilingNames(description, manufacturer, series))
        return;
    FixtureManufacturerC* entry = FindManufacturer(kind, manufacturer);
    if (entry == nullptr) {
        std::vector<FixtureManufacturerC>& index = m_indexes[kind];
        index.emplace_back(manufacturer);
        entry = &index.back();
        ManufacturerLookup& lookup = m_lookups[kind];
        if (manufacturer == nullptr)
            lookup.nameless = index.size() - 1;
        else
            lookup.named.emplace(FoldedName(manufacturer), index.size() - 1);
    }
    // A library description without a manufacturer keeps the nameless
    // entry made for it but is not filed.
    if (manufacturer == nullptr)
        return;
    entry->FindOrAddSeries(series).m_descriptions.push_back(description);
}

// Takes the description out of its series but leaves emptied series and manufacturers standing.
// The positions in the look-up therefore stay right.
void FixtureDescListC::UnfileFromIndex(IndexKind kind, GenericDescC* description)
{
    const char* manufacturer = nullptr;
    const char* series = nullptr;
    if (!FilingNames(description, manufacturer, series))
        return;
    FixtureManufacturerC* entry = FindManufacturer(kind, manufacturer);
    if (entry == nullptr)
        return;
    if (FixtureSeriesC* found = entry->FindSeries(series)) {
        std::vector<GenericDescC*>& list = found->m_descriptions;
        list.erase(std::remove(list.begin(), list.end(), description), list.end());
    }
}

// Removes a whole set of descriptions from the indexes, the wheel lists and the members of every
// wheel in a single pass. The maps are walked and their objects asked for their type, so this has
// to run while the descriptions still exist.
void FixtureDescListC::ForgetDescs(const std::unordered_set<const GenericDescC*>& gone)
{
    const auto isGone = [&gone](const GenericDescC* description) { return gone.count(description) != 0; };
    for (std::vector<FixtureManufacturerC>& index : m_indexes) {
        for (FixtureManufacturerC& entry : index) {
            for (FixtureSeriesC& series : entry.m_series)
                std::erase_if(series.m_descriptions, isGone);
        }
    }
    for (std::vector<WheelDescC*>& list : m_wheels)
        std::erase_if(list, isGone);
    for (DescMap* map : {&m_library, &m_user}) {
        for (auto& other : *map) {
            if (other.second != nullptr && other.second->getType() == GenericDescC::WHEEL_TYPE)
                static_cast<WheelDescC*>(other.second.get())->RemoveMembersIf(isGone);
        }
    }
}

// Removes one user description that is stored here as this very object. With `forgotten` true the
// caller has already run ForgetDescs, and the views and wheels are not searched again. The object
// leaves the map first but lives on through validation and notification, and is then deleted or,
// in a batch, held back.
bool FixtureDescListC::RemoveUserNode(GenericDescC* description, bool forgotten)
{
    if (description->IsLibrary())
        return false;
    auto node = m_user.find(description->GetKey());
    // The same key is not enough; another object under that key is left alone.
    if (node == m_user.end() || node->second.get() != description)
        return false;
    if (!forgotten)
        UnfileDesc(description);
    // Ownership is taken out before the node is erased, since erasing it would delete the
    // description.
    std::unique_ptr<GenericDescC> owned = std::move(node->second);
    m_user.erase(node);
    // No wheel may keep pointing at the description once it is deleted.
    if (!forgotten) {
        for (DescMap* map : {&m_library, &m_user}) {
            for (auto& other : *map) {
                if (other.second->getType() == GenericDescC::WHEEL_TYPE)
                    static_cast<WheelDescC*>(other.second.get())->RemoveMember(owned.get());
            }
        }
    }
    if (owned->getType() == GenericDescC::FIXTURE_TYPE) {
        if (m_notifier == nullptr) {
            owned.reset();
            Touch(0.0);
            return true;
        }
        // The key can no longer be found in the user map at this point, while the fixture object
        // itself still exists for anything that points at it.
        ValidatePatch();
    }
    if (m_notifier != nullptr)
        m_notifier->FixtureChanged(owned.get(), false);
    Discard(std::move(owned));
    Touch(0.0);
    return true;
}

// Matches by key and not by address, so a copy of a stored user description is enough to name it.
bool FixtureDescListC::RemoveUserDesc(const GenericDescC* description)
{
    if (description == nullptr)
        return false;
    auto node = m_user.find(description->GetKey());
    if (node == m_user.end())
        return false;
    return RemoveUserNode(node->second.get());
}

// The old description goes first, which frees its key for a replacement that carries the same one.
// When there is nothing to remove, the replacement is not added.
bool FixtureDescListC::ReplaceDesc(const GenericDescC* old, GenericDescC& replacement)
{
    if (!RemoveUserDesc(old))
        return false;
    return AddDesc(replacement);
}

void FixtureDescListC::RemoveAllUserDescs()
{
    Batch batch(*this);
    // Unfile them all and take them out of every wheel in one pass, not one
    // pass over the whole library per description.
    std::unordered_set<const GenericDescC*> gone;
    gone.reserve(m_user.size());
    for (const auto& node : m_user) {
        // Only addresses are collected; the map goes on owning the descriptions until the loop
        // below.
        if (node.second != nullptr && !node.second->IsLibrary())
            gone.insert(node.second.get());
    }
    ForgetDescs(gone);
    // Each round takes the first node, because the removal erases it and would invalidate an
    // iterator kept across rounds. A refused removal still drops the node, so the loop always
    // ends.
    while (!m_user.empty()) {
        GenericDescC* first = m_user.begin()->second.get();
        if (first == nullptr || !RemoveUserNode(first, true)) {
            // Cannot happen for a consistent map; drop the node all the same.
            m_user.erase(m_user.begin());
        }
    }
}

// User descriptions are searched first, so a show's own copy hides the library description with
// the same key.
GenericDescC* FixtureDescListC::FindByUuid(const CUUID* key) const
{
    if (key == nullptr)
        return nullptr;
    auto user = m_user.find(*key);
    if (user != m_user.end())
        return user->second.get();
    auto library = m_library.find(*key);
    return library != m_library.end() ? library->second.get() : nullptr;
}

// Calls `visit` for the indexed fixtures of a manufacturer, or for all of them when it is null,
// until `visit` returns true. The Custom entry is searched for every manufacturer, because user
// fixtures are filed there. Each fixture's own manufacturer text is then compared, which drops the
// Custom ones that belong to somebody else.
template <typename Visit>
void FixtureDescListC::ForEachFixtureOf(const char* manufacturer, Visit visit) const
{
    for (const FixtureManufacturerC& entry : m_indexes[FIXTURE_INDEX]) {
        const char* name = entry.getName();
        VEK_ASSERT_TEXT(name != nullptr, "fixman.getName()");
        if (manufacturer != nullptr && !SameNameIgnoringCase(name, manufacturer)
            && !SameNameIgnoringCase(name, CUSTOM_MANUFACTURER))
            continue;
        for (const FixtureSeriesC& series : entry.m_series) {
            for (GenericDescC* description : series.m_descriptions) {
                if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
                    continue;
                auto* fixture = static_cast<FixtureDescC*>(description);
                if (manufacturer != nullptr) {
                    if (!VEK_ASSERT_TEXT(fixture->getManufacturer() != nullptr, "desc->getManufacturer()")
                        || !SameNameIgnoringCase(fixture->getManufacturer(), manufacturer))
                        continue;
                }
                if (visit(fixture))
                    return;
            }
        }
    }
}

// Gives the first match in index order, or null. A null manufacturer or model matches anything,
// and case is ignored in both.
FixtureDescC* FixtureDescListC::FindByManufacturerModel(const char* manufacturer, const char* model) const
{
    FixtureDescC* found = nullptr;
    ForEachFixtureOf(manufacturer, [&](FixtureDescC* fixture) {
        if (model != nullptr) {
            if (!VEK_ASSERT_TEXT(fixture->getModel() != nullptr, "desc->getModel()")
                || !SameNameIgnoringCase(fixture->getModel(), model))
                return false;
        }
        found = fixture;
        return true;
    });
    return found;
}

WheelDescC* FixtureDescListC::FindWheelMember(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The order of kinds decides which wheel is returned when a name occurs in several lists.
    for (const int kind : {1, 4, 2, 3}) {
        for (WheelDescC* wheel : GetWheelList(kind)) {
            if (wheel != nullptr && wheel->GetName() != nullptr && SameNameIgnoringCase(wheel->GetName(), name))
                return wheel;
        }
    }
    return nullptr;
}

// On a match the caller's text is replaced by the library's spelling, so "custom" becomes "Custom"
// if that entry exists. Without a match the text stays as it was.
bool FixtureDescListC::FindManufacturerName(std::string& text) const
{
    for (const FixtureManufacturerC& entry : m_indexes[FIXTURE_INDEX]) {
        if (!VEK_ASSERT_TEXT(entry.getName() != nullptr, "man.getName()"))
            continue;
        if (SameNameIgnoringCase(entry.getName(), text.c_str())) {
            text = entry.getName();
            return true;
        }
    }
    return false;
}

// Searches across all manufacturers and takes the first model of that name, again with the
// library's spelling.
bool FixtureDescListC::FindModelName(std::string& text) const
{
    for (const FixtureManufacturerC& entry : m_indexes[FIXTURE_INDEX]) {
        for (const FixtureSeriesC& series : entry.m_series) {
            for (const GenericDescC* description : series.m_descriptions) {
                if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
                    continue;
                const char* model = static_cast<const FixtureDescC*>(description)->getModel();
                if (!VEK_ASSERT_TEXT(model != nullptr, "fixture->getModel()"))
                    continue;
                if (SameNameIgnoringCase(model, text.c_str())) {
                    text = model;
                    return true;
                }
            }
        }
    }
    return false;
}

// Tries the whole name first and then a beginning that fits only one manufacturer. With "Alpha"
// and "Altair" in the index, "Alt" becomes "Altair", while "Al" fits both and gives false with the
// text unchanged.
bool FixtureDescListC::CompleteManufacturerName(std::string& text) const
{
    if (FindManufacturerName(text))
        return true;
    const char* only = nullptr;
    for (const FixtureManufacturerC& entry : m_indexes[FIXTURE_INDEX]) {
        const char* name = entry.getName();
        if (name == nullptr || !LibraryNameBeginsWith(name, text.c_str()))
            continue;
        // Names that differ only in case count as the same name and do not make the text
        // ambiguous.
        if (only != nullptr && !SameNameIgnoringCase(only, name))
            return false;
        only = name;
    }
    if (only == nullptr)
        return false;
    text = only;
    return true;
}

// Works like the manufacturer's completion, but within one manufacturer. The exact match comes
// first so that "Spot" can be chosen even when "Spot 2" exists too.
bool FixtureDescListC::CompleteModelName(const char* manufacturer, std::string& text) const
{
    if (const FixtureDescC* exact = FindByManufacturerModel(manufacturer, text.c_str())) {
        text = exact->getModel();
        return true;
    }
    const char* only = nullptr;
    bool ambiguous = false;
    ForEachFixtureOf(manufacturer, [&](const FixtureDescC* fixture) {
        const char* model = fixture->getModel();
        if (model == nullptr || !LibraryNameBeginsWith(model, text.c_str()))
            return false;
        if (only != nullptr && !SameNameIgnoringCase(only, model)) {
            ambiguous = true;
            // Returning true ends the walk, since a second differing name has already settled the
            // result.
            return true;
        }
        only = model;
        return false;
    });
    if (only == nullptr || ambiguous)
        return false;
    text = only;
    return true;
}

// Sorts the manufacturers and the descriptions inside each series, but leaves the series in their
// order. The sorts are stable, so equal entries keep the order in which they were filed. The
// look-ups still hold the old positions until they are rebuilt at the end.
void FixtureDescListC::SortIndex()
{
    for (std::vector<FixtureManufacturerC>& index : m_indexes) {
        std::stable_sort(index.begin(), index.end(), LessManufacturer);
        for (FixtureManufacturerC& entry : index) {
            for (FixtureSeriesC& series : entry.m_series)
                std::stable_sort(series.m_descriptions.begin(), series.m_descriptions.end(), LessDescription);
        }
    }
    RebuildManufacturerLookups();
}

// Makes the opposite half of the condition links from MakeDependencyLinks. When a function of type
// 12 has a condition on type 1, each function of type 1 in the same mode gets 12 as a dependent.
// Functions of type 207 are passed over.
void FixtureDescListC::LinkConditionDependents(std::vector<FixtureModeC>& modes)
{
    constexpr std::uint32_t NO_LINK_TYPE = 207;
    for (FixtureModeC& mode : modes) {
        for (FixtureParameterC& parameter : mode.m_parameters) {
            for (const FixtureFunctionC& tested : parameter.m_functions.Functions()) {
                if (tested.m_parameterType == NO_LINK_TYPE)
                    continue;
                for (const SlotGroupC& group : tested.m_slotGroups) {
                    for (const SlotConditionC& condition : group.m_conditions) {
                        for (FixtureParameterC& other : mode.m_parameters) {
                            for (std::size_t f = 0; f < other.m_functions.Count(); ++f) {
                                FixtureFunctionC& dependent = other.m_functions.At(f);
                                if (dependent.m_parameterType == condition.m_parameterType)
                                    dependent.AddDependent(static_cast<std::int32_t>(tested.m_parameterType));
                            }
                        }
                    }
                }
            }
        }
    }
}

// Sets the flag of the mixer entries that belong to functions of the given type, in library and
// user fixtures alike. The work is done on a copy of the modes, which is handed back only if an
// entry was flagged.
void FixtureDescListC::MarkMixerFlags(std::uint32_t type)
{
    for (DescMap* map : {&m_library, &m_user}) {
        for (auto& node : *map) {
            if (node.second->getType() != GenericDescC::FIXTURE_TYPE)
                continue;
            auto* fixture = static_cast<FixtureDescC*>(node.second.get());
            if (!fixture->UsesParameterType(type))
                continue;
            std::vector<FixtureModeC> modes = fixture->GetModes();
            bool changed = false;
            for (FixtureModeC& mode : modes) {
                for (FixtureParameterC& parameter : mode.m_parameters) {
                    if (parameter.m_functions.FindMixer() == nullptr)
                        continue;
                    const std::vector<FixtureFunctionC>& functions = parameter.m_functions.Functions();
                    for (MixerRowC& row : parameter.m_functions.GetMixer()) {
                        // Entry i of a row belongs to function i, and the shorter of the two lists
                        // limits the search. With functions of types 9, 10 and 11, type 10 flags
                        // entry 1 of each row that has one.
                        const std::size_t n = std::min(functions.size(), row.m_entries.size());
                        for (std::size_t i = 0; i < n; ++i) {
                            if (functions[i].m_parameterType == type) {
                                row.m_entries[i].m_flag = true;
                                changed = true;
                                break;
                            }
                        }
                    }
                }
            }
            if (changed)
                fixture->SetModes(modes);
        }
    }
}

// Writes the type number and then the body, in the order the loading loop reads them. A fixture's
// sub-kind goes ahead of its body because the loader must choose the class before it can call
// Serialize. Other types than fixture and wheel are written as the type number alone.
void FixtureDescListC::StoreDesc(TambFile& archive, GenericDescC& description)
{
    std::int32_t type = description.getType();
    archive.SerializeInt(type);
    if (type == GenericDescC::FIXTURE_TYPE) {
        auto& fixture = static_cast<FixtureDescC&>(description);
        std::int32_t subKind = fixture.GetSubKind();
        archive.SerializeInt(subKind);
        fixture.Serialize(archive);
    } else if (type == GenericDescC::WHEEL_TYPE) {
        static_cast<WheelDescC&>(description).Serialize(archive, this);
    }
}

// The archive does not hold colour tables, so a loaded fixture takes a copy from the library
// description with the same key. If the library has none under that key, the fixture is left as it
// is.
void FixtureDescListC::CopyLibraryColorTable(FixtureDescC& description) const
{
    auto node = m_library.find(description.GetKey());
    if (node == m_library.end())
        return;
    if (!VEK_ASSERT_TEXT(node->second->getType() == GenericDescC::FIXTURE_TYPE,
                         "existing->getType()==GenericDescC::FIXTURE_TYPE && \"Bad Fixture List!\""))
        return;
    description.SetColorTable(static_cast<const FixtureDescC*>(node->second.get())->GetColorTable());
}

// Storing writes the user descriptions followed by the library ones that the patch uses. Loading
// first removes the present user descriptions and then adds each one it reads as a user
// description. The result is false only when the archive object cannot be begun; a load that
// breaks off later still returns true.
bool FixtureDescListC::SerializeUserDescs(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureDescListC");
    if (!scope.Began())
        return false;

    if (archive.IsStoring()) {
        // Library descriptions that the patch uses and the show has no copy of.
        std::vector<GenericDescC*> used;
        IPatchCollectionC* patch = m_notifier != nullptr ? m_notifier->GetPatchCollection() : nullptr;
        if (VEK_ASSERT_TEXT(patch != nullptr, "pc && \"No Patch Collection!\"")) {
            std::vector<CUUID> keys;
            std::size_t nullEntries = 0;
            patch->CollectFixtureKeys(keys, nullEntries);
            for (std::size_t i = 0; i < nullEntries; ++i)
                AssertLog("pd && \"Null Patch Def!\"", __FILE__, __LINE__);
            // Several patched fixtures can share a key. Sorting brings equal keys together, which
            // unique needs, so that each description is written once.
            std::sort(keys.begin(), keys.end(), &CUUID::Compare);
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (const CUUID& key : keys) {
                // A key with a user description is skipped, since the loop over the user map
                // writes that one already.
                if (key.IsNull() || m_user.count(key) != 0)
                    continue;
                auto node = m_library.find(key);
                if (node != m_library.end())
                    used.push_back(node->second.get());
            }
        }
        // The loader trusts this number for its rounds, so it has to cover both loops: 3 user and
        // 2 used library descriptions give 5.
        std::int32_t count = static_cast<std::int32_t>(m_user.size() + used.size());
        archive.SerializeInt(count);
        for (auto& node : m_user)
            StoreDesc(archive, *node.second);
        for (GenericDescC* description : used)
            StoreDesc(archive, *description);
        return true;
    }

    // The patch is validated once, after the new descriptions are in place, and the removed ones
    // stay alive until then.
    Batch batch(*this);
    RemoveAllUserDescs();
    std::int32_t count = 0;
    archive.SerializeInt(count);
    // With a count of 0 or a refused one the load ends here, and the old user descriptions are
    // gone already.
    if (count == 0 || !ArchiveCountFits(archive, count, 8, "FixtureDescListC user descriptions"))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t type = 0;
        archive.SerializeInt(type);
        // After a read error the type means nothing, so the loop stops; descriptions added so far
        // remain.
        if (archive.HasError())
            break;
        if (type == GenericDescC::FIXTURE_TYPE) {
            std::int32_t subKind = 0;
            archive.SerializeInt(subKind);
            std::unique_ptr<FixtureDescC> fixture;
            if (subKind == 1)
                fixture = std::make_unique<SubKind1FixtureDescC>();
            else if (subKind == 2)
                fixture = std::make_unique<SubKind2FixtureDescC>();
            else
                fixture = std::make_unique<FixtureDescC>();
            if (!fixture->Serialize(archive))
                break;
            // The table must be in place before AddDesc, because the list keeps a copy made at
            // that moment.
            CopyLibraryColorTable(*fixture);
            // Must come before AddDesc too, since the flag selects the map. A library description
            // saved with the show thus returns as a user one.
            fixture->SetLibrary(false);
            AddDesc(*fixture);
        } else if (type == GenericDescC::WHEEL_TYPE) {
            WheelDescC wheel;
            if (!wheel.Serialize(archive, this))
                break;
            wheel.SetLibrary(false);
            AddDesc(wheel);
        }
    }
    return true;
}
