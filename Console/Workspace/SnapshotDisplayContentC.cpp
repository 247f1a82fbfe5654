/*
 * Copies the state particular to a display type between a live display and its snapshot record.
 * Record and Apply are mirrored switches on the display type, with helper pairs for the channel
 * and park displays. The same record slot means different things for different types, so a slot
 * changed on one side must be changed on the other as well. Types without a case leave both
 * display and record untouched.
 */
#include "Console/Workspace/SnapshotDisplayContentC.h"

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Workspace/ISnapshotWorkspaceC.h"
#include "ShowDataObjects/Objects/SnapshotDisplayC.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr std::size_t Index(int index) { return static_cast<std::size_t>(index); }

// Reads CATEGORY_GROUPS consecutive flags beginning at first. The two sets start at 1 and 5, so
// more than four groups would make them overlap.
CategoryFlagsC ReadFlags(const SnapshotDisplayC& record, int first)
{
    CategoryFlagsC flags{};
    for (int i = 0; i < CATEGORY_GROUPS; ++i)
        flags[Index(i)] = record.flags[Index(first + i)];
    return flags;
}

// Counterpart of ReadFlags; it must use the same start index and count for flags to come back in
// their places.
void WriteFlags(SnapshotDisplayC& record, int first, const CategoryFlagsC& flags)
{
    for (int i = 0; i < CATEGORY_GROUPS; ++i)
        record.flags[Index(first + i)] = flags[Index(i)];
}

} // namespace

void SnapshotDisplayContentC::Record(IDisplayC& display, SnapshotDisplayC& record, const ISnapshotWorkspaceC& workspace)
{
    // The cast gives null for a display that does not implement the view interface, hence the
    // tests in the cases below. Such a display leaves those slots as the caller supplied them.
    const auto* view = dynamic_cast<const ISnapshotViewC*>(&display);
    switch (display.GetDisplayType()) {
    case TYPE_CHANNELS: RecordChannels(display, record); break;
    case TYPE_PLAYBACK_STATUS:
    case TYPE_GROUPS:
        if (view != nullptr)
            record.values[VALUE_1] = view->GetViewValue();
        break;
    case TYPE_PATCH:
        // The address view is read from the display itself, so it is recorded even when view is
        // null; setting it again in Apply does need the view.
        record.values[VALUE_1] = display.IsAddressView() ? 1 : 0;
        if (view != nullptr)
            record.values[VALUE_4] = view->GetSecondViewValue();
        break;
    case TYPE_CUE_LIST_INDEX:
    case TYPE_MACRO_EDITOR:
    case TYPE_SHOW_CONTROL:
        if (view != nullptr)
            record.values[VALUE_5] = view->GetSplitPosition();
        break;
    case TYPE_PARK: RecordPark(display, record); break;
    // The sheet name comes from the workspace, which is asked by display pointer, and not from the
    // display.
    case TYPE_MAGIC_SHEET_EDITOR: record.text = workspace.GetSheetName(&display); break;
    default: break;
    }
}

void SnapshotDisplayContentC::Apply(IDisplayC& display, const SnapshotDisplayC& record, ISnapshotWorkspaceC& workspace)
{
    auto* view = dynamic_cast<ISnapshotViewC*>(&display);
    switch (display.GetDisplayType()) {
    case TYPE_CHANNELS: ApplyChannels(display, record); break;
    case TYPE_PLAYBACK_STATUS:
    case TYPE_GROUPS:
        if (view != nullptr)
            view->SetViewValue(record.values[VALUE_1]);
        break;
    case TYPE_PATCH:
        if (view != nullptr) {
            // Recording writes 1 or 0 here, but any non-zero value is taken as the address view.
            view->SetAddressView(record.values[VALUE_1] != 0);
            view->SetSecondViewValue(record.values[VALUE_4]);
        }
        break;
    case TYPE_CUE_LIST_INDEX:
    case TYPE_MACRO_EDITOR:
    case TYPE_SHOW_CONTROL:
        if (view != nullptr)
            view->SetSplitPosition(record.values[VALUE_5]);
        break;
    case TYPE_PARK: ApplyPark(display, record); break;
    case TYPE_MAGIC_SHEET_EDITOR: workspace.LoadSheet(&display, record.text); break;
    default: break;
    }
}

void SnapshotDisplayContentC::RecordChannels(IDisplayC& display, SnapshotDisplayC& record)
{
    // The type number alone is not enough: a display that reports the channel type but is of
    // another class leaves the record unchanged.
    auto* channels = dynamic_cast<DisplayChannelC*>(&display);
    if (channels == nullptr)
        return;
    record.values[VALUE_1] = channels->GetKind();
    record.values[VALUE_2] = channels->GetToggleKind();
    record.values[VALUE_3] = channels->GetLiveFormat();
    record.values[VALUE_4] = channels->GetBlindFormat();
    record.flags[FLAG] = channels->GetShortCells();
    WriteFlags(record, FLAGS_A, channels->GetTableFlags(true));
    WriteFlags(record, FLAGS_B, channels->GetSpreadsheetFlags(true));
    // Both lists are emptied first because the loops below append. Recording twice into one record
    // would otherwise double the texts, and a count other than eight is ignored on recall.
    record.columnTexts.clear();
    record.columnWidths.clear();
    for (const QString& text : channels->SaveParameterSets())
        record.columnTexts.push_back(text.toStdString());
    // The category masks travel in the columnWidths field; they are plain integers here, not
    // widths.
    for (int mask : channels->GetCategoryMasks())
        record.columnWidths.push_back(mask);
}

// In the display's order: flag, lists with their values, flags A, flags B,
// the view values, the remembered mode, the mode.
void SnapshotDisplayContentC::ApplyChannels(IDisplayC& display, const SnapshotDisplayC& record)
{
    auto* channels = dynamic_cast<DisplayChannelC*>(&display);
    if (channels == nullptr)
        return;
    channels->SetShortCells(record.flags[FLAG]);
    QStringList texts;
    for (const std::string& text : record.columnTexts)
        texts.push_back(QString::fromStdString(text));
    // Anything but eight texts leaves the sets as they are.
    channels->LoadParameterSets(texts);
    // Starts from the display's present masks so that a short record replaces just the leading
    // ones: with three recorded values, masks 0 to 2 change and the rest stay. Taking the smaller
    // size also keeps a longer record from writing past the array.
    std::array<int, PARAMETER_SET_COUNT> masks = channels->GetCategoryMasks();
    const std::size_t count = std::min(masks.size(), record.columnWidths.size());
    for (std::size_t i = 0; i < count; ++i)
        masks[i] = record.columnWidths[i];
    channels->SetCategoryMasks(masks);
    channels->SetTableFlags(ReadFlags(record, FLAGS_A));
    channels->SetSpreadsheetFlags(ReadFlags(record, FLAGS_B));
    channels->SetLiveFormat(record.values[VALUE_3]);
    channels->SetBlindFormat(record.values[VALUE_4]);
    channels->SetToggleKind(record.values[VALUE_2]);
    channels->SetKind(record.values[VALUE_1]);
}

void SnapshotDisplayContentC::RecordPark(IDisplayC& display, SnapshotDisplayC& record)
{
    const auto* view = dynamic_cast<const ISnapshotViewC*>(&display);
    if (view == nullptr)
        return;
    record.values[VALUE_1] = view->GetParkMode();
    const ISnapshotViewC::ViewFlagsC flags = view->GetViewFlags();
    // The park flags share slots 1 to 4 with the channel display's first flag set; the type
    // decides how they are read. Slot 0 is not written for this type.
    for (int i = 0; i < FLAG_GROUP; ++i)
        record.flags[Index(FLAGS_A + i)] = flags[Index(i)];
    record.columnTexts.clear();
    record.columnWidths.clear();
    // Each pair is split over two parallel vectors, so name and value share an index; ApplyPark
    // joins them again by that index.
    for (const auto& [name, value] : view->GetNamedLists()) {
        record.columnTexts.push_back(name);
        record.columnWidths.push_back(value);
    }
}

void SnapshotDisplayContentC::ApplyPark(IDisplayC& display, const SnapshotDisplayC& record)
{
    auto* view = dynamic_cast<ISnapshotViewC*>(&display);
    if (view == nullptr)
        return;
    ISnapshotViewC::NamedListsC lists;
    // An entry without a partner is dropped: five names with three values give three lists.
    const std::size_t count = std::min(record.columnTexts.size(), record.columnWidths.size());
    for (std::size_t i = 0; i < count; ++i)
        lists.emplace_back(record.columnTexts[i], record.columnWidths[i]);
    view->SetNamedLists(lists);
    ISnapshotViewC::ViewFlagsC flags{};
    for (int i = 0; i < FLAG_GROUP; ++i)
        flags[Index(i)] = record.flags[Index(FLAGS_A + i)];
    view->SetViewFlags(flags);
    const int mode = record.values[VALUE_1];
    // Modes 9, 10 and 26 pass through; a recorded 12, for instance, becomes 9. The mode is set
    // after the lists and flags are in place.
    view->SetParkMode(mode == PARK_MODE_CHANNELS || mode == PARK_MODE_ADDRESSES || mode == PARK_MODE_OUTPUT
                          ? mode
                          : PARK_MODE_CHANNELS);
}
