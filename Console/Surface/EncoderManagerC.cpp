/*
 * Lays the show's parameters out on pages of four encoders, one set of pages per category, and
 * keeps the page in view in step with the selected channels. Reassign sorts the parameter types
 * into maps and builds the pages from them; the effect categories get fixed pages instead.
 * DoRefresh then copies the channel values under the context lock and works out texts, commands,
 * blank flags and haptic modes from the copy. GetEntry and the haptic getters answer from the
 * slots as the last refresh or rebuild left them. The current category and its remembered page
 * decide which slots all of these reach.
 */
#include "Console/Surface/EncoderManagerC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/SingletonHolder.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int TEXT_ENCODERS = 11;
constexpr int TEXT_MESSAGES = 12;
enum EncoderTextE {
    TEXT_MODE = 1,
    TEXT_NEXT = 2,
    TEXT_LAST = 3,
    TEXT_MIN = 4,
    TEXT_MAX = 5,
    TEXT_TO_COARSE = 6,
    TEXT_TO_FINE = 7,
    TEXT_HOME = 8,
    TEXT_MODE_KEY = 9,
    TEXT_PAN_TILT = 12,
    TEXT_SCALE = 24,
    TEXT_AXIS = 25,
    TEXT_SHAPE = 26,
    TEXT_VERTICAL = 27,
    TEXT_HORIZONTAL = 28,
    TEXT_CYCLE_TIME = 29,
    TEXT_SIZE = 30,
    TEXT_FORM = 31,
    TEXT_RATE = 32,
    TEXT_NO_NAME = 33,
    TEXT_FLIP = 34,
};
// The number equals TEXT_NO_NAME, but it is looked up in the messages category, so the two texts
// do not clash.
constexpr int TEXT_MAPPING_ERROR = 33;
const char* const MAPPING_ERROR_ID = "422";
// Page category 0 is built from map 2, category 1 from map 3, and so on.
constexpr int FIRST_MAPPED_CATEGORY = 2;
constexpr int PAN_TILT_MAP = 2;
constexpr int INTENSITY = 1;
constexpr int POSITION_LIST_ORDER = 0;
constexpr int POSITION_NONE = -1;
constexpr int LAST_SLOT = EncoderPageC::SLOT_COUNT - 1;
constexpr double BYTE_MAX = 255;
enum EffectStateE {
    EFFECT_SHOWS_THIRD_LOW = 2,
    EFFECT_SHOWS_THIRD_HIGH = 3,
    EFFECT_HIDES_SECOND = 4
};
// The values kept in m_lastStepped, which tell whether a wheel's haptic mode has to be sent again.
enum SteppedE {
    CONTINUOUS = 0,
    STEPPED = 1
};

std::string Text(int category, int index) { return GetText(category, index).toStdString(); }

SingletonHolder<EncoderManagerC>& EncoderHolder()
{
    static SingletonHolder<EncoderManagerC> holder("EncoderManager");
    return holder;
}

IEncoderSourcesC& NoSources()
{
    static IEncoderSourcesC sources;
    return sources;
}

// Builds three items: the parameter key, the number, then the closing key. Parameter 12 with
// KEY_OUT gives parameter, 12, out.
CommandItemListC ParameterCommand(int parameter, int key)
{
    CommandItemListC items;
    items.AddKey(EncoderManagerC::KEY_PARAMETER, false, 0);
    items.AddNumber(parameter, false, 0);
    items.AddKey(key, false, 0);
    return items;
}

// The parameter followed by a level word of the command line ("Next",
// "Last", "Min"). The words go as keyword text: the Next and Last keys name
// "_Next" and "_Last", which step the selection or a target, not a
// parameter's level, and the command line would drop them after a
// parameter.
CommandItemListC ParameterWordCommand(int parameter, CommandKeywordId word)
{
    CommandItemListC items;
    items.AddKey(EncoderManagerC::KEY_PARAMETER, false, 0);
    items.AddNumber(parameter, false, 0);
    items.AddText(CommandKeyword(word), CommandItemC::KIND_TEXT, false, 0);
    return items;
}

// The centre a range row's value is compared with.
int RowCentre(const EncoderRangeRowC& row)
{
    // A percent row that touches an end of the byte range is centred on that end, not on its
    // middle. The low end is tested first, so a row from 0 to 255 has centre 0. Other rows take
    // the midpoint: 10 to 20 gives 15.
    if (!row.sixteenBit && row.percent) {
        if (row.low == 0)
            return 0;
        if (row.high == BYTE_MAX)
            return static_cast<int>(BYTE_MAX);
    }
    return static_cast<int>(std::floor((row.low + row.high) / 2 + 0.5));
}

std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

EncoderManagerC::EncoderManagerC() : EncoderManagerC(ServicesC{}) {}

EncoderManagerC::EncoderManagerC(ServicesC services)
    : DataObserverC(1), m_services(services), m_assignments(std::make_unique<AssignmentObserverC>(*this))
{
    // Null sources and a null link are replaced here, so the other methods can use both without a
    // test. Only the notifier may stay null.
    if (m_services.sources == nullptr)
        m_services.sources = &NoSources();
    if (m_services.link == nullptr)
        m_services.link = &ISurfaceLinkC::None();
    // Two registrations are needed because they differ in kind: this object is registered for
    // every pass, the inner observer for assignment changes.
    if (m_services.notifier != nullptr) {
        m_services.notifier->Register(this, DataNotifierC::EVERY_PASS);
        m_services.notifier->Register(m_assignments.get(), DATA_KIND_ASSIGNMENTS);
    }
    // The effect pages need no show data, so they exist before the first Reassign.
    BuildEffectPages();
}

// The observers' bases unregister from the notifier.
EncoderManagerC::~EncoderManagerC() = default;

EncoderManagerC* EncoderManagerC::Instance() { return EncoderHolder().Instance(); }

EncoderManagerC* EncoderManagerC::Create(ServicesC services) { return EncoderHolder().Create(services); }

void EncoderManagerC::Shutdown() { EncoderHolder().Shutdown(); }

void EncoderManagerC::AddListener(EncoderFPActivityNotifierC* listener)
{
    // A listener added twice is kept once, so it gets one call per event.
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void EncoderManagerC::RemoveListener(EncoderFPActivityNotifierC* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void EncoderManagerC::NotifyActivity()
{
    // The loop runs over the list itself, so a listener must not add or remove listeners from
    // within its call.
    for (EncoderFPActivityNotifierC* listener : m_listeners)
        listener->Activity();
}

// ---- Reassign ----------------------------------------------------------------------------------

void EncoderManagerC::Reassign()
{
    IEncoderSourcesC& sources = *m_services.sources;
    m_types = sources.ParameterTypes();
    m_excluded = sources.ModeParameters();
    // Without a show or types the maps and pages of the last build stay as they are.
    if (!sources.HasShow() || m_types.empty())
        return;
    for (auto& map : m_maps)
        map.clear();
    // The maps are already empty here, which also stops RefreshPanTilt, while the pages built
    // earlier remain.
    if (!sources.HasParameterGroups())
        return;

    // Types without a position of their own take rising keys in list order. The counter runs on
    // across categories, so two of them never share a key.
    int listOrder = LIST_ORDER_KEY;
    for (const EncoderParameterTypeC& type : m_types) {
        if (type.number == INTENSITY ||
            std::find(m_excluded.begin(), m_excluded.end(), type.number) != m_excluded.end())
            continue;
        if (type.position == POSITION_NONE)
            continue;
        // Maps are walked from the lowest key and pages fill from the last encoder down, so
        // positions are turned round. Positions 1 to 4 get keys MAX_POSITION - 1 to MAX_POSITION -
        // 4; position 4 comes first and lands on encoder 4, and position 1 ends on encoder 1.
        const int key = type.position == POSITION_LIST_ORDER ? listOrder++ : MAX_POSITION - type.position;
        // A position above MAX_POSITION gives a negative key. It is logged and that type left out,
        // and the others still get their places.
        if (key < 0) {
            sources.LogError(Text(TEXT_MESSAGES, TEXT_MAPPING_ERROR), MAPPING_ERROR_ID);
            continue;
        }
        // A category outside the maps is passed over without a log entry. Two types of one
        // category with the same key leave only the later one in the map.
        if (type.category >= 0 && type.category < PARAMETER_CATEGORY_COUNT)
            m_maps[type.category][key] = type.number;
    }
    // Map 2 feeds category 0 as well as the pan/tilt pair, so its parameters also appear on
    // ordinary pages.
    for (int category = 0; category < FIRST_EFFECT_CATEGORY; ++category)
        BuildPages(category, m_maps[category + FIRST_MAPPED_CATEGORY], m_types);

    m_panTilt = PanTiltInfoC{};
    // The pair needs at least two parameters in its map. The reset above makes sure that no labels
    // or commands of an earlier show survive when there are fewer.
    if (m_maps[PAN_TILT_MAP].size() >= 2) {
        m_panTilt.name = Text(TEXT_ENCODERS, TEXT_PAN_TILT);
        m_panTilt.wheelKey = KEY_PAN_TILT;
        m_panTilt.pushLabel = Text(TEXT_ENCODERS, TEXT_HOME);
        m_panTilt.flipLabel = Text(TEXT_ENCODERS, TEXT_FLIP);
        m_panTilt.pushCommand.AddKey(KEY_PAN_TILT, false, 0);
        m_panTilt.pushCommand.AddNumber(PanTiltInfoC::TILT, false, 0);
        m_panTilt.pushCommand.AddKey(KEY_OUT, false, 0);
        m_panTilt.flipCommand.AddKey(KEY_FLIP, false, 0);
        m_panTilt.flipCommand.AddKey(KEY_ENTER, false, 0);
    } else {
        m_panTilt.panParameter = 0;
        m_panTilt.tiltParameter = 0;
    }
    BuildEffectPages();
}

void EncoderManagerC::FillSlot(EncoderSlotC& slot, int parameter, int group,
                               const std::vector<EncoderParameterTypeC>& types)
{
    const auto type = std::find_if(types.begin(), types.end(),
                                   [parameter](const EncoderParameterTypeC& t) { return t.number == parameter; });
    // The slot starts afresh, so a fine flag set by the user does not outlive a rebuild of the
    // parameter pages, unlike on the effect pages.
    slot = EncoderSlotC{};
    // A parameter missing from the type list still gets working commands; only its name falls back
    // to the catalogue text.
    if (type == types.end())
        slot.name = Text(TEXT_ENCODERS, TEXT_NO_NAME);
    else
        slot.name = static_cast<int>(type->name.size()) > NAME_LIMIT ? type->shortName : type->name;
    slot.parameter = parameter;
    slot.wheelKey = KEY_PARAMETER;
    slot.pushLabel = Text(TEXT_ENCODERS, TEXT_HOME);
    slot.pushCommand = ParameterCommand(parameter, KEY_OUT);
    slot.group = group;
}

// Turns a map into pages in key order and tries to keep each parameter group on one page. Three
// ungrouped parameters take encoders 4, 3 and 2; a group of two that follows does not fit the one
// slot left, so it starts on encoder 4 of a new page and encoder 1 stays cleared.
void EncoderManagerC::BuildPages(int category, const std::map<int, int>& map,
                                 const std::vector<EncoderParameterTypeC>& types)
{
    IEncoderSourcesC& sources = *m_services.sources;
    std::vector<EncoderPageC>& pages = m_pages[category];
    pages.clear();
    EncoderPageC empty;
    for (EncoderSlotC& slot : empty.slots)
        slot.Clear();

    // The groups are fetched before the layout starts, because the loop below has to look ahead to
    // measure a group.
    std::vector<std::pair<int, int>> ordered; // parameter, group
    ordered.reserve(map.size());
    for (const auto& [key, parameter] : map)
        ordered.emplace_back(parameter, sources.ParameterGroup(parameter));

    EncoderPageC page = empty;
    int next = LAST_SLOT; // slots fill from encoder 4 down
    int group = 0;
    const auto closePage = [&] {
        pages.push_back(page);
        page = empty;
        next = LAST_SLOT;
    };
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const auto [parameter, parameterGroup] = ordered[i];
        // Group 0 means no group. The test holds only for the first member of a run, so a group is
        // measured once and not split by its later members.
        if (parameterGroup != 0 && parameterGroup != group) {
            // A group that does not fit starts a new page, unless the page
            // is still empty (so a page never closes twice in a row).
            int size = 0;
            // Only neighbours in key order count, so members separated by another parameter are
            // measured as separate runs.
            for (std::size_t j = i; j < ordered.size() && ordered[j].second == parameterGroup; ++j)
                ++size;
            // There are next + 1 free slots. With next at 1, a group of three closes the page and
            // a group of two stays. A group of five fits no page, so it just flows on from here.
            if (size <= EncoderPageC::SLOT_COUNT && size > next + 1 && next != LAST_SLOT)
                closePage();
        }
        group = parameterGroup;
        FillSlot(page.slots[next], parameter, group, types);
        if (--next < 0)
            closePage();
    }
    // An untouched page has next at LAST_SLOT. It is not added, so an empty map gives no pages and
    // an exactly full last page is not followed by an empty one.
    if (next != LAST_SLOT)
        pages.push_back(page);
}

void EncoderManagerC::BuildEffectPages()
{
    // Each row holds the text and the wheel keys for the horizontal and the vertical direction.
    // Only shape and form have different keys for the two.
    struct FixedC {
        int text;
        int wheel;
        int verticalWheel;
    };
    static constexpr FixedC TIMING[PAGE_ENCODERS] = {
        {TEXT_CYCLE_TIME, 462, 462}, {TEXT_SCALE, 557, 557}, {TEXT_SHAPE, 530, 463}, {TEXT_AXIS, 569, 569}};
    static constexpr FixedC SIZE[PAGE_ENCODERS] = {
        {TEXT_RATE, 558, 558}, {TEXT_SIZE, 464, 464}, {TEXT_FORM, 570, 571}, {TEXT_AXIS, 465, 465}};
    const FixedC* tables[] = {TIMING, SIZE};
    for (int t = 0; t < 2; ++t) {
        std::vector<EncoderPageC>& pages = m_pages[FIRST_EFFECT_CATEGORY + t];
        // Keep the fine flags across a rebuild.
        EncoderPageC page = pages.empty() ? EncoderPageC{} : pages.front();
        for (int i = 0; i < PAGE_ENCODERS; ++i) {
            EncoderSlotC& slot = page.slots[i];
            const bool fine = slot.fine;
            slot = EncoderSlotC{};
            slot.fine = fine;
            slot.pushLabel.clear();
            slot.name = Text(TEXT_ENCODERS, tables[t][i].text);
            slot.wheelKey = m_vertical ? tables[t][i].verticalWheel : tables[t][i].wheel;
        }
        // The third slot also carries the mode key: its text names the current direction and its
        // command toggles it. GetModeKeyList hands out that command.
        EncoderSlotC& third = page.slots[2];
        third.modeValueText = Text(TEXT_ENCODERS, m_vertical ? TEXT_VERTICAL : TEXT_HORIZONTAL);
        third.modeLabel = Text(TEXT_ENCODERS, TEXT_MODE_KEY);
        third.modeLeftCommand.AddKey(KEY_TOGGLE_SHAPE_MODE, false, 0);
        pages.assign(1, page);
    }
}

// ---- Selection and coarse/fine -----------------------------------------------------------------

void EncoderManagerC::SelectCategory(int category)
{
    // Steps wrap at both ends: one below the first category is the last, and one past the last is
    // the first.
    if (category < 0)
        category = CATEGORY_COUNT - 1;
    else if (category >= CATEGORY_COUNT)
        category = 0;
    if (category != m_category) {
        m_category = category;
        // The refresh has to come before the blank test, which should see the current selection.
        // It updates only the page in view, so the other pages are judged by the state they were
        // last left in.
        DoRefresh();
        // A remembered page that shows nothing: the page before when it
        // shows something, else the first later one that does.
        const std::vector<EncoderPageC>& pages = m_pages[m_category];
        int& page = m_page[m_category];
        if (page >= 0 && page < static_cast<int>(pages.size()) && pages[page].IsBlank()) {
            if (page > 0 && !pages[page - 1].IsBlank()) {
                --page;
            } else {
                for (int later = page + 1; later < static_cast<int>(pages.size()); ++later)
                    if (!pages[later].IsBlank()) {
                        page = later;
                        break;
                    }
            }
        }
    }
    // The listeners are told even when the category was already the current one.
    for (EncoderFPActivityNotifierC* listener : m_listeners)
        listener->PageChanged();
}

void EncoderManagerC::SelectPage(int page)
{
    const int count = static_cast<int>(m_pages[m_category].size());
    // With no pages both branches end at 0, an index that MutableSlot still rejects.
    if (page < 0)
        page = std::max(0, count - 1);
    else if (page >= count)
        page = 0;
    m_page[m_category] = page;
    for (EncoderFPActivityNotifierC* listener : m_listeners)
        listener->PageChanged();
}

// The one place that checks the encoder index and the remembered page, so callers need only test
// for null. The pointer lasts until the pages are rebuilt, so it must not be kept.
EncoderSlotC* EncoderManagerC::MutableSlot(int index)
{
    std::vector<EncoderPageC>& pages = m_pages[m_category];
    const int page = m_page[m_category];
    if (index < 0 || index >= PAGE_ENCODERS || page < 0 || page >= static_cast<int>(pages.size()))
        return nullptr;
    return &pages[page].slots[index];
}

const EncoderSlotC* EncoderManagerC::CurrentSlot(int index) const
{
    return const_cast<EncoderManagerC*>(this)->MutableSlot(index);
}

void EncoderManagerC::ToggleCoarseFine(int index)
{
    m_services.sources->LogEvent("In the toggle");
    bool* fine = nullptr;
    if (index >= 0 && index < PAGE_ENCODERS) {
        EncoderSlotC* slot = MutableSlot(index);
        fine = slot != nullptr ? &slot->fine : nullptr;
    } else if (index == PAN_ENCODER) {
        fine = &m_panFine;
    } else if (index == TILT_ENCODER) {
        fine = &m_tiltFine;
    }
    // An unknown index or a page encoder without a slot changes nothing and tells nobody.
    if (fine == nullptr)
        return;
    const bool wasFine = *fine;
    *fine = !wasFine;
    m_services.sources->LogEvent(
        GetText(TEXT_ENCODERS, wasFine ? TEXT_TO_COARSE : TEXT_TO_FINE).arg(index).toStdString());
    // The refresh normally compares only the stepped state, which a fine toggle does not change.
    // Without this flag the wheel would keep its old feel.
    m_forcedRefresh = true;
    NotifyActivity();
}

bool EncoderManagerC::IsFine(int index) const
{
    if (index == PAN_ENCODER)
        return m_panFine;
    if (index == TILT_ENCODER)
        return m_tiltFine;
    const EncoderSlotC* slot = CurrentSlot(index);
    return slot != nullptr && slot->fine;
}

void EncoderManagerC::SetHeld(int index, bool held)
{
    if (index < 0 || index >= PAGE_ENCODERS)
        return;
    // Being held is not part of the stepped state either, so it too needs the forced refresh to
    // reach the wheel.
    m_held[index] = held;
    m_forcedRefresh = true;
    NotifyActivity();
}

bool EncoderManagerC::IsHeld(int index) const { return index >= 0 && index < PAGE_ENCODERS && m_held[index]; }

void EncoderManagerC::SetVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // Reassign can return early, for example without a show, before it gets to the effect pages.
    // The call after it makes sure that their wheel keys and direction text change in every case.
    Reassign();
    BuildEffectPages();
    NotifyActivity();
}

// ---- The per-pass refresh ----------------------------------------------------------------------

void EncoderManagerC::SendHaptic(int encoder, HapticModeC mode)
{
    HardwareEvent command;
    // The handle is looked up for each command, so the command goes to the module the link names
    // at that moment.
    command.moduleHandle = m_services.link->HandleForLocation(LOCATION);
    command.location = LOCATION;
    command.eventKind = HardwareEvent::EV_ENCODER_MODE_SET;
    command.code = encoder;
    command.value = mode.Value();
    m_services.link->SendHardwareCommand(command);
}

void EncoderManagerC::SendPageHaptic(int index, bool stepped)
{
    const EncoderSlotC* slot = CurrentSlot(index);
    const bool fine = slot != nullptr && slot->fine;
    HapticModeC mode = MODE_CONTINUOUS;
    // Held wins over fine, and fine wins over stepped: a held wheel in fine mode on a stepped
    // parameter gets MODE_HELD.
    if (m_held[index])
        mode = MODE_HELD;
    else if (fine)
        mode = MODE_FINE;
    else if (stepped)
        mode = MODE_STEPPED;
    // The hardware counts encoders from 1, the slots from 0.
    SendHaptic(index + 1, mode);
    // The stepped state is recorded even when held or fine decided the mode, because the next
    // refresh compares against it.
    m_lastStepped[index] = stepped ? STEPPED : CONTINUOUS;
}

void EncoderManagerC::DoRefresh()
{
    // With no listener nothing is read or sent, and a forced refresh stays pending until there is
    // one.
    if (m_listeners.empty())
        return;
    IEncoderSourcesC& sources = *m_services.sources;
    // One copy of the selection serves the whole refresh, so the slots and the pan/tilt pair show
    // the same channels.
    const std::vector<int> selection = sources.Selection();

    // Read what the page shows under the lock; work on the copy after.
    const bool effects = m_category >= FIRST_EFFECT_CATEGORY;
    // These defaults stand when the lock is not granted: the parameter slots then lose their value
    // texts, and an effect page shows its first two encoders.
    int effectState = 0;
    std::array<std::vector<EncoderChannelValueC>, PAGE_ENCODERS> values;
    if (sources.LockContext("EncoderManagerC DoRefresh")) {
        if (effects) {
            effectState = sources.EffectState();
        } else {
            for (int i = 0; i < PAGE_ENCODERS; ++i) {
                const EncoderSlotC* slot = CurrentSlot(i);
                if (slot == nullptr || slot->parameter == 0)
                    continue;
                values[i].reserve(selection.size());
                // Only the first channel brings its range rows, since RefreshSlot reads them from
                // the first value alone. The others are compared by their description.
                for (const int channel : selection)
                    values[i].push_back(sources.ChannelValue(channel, slot->parameter,
                                                             values[i].empty() ? IEncoderSourcesC::RowsE::WITH_ROWS
                                                                               : IEncoderSourcesC::RowsE::NONE));
            }
        }
        sources.UnlockContext();
    }

    if (effects) {
        for (int i = 0; i < PAGE_ENCODERS; ++i) {
            if (EncoderSlotC* slot = MutableSlot(i)) {
                const bool thirdShown = effectState == EFFECT_SHOWS_THIRD_LOW || effectState == EFFECT_SHOWS_THIRD_HIGH;
                // States 2 and 3 show all four encoders, states below 2 only the first two, and
                // states from 4 up only the first.
                slot->blank = (i == 1 && effectState >= EFFECT_HIDES_SECOND) || (i >= 2 && !thirdShown);
            }
            // Effect wheels are never stepped, so a mode goes out only when the wheel was stepped
            // before or the refresh is forced. A quiet pass sends nothing.
            if (m_lastStepped[i] != CONTINUOUS || m_forcedRefresh)
                SendPageHaptic(i, false);
        }
    } else {
        for (int i = 0; i < PAGE_ENCODERS; ++i)
            if (EncoderSlotC* slot = MutableSlot(i))
                RefreshSlot(*slot, i, selection, values[i]);
    }
    // The pan/tilt pair has encoders of its own: it follows the selection
    // whatever page the other encoders show.
    RefreshPanTilt(selection);
    NotifyActivity();
    // Cleared last, because the page encoders and the pan/tilt pair both have to see it.
    m_forcedRefresh = false;
}

void EncoderManagerC::RefreshSlot(EncoderSlotC& slot, int encoder, const std::vector<int>& selection,
                                  const std::vector<EncoderChannelValueC>& values)
{
    bool stepped = false;
    if (slot.parameter == 0) {
        // Clear would also drop the fine flag, which belongs to the user's choice and not to the
        // parameter, so it is carried over.
        const bool fine = slot.fine;
        slot.Clear();
        slot.fine = fine;
        slot.blank = true;
    } else if (selection.empty() || values.empty()) {
        // With nothing to read the slot keeps its name in view but shows no value.
        slot.blank = false;
        slot.valueText.clear();
        slot.ranges.clear();
    } else {
        const EncoderChannelValueC& first = values.front();
        // One channel with the parameter is enough to show the slot; the other flags need every
        // channel to agree with the first. Values 50, 50 and 20 leave the slot visible with an
        // empty value text.
        bool shown = false, sameValue = true, sameMode = true, sameModeValue = true, rangesCount = first.has;
        for (const EncoderChannelValueC& value : values) {
            shown = shown || value.has;
            sameValue = sameValue && value.has && first.has && value.value == first.value;
            sameMode = sameMode && value.modeParameter == first.modeParameter;
            sameModeValue =
                sameModeValue && value.hasModeValue && first.hasModeValue && value.modeValue == first.modeValue;
            rangesCount = rangesCount && value.has && value.description == first.description;
        }
        slot.blank = !shown;
        // Mode parameter 0 means that the channel has none, so agreeing on 0 offers no mode key.
        const bool modeShared = sameMode && first.modeParameter != 0;
        slot.modeLeftCommand.Clear();
        slot.modeRightCommand.Clear();
        slot.modeLabel.clear();
        if (modeShared) {
            slot.modeLabel = Text(TEXT_ENCODERS, TEXT_MODE);
            slot.modeLeftCommand = ParameterWordCommand(first.modeParameter, KW_Next);
            slot.modeRightCommand = ParameterWordCommand(first.modeParameter, KW_Last);
        }
        const std::vector<EncoderRangeRowC>& rows = first.ranges;
        slot.leftCommand.Clear();
        slot.rightCommand.Clear();
        slot.leftLabel.clear();
        slot.rightLabel.clear();
        slot.rawMaximum = EncoderSlotC::RAW_MAX_8BIT;
        // Ranges are used only when every channel has the parameter with the same description;
        // otherwise the keys stay empty and the wheel runs continuously.
        if (rangesCount && !rows.empty()) {
            slot.rawMaximum = rows.front().sixteenBit ? EncoderSlotC::RAW_MAX_16BIT : EncoderSlotC::RAW_MAX_8BIT;
            // Several rows make the wheel stepped, with keys for the next and last range. A single
            // row is one continuous span, so the keys go to its minimum and maximum instead.
            stepped = rows.size() > 1;
            if (stepped) {
                slot.leftLabel = Text(TEXT_ENCODERS, TEXT_NEXT);
                slot.leftCommand = ParameterWordCommand(slot.parameter, KW_Next);
                slot.rightLabel = Text(TEXT_ENCODERS, TEXT_LAST);
                slot.rightCommand = ParameterWordCommand(slot.parameter, KW_Last);
            } else {
                slot.leftLabel = Text(TEXT_ENCODERS, TEXT_MIN);
                slot.leftCommand = ParameterWordCommand(slot.parameter, KW_Min);
                slot.rightLabel = Text(TEXT_ENCODERS, TEXT_MAX);
                slot.rightCommand = ParameterCommand(slot.parameter, KEY_FULL);
            }
        }
        slot.valueText.clear();
        slot.currentRange = slot.previousRange = slot.nextRange = 0;
        if (sameValue) {
            slot.valueText = Format("%.3f", first.value);
            if (rangesCount && rows.size() > 1) {
                slot.ranges.clear();
                for (const EncoderRangeRowC& row : rows)
                    slot.ranges.push_back({row.name, row.number, RowCentre(row), row.description});
                const int count = static_cast<int>(rows.size());
                // The first row that contains the value wins, both limits included. Its neighbours
                // wrap round: in the first of three rows the previous range is the third and the
                // next is the second. A value between rows keeps the plain number as its text.
                for (int r = 0; r < count; ++r) {
                    const EncoderRangeRowC& row = rows[r];
                    if (first.value < row.low || first.value > row.high)
                        continue;
                    slot.currentRange = row.number;
                    slot.previousRange = rows[(r + count - 1) % count].number;
                    slot.nextRange = rows[(r + 1) % count].number;
                    // The text tells on which side of the centre the value lies. In a row from 10
                    // to 20 centred on 15, 17 shows the name with " +" after it, 12 shows it after
                    // "- ", and 15 shows the name alone.
                    const int centre = RowCentre(row);
                    if (first.value > centre)
                        slot.valueText = row.name + " +";
                    else if (first.value < centre)
                        slot.valueText = "- " + row.name;
                    else
                        slot.valueText = row.name;
                    break;
                }
            }
        }
        slot.modeValueText.clear();
        // The mode's name is shown only when every channel has the same mode value; a value
        // outside all rows leaves the text empty.
        if (modeShared && sameModeValue) {
            for (const EncoderRangeRowC& row : first.modeRanges)
                if (first.modeValue >= row.low && first.modeValue <= row.high) {
                    slot.modeValueText = row.name;
                    break;
                }
        }
    }
    const int state = stepped ? STEPPED : CONTINUOUS;
    // Sending only on a change keeps the hardware queue free of repeated commands on every pass.
    if (state != m_lastStepped[encoder] || m_forcedRefresh)
        SendPageHaptic(encoder, stepped);
}

void EncoderManagerC::RefreshPanTilt(const std::vector<int>& selection)
{
    if (m_maps[PAN_TILT_MAP].size() < 2)
        return;
    IEncoderSourcesC& sources = *m_services.sources;
    std::vector<EncoderChannelValueC> pan, tilt;
    if (sources.LockContext("EncoderManagerC DoRefresh")) {
        for (const int channel : selection) {
            // Taken before either list grows, so the first channel brings the rows for both pan
            // and tilt.
            const auto rows = pan.empty() ? IEncoderSourcesC::RowsE::WITH_ROWS : IEncoderSourcesC::RowsE::NONE;
            pan.push_back(sources.ChannelValue(channel, PanTiltInfoC::PAN, rows));
            tilt.push_back(sources.ChannelValue(channel, PanTiltInfoC::TILT, rows));
        }
        sources.UnlockContext();
    }
    // The span is known only when the first channel has exactly one range: 0 to 540 gives 540. No
    // range, or several, gives 0.
    const auto span = [](const std::vector<EncoderChannelValueC>& values) {
        return !values.empty() && values.front().ranges.size() == 1
                   ? values.front().ranges.front().high - values.front().ranges.front().low
                   : 0.0;
    };
    m_panSpan = span(pan);
    m_tiltSpan = span(tilt);
    // One channel with pan or tilt shows the pair, but the texts need every channel to have both
    // and to match the first. A difference in tilt alone therefore clears the pan text too.
    bool any = false, same = !selection.empty();
    for (std::size_t i = 0; i < selection.size(); ++i) {
        any = any || pan[i].has || tilt[i].has;
        same = same && pan[i].has && tilt[i].has && pan[i].value == pan[0].value && tilt[i].value == tilt[0].value;
    }
    m_panTilt.blank = !any;
    m_panTiltShown = any;
    m_panTilt.panText = same ? Format("%.3f", pan[0].value) : std::string();
    m_panTilt.tiltText = same ? Format("%.3f", tilt[0].value) : std::string();
    // This pair has no stepped state to compare, so its modes are sent only on a forced refresh.
    if (m_forcedRefresh) {
        SendHaptic(PAN_ENCODER + 1, m_panFine ? MODE_FINE : MODE_CONTINUOUS);
        SendHaptic(TILT_ENCODER + 1, m_tiltFine ? MODE_FINE : MODE_CONTINUOUS);
    }
}

// ---- IEncoderManagerC --------------------------------------------------------------------------

bool EncoderManagerC::GetEntry(int encoder, EncoderEntryC& entry) const
{
    // Reset first, so a false result leaves no values from the caller's last entry behind.
    entry = EncoderEntryC{};
    if (encoder == PAN_ENCODER || encoder == TILT_ENCODER) {
        if (m_panTilt.wheelKey == EncoderSlotC::NO_WHEEL)
            return false;
        entry.parameter = encoder == PAN_ENCODER ? m_panTilt.panParameter : m_panTilt.tiltParameter;
        // A blank pair still gives an entry, marked as not enabled; the slots below do the same.
        entry.enabled = !m_panTilt.blank;
        entry.fine = IsFine(encoder);
        return true;
    }
    const EncoderSlotC* slot = CurrentSlot(encoder);
    if (slot == nullptr)
        return false;
    if (m_category >= FIRST_EFFECT_CATEGORY) {
        // An effect wheel turns the attribute its key names (the attribute
        // wheel event takes the key in place of a parameter).
        if (slot->wheelKey == EncoderSlotC::NO_WHEEL)
            return false;
        entry.parameter = slot->wheelKey;
        entry.turns = EncoderTurnE::EFFECT_ATTRIBUTE;
        entry.enabled = !slot->blank;
        entry.fine = slot->fine;
        return true;
    }
    if (slot->parameter == 0)
        return false;
    entry.parameter = slot->parameter;
    entry.enabled = !slot->blank;
    // The wheel moves in steps when the slot lists more than one range.
    entry.step = slot->ranges.size() > 1;
    entry.fine = slot->fine;
    return true;
}

CommandItemListC EncoderManagerC::GetModeKeyList(int index) const
{
    const EncoderSlotC* slot = CurrentSlot(index);
    // On a parameter page this is the step to the mode's next range, on the third effect encoder
    // the direction toggle. Without a slot the list is empty.
    return slot != nullptr ? slot->modeLeftCommand : CommandItemListC{};
}

// The haptic wheels are numbered 1..6 here.
int EncoderManagerC::GetHapticParameter(int encoder) const
{
    EncoderEntryC entry;
    // On an effect page the number returned is the wheel's key, not a parameter. A blank slot
    // still answers, and -1 means that the wheel has nothing assigned.
    return GetEntry(encoder - 1, entry) ? entry.parameter : -1;
}

int EncoderManagerC::GetHapticResolution(int encoder) const
{
    const EncoderSlotC* slot = CurrentSlot(encoder - 1);
    // Wheels without a slot on the page, pan and tilt among them, answer with the 8-bit maximum.
    return slot != nullptr ? static_cast<int>(slot->rawMaximum) : static_cast<int>(EncoderSlotC::RAW_MAX_8BIT);
}
