// The wheel chooser's content picker: groups, sub-groups and items of the
// library's index of the current content kind, the four kind tabs, "Open
// Frame" and "Cancel", and the "Edit" tab's positioning on a frame.

#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Cia/IPatchWheelContextC.h"
#include "Console/Displays/Cia/PatchWheelDescTexts.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureManufacturerC.h"
#include "ShowDataObjects/Fixtures/FixtureSeriesC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

#include <QImage>

#include <algorithm>

namespace {

const QColor kPickerFace{15, 25, 35};
constexpr int kIconSize = 32;
// A QRect built from two points includes both corners, so 22 to 53 is 32 pixels wide, equal to
// kIconSize, and leaves 22 pixels on either side of a 76 pixel button.
const QRect kIconRect(QPoint(22, 2), QPoint(53, 33));
constexpr const char* kPickerLockOwner = "CIAPatchWheelSelectorC picker";
// The seven button columns split into two for groups, two for sub-groups and three for items. Rows
// 0 to 4 hold entries, which gives 10, 10 and 15 places, the page sizes of the header; a change to
// a column or page size must keep both in step.
constexpr int kGroupColumn = 0;
constexpr int kSubGroupColumn = 2;
constexpr int kItemColumn = 4;
constexpr int kItemColumns = 3;
constexpr int kPickerPagingRow = 5;
constexpr int kTabOpenFrame = 5;
constexpr int kTabCancel = 6;

// The library's index of each content kind.
constexpr FixtureDescListC::IndexKind kIndexes[CIAPatchWheelSelectorC::CONTENT_KINDS] = {
    FixtureDescListC::FILTER_INDEX, FixtureDescListC::FILTER_INDEX_2, FixtureDescListC::IMAGE_INDEX,
    FixtureDescListC::IMAGE_INDEX_2};

// A missing name becomes a null QString, which shows as a blank button.
QString PickerName(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

// The count is signed so that it compares correctly with the int indexes, where -1 stands for
// "nothing selected"; against an unsigned size, -1 would turn into a huge number.
template <typename T> int PickerCount(const std::vector<T>& list) { return static_cast<int>(list.size()); }

} // namespace

// The clamp keeps m_contentKind a valid subscript of kIndexes, on which GroupList relies without a
// check of its own. Selections and pages still belong to the former kind afterwards, so the caller
// has to reset them.
const std::vector<FixtureManufacturerC>* CIAPatchWheelSelectorC::SelectContentKind(int kind)
{
    m_contentKind = std::clamp(kind, 0, CONTENT_KINDS - 1);
    return GroupList();
}

// Takes no lock itself: the pointer leads straight into the library's index, so callers hold the
// context lock for as long as they use it and fetch it again next time. Null means no context or
// no library.
const std::vector<FixtureManufacturerC>* CIAPatchWheelSelectorC::GroupList() const
{
    FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
    return library != nullptr ? &library->GetIndex(kIndexes[m_contentKind]) : nullptr;
}

// Fills the ten group buttons of the current page. Places past the end of the list, or all of them
// without a library, are blanked and deselected so that nothing of an earlier page stays visible.
void CIAPatchWheelSelectorC::RefreshGroups()
{
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
    const std::vector<FixtureManufacturerC>* groups = GroupList();
    for (int i = 0; i < kGroupsPerPage; ++i) {
        // Buttons are numbered down the columns while entries run across the rows. Entry 3 of a
        // page is column 1, row 1, and so button 1 * 6 + 1 = 7.
        SoftSelectButtonC* button = Button(((kGroupColumn + (i % 2)) * kRows) + (i / 2));
        const int index = m_groupPage + i;
        const bool inside = groups != nullptr && index < PickerCount(*groups);
        button->SetText(inside ? PickerName((*groups)[static_cast<std::size_t>(index)].getName()) : QString());
        button->SetSelected(inside && index == m_selectedGroup);
    }
}

// Shows the series of the selected group, whether or not that group is on the visible group page.
// An invalid group selection leaves group null and blanks all ten buttons.
void CIAPatchWheelSelectorC::RefreshSubGroups()
{
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
    const std::vector<FixtureManufacturerC>* groups = GroupList();
    const FixtureManufacturerC* group = groups != nullptr && m_selectedGroup >= 0 && m_selectedGroup < PickerCount(*groups)
                                            ? &(*groups)[static_cast<std::size_t>(m_selectedGroup)]
                                            : nullptr;
    for (int i = 0; i < kGroupsPerPage; ++i) {
        SoftSelectButtonC* button = Button(((kSubGroupColumn + (i % 2)) * kRows) + (i / 2));
        const int index = m_subGroupPage + i;
        const bool inside = group != nullptr && index < PickerCount(group->m_series);
        button->SetText(inside ? PickerName(group->m_series[static_cast<std::size_t>(index)].getName()) : QString());
        button->SetSelected(inside && index == m_selectedSubGroup);
    }
}

// Shows the descriptions of the selected sub-group. Both selections are checked against the
// current lists first, because the indexes may be older than the library's contents.
void CIAPatchWheelSelectorC::RefreshItems()
{
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
    const std::vector<FixtureManufacturerC>* groups = GroupList();
    const FixtureSeriesC* subGroup = nullptr;
    if (groups != nullptr && m_selectedGroup >= 0 && m_selectedGroup < PickerCount(*groups)) {
        const FixtureManufacturerC& group = (*groups)[static_cast<std::size_t>(m_selectedGroup)];
        if (m_selectedSubGroup >= 0 && m_selectedSubGroup < PickerCount(group.m_series)) {
            subGroup = &group.m_series[static_cast<std::size_t>(m_selectedSubGroup)];
        }
    }
    for (int i = 0; i < kItemsPerPage; ++i) {
        // Entry 7 of a page is column 4 + 1, row 2, and so button 5 * 6 + 2 = 32.
        SoftSelectButtonC* button = Button(((kItemColumn + (i % kItemColumns)) * kRows) + (i / kItemColumns));
        const int index = m_itemPage + i;
        const GenericDescC* item = subGroup != nullptr && index < PickerCount(subGroup->m_descriptions)
                                       ? subGroup->m_descriptions[static_cast<std::size_t>(index)]
                                       : nullptr;
        const PatchWheelDescTextsC texts(item);
        // Text, face and picture are reset before anything is drawn, since the same button may
        // still carry the colour or image of another item.
        button->SetUpperText(QString());
        button->SetText(QString());
        button->SetFaceColor(kPickerFace);
        button->SetPixmap(QPixmap(), QRect(), false);
        // An empty place passes a null item to texts and is expected to end here as well, which
        // keeps the null pointer away from item->GetKey() below.
        if (!texts.IsColorFilter() && !texts.IsImage()) {
            button->SetBottomText(QString());
            button->SetSelected(false);
            continue;
        }
        button->SetBottomText(texts.Text(4));
        button->SetSelected(index == m_selectedItem);
        if (texts.HasColor()) {
            button->SetFaceColor(texts.Color());
        }
        if (texts.HasImage()) {
            // The image is read from its file again at each refresh, while the lock is held. If
            // the file is absent or unreadable, the button keeps its label and face colour without
            // a picture.
            const QString file = GoboFile(item->GetKey());
            const QImage image = file.isEmpty() ? QImage() : QImage(file);
            if (!image.isNull()) {
                button->SetPixmap(QPixmap::fromImage(image.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation)),
                                  kIconRect, false);
            }
        }
    }
}

// Turns a press into a button place and acts on it: the bottom row pages, the left columns change
// the group or sub-group, and an item is put into the selected frame and closes the picker. The
// refresh methods take the context lock again while it is held here, so this relies on a lock that
// one thread can enter twice.
void CIAPatchWheelSelectorC::PickerPress(int x, int y)
{
    // The division can yield 7 at the right edge, for example x = 534 gives 532 / 76 = 7, so the
    // column is limited to 6. The row needs no limit, as everything from row 5 on counts as
    // paging.
    const int column = std::min((x - kMargin) / kButtonWidth, kColumns - 1);
    const int row = (y - kMargin) / kButtonHeight;
    std::vector<GenericDescC*> frames;
    GenericDescC* picked = nullptr;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
        const std::vector<FixtureManufacturerC>* groups = GroupList();
        const int groupCount = groups != nullptr ? PickerCount(*groups) : 0;
        const FixtureManufacturerC* group = m_selectedGroup >= 0 && m_selectedGroup < groupCount
                                                ? &(*groups)[static_cast<std::size_t>(m_selectedGroup)]
                                                : nullptr;
        const FixtureSeriesC* subGroup = group != nullptr && m_selectedSubGroup >= 0 &&
                                                 m_selectedSubGroup < PickerCount(group->m_series)
                                             ? &group->m_series[static_cast<std::size_t>(m_selectedSubGroup)]
                                             : nullptr;
        // Columns 0, 2 and 5 page forward, columns 1, 3 and 6 page back, and column 4 does
        // nothing. Forward is allowed only if the next page has an entry: with 23 groups the page
        // start goes 0, 10, 20 and stops, since 20 + 10 is not below 23. Paging leaves the
        // selections alone.
        if (row >= kPickerPagingRow) {
            if (column == 0 && m_groupPage + kGroupsPerPage < groupCount) {
                m_groupPage += kGroupsPerPage;
            } else if (column == 1 && m_groupPage >= kGroupsPerPage) {
                m_groupPage -= kGroupsPerPage;
            } else if (column == 2 && group != nullptr && m_subGroupPage + kGroupsPerPage < PickerCount(group->m_series)) {
                m_subGroupPage += kGroupsPerPage;
            } else if (column == 3 && m_subGroupPage >= kGroupsPerPage) {
                m_subGroupPage -= kGroupsPerPage;
            } else if (column == 5 && subGroup != nullptr &&
                       m_itemPage + kItemsPerPage < PickerCount(subGroup->m_descriptions)) {
                m_itemPage += kItemsPerPage;
            } else if (column == 6 && m_itemPage >= kItemsPerPage) {
                m_itemPage -= kItemsPerPage;
            } else {
                return;
            }
            if (column <= 1) {
                RefreshGroups();
            } else if (column <= 3) {
                RefreshSubGroups();
            } else {
                RefreshItems();
            }
            return;
        }
        if (column < kSubGroupColumn) {
            // The inverse of the placing in RefreshGroups: on the page starting at 10, row 2 and
            // column 1 give 10 + 4 + 1 = 15.
            const int index = m_groupPage + (row * 2) + column;
            // Pressing the group already selected changes nothing, so its sub-group, item and
            // pages are kept.
            if (index < groupCount && index != m_selectedGroup) {
                m_selectedGroup = index;
                RefreshGroups();
                m_subGroupPage = 0;
                // The new group is read through groups, because group still points to the one
                // selected before. The sub-group has to be set before the refreshes below, as
                // RefreshItems finds its list through both selections.
                m_selectedSubGroup = (*groups)[static_cast<std::size_t>(index)].m_series.empty() ? -1 : 0;
                RefreshSubGroups();
                m_itemPage = 0;
                m_selectedItem = -1;
                RefreshItems();
            }
            return;
        }
        if (column < kItemColumn) {
            const int index = m_subGroupPage + (row * 2) + column - kSubGroupColumn;
            if (group != nullptr && index < PickerCount(group->m_series) && index != m_selectedSubGroup) {
                m_selectedSubGroup = index;
                RefreshSubGroups();
                // Item page and selection count within one sub-group and mean nothing in another,
                // so they start over.
                m_itemPage = 0;
                m_selectedItem = -1;
                RefreshItems();
            }
            return;
        }
        const int index = m_itemPage + (row * kItemColumns) + column - kItemColumn;
        const WheelDescC* wheel = SelectedWheelDesc();
        // m_selectedFrame counts from 1, so it must lie between 1 and the number of members. A
        // press on an empty place, or one without a valid wheel or frame, leaves the picker open
        // and unchanged.
        if (subGroup == nullptr || index >= PickerCount(subGroup->m_descriptions) || wheel == nullptr ||
            m_selectedFrame < 1 || m_selectedFrame > PickerCount(wheel->Members())) {
            return;
        }
        m_selectedItem = index;
        picked = subGroup->m_descriptions[static_cast<std::size_t>(index)];
        // The member list is copied so that the exchange below works on a list of its own and not
        // on the library's wheel.
        frames = wheel->Members();
    }
    frames[static_cast<std::size_t>(m_selectedFrame - 1)] = picked;
    ReplaceSelectedWheel(frames, nullptr);
    ReturnFromPicker(false);
}

// Leaves the picker for edit mode. The frames are rebuilt before scrolling so that the grid has
// its new rows. The view goes to the edited frame only if EditExistingFrame opened the picker and
// the caller does not ask for the end; both flags are then cleared for the next visit.
void CIAPatchWheelSelectorC::ReturnFromPicker(bool scrollToEnd)
{
    SetMode(MODE_EDIT);
    RefreshFrames(true);
    if (m_scrollToFrame && !scrollToEnd) {
        // With m_selectedFrame 3 the grid is asked for row 4, one further than the frame's own
        // number.
        ScrollGridTo(m_selectedFrame + 1);
    } else {
        ScrollGridToEnd();
    }
    m_editingExistingFrame = false;
    m_scrollToFrame = false;
}

// Resets all pages and selects the first group and its first sub-group, with -1 where a list is
// empty. It neither locks nor redraws: the caller holds the lock and switches the mode afterwards.
// withItem also marks the first item, if there is one.
void CIAPatchWheelSelectorC::SelectFirstEntries(bool withItem)
{
    const std::vector<FixtureManufacturerC>* groups = GroupList();
    m_groupPage = 0;
    m_subGroupPage = 0;
    m_itemPage = 0;
    m_selectedItem = -1;
    if (groups == nullptr || groups->empty()) {
        m_selectedGroup = -1;
        m_selectedSubGroup = -1;
        return;
    }
    m_selectedGroup = 0;
    const FixtureManufacturerC& group = groups->front();
    m_selectedSubGroup = group.m_series.empty() ? -1 : 0;
    // The sub-group test comes first because front() must not be called on an empty m_series.
    if (withItem && m_selectedSubGroup == 0 && !group.m_series.front().m_descriptions.empty()) {
        m_selectedItem = 0;
    }
}

// The first four tabs change the content kind and start at its first entries, with no item marked.
// The others work on a copy of the selected wheel's frames and do nothing without a wheel; tab 4
// has no action.
void CIAPatchWheelSelectorC::PickerTab(int tab)
{
    if (tab >= CONTENT_GEL && tab < CONTENT_KINDS) {
        {
            ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
            SelectContentKind(tab);
            SelectFirstEntries(false);
        }
        SetMode(MODE_PICKER);
        return;
    }
    std::vector<GenericDescC*> frames;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
        const WheelDescC* wheel = SelectedWheelDesc();
        if (wheel == nullptr) {
            return;
        }
        frames = wheel->Members();
    }
    const bool frameInside = m_selectedFrame >= 1 && m_selectedFrame <= static_cast<int>(frames.size());
    if (tab == kTabOpenFrame) {
        if (frameInside) {
            // The frame takes the placeholder of the content kind now shown, so the kind tab
            // chosen before decides which one it becomes.
            frames[static_cast<std::size_t>(m_selectedFrame - 1)] = Placeholder(m_contentKind);
            ReplaceSelectedWheel(frames, nullptr);
        }
        ReturnFromPicker(false);
    } else if (tab == kTabCancel) {
        // If the picker was not opened by EditExistingFrame, cancelling removes the selected frame
        // from the wheel and clears the selection. An existing frame stays as it was. The flag has
        // to be read before ReturnFromPicker clears it.
        if (!m_editingExistingFrame) {
            if (frameInside) {
                frames.erase(frames.begin() + (m_selectedFrame - 1));
                ReplaceSelectedWheel(frames, nullptr);
            }
            m_selectedFrame = 0;
        }
        ReturnFromPicker(true);
    }
}

// Opens the picker at the place where the selected frame's content stands in the library. The
// description's kind selects the index, its group and sub-group names lead to the lists, and the
// item is found by pointer. A frame that is neither colour filter nor image does not open the
// picker, though the grid has already scrolled.
void CIAPatchWheelSelectorC::EditExistingFrame()
{
    if (m_selectedFrame < 1) {
        return;
    }
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPickerLockOwner);
        const WheelDescC* wheel = SelectedWheelDesc();
        if (wheel == nullptr || m_selectedFrame > static_cast<int>(wheel->Members().size())) {
            return;
        }
        ScrollGridTo(m_selectedFrame + 1);
        const GenericDescC* frame = wheel->Members()[static_cast<std::size_t>(m_selectedFrame - 1)];
        const PatchWheelDescTextsC texts(frame);
        int kind = 0;
        if (texts.IsColorFilter()) {
            kind = texts.SubKind() == 1 ? CONTENT_GEL : CONTENT_COLOR;
        } else if (texts.IsImage()) {
            kind = texts.SubKind() == 1 ? CONTENT_GOBO : CONTENT_EFFECT;
        } else {
            return;
        }
        const std::vector<FixtureManufacturerC>* groups = SelectContentKind(kind);
        // A placeholder is not searched for in the index; the picker opens on the first entries
        // instead, with the first item marked.
        if (frame == Placeholder(kind)) {
            SelectFirstEntries(true);
        } else {
            // Whatever the search does not find stays at -1 on page 0, so a partial match still
            // shows the group or sub-group reached.
            m_groupPage = m_subGroupPage = m_itemPage = 0;
            m_selectedGroup = m_selectedSubGroup = m_selectedItem = -1;
            // The byte arrays are named variables because constData() points into them throughout
            // the loops. An absent text is passed on as nullptr, since toUtf8() alone would make
            // it an empty string.
            const QByteArray groupName = texts.Text(1).toUtf8();
            const QByteArray subGroupName = texts.Text(2).toUtf8();
            for (int g = 0; groups != nullptr && g < PickerCount(*groups); ++g) {
                const FixtureManufacturerC& group = (*groups)[static_cast<std::size_t>(g)];
                if (!SameNameIgnoringCase(group.getName(), texts.Text(1).isNull() ? nullptr : groupName.constData())) {
                    continue;
                }
                m_selectedGroup = g;
                // Integer division finds the page start: group 23 lies on the page starting at 20.
                m_groupPage = (g / kGroupsPerPage) * kGroupsPerPage;
                for (int s = 0; s < PickerCount(group.m_series); ++s) {
                    const FixtureSeriesC& series = group.m_series[static_cast<std::size_t>(s)];
                    if (!SameNameIgnoringCase(series.getName(),
                                              texts.Text(2).isNull() ? nullptr : subGroupName.constData())) {
                        continue;
                    }
                    m_selectedSubGroup = s;
                    m_subGroupPage = (s / kGroupsPerPage) * kGroupsPerPage;
                    // Compares pointers, so the item is marked only if the frame is the very
                    // description held in the index, not one that merely looks the same. Item 37
                    // would open the page starting at 30.
                    const auto found = std::find(series.m_descriptions.begin(), series.m_descriptions.end(), frame);
                    if (found != series.m_descriptions.end()) {
                        m_selectedItem = static_cast<int>(found - series.m_descriptions.begin());
                        m_itemPage = (m_selectedItem / kItemsPerPage) * kItemsPerPage;
                    }
                    break;
                }
                // Only the first group with a matching name is searched, even if the sub-group was
                // not found in it.
                break;
            }
        }
    }
    SetMode(MODE_PICKER);
    // These flags make Cancel keep the frame and, after a choice or "Open Frame", bring the grid
    // back to it.
    m_editingExistingFrame = true;
    m_scrollToFrame = true;
}
