// The fixture-type chooser's range grid (level 3): the ranges of one
// parameter of a "Custom" type.

#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"

#include <algorithm>

namespace {

constexpr int kRangeColumns = 6;
constexpr int kPromptRangeName = 3;
constexpr long long kRangeMax8Bit = 255;
constexpr long long kRangeMax16Bit = 65535;
// The user columns share these limits whatever the parameter's width; both ends fit the
// std::int32_t the values are cast to when they are stored.
constexpr long long kUserLower = -32767;
constexpr long long kUserUpper = 65535;
constexpr std::int32_t kDefaultUserMaximum = 100;

// The ranges of the parameter: the first range table of its first unit;
// null without one.
std::vector<FixtureSlotC>* RangesOf(FixtureParameterC& parameter)
{
    // At(0) needs at least one unit, so the count is tested before the table list is looked at.
    if (parameter.m_functions.Count() == 0 || parameter.m_functions.At(0).m_slotGroups.empty()) {
        return nullptr;
    }
    return &parameter.m_functions.At(0).m_slotGroups[0].m_slots;
}

// Read-only twin of the function above: it goes through Functions() and answers null in the same
// two cases.
const std::vector<FixtureSlotC>* RangesOf(const FixtureParameterC& parameter)
{
    const std::vector<FixtureFunctionC>& functions = parameter.m_functions.Functions();
    if (functions.empty() || functions[0].m_slotGroups.empty()) {
        return nullptr;
    }
    return &functions[0].m_slotGroups[0].m_slots;
}

// Every range is marked single exactly when it is the only one.
void UpdateSingleRangeFlags(std::vector<FixtureSlotC>& ranges)
{
    // Has to run after each insertion or erasure, because a change of one range can alter the mark
    // of another: erasing one of two turns the survivor's flag from 0 back to 1.
    for (FixtureSlotC& range : ranges) {
        range.m_onlySlot = ranges.size() == 1 ? 1 : 0;
    }
}

} // namespace

// A positive count proves that the fixture, its first mode, the current parameter and its range
// table all exist. LoadRangeCellText relies on this when it dereferences RangesOf without a test
// of its own. Any missing link gives 0.
int CIAPatchTypeSelectorC::RangeCount() const
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || fixture->GetModes().empty() || m_currentParameter < 0 ||
        m_currentParameter >= static_cast<int>(fixture->GetModes()[0].m_parameters.size())) {
        return 0;
    }
    const std::vector<FixtureSlotC>* ranges =
        RangesOf(fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(m_currentParameter)]);
    return ranges != nullptr ? static_cast<int>(ranges->size()) : 0;
}

void CIAPatchTypeSelectorC::OpenRangeGrid()
{
    LibraryGuardC guard(*this);
    // The level changes first, because FillRangeGrid returns at once at any other level.
    m_level = LEVEL_RANGES;
    m_editBuffer.clear();
    SetupGrid();
    m_gridRepaintPending = true;
    m_rangeColumn = RANGE_NUMBER;
    m_rangeTop = 0;
    // -1 stands for "no range selected". DeleteRange, LoadRangeCellText and CommitRangeValue test
    // for it before they use the number as an index.
    m_currentRange = RangeCount() > 0 ? 0 : -1;
    FillRangeGrid();
    update();
}

void CIAPatchTypeSelectorC::CloseRangeGrid()
{
    m_editBuffer.clear();
    m_level = LEVEL_PARAMETERS;
    SetupGrid();
    m_gridRepaintPending = true;
    FillParameterGrid();
    // The level is tested again after the fill, so the grid is raised only if the parameter level
    // is still the current one.
    if (m_level == LEVEL_PARAMETERS) {
        m_grid.show();
        m_grid.raise();
    }
    update();
}

void CIAPatchTypeSelectorC::FillRangeGrid()
{
    if (m_level != LEVEL_RANGES) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    // The key is compared too, since a description found at the current place need not be the type
    // whose ranges were opened.
    if (fixture == nullptr || !m_hasSelectedKey || !(fixture->GetKey() == m_selectedKey)) {
        // The type is gone: back to the list.
        m_level = LEVEL_PARAMETERS;
        // The level was lowered just before, so this soft key runs at the parameter level. The
        // call below, for a missing parameter, still runs at the range level.
        SoftKey(6);
        return;
    }
    if (fixture->GetModes().empty() || m_currentParameter < 0 ||
        m_currentParameter >= static_cast<int>(fixture->GetModes()[0].m_parameters.size())) {
        SoftKey(6);
        return;
    }
    const std::vector<FixtureSlotC>* ranges =
        RangesOf(fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(m_currentParameter)]);
    const int count = ranges != nullptr ? static_cast<int>(ranges->size()) : 0;
    // Row 0 is left alone and row 1 shows the range at m_rangeTop: with m_rangeTop 4, row 1 shows
    // index 4 under the number 5. Rows past the last range are blanked, which also covers a
    // missing table, as count is then 0 and the null pointer is not used.
    for (int row = 1; row <= m_gridRows; ++row) {
        const int index = m_rangeTop + row - 1;
        if (index >= count) {
            SetRowCells(row, kRangeColumns, {}, -1);
            continue;
        }
        const FixtureSlotC& range = (*ranges)[static_cast<std::size_t>(index)];
        SetRowCells(row, kRangeColumns,
                    {QString::number(index + 1), QString::number(range.m_outputFrom), QString::number(range.m_outputTo),
                     QString::number(range.m_userMinimum), QString::number(range.m_userMaximum),
                     QString::fromLatin1(range.GetName())},
                    index == m_currentRange ? m_rangeColumn : -1);
    }
    RefreshGrid();
}

void CIAPatchTypeSelectorC::ScrollToCurrentRange() { ScrollTo(m_currentRange, m_rangeTop, m_gridRows, RangeCount()); }

void CIAPatchTypeSelectorC::NewRange()
{
    if (m_level == LEVEL_BROWSE) {
        return;
    }
    LibraryGuardC guard(*this);
    // The position counts only when inserting, so -1 is harmless here and the range goes to the
    // end.
    AddRangeAt(-1, false);
}

void CIAPatchTypeSelectorC::InsertRange()
{
    if (m_level != LEVEL_RANGES) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    // Without a selected range the index is -1, which would become a huge unsigned position in
    // AddRangeAt; 0 puts the new range first instead.
    AddRangeAt(std::max(0, m_currentRange), true);
}

// Works on a copy of the description and hands it to ReplaceStored at the end, so an early return
// leaves the stored type as it was. Neither guard nor level test is made here: NewRange and
// InsertRange take care of both.
void CIAPatchTypeSelectorC::AddRangeAt(int position, bool insert)
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureParameterC* parameter = CurrentParameterOf(*copy);
    if (parameter == nullptr || parameter->m_functions.Count() == 0) {
        return;
    }
    FixtureFunctionC& unit = parameter->m_functions.At(0);
    if (unit.m_slotGroups.empty()) {
        // A parameter with a unit but no range table gets its first table here. A parameter
        // without a unit was turned away above.
        unit.m_slotGroups.emplace_back();
    }
    std::vector<FixtureSlotC>& ranges = unit.m_slotGroups[0].m_slots;
    // The cast is evaluated only when inserting, so the -1 of an append is never converted. A
    // position beyond the end is pulled back to the end.
    const std::size_t at = insert ? std::min(static_cast<std::size_t>(position), ranges.size()) : ranges.size();
    FixtureSlotC range;
    range.SetName("");
    range.m_onlySlot = 1;
    range.m_furtherNumber = 0;
    // Two offsets mean a 16-bit parameter, whose new range covers 0 to 65535; with any other
    // number of offsets it covers 0 to 255.
    const bool sixteenBit = parameter->Offsets().size() == 2;
    // The offset count is at least 1, even for a parameter that has no offsets.
    range.m_offsetCount = static_cast<std::uint32_t>(std::max<std::size_t>(1, parameter->Offsets().size()));
    range.m_outputFrom = 0;
    range.m_outputTo = static_cast<std::uint32_t>(sixteenBit ? kRangeMax16Bit : kRangeMax8Bit);
    range.m_userMinimum = 0;
    range.m_userMaximum = kDefaultUserMaximum;
    ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(at), range);
    // Inserting as well as appending: two ranges are never both single.
    UpdateSingleRangeFlags(ranges);
    // If the replacement is refused, selection, scroll position and cells stay as they are,
    // matching the unchanged type.
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    // Read after FollowFixture, so the count is that of the stored replacement: appending to three
    // ranges gives a count of 4 and selects index 3.
    m_currentRange = insert ? static_cast<int>(at) : RangeCount() - 1;
    ScrollToCurrentRange();
    LoadRangeCellText();
    FillRangeGrid();
}

void CIAPatchTypeSelectorC::DeleteRange()
{
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || m_currentRange < 0) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureParameterC* parameter = CurrentParameterOf(*copy);
    std::vector<FixtureSlotC>* ranges = parameter != nullptr ? RangesOf(*parameter) : nullptr;
    // erase needs a position inside the vector, so an index left over from a longer table ends the
    // call here.
    if (ranges == nullptr || m_currentRange >= static_cast<int>(ranges->size())) {
        return;
    }
    ranges->erase(ranges->begin() + m_currentRange);
    UpdateSingleRangeFlags(*ranges);
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    const int count = RangeCount();
    // Deleting index 2 of three leaves a count of 2 and selects index 1; deleting the only range
    // gives -1, the mark for no selection. In the middle, the index stays and now names the
    // following range.
    if (m_currentRange >= count) {
        m_currentRange = count - 1;
    }
    ScrollToCurrentRange();
    FillRangeGrid();
}

void CIAPatchTypeSelectorC::EditRangeLabel()
{
    if (m_level != LEVEL_RANGES || m_rangeColumn != RANGE_LABEL) {
        return;
    }
    LibraryGuardC guard(*this);
    QString text;
    if (RunLabelDialog(kPromptRangeName, text) && !text.isEmpty()) {
        // The description is looked up only after the dialog has closed, so no pointer is held
        // while it runs, and the range index is checked against the copy's own table.
        BuildUserFixtures();
        const FixtureDescC* fixture = CurrentFixtureDesc();
        if (fixture != nullptr) {
            std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
            FixtureParameterC* parameter = CurrentParameterOf(*copy);
            std::vector<FixtureSlotC>* ranges = parameter != nullptr ? RangesOf(*parameter) : nullptr;
            if (ranges != nullptr && m_currentRange >= 0 && m_currentRange < static_cast<int>(ranges->size())) {
                // The label is 8-bit text of at most 64 characters; a control
                // character would end it early in every list that prints it.
                QString label = text;
                // Each control character, such as a tab or a line break, becomes one blank, so the
                // label keeps its length.
                for (QChar& character : label) {
                    if (character.category() == QChar::Other_Control) {
                        character = QLatin1Char(' ');
                    }
                }
                (*ranges)[static_cast<std::size_t>(m_currentRange)].SetName(label.toLatin1().constData());
                if (ReplaceStored(*fixture, *copy)) {
                    FollowFixture();
                    ScrollToCurrentRange();
                }
            }
        }
    }
    // Reached after a cancelled or empty dialog as well, so the grid is refilled in each case.
    FillRangeGrid();
}

// Gives the limits for typed numbers. The two output columns follow the parameter's width, 0 to
// 255 or 0 to 65535; any other column gets -32767 to 65535, so callers have to rule out the number
// and label columns first.
void CIAPatchTypeSelectorC::RangeLimits(int column, long long& lower, long long& upper) const
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    // The tests run from left to right and guard the indexing at the end. If one fails, the
    // parameter counts as 8-bit.
    const bool sixteenBit = fixture != nullptr && !fixture->GetModes().empty() && m_currentParameter >= 0 &&
                            m_currentParameter < static_cast<int>(fixture->GetModes()[0].m_parameters.size()) &&
                            fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(m_currentParameter)]
                                    .Offsets()
                                    .size() == 2;
    if (column == RANGE_MIN || column == RANGE_MAX) {
        lower = 0;
        upper = sixteenBit ? kRangeMax16Bit : kRangeMax8Bit;
    } else {
        lower = kUserLower;
        upper = kUserUpper;
    }
}

// Prepares the current cell for typing: the edit buffer is emptied, so the first digit starts a
// new number, and the stored value is kept as the text that Escape brings back. In the number and
// label columns both texts stay untouched.
void CIAPatchTypeSelectorC::LoadRangeCellText()
{
    if (m_level != LEVEL_RANGES || m_rangeColumn < RANGE_MIN || m_rangeColumn > RANGE_USER_MAX) {
        return;
    }
    m_editBuffer.clear();
    m_savedCellText.clear();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || m_currentRange < 0 || m_currentRange >= RangeCount()) {
        return;
    }
    const FixtureSlotC& range = (*RangesOf(fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(
        m_currentParameter)]))[static_cast<std::size_t>(m_currentRange)];
    // The order must match the columns from RANGE_MIN on, because the column's distance from
    // RANGE_MIN is the index. long long holds both the unsigned output values and the negative
    // user values.
    const long long values[] = {range.m_outputFrom, range.m_outputTo, range.m_userMinimum, range.m_userMaximum};
    m_savedCellText = QString::number(values[m_rangeColumn - RANGE_MIN]);
}

void CIAPatchTypeSelectorC::LimitRangeInput()
{
    if (m_level != LEVEL_RANGES || m_editBuffer.isEmpty() || m_currentRange < 0 || m_currentRange >= RangeCount() ||
        m_rangeColumn < RANGE_MIN || m_rangeColumn > RANGE_USER_MAX) {
        return;
    }
    long long lower = 0;
    long long upper = 0;
    RangeLimits(m_rangeColumn, lower, upper);
    // Runs after each typed digit, so the cell shows the limited text while typing;
    // CommitRangeValue still clamps on its own.
    m_editBuffer = PatchTypeInputRules::LimitTypedNumber(m_editBuffer, lower, upper);
}

// Stores the typed text in the current cell. Empty text means nothing was typed, so moving through
// the cells without typing does not replace the type.
void CIAPatchTypeSelectorC::CommitRangeValue(const QString& text)
{
    if (m_level != LEVEL_RANGES || text.isEmpty() || m_rangeColumn < RANGE_MIN || m_rangeColumn > RANGE_USER_MAX) {
        return;
    }
    LibraryGuardC guard(*this);
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || m_currentRange < 0 || m_currentRange >= RangeCount()) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureSlotC& range = (*RangesOf(*CurrentParameterOf(*copy)))[static_cast<std::size_t>(m_currentRange)];
    long long lower = 0;
    long long upper = 0;
    RangeLimits(m_rangeColumn, lower, upper);
    // Clamping comes before the narrowing casts below: 300 typed for an 8-bit output becomes 255,
    // and a negative number cannot reach the unsigned fields because their lower limit is 0.
    const long long value = std::clamp(PatchTypeInputRules::TypedValue(text), lower, upper);
    switch (m_rangeColumn) {
    case RANGE_MIN:
        // Output start and end never cross: with 10 to 20 stored, a start of 30 moves the end
        // along and gives 30 to 30.
        if (range.m_outputTo < value) {
            range.m_outputTo = static_cast<std::uint32_t>(value);
        }
        range.m_outputFrom = static_cast<std::uint32_t>(value);
        break;
    case RANGE_MAX:
        // The mirror case: with 10 to 20 stored, an end of 5 pulls the start down and gives 5 to
        // 5.
        if (value < range.m_outputFrom) {
            range.m_outputFrom = static_cast<std::uint32_t>(value);
        }
        range.m_outputTo = static_cast<std::uint32_t>(value);
        break;
    case RANGE_USER_MIN:
        // The user values are not tied to each other, so a minimum above the maximum is stored as
        // typed.
        range.m_userMinimum = static_cast<std::int32_t>(value);
        break;
    default:
        range.m_userMaximum = static_cast<std::int32_t>(value);
        break;
    }
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    ScrollToCurrentRange();
    FillRangeGrid();
}

void CIAPatchTypeSelectorC::RangeGridKey(int key)
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || fixture->GetModes().empty() || m_currentParameter < 0 ||
        m_currentParameter >= static_cast<int>(fixture->GetModes()[0].m_parameters.size())) {
        // Without a valid parameter only Escape acts, so that the operator can still leave the
        // grid.
        if (key == Qt::Key_Escape) {
            m_editBuffer.clear();
            SoftKey(6);
        }
        return;
    }
    const int count = RangeCount();
    if (m_currentRange < 0 || m_currentRange >= count) {
        return;
    }
    const int row = m_currentRange - m_rangeTop + 1;
    const bool typedColumn = m_rangeColumn >= RANGE_MIN && m_rangeColumn <= RANGE_USER_MAX;
    const bool userColumn = m_rangeColumn == RANGE_USER_MIN || m_rangeColumn == RANGE_USER_MAX;
    // Writes the text of the cell being edited without refilling the grid, so unconfirmed input
    // can be shown while the stored value stays as it is. The row is the one current when the key
    // arrived.
    const auto show = [this, row](const QString& text) {
        m_grid.SetCellText(row, m_rangeColumn, text);
        RefreshGrid();
    };
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (typedColumn) {
            // Qt's codes for the digit keys equal the character codes of the digits, so the key
            // converts directly.
            m_editBuffer.append(QChar(key));
            LimitRangeInput();
            show(m_editBuffer);
        }
        return;
    }
    switch (key) {
    case Qt::Key_Minus:
        // A minus counts only as the first character and only in the user columns, since output
        // values start at 0.
        if (userColumn && m_editBuffer.isEmpty()) {
            m_editBuffer = QStringLiteral("-");
            show(m_editBuffer);
        }
        break;
    case Qt::Key_Backspace:
        if (typedColumn && !m_editBuffer.isEmpty()) {
            m_editBuffer.chop(1);
            show(m_editBuffer);
        }
        break;
    case Qt::Key_Escape:
        // Escape works in two steps: typed text that differs from the stored value is dropped and
        // the old value shown again; with nothing typed, or the same text, the grid is left
        // through soft key 6.
        if (typedColumn && !m_editBuffer.isEmpty() && m_editBuffer != m_savedCellText) {
            m_editBuffer.clear();
            show(m_savedCellText);
            LoadRangeCellText();
        } else {
            m_editBuffer.clear();
            SoftKey(6);
        }
        break;
    case Qt::Key_Enter:
        CommitRangeValue(m_editBuffer);
        LoadRangeCellText();
        break;
    case Qt::Key_Return:
        if (m_rangeColumn == RANGE_LABEL) {
            SoftKey(3);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The commit must come before the column moves, because CommitRangeValue writes to the
        // column that is current when it runs.
        CommitRangeValue(m_editBuffer);
        m_rangeColumn = std::clamp(m_rangeColumn + (key == Qt::Key_Right ? 1 : -1), 0, static_cast<int>(RANGE_LABEL));
        FillRangeGrid();
        LoadRangeCellText();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        CommitRangeValue(m_editBuffer);
        // The count is read after the commit, which may have replaced the type. max keeps the
        // upper bound from falling below 0, as std::clamp needs ordered bounds.
        m_currentRange = std::clamp(m_currentRange + (key == Qt::Key_Down ? 1 : -1), 0, std::max(0, RangeCount() - 1));
        ScrollToCurrentRange();
        FillRangeGrid();
        LoadRangeCellText();
        break;
    default:
        break;
    }
}
