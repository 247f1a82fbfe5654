// The patch grid's row models (by channel, by address), its refresh and
// the fill of one row from one patch entry.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Fixtures/GenericDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kPfText(165, 155, 170);
const QColor kPfError(180, 0, 0);
constexpr int kPfPatchTexts = 23;
constexpr int kPfAddressBuffer = 69;
constexpr double kPfHalf = 0.5;
constexpr int kPfServiceGroup = 2;
constexpr const char* kPfServiceOwner = "GridPatchC updateGUI";
constexpr std::uint32_t kPfErrorMark = PatchDefC::STATE_DEFAULT;
constexpr std::uint32_t kPfWarningMark = PatchDefC::STATE_LOST;
constexpr std::int32_t kPfScrollKey = 15;
constexpr std::int32_t kPfPanKind = 2;
constexpr std::int32_t kPfTiltKind = 3;
constexpr std::uint32_t kPfNoSubDevice = 0xFFFFFFFFU;

IShowDataC* PfShow() { return DisplayServicesC::Context().Show(); }

// The kind is checked before the cast, because the library also hands out other descriptions, such
// as wheels, under the same lookup. Null stands for no library, an unknown type or another kind.
const FixtureDescC* PfDescription(FixtureDescListC* library, const CUUID& type)
{
    GenericDescC* description = library != nullptr ? library->FindByUuid(&type) : nullptr;
    if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
        return nullptr;
    return static_cast<const FixtureDescC*>(description);
}

QString PfText(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

// Gives the row key of an entry. An entry at 200 that doubles the lower address 101 gets 101.5 and
// so stands between rows 101 and 102; without a lower doubling address the key is the entry's own
// address.
double PfKeyOf(const PatchDefC& entry)
{
    const std::uint32_t part = entry.GetDoublingAddress();
    if (part != 0 && part < entry.GetAddress())
        return part + kPfHalf;
    return entry.GetAddress();
}

// The exact comparison holds because a whole number plus 0.5 has an exact form as a double at
// these sizes.
bool PfIsHalf(double key) { return key != std::floor(key); }

bool PfContains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// ---- row models ----

int GridPatchC::FirstChannel() const
{
    // Without a list the walk starts at channel 0, which takes rows only when it has parts.
    if (m_ChannelList != nullptr)
        return m_ChannelList->FirstChannelNumber();
    return 0;
}

// Ends the walk with -1. Without a list it runs up to the show's channel count, and without
// settings that count is 0, so the walk stops after channel 0.
int GridPatchC::NextChannel(int channel) const
{
    if (m_ChannelList != nullptr)
        return m_ChannelList->NextChannelNumber(channel);
    IShowDataC* show = PfShow();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    const int count = settings != nullptr ? settings->GetNumberOfChannels() : 0;
    return channel + 1 <= count ? channel + 1 : -1;
}

void GridPatchC::CountRows()
{
    if (m_RowOrder == ORDER_ADDRESS)
        CountRowsByAddress();
    else
        CountRowsByChannel();
}

// Adds up the rows the channel walk will fill. If channel 0 has no part, channel 1 has two,
// channel 2 none and channel 3 one, the result is 0 + 2 + 1 + 1 = 4. TopRowChannel, RowOf and
// FillByChannel use the same rule and have to change along with it.
void GridPatchC::CountRowsByChannel()
{
    int rows = 0;
    for (int channel = FirstChannel(); channel >= 0; channel = NextChannel(channel)) {
        const int parts = CountChannelParts(channel);
        rows += parts > 0 ? parts : (channel > 0 ? 1 : 0);
    }
    m_RowCount = rows;
}

// Only the interactive grid changes the shared map; the others just take its size. A grid showing
// all addresses keeps the empty rows, while the other flexi modes show entries and typed addresses
// only.
void GridPatchC::CountRowsByAddress()
{
    IPatchGridContextC& context = PatchGridContext();
    IPatchGridContextC::RowMapC& rows = context.RowMap();
    IShowDataC* show = PfShow();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    if (m_Interactive) {
        if (m_FlexiMode == FLEXI_ALL) {
            for (auto it = rows.begin(); it != rows.end();) {
                // Half keys are dropped, as they exist only through an entry, and plain keys lose
                // their old entry. The erased addresses of longer entries are not put back here;
                // ResetRowMap does that.
                if (PfIsHalf(it->first)) {
                    it = rows.erase(it);
                } else {
                    it->second = nullptr;
                    ++it;
                }
            }
            if (patch != nullptr) {
                for (const auto& [address, entry] : patch->ByAddress()) {
                    if (address == 0)
                        continue;
                    const double key = PfKeyOf(*entry);
                    rows[key] = entry;
                    // An entry from 101 to 110 keeps row 101 and takes rows 102 to 110 out of the
                    // map. An entry on a half key removes nothing, so the rows of its own
                    // addresses stay.
                    if (!PfIsHalf(key)) {
                        for (std::uint32_t a = entry->GetAddress() + 1; a <= entry->GetEndAddress(); ++a)
                            rows.erase(static_cast<double>(a));
                    }
                }
            }
        } else {
            // Starts from nothing here, so addresses without an entry appear only when the command
            // line names them.
            rows.clear();
            if (patch != nullptr) {
                for (const auto& [address, entry] : patch->ByAddress()) {
                    if (address != 0)
                        rows[PfKeyOf(*entry)] = entry;
                }
            }
            for (int address : context.CommandLineAddresses()) {
                // A value below 1 ends the list of addresses.
                if (address < 1)
                    break;
                bool held = false;
                if (patch != nullptr) {
                    for (const auto& [start, entry] : patch->ByAddress()) {
                        held = start != 0 && static_cast<std::uint32_t>(address) >= start &&
                               static_cast<std::uint32_t>(address) <= entry->GetEndAddress();
                        if (held)
                            break;
                    }
                }
                // A typed address that no entry covers gets an empty row. One inside an entry,
                // such as 105 in 101 to 110, is already shown by the row of that entry.
                if (!held)
                    rows[address] = nullptr;
            }
        }
    }
    m_RowCount = static_cast<int>(rows.size());
}

// Finds the channel that starts the view and, on the way, updates m_FollowedTarget and may move
// m_TopRow. The walk further down therefore has to come after the scrolling.
int GridPatchC::TopRowChannel(bool follow, int& part)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    // The selection, else (a patch command being typed has none yet) the
    // channels the command line names, as the patch page shows them.
    const ChannelLevelListC* selection = context.Selection();
    int selected = selection != nullptr ? selection->FirstChannelNumber() : -1;
    if (selected == -1) {
        const ChannelLevelListC* named = context.LastSelection();
        selected = named != nullptr ? named->FirstChannelNumber() : -1;
    }
    // Scrolls only when the selection has changed, so a refresh does not undo scrolling by hand.
    // Cursor mode and grids that are not interactive do not follow at all.
    if (follow && m_Interactive && !m_CursorMode && selected != -1 && selected != m_FollowedTarget) {
        // Noted before the linked displays are told, so a refresh coming back from there would
        // find the target already followed.
        m_FollowedTarget = selected;
        KeepRowInView(RowOf(selected));
        if (IsInDisplay())
            context.SyncLinkedDisplays(qobject_cast<DisplayC*>(parentWidget()), selected);
    } else {
        m_FollowedTarget = selected;
    }
    int row = 0;
    for (int channel = FirstChannel(); channel >= 0; channel = NextChannel(channel)) {
        const int parts = CountChannelParts(channel);
        const int rows = parts > 0 ? parts : (channel > 0 ? 1 : 0);
        // The part counts from 0 within the channel. If channel 1 fills rows 0 and 1, top row 1
        // gives channel 1 with part 1, and top row 2 gives the next channel with part 0.
        if (m_TopRow < row + rows) {
            part = m_TopRow - row;
            return channel;
        }
        row += rows;
    }
    part = 0;
    return -1;
}

// Does for addresses what TopRowChannel does for channels, with the first address on the command
// line as the target. That address is returned whether or not the view has moved.
int GridPatchC::FollowAddressSelection(bool follow)
{
    const std::vector<int> addresses = PatchGridContext().CommandLineAddresses();
    const int first = addresses.empty() ? -1 : addresses.front();
    if (follow && m_Interactive && !m_CursorMode && first != -1 && first != m_FollowedTarget) {
        m_FollowedTarget = first;
        KeepRowInView(RowOf(first));
        if (IsInDisplay())
            DisplayServicesC::Context().SyncLinkedDisplays(qobject_cast<DisplayC*>(parentWidget()), first);
    } else {
        m_FollowedTarget = first;
    }
    return first;
}

void GridPatchC::KeepRowInView(int index)
{
    if (index < 0 || (index >= m_TopRow && index < m_TopRow + m_VisibleRows))
        return;
    // With 100 rows and 10 visible, row 40 becomes the top row, but row 95 gives top row 90 so
    // that the view stays full. With fewer rows than the view holds the difference is negative and
    // the top row becomes 0.
    m_TopRow = std::max(0, std::min(index, m_RowCount - m_VisibleRows));
}

// A target without a row gives 0 here, so the caller cannot tell it from the first row; RowOf
// keeps the two apart with -1.
int GridPatchC::GetChannelIndex(int target) const { return std::max(RowOf(target), 0); }

int GridPatchC::RowOf(int target) const
{
    if (m_RowOrder == ORDER_ADDRESS) {
        int index = 0;
        for (const auto& [key, entry] : PatchGridContext().RowMap()) {
            if (key == target)
                return index;
            // An address inside an entry counts as that entry's row. An entry at 200 shown under
            // 101.5 is therefore found at the half row when 200 is looked up, as that row comes
            // before 200.
            if (entry != nullptr && static_cast<std::uint32_t>(target) >= entry->GetAddress() &&
                static_cast<std::uint32_t>(target) <= entry->GetEndAddress())
                return index;
            ++index;
        }
        return -1;
    }
    int row = 0;
    for (int channel = FirstChannel(); channel >= 0; channel = NextChannel(channel)) {
        if (channel == target)
            return row;
        const int parts = CountChannelParts(channel);
        row += parts > 0 ? parts : (channel > 0 ? 1 : 0);
    }
    return -1;
}

// ---- refresh ----

void GridPatchC::RefreshElement()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    const int kind = context.ContextKind();
    const bool patchContext = kind == ORDER_CHANNEL || kind == ORDER_ADDRESS;
    // Switching between the two patch contexts changes what a row means, so the top row and the
    // followed target start afresh and the rows are counted again. In other contexts the last
    // order stays and the selection is not followed.
    if (patchContext && kind != m_RowOrder) {
        m_RowOrder = kind;
        m_TopRow = 0;
        m_FollowedTarget = -1;
        CountRows();
    }
    // Kept aside because the request is cleared only after the redraw, which needs it to choose
    // between a full and an incremental one.
    const bool rebuilt = m_RebuildRequested;
    if (m_RebuildRequested)
        BuildLayout();
    WriteKeyCaptions();
    if (m_VisibleDataRows > 0) {
        // In cursor mode m_ChannelList may point at the grid's own copy, and a fetch would replace
        // it.
        if (!m_CursorMode)
            FetchChannelList();
        IShowDataC* show = PfShow();
        if (show == nullptr || show->GetPatch() == nullptr)
            return; // the rebuild request stays until a patch is there
        if (m_RowOrder == ORDER_ADDRESS)
            FillByAddress(patchContext);
        else
            FillByChannel(patchContext);
    }
    m_Grid.RecalcLayout();
    m_Grid.Redraw(rebuilt ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    m_RebuildRequested = false;
}

// Also sets the tags to 0, as the icon and the box would otherwise stay behind on a row without
// text.
void GridPatchC::ClearRow(int row)
{
    for (int column = 0; column <= COL_LAST; ++column) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellSubText(row, column, QString());
        SetTag(row, column, 0);
    }
}

// Tags the columns from COL_OTHER_KEY on; the key column is left out because its tag is an icon
// number.
void GridPatchC::SetViewTags(int row, int tag)
{
    for (int column = COL_OTHER_KEY; column <= COL_LAST; ++column) {
        const bool cursor = m_CursorMode && row - FIRST_DATA_ROW + m_TopRow == m_CurrentRow &&
                            column - COL_OTHER_KEY == m_CurrentColumn;
        // The cursor replaces the state but keeps the piece: a selected top cell, tag 7, becomes 7
        // % 5 + 5 * 2 = 12.
        SetTag(row, column, cursor ? tag % STATE_STEP + STATE_STEP * STATE_CURSOR : tag);
    }
}

// Fills the view from the top channel downwards. The row index moves on only when a row has been
// written, while channel and part move on by themselves. Relies on RefreshElement having checked
// the show and its patch.
void GridPatchC::FillByChannel(bool follow)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IShowDataC* show = PfShow();
    FixtureDescListC* library = show->GetFixtureLibrary();
    IBrenixACNFrameworkC* framework = PatchGridContext().Framework();
    const int commandPart = PatchGridContext().CommandLinePart();
    int part = 0;
    // May scroll the grid, so it comes before any row is filled, and it sets the part with which
    // the top row starts.
    int channel = TopRowChannel(follow, part);
    const ChannelLevelListC* selection = follow ? context.Selection() : nullptr;
    const ChannelLevelListC* last = follow ? context.LastSelection() : nullptr;
    for (int i = 0; i < m_VisibleDataRows;) {
        const int row = FIRST_DATA_ROW + i;
        if (channel < 0) {
            ClearRow(row);
            ++i;
            continue;
        }
        bool selected = selection != nullptr && selection->FindChannel(channel) != nullptr;
        const bool previous = last != nullptr && last->FindChannel(channel) != nullptr;
        // The command line counts parts from 1 and the loop from 0: with part 2 typed, only the
        // row with part 1 stays selected.
        if (commandPart != -1 && commandPart != part + 1)
            selected = false;
        int icon = selected ? ICON_SELECTED : previous ? ICON_PREVIOUS : ICON_NORMAL;
        // Channels that are not conventional use the icons 6 lower: selected 8 becomes 2, normal
        // 11 becomes 5 and previous 12 becomes 6.
        if (!context.IsConventional(channel))
            icon -= ICON_MOVING_STEP;
        m_Grid.SetCellTextColor(row, COL_KEY, selected ? QColor(Qt::black) : kPfText);
        // Set before it is known whether this channel still has a row to give. If it has none, the
        // row index stays and the next pass writes the same cell again.
        SetTag(row, COL_KEY, icon);
        const int piece = PieceOf(i);
        if (PatchDefC* entry = GetChannelPart(show, channel, part)) {
            updateGUI(row, entry, framework, library, part);
            SetViewTags(row, piece + (selected ? STATE_STEP * STATE_SELECTED : 0));
            ++part;
            ++i;
            continue;
        }
        // No entry at part 0 means that the channel is unpatched, and it gets one row with its
        // number. At a later part the channel is just finished, and channel 0 without parts gets
        // no row.
        if (part == 0 && channel > 0) {
            for (int column = 0; column <= COL_LAST; ++column) {
                if (column != COL_KEY)
                    m_Grid.SetCellText(row, column, QString());
                m_Grid.SetCellSubText(row, column, QString());
            }
            m_Grid.SetCellText(row, COL_KEY, QString::number(channel));
            // The unpatched state takes the place of the selected one in the view columns, so a
            // selection shows here only in the key column.
            SetViewTags(row, piece + STATE_STEP * STATE_UNPATCHED);
            ++i;
        }
        channel = NextChannel(channel);
        part = 0;
    }
}

void GridPatchC::FillByAddress(bool follow)
{
    IPatchGridContextC& patchContext = PatchGridContext();
    IDisplayContextC& context = DisplayServicesC::Context();
    IShowDataC* show = PfShow();
    PatchCollectionC* patch = show->GetPatch();
    FixtureDescListC* library = show->GetFixtureLibrary();
    IBrenixACNFrameworkC* framework = patchContext.Framework();
    // Runs before the map is walked because it may change m_TopRow, which sets how many rows are
    // skipped.
    FollowAddressSelection(follow);
    const std::vector<int> addresses = follow ? patchContext.CommandLineAddresses() : std::vector<int>();
    const IPatchGridContextC::RowMapC& rows = patchContext.RowMap();
    auto it = rows.begin();
    for (int skip = 0; skip < m_TopRow && it != rows.end(); ++skip)
        ++it;
    for (int i = 0; i < m_VisibleDataRows; ++i) {
        const int row = FIRST_DATA_ROW + i;
        if (it == rows.end()) {
            ClearRow(row);
            continue;
        }
        const double key = it->first;
        // The cast cuts off the half, so typing 101 marks both row 101 and an entry shown under
        // 101.5.
        const bool selected = follow && PfContains(addresses, static_cast<int>(key));
        int icon = selected ? ICON_SELECTED : ICON_NORMAL;
        m_Grid.SetCellTextColor(row, COL_KEY, selected ? QColor(Qt::black) : kPfText);
        const int tag = PieceOf(i) + (selected ? STATE_STEP * STATE_SELECTED : 0);
        // A grid that does not fill the map itself checks its entries
        // against the patch: the patch may have changed since.
        PatchDefC* entry = const_cast<PatchDefC*>(it->second);
        if (entry != nullptr && !m_Interactive) {
            const auto& all = patch->ByAddress();
            // The pointer is only compared with the entries of the patch, not read. When it is not
            // found, the row is shown as an empty address.
            if (std::none_of(all.begin(), all.end(), [entry](const auto& item) { return item.second == entry; }))
                entry = nullptr;
        }
        if (entry != nullptr) {
            if (!context.IsConventional(static_cast<int>(entry->GetChannel())))
                icon -= ICON_MOVING_STEP;
            updateGUI(row, entry, framework, library, GetChannelPartIndex(entry));
        } else {
            // Six significant digits hold the longest key, 32767.5, and print whole keys without a
            // decimal point.
            m_Grid.SetCellText(row, COL_KEY, QString::number(key, 'g', 6));
            m_Grid.SetCellSubText(row, COL_KEY, QString());
            for (int column = COL_OTHER_KEY; column <= COL_LAST; ++column) {
                m_Grid.SetCellText(row, column, QString());
                m_Grid.SetCellSubText(row, column, QString());
            }
            for (int column = 0; column < COL_KEY; ++column)
                m_Grid.SetCellText(row, column, QString());
        }
        SetViewTags(row, tag);
        SetTag(row, COL_KEY, icon);
        ++it;
    }
}

// ---- one row ----

bool GridPatchC::VerifyEntry(PatchDefC& entry, IBrenixACNFrameworkC* framework)
{
    const bool before = (entry.GetStateFlags() & PatchDefC::STATE_FOUND) != 0;
    if (before || framework == nullptr)
        return false;
    const auto sub = static_cast<std::uint32_t>(entry.GetSubDevice());
    if (entry.GetChannel() == 0 || entry.GetDevice().IsNull() || sub == 0 || entry.GetAddress() == 0 ||
        entry.GetEndAddress() == 0 || entry.GetFixtureType().IsNull())
        return false;
    // A handle of -1 means that the framework does not know the device; a known one must also be
    // connected.
    const int handle = framework->findComponent(entry.GetDevice());
    if (handle == -1 || !framework->isConnected(handle))
        return false;
    // Written only when it changes, under the context lock; the patch is
    // marked changed because the mark did.
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC lock(context.Lock(), "GridPatchC VerifyEntry");
    entry.SetFlag(true);
    IShowDataC* show = context.Show();
    if (PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr)
        patch->MarkDirty();
    return true;
}

// Names the gateway through which the entry is routed. The fallback texts end in different digits
// to tell the cases apart: 3 for no fitting device description, 2 for no service list and 1 for a
// device that is not in the list.
QString GridPatchC::GatewayText(const PatchDefC& entry, IBrenixACNFrameworkC* framework,
                                FixtureDescListC* library) const
{
    const FixtureDescC* device = PfDescription(library, entry.GetDeviceType());
    if (device == nullptr || device->GetSubKind() != 1)
        return QStringLiteral("Lost Gateway3");
    ServiceDefListC* services =
        framework != nullptr ? framework->lockServiceList(kPfServiceGroup, kPfServiceOwner) : nullptr;
    if (services == nullptr)
        return QStringLiteral("Lost Gateway2");
    QString text = QStringLiteral("Lost Gateway1");
    for (const ServiceDefC* service : *services) {
        if (service != nullptr && service->m_CID == entry.GetDevice()) {
            text = PfText(service->getName());
            // Leaves the loop instead of the method, so that the list is given back below whatever
            // the result.
            break;
        }
    }
    // The same call with the unlock value releases the list, under the owner name it was taken
    // with. The null case above returns before this point, as there is no list to give back.
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, kPfServiceOwner);
    return text;
}

// Fills columns 7 to 12 of view 12. Values at their default stay blank, so only settings that
// differ catch the eye: a proportion of 80 shows as 80%.
void GridPatchC::WriteSettings(int row, const PatchDefC& entry, FixtureDescListC* library)
{
    m_Grid.SetCellText(row, 7, entry.GetProportion() == PatchDefC::DEFAULT_PROPORTION
                                   ? QString()
                                   : QStringLiteral("%1%").arg(entry.GetProportion()));
    m_Grid.SetCellText(row, 8, entry.GetCurve() == PatchDefC::NO_CURVE ? QString() : QString::number(entry.GetCurve()));
    QString invert;
    QString swap;
    const FixtureDescC* description = PfDescription(library, entry.GetFixtureType());
    const FixtureModeC* mode = nullptr;
    if (description != nullptr && !description->GetModes().empty()) {
        const auto& modes = description->GetModes();
        const auto index = static_cast<std::size_t>(std::max(0, entry.GetSubDevice()));
        // In sub kind 1 the sub device number picks the mode, with negative numbers taken as 0 and
        // numbers past the end giving none. Sub kind 2 uses its first mode.
        if (description->GetSubKind() == 1 && index < modes.size())
            mode = &modes[index];
        else if (description->GetSubKind() == 2)
            mode = &modes.front();
    }
    // Invert and swap are shown only for a mode that has both pan and tilt, whatever the option
    // bits say.
    if (HasParameterKind(kPfPanKind, mode) && HasParameterKind(kPfTiltKind, mode)) {
        const std::uint32_t options = entry.GetPanTiltOptions();
        const bool pan = (options & PatchDefC::OPTION_INVERT_PAN) != 0;
        const bool tilt = (options & PatchDefC::OPTION_INVERT_TILT) != 0;
        invert = pan && tilt ? GetText(kPfPatchTexts, 28) : pan ? GetText(kPfPatchTexts, 26) : tilt ? GetText(kPfPatchTexts, 27) : QString();
        if ((options & PatchDefC::OPTION_SWAP_PAN_TILT) != 0)
            swap = GetText(kPfPatchTexts, 29);
    }
    m_Grid.SetCellText(row, 9, invert);
    m_Grid.SetCellText(row, 10, swap);
    QString scroll;
    QString more;
    for (const auto& wheel : entry.GetParamWheels()) {
        GenericDescC* found = library != nullptr ? library->FindByUuid(&wheel->GetWheel()) : nullptr;
        if (found == nullptr || found->getType() != GenericDescC::WHEEL_TYPE)
            continue;
        const QString name = PfText(ShownLibraryName(static_cast<const WheelDescC*>(found)->GetName()).c_str());
        // The scroller has its own column. The other wheels share column 12, which shows the name
        // of a single one and the word more once a second follows.
        if (wheel->GetParameterType() == kPfScrollKey)
            scroll = name;
        else
            more = more.isEmpty() ? name : QStringLiteral("more");
    }
    m_Grid.SetCellText(row, 11, scroll);
    m_Grid.SetCellText(row, 12, more);
}

// Writes all texts of one row, but no tags: the two fill methods set those, as they know the
// position and the selection. Without an entry the row stays as it was.
bool GridPatchC::updateGUI(int row, PatchDefC* entry, IBrenixACNFrameworkC* framework, FixtureDescListC* library,
                           int part)
{
    if (entry == nullptr)
        return false;
    const bool changed = VerifyEntry(*entry, framework);
    const bool byChannel = m_RowOrder != ORDER_ADDRESS;
    const int channel = static_cast<int>(entry->GetChannel());
    QString channelText;
    QString partText;
    if (channel != 0) {
        const int parts = CountChannelParts(channel);
        const QString partName = QStringLiteral("P%1").arg(part + 1);
        // A channel with one part shows just its number, and one with several shows number and
        // part, such as 12 and P2. Channel 0 leaves both blank.
        if (parts <= 1 && part == 0) {
            channelText = QString::number(channel);
        } else if (parts > 1) {
            channelText = QString::number(channel);
            partText = partName;
            // The number stands only at the first part of a channel. The top data row is the
            // exception, because the row with the first part may be scrolled out above it.
            if (byChannel && part > 0 && row != FIRST_DATA_ROW)
                channelText.clear();
        } else {
            partText = partName;
        }
    }
    const int channelColumn = byChannel ? COL_KEY : COL_OTHER_KEY;
    const int addressColumn = byChannel ? COL_OTHER_KEY : COL_KEY;
    m_Grid.SetCellText(row, channelColumn, channelText);
    m_Grid.SetCellSubText(row, channelColumn, partText);
    // Clears a part text left from the time when this column held the channel in the other row
    // order.
    m_Grid.SetCellSubText(row, addressColumn, QString());
    // Zeroed beforehand, so the conversion below finds an end even when nothing is written into
    // it.
    std::array<char, kPfAddressBuffer> address{};
    entry->FormatAddress(address.data(), address.size(), !m_AddressFormat);
    m_Grid.SetCellText(row, addressColumn, QString::fromLatin1(address.data()));

    const FixtureDescC* description = PfDescription(library, entry->GetFixtureType());
    const QString typeName =
        description != nullptr ? PfText(ShownLibraryName(description->getModel()).c_str()) : QString();
    // Cleared first, because the view writes only its own columns and the row may still hold the
    // texts of another entry.
    for (int column = COL_FIRST_VIEW; column <= COL_LAST; ++column) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellSubText(row, column, QString());
    }
    if (m_ViewMode == VIEW_PATCH) {
        m_Grid.SetCellText(row, 5, typeName);
        QString interface;
        switch (entry->GetInterface()) {
        case PatchDefC::INTERFACE_WDMX_ONLY: interface = QStringLiteral("WDMX Only"); break;
        case PatchDefC::INTERFACE_ACN_ONLY: interface = QStringLiteral("ACN Only"); break;
        case PatchDefC::INTERFACE_DEVICE: interface = GatewayText(*entry, framework, library); break;
        default: break;
        }
        m_Grid.SetCellText(row, 6, interface);
        m_Grid.SetCellText(row, 7, PfText(entry->GetDeviceLabel()));
        const auto sub = static_cast<std::uint32_t>(entry->GetSubDevice());
        // A sub device of -1 turns into 0xFFFFFFFF through the cast; like 0 it is shown as blank.
        m_Grid.SetCellText(row, 8, sub == 0 || sub == kPfNoSubDevice ? QString() : QString::number(sub));
        std::array<char, 40> cid{};
        m_Grid.SetCellText(row, 9, entry->GetDevice().IsNull() ? QString() : QString::fromLatin1(entry->GetDevice().ToString(cid.data())));
    } else {
        m_Grid.SetCellText(row, 5, PfText(entry->GetLabel()));
        m_Grid.SetCellText(row, 6, typeName);
        if (m_ViewMode == VIEW_SETTINGS) {
            WriteSettings(row, *entry, library);
        } else {
            for (int text = 0; text < PatchDefC::TEXT_COUNT; ++text)
                m_Grid.SetCellText(row, 7 + text, PfText(entry->GetTextField(text)));
            // Column 12 belongs to the notes in view 13, while the text fields run from column 7
            // upwards.
            m_Grid.SetCellText(row, 12, PfText(entry->GetNotes()));
        }
    }
    // Marks.
    for (int column = 0; column < COL_KEY; ++column)
        m_Grid.SetCellText(row, column, QString());
    // Read after VerifyEntry, so a mark given in this same call already counts.
    const std::uint32_t state = entry->GetStateFlags();
    if ((state & PatchDefC::STATE_FOUND) == 0) {
        for (int column = 0; column < COL_KEY; ++column)
            m_Grid.SetCellTextColor(row, column, kPfError);
        // The error mark comes before the warning, so an entry with both bits shows only the
        // exclamation mark. An entry with the found bit shows neither.
        if ((state & kPfErrorMark) != 0)
            m_Grid.SetCellText(row, COL_ERROR, QStringLiteral("!"));
        else if ((state & kPfWarningMark) != 0)
            m_Grid.SetCellText(row, COL_WARNING, QStringLiteral("?"));
    }
    return changed;
}
