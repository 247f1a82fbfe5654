// The fixture-type chooser's parameter grid (level 2) and parameter-type
// picker (level 4).

#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kText8Bits = 21;
constexpr int kText16Bits = 22;
constexpr int kTextNoMoreParameters = 116;
// Must match the number of strings handed to SetRowCells in FillParameterGrid: number, type, size,
// first slot, second slot, home value and ranges.
constexpr int kParameterColumns = 7;
constexpr int kSlotDigits = 3;
constexpr long long kParameterMax8Bit = 255;
constexpr long long kParameterMax16Bit = 65535;
constexpr std::uint32_t kWheelLineFirst = 1;
constexpr std::uint32_t kWheelLineSecond = 32;
constexpr int kFirstTypeColumn = 3;
constexpr int kLastColumn = 12;

// Parameter types whose parameters also get a wheel line.
constexpr std::array<const char*, 11> kWheelParameterNames = {
    "Color_Wheel",  "Color_Wheel_2",  "Color_Wheel_3",   "Gobo_Wheel",        "Gobo_Wheel_2", "Gobo_Wheel_3",
    "Effect_Wheel", "Effect_Wheel_2", "Animation_Wheel", "Animation_Wheel_2", "Scroller",
};

// Size is not stored anywhere. It follows from how many offsets a parameter has, so adding or
// removing an offset entry is what changes its size.
bool IsSixteenBit(const FixtureParameterC& parameter) { return parameter.Offsets().size() == 2; }

// A parameter with no offset at all also gets the 8-bit limit of 255. Only exactly two offsets
// allow 65535.
long long HomeLimit(const FixtureParameterC& parameter) { return IsSixteenBit(parameter) ? kParameterMax16Bit : kParameterMax8Bit; }

// Returns null for a parameter without functions, so callers must test the result. The pointer
// goes into the parameter's own function list and must not be kept across a change to that list.
FixtureFunctionC* FirstUnit(FixtureParameterC& parameter)
{
    return parameter.m_functions.Count() > 0 ? &parameter.m_functions.At(0) : nullptr;
}

const FixtureFunctionC* FirstUnit(const FixtureParameterC& parameter)
{
    const std::vector<FixtureFunctionC>& functions = parameter.m_functions.Functions();
    return functions.empty() ? nullptr : &functions[0];
}

void SetOffsetsOf(FixtureParameterC& parameter, const std::vector<OffsetEntryC>& offsets)
{
    parameter.SetOffsets(offsets);
}

} // namespace

// Works on whichever fixture is passed in, so the editing methods can hand it their private copy
// while m_currentParameter still names the row. Only the first mode is looked at. The result is
// null when there is no mode or the index is out of range, and it points into the mode's vector,
// so inserting or erasing parameters invalidates it.
FixtureParameterC* CIAPatchTypeSelectorC::CurrentParameterOf(FixtureDescC& fixture) const
{
    std::vector<FixtureModeC>& modes = fixture.Modes();
    if (modes.empty() || m_currentParameter < 0 ||
        m_currentParameter >= static_cast<int>(modes[0].m_parameters.size())) {
        return nullptr;
    }
    return &modes[0].m_parameters[static_cast<std::size_t>(m_currentParameter)];
}

// Gives 0 both for no current type and for a type without modes. Callers that subtract 1 to get
// the last index must therefore cope with -1.
int CIAPatchTypeSelectorC::ParameterCount() const
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || fixture->GetModes().empty()) {
        return 0;
    }
    return static_cast<int>(fixture->GetModes()[0].m_parameters.size());
}

// Any broken link on the way, be it context, table, record or name, yields an empty string, which
// the grid shows as a blank cell and IsWheelParameter treats as no match.
QString CIAPatchTypeSelectorC::ParameterTypeName(int id) const
{
    const ParameterTypeTableC* table = m_context != nullptr ? m_context->ParameterTypes() : nullptr;
    const ParameterTypeC* type = table != nullptr ? table->Find(id) : nullptr;
    return type != nullptr && type->GetName() != nullptr ? QString::fromUtf8(type->GetName()) : QString();
}

void CIAPatchTypeSelectorC::FillParameterGrid()
{
    if (m_level != LEVEL_PARAMETERS) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    // A matching position is not enough, because another type may now sit where the edited one
    // was. The key is compared with the one remembered at selection before any row is drawn.
    if (fixture == nullptr || !m_hasSelectedKey || !(fixture->GetKey() == m_selectedKey)) {
        // The type was removed or replaced behind the editor.
        SoftKey(6);
        return;
    }
    const std::vector<FixtureModeC>& modes = fixture->GetModes();
    const int count = modes.empty() ? 0 : static_cast<int>(modes[0].m_parameters.size());
    for (int row = 1; row <= m_gridRows; ++row) {
        // Grid rows count from 1 and parameters from 0. With m_parameterTop at 5, row 1 shows
        // index 5, which the first column prints as 6.
        const int index = m_parameterTop + row - 1;
        // Rows below the last parameter are written as empty cells, otherwise text from a longer
        // list would stay visible after a delete or a scroll.
        if (index >= count) {
            SetRowCells(row, kParameterColumns, {}, -1);
            continue;
        }
        const FixtureParameterC& parameter = modes[0].m_parameters[static_cast<std::size_t>(index)];
        const FixtureFunctionC* unit = FirstUnit(parameter);
        const std::vector<OffsetEntryC>& offsets = parameter.Offsets();
        // Stays blank for a parameter with no offsets, which is what typing 0 in the DMX column
        // leaves behind, and for one with more than two.
        QString size;
        if (offsets.size() == 1) {
            size = GetText(PATCH_TEXT_CATEGORY, kText8Bits);
        } else if (offsets.size() == 2) {
            size = GetText(PATCH_TEXT_CATEGORY, kText16Bits);
        }
        QString ranges;
        if (unit != nullptr && !unit->m_slotGroups.empty() && !unit->m_slotGroups[0].m_slots.empty()) {
            ranges = QString::number(unit->m_slotGroups[0].m_slots.size());
        }
        // Offsets are stored from 0 and shown from 1, so offset 0 reads as slot 1.
        // LoadParameterCellText applies the same shift, so the text it saves matches the cell. The
        // last argument marks the edited column, or is -1 on rows other than the current one.
        SetRowCells(row, kParameterColumns,
                    {QString::number(index + 1),
                     unit != nullptr ? ParameterTypeName(static_cast<int>(unit->m_parameterType)) : QString(), size,
                     offsets.empty() ? QString() : QString::number(offsets[0].m_offset + 1),
                     offsets.size() == 2 ? QString::number(offsets[1].m_offset + 1) : QString(),
                     unit != nullptr ? QString::number(unit->m_homeValue) : QStringLiteral("0"), ranges},
                    index == m_currentParameter ? m_parameterColumn : -1);
    }
    RefreshGrid();
}

void CIAPatchTypeSelectorC::ScrollToCurrentParameter()
{
    ScrollTo(m_currentParameter, m_parameterTop, m_gridRows, ParameterCount());
}

// Packs the slots without gaps in parameter order and returns how many are used, which callers
// store as the fixture's number. Sizes of one, two and one offsets become 0, then 1 and 2, then 3,
// and the result is 4. A parameter without offsets takes no slot. Slots typed by hand are
// overwritten.
int CIAPatchTypeSelectorC::RenumberSlots(FixtureModeC& mode)
{
    int next = 0;
    for (FixtureParameterC& parameter : mode.m_parameters) {
        std::vector<OffsetEntryC> offsets = parameter.Offsets();
        for (OffsetEntryC& offset : offsets) {
            offset.m_offset = next++;
        }
        SetOffsetsOf(parameter, offsets);
    }
    return next;
}

// Walks the table in its own order and takes the first type that no parameter of this mode has.
// With none left, or no table, it shows the notice itself and returns 0, so the caller only has to
// stop.
int CIAPatchTypeSelectorC::FirstFreeParameterType(const FixtureModeC& mode)
{
    const ParameterTypeTableC* table = m_context != nullptr ? m_context->ParameterTypes() : nullptr;
    if (table != nullptr) {
        for (const auto& entry : table->Records()) {
            const int id = entry.first;
            // Id 0 is this method's answer for "nothing free", so a record with that id can't be
            // offered as a new parameter.
            if (id == 0) {
                continue;
            }
            const bool used = std::any_of(mode.m_parameters.begin(), mode.m_parameters.end(),
                                          [id](const FixtureParameterC& p) { return p.FindEntry(std::uint32_t(id)); });
            if (!used) {
                return id;
            }
        }
    }
    AskQuestion(QUESTION_NOTICE, GetText(PATCH_TEXT_CATEGORY, kTextNoMoreParameters));
    return 0;
}

// Matches by the exact, case-sensitive name from the parameter-type table. An id the table doesn't
// know has an empty name and is never a wheel.
bool CIAPatchTypeSelectorC::IsWheelParameter(int id) const
{
    const QString name = ParameterTypeName(id);
    return !name.isEmpty() && std::any_of(kWheelParameterNames.begin(), kWheelParameterNames.end(),
                                          [&name](const char* wheel) { return name == QLatin1String(wheel); });
}

void CIAPatchTypeSelectorC::NewParameter()
{
    if (m_level == LEVEL_BROWSE) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    AddParameterAt(ParameterCount(), false);
}

void CIAPatchTypeSelectorC::InsertParameter()
{
    if (m_level != LEVEL_PARAMETERS) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    // With no current parameter the index is negative, so the new one goes to the front.
    AddParameterAt(std::max(0, m_currentParameter), true);
}

// Edits a copy and stores it only at the end, so leaving early changes nothing. Inserting at 2 in
// a list of four puts the new parameter at index 2, moves the old 2 and 3 to 3 and 4, and makes
// index 2 current. Appending to the same list makes index 4 current.
void CIAPatchTypeSelectorC::AddParameterAt(int position, bool insert)
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    std::vector<FixtureModeC>& modes = copy->Modes();
    // A type that has no mode yet gets one here, since parameters live inside a mode and
    // everything else in this editor reads the first.
    if (modes.empty()) {
        modes.emplace_back();
    }
    FixtureModeC& mode = modes[0];
    const int id = FirstFreeParameterType(mode);
    if (id == 0) {
        return;
    }
    const std::size_t at = std::min(static_cast<std::size_t>(position), mode.m_parameters.size());
    mode.m_parameters.insert(mode.m_parameters.begin() + static_cast<std::ptrdiff_t>(at), FixtureParameterC());
    // Taken after the insert, because growing the vector may move its elements. Nothing below adds
    // to the vector again, so the reference holds.
    FixtureParameterC& parameter = mode.m_parameters[at];
    // One offset makes the new parameter 8-bit. The 0 is only a placeholder, and RenumberSlots on
    // the next step gives the real slot and pushes later parameters along.
    parameter.AddOffset(0);
    copy->SetNumber(static_cast<std::uint32_t>(RenumberSlots(mode)));
    FixtureFunctionC unit;
    unit.m_parameterType = static_cast<std::uint32_t>(id);
    unit.m_homeValue = 0;
    parameter.m_functions.AddFunction(unit);
    if (IsWheelParameter(id)) {
        copy->SetParameterLine(static_cast<std::uint32_t>(id), kWheelLineFirst, kWheelLineSecond, CUUID());
    }
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    // The size is read from the edited copy, which already contains the new parameter, and not
    // through the pointer to the type that was just replaced.
    m_currentParameter = insert ? static_cast<int>(at) : static_cast<int>(mode.m_parameters.size()) - 1;
    FollowFixture();
    ScrollToCurrentParameter();
    NewRange();
    LoadParameterCellText();
    FillParameterGrid();
}

void CIAPatchTypeSelectorC::DeleteParameter()
{
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || m_currentParameter < 0) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    // Run for its range check only. It proves that a first mode exists and that the index is
    // valid, which the erase below depends on.
    if (CurrentParameterOf(*copy) == nullptr) {
        return;
    }
    FixtureModeC& mode = copy->Modes()[0];
    if (mode.m_parameters.size() <= 1) {
        // The last parameter of a type stays.
        return;
    }
    mode.m_parameters.erase(mode.m_parameters.begin() + m_currentParameter);
    copy->SetNumber(static_cast<std::uint32_t>(RenumberSlots(mode)));
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    // Done after the store so that ParameterCount sees the shorter list. Deleting index 4 of five
    // parameters leaves four, so the selection drops to 3. Deleting index 1 keeps 1, which is now
    // the parameter that followed.
    m_currentParameter = std::min(m_currentParameter, ParameterCount() - 1);
    ScrollToCurrentParameter();
    FillParameterGrid();
}

// Converts the home value and the output ranges when a parameter crosses between one and two
// offsets. The new offsets must already be set, since the new size is read from the parameter and
// only the old one is passed in. Going from 0 to 2 offsets counts as up, while 0 to 1 changes
// nothing.
void CIAPatchTypeSelectorC::RescaleForSize(FixtureParameterC& parameter, int oldCount)
{
    using namespace PatchTypeInputRules;
    // Only the first function is converted, and below only its first slot group, the same ones the
    // grid shows.
    FixtureFunctionC* unit = FirstUnit(parameter);
    if (unit == nullptr) {
        return;
    }
    const int count = static_cast<int>(parameter.Offsets().size());
    const bool up = count == 2 && oldCount < 2;
    const bool down = count < 2 && oldCount == 2;
    if (!up && !down) {
        return;
    }
    const long long home = unit->m_homeValue;
    unit->m_homeValue = static_cast<std::uint32_t>(up ? HomeTo16Bit(home) : HomeTo8Bit(home));
    if (unit->m_slotGroups.empty()) {
        return;
    }
    for (FixtureSlotC& range : unit->m_slotGroups[0].m_slots) {
        const long long minimum = range.m_outputFrom;
        const long long maximum = range.m_outputTo;
        // The conversion is done in signed 64-bit numbers and held at 0 or above, because a
        // negative result cast to an unsigned field would turn into a huge value.
        range.m_outputFrom = static_cast<std::uint32_t>(std::max(0LL, up ? MinTo16Bit(minimum) : MinTo8Bit(minimum)));
        range.m_outputTo = static_cast<std::uint32_t>(std::max(0LL, up ? MaxTo16Bit(maximum) : MaxTo8Bit(maximum)));
    }
}

void CIAPatchTypeSelectorC::ToggleParameterSize()
{
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureParameterC* parameter = CurrentParameterOf(*copy);
    if (parameter == nullptr) {
        return;
    }
    std::vector<OffsetEntryC> offsets = parameter->Offsets();
    const int oldCount = static_cast<int>(offsets.size());
    // More than two offsets is a size this key can't step through, so such a parameter is left
    // alone.
    if (oldCount > 2) {
        return;
    }
    // Two offsets become one, and anything smaller gains one. A parameter without offsets
    // therefore needs two presses to reach 16-bit, and its values are rescaled only on the second.
    if (oldCount == 2) {
        offsets.pop_back();
    } else {
        offsets.emplace_back(0);
    }
    // Offsets first, then rescaling, then numbering. RescaleForSize compares the new count with
    // oldCount, and RenumberSlots replaces the placeholder 0 of an added offset.
    SetOffsetsOf(*parameter, offsets);
    RescaleForSize(*parameter, oldCount);
    copy->SetNumber(static_cast<std::uint32_t>(RenumberSlots(copy->Modes()[0])));
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    ScrollToCurrentParameter();
    FillParameterGrid();
}

// Starts a fresh edit of the current cell: the typed text is dropped and the stored value is kept
// aside for Escape to put back. The buffer stays empty, so the first digit replaces the cell's
// number and does not extend it. Columns that can't be typed into leave the saved text empty.
void CIAPatchTypeSelectorC::LoadParameterCellText()
{
    if (m_level != LEVEL_PARAMETERS) {
        return;
    }
    m_editBuffer.clear();
    m_savedCellText.clear();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr || fixture->GetModes().empty() || m_currentParameter < 0 ||
        m_currentParameter >= ParameterCount()) {
        return;
    }
    const FixtureParameterC& parameter = fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(m_currentParameter)];
    const std::vector<OffsetEntryC>& offsets = parameter.Offsets();
    const FixtureFunctionC* unit = FirstUnit(parameter);
    if (m_parameterColumn == PARAMETER_DMX && !offsets.empty()) {
        m_savedCellText = QString::number(offsets[0].m_offset + 1);
    } else if (m_parameterColumn == PARAMETER_LDMX && offsets.size() == 2) {
        m_savedCellText = QString::number(offsets[1].m_offset + 1);
    } else if (m_parameterColumn == PARAMETER_HOME) {
        m_savedCellText = QString::number(unit != nullptr ? unit->m_homeValue : 0);
    }
}

void CIAPatchTypeSelectorC::LimitParameterInput()
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    // An index of at least 0 and below ParameterCount also proves that the fixture has a first
    // mode, so indexing the mode list below is valid.
    if (m_level != LEVEL_PARAMETERS || m_editBuffer.isEmpty() || fixture == nullptr || m_currentParameter < 0 ||
        m_currentParameter >= ParameterCount()) {
        return;
    }
    const FixtureParameterC& parameter = fixture->GetModes()[0].m_parameters[static_cast<std::size_t>(m_currentParameter)];
    if (m_parameterColumn == PARAMETER_HOME) {
        m_editBuffer = PatchTypeInputRules::LimitTypedNumber(m_editBuffer, 0, HomeLimit(parameter));
    } else if (m_parameterColumn == PARAMETER_DMX || m_parameterColumn == PARAMETER_LDMX) {
        // The last three digits typed, within one universe.
        m_editBuffer = PatchTypeInputRules::LimitTypedNumber(
            PatchTypeInputRules::KeepLastCharacters(m_editBuffer, kSlotDigits), 0, kMaxSlot);
    }
}

// Turns the typed text into a change of the current column on a copy and stores it. Empty text
// does nothing, which lets the arrow keys call this on every move, whether or not something was
// typed.
void CIAPatchTypeSelectorC::CommitParameterValue(const QString& text)
{
    if (m_level != LEVEL_PARAMETERS || text.isEmpty()) {
        return;
    }
    LibraryGuardC guard(*this);
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureParameterC* parameter = CurrentParameterOf(*copy);
    if (parameter == nullptr) {
        return;
    }
    FixtureModeC& mode = copy->Modes()[0];
    // The upper bound of 1048576 keeps the cast to int in range however long the text is. The
    // tighter limit for each column follows below.
    const int value = static_cast<int>(std::clamp(PatchTypeInputRules::TypedValue(text), 0LL, 1LL << 20));
    std::vector<OffsetEntryC> offsets = parameter->Offsets();
    const int oldCount = static_cast<int>(offsets.size());
    const auto footprint = [&copy]() { return static_cast<int>(copy->GetNumber()); };
    switch (m_parameterColumn) {
    case PARAMETER_DMX: {
        const int slot = std::min(value, static_cast<int>(kMaxSlot));
        // A slot counts from 1, so 0 means the parameter has none. A number moves only this
        // parameter's first offset. With a footprint of 8, typing 12 grows it to 12 and stores
        // offset 11, while typing 5 leaves it at 8.
        if (slot != 0) {
            if (offsets.empty()) {
                offsets.emplace_back(0);
            }
            if (footprint() < slot) {
                copy->SetNumber(static_cast<std::uint32_t>(slot));
            }
            offsets[0].m_offset = slot - 1;
            SetOffsetsOf(*parameter, offsets);
        } else if (!offsets.empty()) {
            // Both offsets go, not just the first, and the parameters behind close up over the
            // freed slots.
            SetOffsetsOf(*parameter, {});
            copy->SetNumber(static_cast<std::uint32_t>(RenumberSlots(mode)));
        }
        break;
    }
    case PARAMETER_LDMX: {
        const int slot = std::min(value, static_cast<int>(kMaxSlot));
        if (slot != 0) {
            // Typing a second slot is enough to make a parameter 16-bit, even one that had no
            // offset before.
            while (offsets.size() < 2) {
                offsets.emplace_back(0);
            }
            SetOffsetsOf(*parameter, offsets);
            // Numbering has to come before the typed slot is written, or it would overwrite it. If
            // an 8-bit parameter at offset 0 precedes this last one, numbering gives it 1 and 2
            // with a total of 3. Typing 5 then raises the fixture's number to 5 and sets the
            // second offset to 4.
            const int total = RenumberSlots(mode);
            if (total < slot) {
                copy->SetNumber(static_cast<std::uint32_t>(slot));
            }
            // The local list still holds the values from before the numbering, so it is read again
            // or the first offset would be put back wrong.
            offsets = parameter->Offsets();
            if (offsets.size() == 2) {
                offsets[1].m_offset = slot - 1;
                SetOffsetsOf(*parameter, offsets);
                // Passing the count from before the edit means values are converted only if the
                // parameter really grew. Retyping the second slot of a 16-bit parameter leaves
                // them as they are.
                RescaleForSize(*parameter, oldCount);
            }
        } else if (offsets.size() == 2) {
            offsets.pop_back();
            SetOffsetsOf(*parameter, offsets);
            RescaleForSize(*parameter, 2);
            copy->SetNumber(static_cast<std::uint32_t>(RenumberSlots(mode)));
        }
        break;
    }
    case PARAMETER_HOME: {
        FixtureFunctionC* unit = FirstUnit(*parameter);
        if (unit == nullptr) {
            return;
        }
        // Limited again here against the parameter's present size, so the stored value fits 0 to
        // 255 or 0 to 65535 whatever text was passed in.
        const QString limited = PatchTypeInputRules::LimitTypedNumber(text, 0, HomeLimit(*parameter));
        unit->m_homeValue = static_cast<std::uint32_t>(std::max(0LL, PatchTypeInputRules::TypedValue(limited)));
        break;
    }
    default:
        // The type, size and ranges columns hold nothing that can be typed, so the copy is dropped
        // unsaved.
        return;
    }
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    ScrollToCurrentParameter();
    FillParameterGrid();
}

void CIAPatchTypeSelectorC::ParameterGridKey(int key)
{
    const FixtureDescC* fixture = CurrentFixtureDesc();
    if (fixture == nullptr) {
        // With the type gone there is nothing to edit, but Escape must still lead out of the grid.
        if (key == Qt::Key_Escape) {
            m_editBuffer.clear();
            SoftKey(6);
        }
        return;
    }
    if (fixture->GetModes().empty() || m_currentParameter < 0 || m_currentParameter >= ParameterCount()) {
        return;
    }
    // Turns the index back into a grid row: with the top at 3, parameter 5 is in row 3.
    const int row = m_currentParameter - m_parameterTop + 1;
    // Relies on the DMX, LDMX and home columns being next to each other in the enum, in that
    // order.
    const bool typedColumn = m_parameterColumn >= PARAMETER_DMX && m_parameterColumn <= PARAMETER_HOME;
    const int last = ParameterCount() - 1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (typedColumn) {
            // Qt gives the digit keys the same codes as the characters, so the key value can be
            // used as text directly.
            m_editBuffer.append(QChar(key));
            LimitParameterInput();
            m_grid.SetCellText(row, m_parameterColumn, m_editBuffer);
            RefreshGrid();
        }
        return;
    }
    switch (key) {
    case Qt::Key_Backspace:
        if (typedColumn && !m_editBuffer.isEmpty()) {
            m_editBuffer.chop(1);
            m_grid.SetCellText(row, m_parameterColumn, m_editBuffer);
            RefreshGrid();
        }
        break;
    case Qt::Key_Escape:
        // Escape works in two steps. If the typed text differs from the stored value, the first
        // press restores the cell and stays. With nothing typed, or the same value, it leaves the
        // grid.
        if (typedColumn && !m_editBuffer.isEmpty() && m_editBuffer != m_savedCellText) {
            m_editBuffer.clear();
            m_grid.SetCellText(row, m_parameterColumn, m_savedCellText);
            RefreshGrid();
            LoadParameterCellText();
        } else {
            m_editBuffer.clear();
            SoftKey(6);
        }
        break;
    case Qt::Key_Enter:
        CommitParameterValue(m_editBuffer);
        LoadParameterCellText();
        break;
    // Unlike Enter, this does not commit typed text. It starts the action belonging to the column,
    // and does nothing in the slot and home columns.
    case Qt::Key_Return:
        if (m_parameterColumn == PARAMETER_TYPE) {
            SoftKey(3);
        } else if (m_parameterColumn == PARAMETER_SIZE) {
            SoftKey(4);
        } else if (m_parameterColumn == PARAMETER_RANGES) {
            SoftKey(5);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The commit uses the current column and parameter, so it must come before either moves,
        // or the number would land in the neighbouring cell. The same holds for Up and Down.
        CommitParameterValue(m_editBuffer);
        m_parameterColumn = std::clamp(m_parameterColumn + (key == Qt::Key_Right ? 1 : -1), 0,
                                       static_cast<int>(PARAMETER_RANGES));
        FillParameterGrid();
        LoadParameterCellText();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        CommitParameterValue(m_editBuffer);
        m_currentParameter = std::clamp(m_currentParameter + (key == Qt::Key_Down ? 1 : -1), 0, std::max(0, last));
        ScrollToCurrentParameter();
        FillParameterGrid();
        LoadParameterCellText();
        break;
    default:
        break;
    }
}

void CIAPatchTypeSelectorC::CloseParameterGrid()
{
    m_editBuffer.clear();
    m_level = LEVEL_FIXTURES;
    SetupGrid();
    m_gridRepaintPending = true;
    FillFixtureList();
    m_grid.show();
    m_grid.raise();
    update();
}

// ---- level 4: the parameter-type picker ------------------------------------------------

void CIAPatchTypeSelectorC::OpenParameterTypes()
{
    m_editBuffer.clear();
    m_level = LEVEL_PARAMETER_TYPES;
    ShowMode(MODE_USER);
    m_parameterColumn = PARAMETER_TYPE;
    m_grid.hide();
    update();
    ShowParameterTypes();
}

void CIAPatchTypeSelectorC::CloseParameterTypes()
{
    // Set before the refill, because FillParameterGrid returns at once on any other level.
    m_level = LEVEL_PARAMETERS;
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    SetupGrid();
    ShowMode(MODE_USER);
    m_gridRepaintPending = true;
    FillParameterGrid();
    // The refill may have found the type gone and left the editor through SoftKey(6), so the grid
    // is brought back only if this level is still the current one.
    if (m_level == LEVEL_PARAMETERS) {
        m_grid.show();
        m_grid.raise();
    }
    update();
}

void CIAPatchTypeSelectorC::ShowParameterTypeButtons()
{
    if (m_currentCategory < 0 || m_currentCategory >= kCategoryCount) {
        m_currentCategory = 0;
    }
    const CategoryC& category = m_categories[static_cast<std::size_t>(m_currentCategory)];
    // Rounds up, so a partly filled last page counts as one. A category without types has 0 pages,
    // and the check below then falls back to page 0.
    m_parameterTypePageCount = static_cast<int>((category.types.size() + kParameterTypesPerPage - 1) /
                                                kParameterTypesPerPage);
    if (m_parameterTypePage >= m_parameterTypePageCount || m_parameterTypePage < 0) {
        m_parameterTypePage = 0;
    }
    if (m_visibleColumns > 2) {
        ShowColumns(kLastColumn, 2);
    }
    ShowParameterTypes();
    ShowCategoryButtons();
}

void CIAPatchTypeSelectorC::ShowCategoryButtons()
{
    m_categoryPageCount = 1;
    // Ten categories make a page. The start is capped at the category count, so a page past the
    // end shows blank buttons and reads nothing beyond the array.
    std::size_t next = std::min(static_cast<std::size_t>(m_categoryPage) * 10, static_cast<std::size_t>(kCategoryCount));
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < kPagerRow; ++row, ++next) {
            CIAPatchTypeButtonC* button = Button(column, row);
            button->Clear();
            if (next < static_cast<std::size_t>(kCategoryCount)) {
                button->m_role = CIAPatchTypeButtonC::ROLE_CATEGORY;
                button->m_categoryName = m_categories[next].name;
                button->SetText(m_categories[next].name);
                button->SetSelected(static_cast<int>(next) == m_currentCategory);
            }
        }
    }
    Button(0, kPagerRow)->Clear();
    Button(0, kPagerRow)->SetText(QStringLiteral("<<"));
    Button(0, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_CATEGORY_PREVIOUS;
    Button(1, kPagerRow)->Clear();
    Button(1, kPagerRow)->SetText(QStringLiteral(">>"));
    Button(1, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_CATEGORY_NEXT;
}

void CIAPatchTypeSelectorC::ShowParameterTypes()
{
    if (m_currentCategory < 0 || m_currentCategory >= kCategoryCount) {
        m_currentCategory = 0;
    }
    const CategoryC& category = m_categories[static_cast<std::size_t>(m_currentCategory)];
    const std::size_t count = category.types.size();
    m_parameterTypePageCount = static_cast<int>((count + kParameterTypesPerPage - 1) / kParameterTypesPerPage);
    if (m_parameterTypePage >= m_parameterTypePageCount || m_parameterTypePage < 0) {
        m_parameterTypePage = 0;
    }
    std::size_t next = std::min(static_cast<std::size_t>(m_parameterTypePage) * kParameterTypesPerPage, count);
    // The first two columns hold the categories and column 2 is left out, so types fill columns 3
    // to 12 from top to bottom, with the row at kPagerRow kept for paging.
    for (int column = kFirstTypeColumn; column <= kLastColumn; ++column) {
        for (int row = 0; row < kPagerRow; ++row, ++next) {
            CIAPatchTypeButtonC* button = Button(column, row);
            button->Clear();
            if (next < count) {
                button->m_role = CIAPatchTypeButtonC::ROLE_PARAMETER_TYPE;
                // The button keeps the unaltered name beside its label, because the label comes
                // from ShownName and may not be a name the type table can find.
                button->m_parameterTypeName = category.types[next].second;
                button->SetText(ShownName(category.types[next].second));
            }
        }
    }
    for (int column = kFirstTypeColumn; column <= kLastColumn; ++column) {
        Button(column, kPagerRow)->Clear();
    }
    Button(3, kPagerRow)->SetText(QStringLiteral("<<"));
    Button(3, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_PARAMETER_TYPE_PREVIOUS;
    Button(4, kPagerRow)->SetText(QStringLiteral(">>"));
    Button(4, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_PARAMETER_TYPE_NEXT;
}

// An unknown name selects category 0, which is why the search starts at 1, while an empty name
// keeps the current category and only goes back to its first page.
void CIAPatchTypeSelectorC::SelectCategory(const QString& name)
{
    if (!name.isEmpty()) {
        m_currentCategory = 0;
        for (int index = 1; index < kCategoryCount; ++index) {
            if (name == m_categories[static_cast<std::size_t>(index)].name) {
                m_currentCategory = index;
            }
        }
    }
    for (int index = 0; index < 2 * kPagerRow; ++index) {
        Button(index / kPagerRow, index % kPagerRow)->SetSelected(false);
    }
    // The page belonged to the previous category, so it is reset before the types are drawn.
    m_parameterTypePage = 0;
    ShowCategoryButtons();
    ShowParameterTypes();
}

// Gives the current parameter another type and returns to the grid. When the name is unknown or
// the store fails, it returns before SoftKey(6), so the picker stays open. Slots, home value and
// ranges are not touched.
void CIAPatchTypeSelectorC::PickParameterType(const QString& name)
{
    if (m_level != LEVEL_PARAMETER_TYPES || name.isEmpty()) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    const ParameterTypeTableC* table = m_context != nullptr ? m_context->ParameterTypes() : nullptr;
    if (fixture == nullptr || table == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    FixtureParameterC* parameter = CurrentParameterOf(*copy);
    // Held in a named variable so that the bytes behind constData stay alive during the lookup.
    const QByteArray key = name.toUtf8();
    const ParameterTypeC* type = table->FindByName(key.constData(), 10, 1);
    if (parameter == nullptr || type == nullptr) {
        return;
    }
    if (FixtureFunctionC* unit = FirstUnit(*parameter)) {
        unit->m_parameterType = static_cast<std::uint32_t>(type->GetId());
    }
    if (IsWheelParameter(type->GetId())) {
        copy->SetParameterLine(static_cast<std::uint32_t>(type->GetId()), kWheelLineFirst, kWheelLineSecond, CUUID());
    }
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    FollowFixture();
    ScrollToCurrentParameter();
    SoftKey(6);
}
