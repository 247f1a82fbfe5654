/*
 * Gives a surface snapshot its defaults, deep copying and storage. Fader targets and levels lie in
 * two parallel arrays that share one index, and the public accessors check the range before using
 * it. Serialize runs one field order for both storing and loading, with nested archive objects for
 * the displays, the fader values and each module list. Loading clears the recorded state first,
 * checks each stored count against the data, and ends a list as soon as a read no longer moves the
 * archive position.
 */
#include "ShowDataObjects/Objects/SnapshotDataC.h"

#include <new>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"
#include "ShowDataObjects/Objects/SnapshotArchive.h"

namespace {

constexpr unsigned char SNAPSHOT_VERSION = 1;
constexpr unsigned char SNAPSHOT_PART_VERSION = 0;

constexpr const char* SLIDER_RANGE_ASSERT =
    "pageIndex>=0 && pageIndex<NUM_OF_SLIDER_PAGES && slotIndex>=0 && slotIndex<NUM_OF_SLIDERS_PER_PAGE";

// The least a stored display, module record or module list takes in a
// memory archive (its fixed fields without markers).
constexpr std::uint32_t MIN_DISPLAY_BYTES = 3 * 8 + 1 + SnapshotDisplayC::VALUE_COUNT * 8
    + SnapshotDisplayC::FLAG_COUNT + 4 + 2 * 8;
// These minimums are lower bounds for the count checks made before a loading loop. One set above
// the smallest real record could turn down a valid list, so lower them if a record loses fields.
constexpr std::uint32_t MIN_MODULE_BYTES = 3 * 8;
constexpr std::uint32_t MIN_MODULE_LIST_BYTES = 8;

// The defaults of the two displays a new snapshot holds.
constexpr std::int32_t DEFAULT_AREA = 1;
constexpr std::int32_t FIRST_DEFAULT_DISPLAY_TYPE = 11;
constexpr std::int32_t SECOND_DEFAULT_DISPLAY_TYPE = 10;
constexpr std::int32_t FIRST_DEFAULT_VALUES[] = {4, 1};
constexpr std::size_t DEFAULT_COLUMN_COUNT = 8;

// Pages follow one another in the array: page 2, slot 3 is 2 * 10 + 3 = 23. Nothing is checked
// here, so callers test the range first.
std::size_t SliderIndex(int pageIndex, int slotIndex)
{
    return static_cast<std::size_t>(pageIndex * NUM_OF_SLIDERS_PER_PAGE + slotIndex);
}

} // namespace

SnapshotDataC::SnapshotDataC()
{
    ClearSliders();
    Init();
}

SnapshotDataC::~SnapshotDataC() = default;

// ---- faders -----------------------------------------------------------------

bool SnapshotDataC::SliderInRange(int pageIndex, int slotIndex)
{
    // The macro hands back the condition, so a bad index is logged and the caller can still leave
    // early with its fallback value.
    return VEK_ASSERT_TEXT(pageIndex >= 0 && pageIndex < NUM_OF_SLIDER_PAGES && slotIndex >= 0
                               && slotIndex < NUM_OF_SLIDERS_PER_PAGE,
                           SLIDER_RANGE_ASSERT);
}

std::int32_t SnapshotDataC::GetSliderTarget(int pageIndex, int slotIndex) const
{
    if (!SliderInRange(pageIndex, slotIndex))
        return 0;
    return m_sliderTargets[SliderIndex(pageIndex, slotIndex)];
}

double SnapshotDataC::GetSliderLevel(int pageIndex, int slotIndex) const
{
    if (!SliderInRange(pageIndex, slotIndex))
        return -1.0;
    return m_sliderLevels[SliderIndex(pageIndex, slotIndex)];
}

std::int32_t SnapshotDataC::GetSlider(int pageIndex, int slotIndex, double& level) const
{
    if (!SliderInRange(pageIndex, slotIndex)) {
        // The level is written on this path too, so the caller's old value cannot be mistaken for
        // a result.
        level = -1.0;
        return 0;
    }
    level = m_sliderLevels[SliderIndex(pageIndex, slotIndex)];
    return m_sliderTargets[SliderIndex(pageIndex, slotIndex)];
}

// Changes the target alone; the level already stored for that fader stays. SetSlider replaces
// both.
void SnapshotDataC::SetSliderTarget(int pageIndex, int slotIndex, std::int32_t target)
{
    if (SliderInRange(pageIndex, slotIndex))
        m_sliderTargets[SliderIndex(pageIndex, slotIndex)] = target;
}

void SnapshotDataC::SetSlider(int pageIndex, int slotIndex, std::int32_t target, double level)
{
    if (!SliderInRange(pageIndex, slotIndex))
        return;
    m_sliderTargets[SliderIndex(pageIndex, slotIndex)] = target;
    m_sliderLevels[SliderIndex(pageIndex, slotIndex)] = level;
}

// The level array's member initializer gives 0.0, so this fill is what puts in -1.0, the value for
// no level.
void SnapshotDataC::ClearSliders()
{
    m_sliderTargets.fill(0);
    m_sliderLevels.fill(-1.0);
}

// ---- include flags and whole state ------------------------------------------

void SnapshotDataC::SetIncludes(bool include)
{
    m_includeDisplays = include;
    m_includeEncoders = include;
    m_includeFaders = include;
    m_includeModules = include;
    m_includeNumbers = include;
}

SnapshotDataC::ModuleList& SnapshotDataC::Modules(int list)
{
    return m_modules[list == 1 ? 1 : 0];
}

const SnapshotDataC::ModuleList& SnapshotDataC::Modules(int list) const
{
    return m_modules[list == 1 ? 1 : 0];
}

// Assign and a loading Serialize run this before filling in new values, so that old displays and
// modules do not mix with the new ones. It leaves tab page 0 and no displays; Init then sets page
// 1 and adds the default displays.
void SnapshotDataC::Reset()
{
    m_surfaceMode = true;
    m_areaDisplayTypes.fill(0);
    m_tabPage = 0;
    m_displayCount = 0;
    m_displays.clear();
    m_encoderCategory = 0;
    m_encoderPage = 0;
    m_faderPage = 0;
    m_faderSelectionNumber = 0;
    m_faderSelectionValue = -1.0;
    ClearSliders();
    for (ModuleList& list : m_modules)
        list.clear();
    m_numberSets.Clear();
}

// Only appends, so the list has to be empty beforehand; Init sees to that by calling Reset first.
void SnapshotDataC::AppendDefaultDisplays()
{
    auto first = std::make_unique<SnapshotDisplayC>();
    first->area = DEFAULT_AREA;
    first->displayType = FIRST_DEFAULT_DISPLAY_TYPE;
    first->displayNumber = 1;
    first->current = true;
    // Only the first two values differ from the zeros a new display starts with.
    first->values[0] = FIRST_DEFAULT_VALUES[0];
    first->values[1] = FIRST_DEFAULT_VALUES[1];
    // Texts and widths get the same length, eight empty texts and eight widths of 0, so that each
    // column has an entry in both lists.
    first->columnTexts.assign(DEFAULT_COLUMN_COUNT, std::string());
    first->columnWidths.assign(DEFAULT_COLUMN_COUNT, 0);
    m_displays.push_back(std::move(first));

    auto second = std::make_unique<SnapshotDisplayC>();
    second->area = DEFAULT_AREA;
    second->displayType = SECOND_DEFAULT_DISPLAY_TYPE;
    second->displayNumber = 2;
    second->current = false;
    // A new display has all its flags set, so only this one needs clearing.
    second->flags[0] = false;
    m_displays.push_back(std::move(second));
}

void SnapshotDataC::Init()
{
    SetIncludes(false);
    Reset();
    m_surfaceMode = true;
    m_areaDisplayTypes.fill(0);
    m_tabPage = 1;
    m_displayCount = 0;
    AppendDefaultDisplays();
    // Reset leaves the fader pages alone, so a repeated Init depends on this call to bring back
    // the default assignments.
    m_faderPages.LoadDefaults(0);
    ClearSliders();
}

void SnapshotDataC::Assign(const SnapshotDataC& other)
{
    // Without this test, Reset below would clear the source before anything was copied from it.
    if (&other == this)
        return;
    // A null label is passed on when the other has none, so an old label does not survive the
    // copy.
    SetLabel(other.HasLabel() ? other.GetLabel() : nullptr);
    Reset();
    m_includeDisplays = other.m_includeDisplays;
    m_includeEncoders = other.m_includeEncoders;
    m_includeFaders = other.m_includeFaders;
    m_includeModules = other.m_includeModules;
    m_includeNumbers = other.m_includeNumbers;
    m_surfaceMode = other.m_surfaceMode;
    m_areaDisplayTypes = other.m_areaDisplayTypes;
    m_tabPage = other.m_tabPage;
    m_displayCount = other.m_displayCount;
    // The lists own their elements, so each one is cloned; sharing is not possible with
    // unique_ptr. The elements are dereferenced unchecked, so the lists must hold no null
    // pointers.
    for (const auto& display : other.m_displays)
        m_displays.push_back(std::make_unique<SnapshotDisplayC>(*display));
    m_encoderCategory = other.m_encoderCategory;
    m_encoderPage = other.m_encoderPage;
    m_faderPage = other.m_faderPage;
    m_faderPages.Assign(other.m_faderPages);
    m_faderSelectionNumber = other.m_faderSelectionNumber;
    m_faderSelectionValue = other.m_faderSelectionValue;
    m_sliderTargets = other.m_sliderTargets;
    m_sliderLevels = other.m_sliderLevels;
    // Appending is enough here because Reset has already emptied both lists.
    for (std::size_t i = 0; i < m_modules.size(); ++i) {
        for (const auto& module : other.m_modules[i])
            m_modules[i].push_back(std::make_unique<SnapshotModuleC>(*module));
    }
    m_numberSets = other.m_numberSets;
}

// ---- archive ------------------------------------------------------------------

void SnapshotDataC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_VERSION, "SnapshotDataC");
    if (!scope.Began())
        return;
    // Has to stay ahead of Reset, or loading an older archive would wipe the snapshot instead of
    // leaving it as it is.
    if (archive.GetVersion() < FIRST_ARCHIVE_VERSION_WITH_BODY)
        return;
    ShowObjectC::Serialize(archive);
    // Besides removing old content, this sets the values that remain when the stored data ends
    // early or holds fewer faders or module lists.
    if (!archive.IsStoring())
        Reset();
    archive.SerializeBool(m_includeDisplays)
        .SerializeBool(m_includeEncoders)
        .SerializeBool(m_includeFaders)
        .SerializeBool(m_includeModules);
    archive.SerializeBool(m_surfaceMode);
    for (std::int32_t& type : m_areaDisplayTypes)
        archive.SerializeInt(type);
    // The display count is a field of its own; the length of the display list is stored separately
    // by SerializeDisplays.
    archive.SerializeInt(m_tabPage).SerializeInt(m_displayCount);
    SerializeDisplays(archive);
    archive.SerializeInt(m_encoderCategory).SerializeInt(m_encoderPage).SerializeInt(m_faderPage);
    m_faderPages.Serialize(archive);
    archive.SerializeInt(m_faderSelectionNumber).SerializeDouble(m_faderSelectionValue);
    SerializeFaderValues(archive);
    SerializeModules(archive);
    // The fifth include flag comes after the modules, apart from the other four. The order of
    // these calls is the stored layout, so moving one would make existing snapshots load wrongly.
    archive.SerializeBool(m_includeNumbers);
    m_numberSets.Serialize(archive);
}

void SnapshotDataC::SerializeDisplays(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_PART_VERSION, "SnapshotDataC displays");
    if (!scope.Began())
        return;
    // Holds the list size when storing and is overwritten with the stored size when loading.
    std::uint32_t count = static_cast<std::uint32_t>(m_displays.size());
    archive.SerializeUInt(count);
    if (archive.IsStoring()) {
        for (auto& display : m_displays)
            display->Serialize(archive);
        return;
    }
    m_displays.clear();
    // Checked before the loop so that a damaged count cannot start a long run of allocations.
    if (!ArchiveCountFits(archive, count, MIN_DISPLAY_BYTES, "SnapshotDataC: display count beyond the data"))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The nothrow form gives null when memory runs out, so the assertion can report it instead
        // of an exception leaving the load.
        std::unique_ptr<SnapshotDisplayC> tab(new (std::nothrow) SnapshotDisplayC());
        if (!VEK_ASSERT_TEXT(tab != nullptr, "tab && \"out of memory!\""))
            continue;
        // If the count says 5 but nothing can be read after the second display, the third read
        // leaves the position unchanged and the list ends with 2, without an extra display of
        // default values.
        const std::uint32_t before = archive.GetPosition();
        tab->Serialize(archive);
        if (archive.GetPosition() == before)
            break; // the stored list ended early
        m_displays.push_back(std::move(tab));
    }
}

void SnapshotDataC::SerializeFaderValues(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_PART_VERSION, "SnapshotDataC fader values");
    if (!scope.Began())
        return;
    // The grid size is stored with the values, so a grid of another size can still be read fader
    // by fader.
    std::int32_t pages = NUM_OF_SLIDER_PAGES;
    std::int32_t faders = NUM_OF_SLIDERS_PER_PAGE;
    archive.SerializeInt(pages).SerializeInt(faders);
    if (archive.IsStoring()) {
        for (std::size_t i = 0; i < SLIDER_COUNT; ++i)
            archive.SerializeInt(m_sliderTargets[i]).SerializeDouble(m_sliderLevels[i]);
        return;
    }
    // The product is taken in 64 bits because two large 32-bit sizes could overflow. A negative
    // size becomes -1, since -2 * -3 would otherwise look like 6 values.
    const std::int64_t values = pages < 0 || faders < 0 ? -1 : std::int64_t{pages} * faders;
    // Each fader takes two numbers, target and level. Zero faders give a product of 0 whatever the
    // page count, so that case leaves here rather than run the outer loop up to two billion times
    // for nothing.
    if (!ArchiveCountFits(archive, values, 2 * ARCHIVE_NUMBER_BYTES, "SnapshotDataC: fader value count beyond the data")
        || faders == 0)
        return;
    for (std::int32_t page = 0; page < pages; ++page) {
        for (std::int32_t fader = 0; fader < faders; ++fader) {
            std::int32_t target = 0;
            double level = -1.0;
            const std::uint32_t before = archive.GetPosition();
            archive.SerializeInt(target).SerializeDouble(level);
            if (archive.GetPosition() == before)
                return; // the stored values ended early
            // The pair is read before this test, so values outside the grid are passed over in
            // step. With 12 faders stored per page, faders 10 and 11 are read and dropped, and the
            // next page still starts at the right place.
            if (page < NUM_OF_SLIDER_PAGES && fader < NUM_OF_SLIDERS_PER_PAGE) {
                m_sliderTargets[SliderIndex(page, fader)] = target;
                m_sliderLevels[SliderIndex(page, fader)] = level;
            }
        }
    }
}

void SnapshotDataC::SerializeModules(TambFile& archive)
{
    std::int32_t lists = MODULE_LIST_COUNT;
    archive.SerializeInt(lists);
    if (archive.IsStoring()) {
        for (ModuleList& list : m_modules)
            SerializeModuleList(archive, list);
        return;
    }
    if (!ArchiveCountFits(archive, lists, MIN_MODULE_LIST_BYTES, "SnapshotDataC: module list count beyond the data"))
        return;
    // With fewer than two stored lists, the remaining ones stay empty, as Reset left them.
    for (std::int32_t i = 0; i < lists; ++i) {
        const std::uint32_t before = archive.GetPosition();
        if (i < MODULE_LIST_COUNT) {
            SerializeModuleList(archive, m_modules[static_cast<std::size_t>(i)]);
        } else {
            // Lists beyond the two this snapshot has are read past, so that
            // the fields after them are read from the right place.
            ModuleList surplus;
            SerializeModuleList(archive, surplus);
        }
        // No movement means the data has ended, so further lists would read nothing either.
        if (archive.GetPosition() == before)
            break;
    }
}

// Works on the list passed in rather than on a member, so the same code serves the snapshot's own
// lists and the temporary surplus one.
void SnapshotDataC::SerializeModuleList(TambFile& archive, ModuleList& list)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_PART_VERSION, "SnapshotDataC modules");
    if (!scope.Began())
        return;
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    archive.SerializeUInt(count);
    if (archive.IsStoring()) {
        for (auto& module : list)
            module->Serialize(archive);
        return;
    }
    list.clear();
    if (!ArchiveCountFits(archive, count, MIN_MODULE_BYTES, "SnapshotDataC: module count beyond the data"))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<SnapshotModuleC> mod(new (std::nothrow) SnapshotModuleC());
        if (!VEK_ASSERT_TEXT(mod != nullptr, "mod && \"out of memory!\""))
            continue;
        const std::uint32_t before = archive.GetPosition();
        mod->Serialize(archive);
        if (archive.GetPosition() == before)
            break; // the stored list ended early
        // The module joins the list only after its read has moved the position, so a record that
        // was never stored leaves no entry.
        list.push_back(std::move(mod));
    }
}
