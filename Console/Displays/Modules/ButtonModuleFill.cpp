// The button module's lists: paging, the fillers of each list type, the
// type chooser and the group highlight (Display5by10ButtonModuleC).

#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCategoryFill = 9;
constexpr int kCategoryEffects = 10;
constexpr int kPerPage100 = 100;
constexpr int kPerPageBig = 50;
constexpr int kPerPageSmall = 20;
// In the 20-button view the upper list uses rows 0 and 1 and the lower one rows 3 and 4. Row 2
// stays between them.
constexpr int kLowerFirstRow = 3;
constexpr int kSmallRows = 2;
const QColor kCornerColour(80, 74, 94);

QString FillText(int category, int index, const char* fallback)
{
    const QString text = GetText(category, index);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// An object number as text: up to three decimals, trailing zeros and point
// removed.
QString FormatNumber(double number)
{
    // Three decimals guarantee a point in the text, so the loop stops there at the latest and
    // can't eat zeros of the whole part: 12.500 becomes 12.5, and 10.000 becomes "10." and then
    // 10.
    QString text = QString::number(number, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// How a type's buttons are built: the command key, the text for unlabelled objects, whether the
// number is added as a number or as text, and whether KEY_ENTER ends the commands.
struct FillStyleC {
    int key;
    QString defaultText;
    bool numberItem;
    bool enter;
};

// Groups are the one type here whose commands don't end in Enter. Snapshots take the default
// branch, since RefreshList has already turned away types without a filler.
FillStyleC StyleOf(int type, int kind)
{
    const int key = SoftSelectButtonInfoC::GetTypeKey(type, kind);
    switch (type) {
    case Display5by10ButtonModuleC::TYPE_PALETTES: return {key, FillText(kCategoryFill, 58, "Palette"), false, true};
    case Display5by10ButtonModuleC::TYPE_PRESETS: return {key, FillText(kCategoryFill, 60, "Preset"), false, true};
    case Display5by10ButtonModuleC::TYPE_GROUPS: return {key, FillText(kCategoryFill, 67, "Group"), false, false};
    case Display5by10ButtonModuleC::TYPE_MACROS: return {key, FillText(kCategoryFill, 89, "Macro"), true, true};
    case Display5by10ButtonModuleC::TYPE_EFFECTS: return {key, FillText(kCategoryEffects, 71, "Effect"), false, true};
    default: return {key, FillText(kCategoryFill, 72, "Snapshot"), false, true};
    }
}

// The slot numbers of a list's objects: the integer part of the number,
// raised past the previous slot.
std::vector<int> SlotsOf(const std::vector<ModuleObjectC>& objects)
{
    // Numbers 1, 1.5, 2 and 5 give slots 1, 2, 3 and 5: 1.5 floors to the taken slot 1 and moves
    // to 2, which pushes 2 on to 3. The slots rise strictly, so two objects never share a button.
    std::vector<int> slots;
    int previous = 0;
    for (const ModuleObjectC& object : objects) {
        int slot = static_cast<int>(std::floor(object.number));
        if (!slots.empty() && slot <= previous)
            slot = previous + 1;
        slots.push_back(slot);
        previous = slot;
    }
    return slots;
}

bool HasFiller(int type)
{
    switch (type) {
    case Display5by10ButtonModuleC::TYPE_CHANNELS:
    case Display5by10ButtonModuleC::TYPE_GROUPS:
    case Display5by10ButtonModuleC::TYPE_PALETTES:
    case Display5by10ButtonModuleC::TYPE_PRESETS:
    case Display5by10ButtonModuleC::TYPE_MACROS:
    case Display5by10ButtonModuleC::TYPE_EFFECTS:
    case Display5by10ButtonModuleC::TYPE_SNAPSHOTS: return true;
    default: return false;
    }
}

// Buttons are reused for each page and list, so a flag left set here would show on the next object
// placed on the button.
void ResetLooks(SoftSelectButtonInfoC* button)
{
    button->SetHighlighted(false);
    button->SetDown(false);
    button->SetDownSelected(false);
    button->SetSelected(false);
    button->SetMarked(false);
}

} // namespace

// Gives the first row and row count of a list's area. The lower argument matters just in the
// 20-button view; in the other views one list fills the whole area.
void Display5by10ButtonModuleC::ListRows(bool lower, int& first, int& rows) const
{
    if (m_Mode != 0) {
        first = 0;
        rows = COLUMNS; // ten rows of the 100-button module
    } else if (m_Big) {
        first = 0;
        rows = kPerPageBig / COLUMNS;
    } else {
        first = lower ? kLowerFirstRow : 0;
        rows = kSmallRows;
    }
}

// Empties a list's area and stamps it with type and kind. The empty m_Commands and the number -1
// mark a button as unoccupied, which FillObjects and HighlightGroups test later.
void Display5by10ButtonModuleC::ClearButtons(bool lower, int type, int kind)
{
    int first = 0;
    int rows = 0;
    ListRows(lower, first, rows);
    for (int index = first * COLUMNS; index < (first + rows) * COLUMNS; ++index) {
        SoftSelectButtonInfoC* button = ObjectButton(index);
        button->SetUpperText({});
        button->SetText({});
        button->SetBottomText({});
        button->SetCornerText({});
        button->m_Commands.Clear();
        button->m_IsChannel = false;
        button->m_IsGroup = false;
        ResetLooks(button);
        button->m_IsChooser = false;
        button->m_Type = type;
        button->m_Kind = kind;
        button->m_Number = -1.0;
    }
}

// Fills one list and returns its page count. The page is passed by reference because an
// out-of-range value is wrapped here, which lets the arrow slots step it without checking.
int Display5by10ButtonModuleC::RefreshList(bool lower, const TObjectId& target, int& page, int perPage, bool topLimits)
{
    const int type = static_cast<int>(target.number);
    const int kind = type == TYPE_PALETTES ? static_cast<int>(target.list) : -1;
    if (!HasFiller(type)) {
        ClearButtons(lower, 0, -1);
        // A count of 0 for the top list keeps OnTopPageUp and OnTopPageDown from moving the page
        // while no list is shown.
        return topLimits ? 0 : 1;
    }
    int last = 0;
    if (type == TYPE_CHANNELS) {
        last = m_Console->ChannelCount() - 1;
    } else {
        const std::vector<int> slots = SlotsOf(m_Console->Objects(type, kind));
        last = slots.empty() ? 0 : slots.back();
    }
    // The limits cap the reach, whatever the page size: channels at 5000 (50 x 100, 100 x 50, 250
    // x 20) and objects at 1000 (10 x 100, 20 x 50, 50 x 20).
    int limit = 0;
    if (type == TYPE_CHANNELS)
        limit = perPage == kPerPage100 ? 50 : perPage == kPerPageBig ? 100 : 250;
    else
        limit = perPage == kPerPage100 ? 10 : perPage == kPerPageBig ? 20 : 50;
    // Objects get one blank page after the last occupied one: with last = 45 and 20 a page, 44 /
    // 20 + 2 gives 4 pages, and page 3 is empty. An empty list has last = 0, where -1 / 20
    // truncates to 0, so it has 2 pages.
    const int count = std::min(limit, (last - 1) / perPage + 2);
    // Stepping back from page 0 arrives as -1 and shows the last page; stepping past the end
    // returns to page 0.
    if (page < 0)
        page = count - 1;
    else if (page >= count)
        page = 0;
    FillList(lower, target, page, perPage);
    return count;
}

void Display5by10ButtonModuleC::RefreshTop()
{
    const int perPage = m_Mode != 0 ? kPerPage100 : m_Big ? kPerPageBig : kPerPageSmall;
    // While the bottom list is expanded it takes over the top area, but its position is then kept
    // in m_TopPage, not in m_BottomPage.
    const TObjectId& target = m_BottomExpanded ? m_BottomTarget : m_TopTarget;
    m_TopPageCount = RefreshList(false, target, m_TopPage, perPage, true);
    update();
}

void Display5by10ButtonModuleC::RefreshBottom()
{
    // In the 50-button view the lower rows belong to the top list, and filling them here would
    // overwrite it.
    if (m_Big)
        return;
    m_BottomPageCount = RefreshList(true, m_BottomTarget, m_BottomPage, kPerPageSmall, false);
    update();
}

void Display5by10ButtonModuleC::FillList(bool lower, const TObjectId& target, int page, int perPage)
{
    if (static_cast<int>(target.number) == TYPE_CHANNELS)
        FillChannels(lower, page, perPage);
    else
        FillObjects(lower, target, page, perPage);
}

void Display5by10ButtonModuleC::FillChannels(bool lower, int page, int perPage)
{
    int first = 0;
    int rows = 0;
    ListRows(lower, first, rows);
    const int count = m_Console->ChannelCount();
    // Page 2 at 20 a page starts with channel 41. A page beyond the end starts at count + 1, so
    // each of its buttons takes the blank branch.
    int channel = std::min(page * perPage + 1, count + 1);
    const QString chan = m_Console->KeyWord(SoftSelectButtonInfoC::KEY_CHAN);
    for (int index = first * COLUMNS; index < (first + rows) * COLUMNS; ++index, ++channel) {
        SoftSelectButtonInfoC* button = ObjectButton(index);
        button->m_IsChannel = true;
        button->m_IsGroup = false;
        button->m_IsChooser = false;
        button->m_Type = 0;
        button->m_Commands.Clear();
        button->m_DeselectCommands.Clear();
        button->SetUpperText({});
        button->SetBottomText({});
        button->SetCornerText({});
        if (channel <= count) {
            // The last selection takes precedence: such a channel is shown as selected, while one
            // that is just in the selection gets the down-selected look. A channel never has both.
            const bool last = m_Console->InLastSelection(channel);
            ResetLooks(button);
            button->SetSelected(last);
            button->SetHighlighted(true);
            button->SetDown(true);
            button->SetDownSelected(!last && m_Console->InSelection(channel));
            button->SetText(QStringLiteral("%1").arg(channel));
            button->m_Commands.AddText(chan);
            button->m_Commands.AddNumber(channel);
            // The deselect commands are the select commands with a minus key in front.
            button->m_DeselectCommands.AddKey(SoftSelectButtonInfoC::KEY_MINUS);
            button->m_DeselectCommands.AddText(chan);
            button->m_DeselectCommands.AddNumber(channel);
            button->m_Number = channel;
        } else {
            // Past the channel count: a blank that takes no input, in the
            // plain look.
            ResetLooks(button);
            button->SetText({});
            button->m_Number = -1.0;
        }
    }
}

void Display5by10ButtonModuleC::FillObjects(bool lower, const TObjectId& target, int page, int perPage)
{
    const int type = static_cast<int>(target.number);
    const int kind = type == TYPE_PALETTES ? static_cast<int>(target.list) : -1;
    // Clearing must come first. The last loop finds blanks by their empty commands, so commands
    // left from the previous page would pass for an object.
    ClearButtons(lower, type, kind);
    int first = 0;
    int rows = 0;
    ListRows(lower, first, rows);
    const int base = first * COLUMNS;
    const std::vector<ModuleObjectC> objects = m_Console->Objects(type, kind);
    const std::vector<int> slots = SlotsOf(objects);
    const FillStyleC style = StyleOf(type, kind);
    static const std::array<const char*, 4> kKindNames = {"Intensity", "Focus", "Color", "Beam"};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const int slot = slots[i];
        // Page 1 at 20 a page holds slots 21 to 40. Slot 27 then lands on position (27 - 1) % 20 =
        // 6 of the area.
        if (slot < page * perPage + 1 || slot > (page + 1) * perPage)
            continue;
        const ModuleObjectC& object = objects[i];
        SoftSelectButtonInfoC* button = ObjectButton(base + (slot - 1) % perPage);
        const QString number = type == TYPE_MACROS ? QStringLiteral("%1").arg(static_cast<int>(object.number))
                                                   : FormatNumber(object.number);
        button->SetText(object.label.isEmpty() ? style.defaultText : object.label);
        button->SetBottomText(number);
        // An unlabelled palette shows the default text, so its kind is added above to tell the
        // four palette lists apart. The range test guards the table lookup.
        if (type == TYPE_PALETTES && object.label.isEmpty() && kind >= 1 && kind <= 4)
            button->SetUpperText(QString::fromLatin1(kKindNames.at(static_cast<std::size_t>(kind - 1))));
        button->m_Commands.AddKey(style.key, type != TYPE_MACROS && type != TYPE_EFFECTS && type != TYPE_SNAPSHOTS);
        if (style.numberItem)
            button->m_Commands.AddNumber(static_cast<int>(object.number));
        else
            button->m_Commands.AddText(number);
        if (style.enter)
            button->m_Commands.AddKey(SoftSelectButtonInfoC::KEY_ENTER);
        button->m_Number = object.number;
        button->m_IsGroup = type == TYPE_GROUPS;
    }
    // Runs after the loop above because it reads the m_Number and m_IsGroup values set there.
    if (type == TYPE_GROUPS)
        HighlightGroups(first, rows);
    for (int position = 0; position < rows * COLUMNS; ++position) {
        SoftSelectButtonInfoC* button = ObjectButton(base + position);
        if (!button->m_Commands.IsEmpty())
            continue;
        // Blanks carry the slot number they stand for: position 4 on page 1 at 20 a page is slot
        // 25. Since m_IsGroup stays false on them, HighlightGroups passes them by.
        const int slot = page * perPage + 1 + position;
        button->m_Number = slot;
        button->SetCornerTextColor(kCornerColour);
        button->SetCornerText(QStringLiteral("%1").arg(slot));
    }
}

// Changes just the selected and highlighted looks from the command selection, so a selection
// change needs no refill of texts and commands.
void Display5by10ButtonModuleC::HighlightGroups(int firstRow, int rows)
{
    for (int index = firstRow * COLUMNS; index < (firstRow + rows) * COLUMNS; ++index) {
        SoftSelectButtonInfoC* button = ObjectButton(index);
        if (button->m_Number == -1.0 || !button->m_IsGroup)
            continue;
        const bool on = m_Console->InCommandSelection(button->m_Number);
        button->SetSelected(on);
        button->SetHighlighted(on);
    }
}

void Display5by10ButtonModuleC::UpdateGroupHighlights(bool upper)
{
    // Decides whether the observer's list is on screen and shows groups. The lower list counts
    // when it is expanded, or when the 20-button view shows both lists.
    const bool groups = [&] {
        if (upper)
            return static_cast<int>((m_BottomExpanded ? m_BottomTarget : m_TopTarget).number) == TYPE_GROUPS;
        return static_cast<int>(m_BottomTarget.number) == TYPE_GROUPS && (m_BottomExpanded || (!m_TopExpanded && !m_Big));
    }();
    if (groups) {
        int first = 0;
        int rows = 0;
        // An expanded bottom list occupies the top area, so the lower rows are asked for just when
        // it isn't expanded.
        ListRows(!upper && !m_BottomExpanded, first, rows);
        HighlightGroups(first, rows);
    } else if (m_Big) {
        RefreshTop();
    }
}

void Display5by10ButtonModuleC::FillTypeChooser()
{
    struct ChoiceC {
        const char* main;
        const char* bottom;
        int key;
    };
    // The columns must keep the order of GetTypeIndex, whose result picks the button to mark
    // below. The keys must match the cases of ChooserTarget, which turns them into targets.
    static constexpr std::array<ChoiceC, COLUMNS> kChoices = {{{"Channels", "", 219},
                                                               {"Groups", "", 141},
                                                               {"Intensity", "Palettes", 205},
                                                               {"Focus", "Palettes", 206},
                                                               {"Color", "Palettes", 207},
                                                               {"Beam", "Palettes", 208},
                                                               {"Presets", "", 140},
                                                               {"Macros", "", 218},
                                                               {"Effects", "", 445},
                                                               {"Snapshot", "", 582}}};
    for (int row = 0; row < COLUMNS; ++row) {
        // Row 0 chooses for the top list. Row 3 chooses for the bottom list and appears just when
        // both lists are shown.
        const bool typeRow = row == 0 || (row == kLowerFirstRow && !m_Big);
        for (int column = 0; column < COLUMNS; ++column) {
            SoftSelectButtonInfoC* button = ObjectButton(row * COLUMNS + column);
            button->m_Commands.Clear();
            button->m_IsChooser = true;
            button->m_IsChannel = false;
            button->m_IsGroup = false;
            button->m_Type = 0;
            button->SetUpperText({});
            button->SetCornerText({});
            ResetLooks(button);
            if (typeRow) {
                const ChoiceC& choice = kChoices.at(static_cast<std::size_t>(column));
                button->m_ForTop = row == 0;
                button->SetText(QString::fromLatin1(choice.main));
                button->SetBottomText(QString::fromLatin1(choice.bottom));
                button->m_ChooserKey = choice.key;
                button->SetHighlighted(true);
            } else {
                // The remaining buttons clear a list instead of choosing a type. In the 20-button
                // view rows 0 to 2 act on the top list and the rows below on the bottom one.
                button->m_ChooserKey = KEY_CLEAR_MODULE;
                button->m_ForTop = m_Big || row < kLowerFirstRow;
                button->SetText({});
                button->SetBottomText({});
            }
        }
        if (typeRow) {
            const int current = GetTypeIndex(row == 0 ? m_TopTarget : m_BottomTarget);
            // A target without a known type gives -1, and then no choice is marked as current.
            if (current >= 0) {
                ObjectButton(row * COLUMNS + current)->SetSelected(true);
                ObjectButton(row * COLUMNS + current)->SetHighlighted(true);
            }
        }
    }
}
