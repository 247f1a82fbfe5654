/*
 * Keeps the data one remote shows as stored texts and redraws a screen area when its text changes.
 * Command line changes arrive through ParserChanged, changed data kinds through Refresh and blink
 * ticks through OnBlink. These update the stored members first and then call the drawing methods,
 * which read the members instead of taking texts as arguments. SelectMenu switches between menus:
 * it queues the mode keys of the new menu and redraws the areas that depend on it. Texts are
 * stored even while a menu that does not show them is open, so a later menu change can draw them
 * at once.
 */
#include "Console/Surface/Hask/HaskDevice.h"

#include "Console/Surface/Hask/HaskImages.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "Text/TextCatalogueC.h"

#include <QString>

#include <algorithm>
#include <cmath>

using namespace HaskMenus;

namespace {

constexpr int TEXT_CHANNEL = 2;
constexpr int TEXT_CHANNELS = 32;
constexpr int TEXT_UNPATCHED = 33;
constexpr int TEXT_ADDRESS = 34;
constexpr int TEXT_MULTI = 35;
constexpr int TEXT_PARKED = 29;
constexpr int TEXT_CUE = 30;
constexpr int TEXT_PENDING_CUE = 31;
// OnBlink counts this many ticks after a change before it redraws an incomplete command line, so
// the third tick is the first one to do so.
constexpr int BLINK_TICKS_BEFORE_CURSOR = 2;
// OnBlink counts from 11 down to 0 and starts over, a cycle of 12 ticks. DrawBattery adds 4 to get
// the top row of the bar: 11 gives row 15 and no bar, 10 gives a single row, 0 gives row 4 and the
// tallest bar.
constexpr int BATTERY_ANIMATION_START = 11;
constexpr int BATTERY_CHARGING = 1;
constexpr int BATTERY_FULL = 5;
constexpr int BATTERY_EMPTY_OUTLINE = 6;

std::string Catalogue(int index) { return GetText(TEXT_CATEGORY, index).toStdString(); }

// An empty text stays empty instead of turning into a lone prefix, so the area is blank when there
// is no cue.
std::string WithPrefix(int textIndex, const std::string& text)
{
    return text.empty() ? text : Catalogue(textIndex) + " " + text;
}

// Returns true only when the value differed and was stored. Callers use the result to decide on a
// redraw.
template <typename T> bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

HaskDevice::HaskDevice(int device, IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw)
    : DataObserverC(1),
      m_device(device),
      m_console(console),
      m_draw(draw),
      m_selected(MAX_CHANNELS + 1, 0),
      m_screen(HaskImages::Background()),
      m_completeIcon(HaskImages::CompleteIcon()),
      m_userId(console.OwnUserId() + DEVICE_USER_STEP * (device + 1)),
      m_keyMap(InitialKeyMap()),
      m_screenAbsent(device == 1)
{
    // Arial's metrics (the fonts-liberation2 package), so that the soft-key
    // labels fit their 40-pixel keys.
    m_font9.setFamily(QStringLiteral("Liberation Sans"));
    m_font11.setFamily(QStringLiteral("Liberation Sans"));
    m_font9.setPointSize(9);
    m_font9.setStyleStrategy(QFont::NoAntialias);
    m_font11.setPointSize(11);
    m_font11.setStyleStrategy(QFont::NoAntialias);
    // The user's context must exist before the listener is added and before SelectMenu below
    // queues keys for that user. m_listening remembers whether the destructor has a listener to
    // remove.
    if (m_console.EnsureContext(m_userId))
        m_listening = m_console.AddCommandLineListener(m_userId, this);
    if (ImageDevice())
        DrawSoftKeyFrame();
    // m_menu still holds NONE here, so IF_CHANGED does not return early. On device 1 the screen
    // counts as absent until LinkUp, so nothing is drawn yet.
    SelectMenu(LIVE, PageChoice::FIRST, Reselect::IF_CHANGED);
    m_console.RegisterObserver(this, {KIND_EVERY_PASS, KIND_PLAYBACK, KIND_SELECTION_TEXTS});
    if (BlinkPhaseC* blink = m_console.Blink())
        blink->AddClient(this);
}

HaskDevice::~HaskDevice()
{
    // The callbacks are detached first, so neither a blink nor a data change can reach a
    // half-destroyed object.
    if (BlinkPhaseC* blink = m_console.Blink())
        blink->RemoveClient(this);
    m_console.UnregisterObserver(this);
    if (m_listening && m_console.ContextExists(m_userId))
        m_console.RemoveCommandLineListener(m_userId, this);
    m_console.QueueReset(m_userId);
}

// Codes outside the map give KEY_NONE. The soft-key entries of the map follow the current menu
// page, because DrawSoftKeys rewrites them.
int HaskDevice::KeyFor(int code) const
{
    return code >= 0 && code < KEY_COUNT ? m_keyMap[static_cast<std::size_t>(code)] : KEY_NONE;
}

void HaskDevice::QueueItems(const CommandItemListC& items) { m_console.QueueItems(items, m_userId); }

int HaskDevice::GetMyControllerType() const { return m_console.ControllerType(m_userId); }

// Choosing MODE takes two calls. The first only arms the mode key and returns; the second, made by
// RefreshLevels once the key has been held long enough, opens the menu. Other menus open at once,
// and opening one disarms the key.
void HaskDevice::SelectMenu(int menu, PageChoice page, Reselect reselect)
{
    if (menu == m_menu && reselect == Reselect::IF_CHANGED)
        return;
    m_blinkTicks = 0;
    if (menu == MODE) {
        if (!m_modeArmed) {
            m_modeHold = 0;
            m_modeArmed = true;
            m_menuChosen = false;
            return;
        }
        // Remembers where to go back to before m_menu and m_page are overwritten below;
        // CloseModeMenu uses both.
        m_returnMenu = m_menu;
        m_returnPage = m_page;
        m_modeMenuOpen = true;
    } else {
        m_modeMenuOpen = false;
        m_menuChosen = true;
        CommandItemListC items(KEY_RESET_COMMAND, false, 0);
        for (int key : ModeKeys(menu, GetMyControllerType()))
            items.AddKey(key, false, 0);
        QueueItems(items);
    }
    const MenuC& chosen = Menus()[static_cast<std::size_t>(menu)];
    // KEEP takes the page saved when the mode menu opened, not the current one. A page the chosen
    // menu does not have falls back to 0, which keeps m_page a valid index for DrawSoftKeys.
    int newPage = page == PageChoice::KEEP ? m_returnPage : 0;
    if (newPage >= static_cast<int>(chosen.pages.size()))
        newPage = 0;
    m_page = newPage;
    m_menu = menu;
    // DrawSoftKeys also loads the key map, so with an absent screen the map keeps its old soft
    // keys here.
    if (!m_screenAbsent) {
        DrawSoftKeys();
        DrawStatusLine();
        DrawTopLine();
        DrawSecondLine();
        DrawRightColumn();
    }
    m_modeArmed = false;
}

// Moves to the next page and wraps to the first: with three pages, index 2 is followed by 0. It
// also cancels a mode key hold that is still being counted. The soft-key map is updated even when
// the screen is absent, because DrawSoftKeys fills it before its own check.
void HaskDevice::NextPage()
{
    if (m_menu < 0)
        return;
    const int pages = static_cast<int>(Menus()[static_cast<std::size_t>(m_menu)].pages.size());
    m_page = m_page + 1 >= pages ? 0 : m_page + 1;
    m_blinkTicks = 0;
    DrawSoftKeys();
    DrawStatusLine();
    m_modeArmed = false;
    m_menuChosen = true;
}

void HaskDevice::CloseModeMenu()
{
    if (!m_modeMenuOpen)
        return;
    m_modeMenuOpen = false;
    SelectMenu(m_returnMenu, PageChoice::KEEP, Reselect::IF_CHANGED);
}

void HaskDevice::SetFixtureControl(bool on)
{
    if (m_fixtureControl == on)
        return;
    m_fixtureControl = on;
    m_selectedControl = 0;
    DrawTopLine();
    DrawRightUpper();
}

// Wraps at both ends. With no controls, scrolling backwards leaves the index at -1, which is why
// code that uses the index checks its lower bound as well.
void HaskDevice::ScrollControls(ScrollDirection direction)
{
    const int count = static_cast<int>(m_controls.size());
    if (direction == ScrollDirection::BACKWARDS)
        m_selectedControl = m_selectedControl - 1 < 0 ? count - 1 : m_selectedControl - 1;
    else
        m_selectedControl = m_selectedControl + 1 >= count ? 0 : m_selectedControl + 1;
    DrawTopLine();
}

void HaskDevice::RunSelectedControl()
{
    // The index is checked against the current list because UpdateSelection can replace the list
    // without touching the index.
    if (m_controls.empty() || !m_fixtureControl || m_selectedControl < 0 ||
        m_selectedControl >= static_cast<int>(m_controls.size()))
        return;
    QueueItems(CommandItemListC(m_controls[static_cast<std::size_t>(m_selectedControl)]->items));
}

void HaskDevice::SetBattery(int state)
{
    m_battery = state;
    DrawBattery();
}

void HaskDevice::LinkUp()
{
    if (ImageDevice())
        return;
    m_screenAbsent = false;
    // The regions must be defined before the drawing calls below, since those address them by
    // number.
    DefineRegions();
    DrawCommandLine();
    DrawStatusLine();
    DrawTopLine();
    DrawSecondLine();
    DrawRightColumn();
    // The menu has not changed, so FORCE is needed to get past the early return.
    SelectMenu(m_menu, PageChoice::FIRST, Reselect::FORCE);
}

void HaskDevice::LinkDown()
{
    m_screenAbsent = true;
    if (m_console.ContextExists(m_userId))
        m_console.QueueReset(m_userId);
}

void HaskDevice::Changed(std::int32_t) { ParserChanged(); }

void HaskDevice::ParserChanged()
{
    HaskCommandLineStateC state;
    if (!m_console.ReadCommandLine(m_userId, state))
        return;
    // m_line still holds the previous state here. A complete flag therefore counts only if the
    // line had a command text, message or prefix before this change.
    state.complete = state.complete &&
                     (!m_line.commandText.empty() || !m_line.message.empty() || !m_line.prefix.empty());
    // Must be worked out before m_line is overwritten, or the two messages would compare equal and
    // the status line would not be redrawn.
    const bool messageChanged = state.message != m_line.message;
    if (state.commandText != m_line.commandText || state.prefix != m_line.prefix || state.complete != m_line.complete ||
        messageChanged) {
        m_line = state;
        DrawCommandLine();
        m_blinkTicks = 0;
        UpdateSelection();
    }
    if (messageChanged) {
        DrawStatusLine();
        m_blinkTicks = 0;
    }
}

// Rebuilds the selection texts from flags, so channels come out in ascending order and without
// duplicates, whatever order the console lists them in. Numbers outside 1 to MAX_CHANNELS are
// dropped. Channels 3 and 7 give "3, 7" after the plural word, with "*" as the start address and
// no end address.
void HaskDevice::UpdateSelection()
{
    std::vector<unsigned char> selected(MAX_CHANNELS + 1, 0);
    const std::vector<int> channels = m_console.SelectedChannels(m_userId);
    for (int channel : channels)
        if (channel >= 1 && channel <= MAX_CHANNELS)
            selected[static_cast<std::size_t>(channel)] = 1;
    if (selected == m_selected)
        return;
    m_selected = std::move(selected);
    m_channelLine.clear();
    m_typeLine.clear();
    m_startAddress.clear();
    m_endAddress.clear();
    bool first = true;
    int count = 0;
    for (int channel = 1; channel <= MAX_CHANNELS; ++channel)
        count += m_selected[static_cast<std::size_t>(channel)];
    if (count > 0)
        m_channelLine = Catalogue(count == 1 ? TEXT_CHANNEL : TEXT_CHANNELS) + " ";
    const std::string multi = Catalogue(TEXT_MULTI);
    for (int channel = 1; channel <= MAX_CHANNELS; ++channel) {
        if (!m_selected[static_cast<std::size_t>(channel)])
            continue;
        const HaskChannelPatchC patch = m_console.ChannelPatch(channel);
        if (first) {
            first = false;
            m_channelLine += std::to_string(channel);
            // Stands until a type name is found. An unpatched first channel leaves both address
            // texts empty.
            m_typeLine = Catalogue(TEXT_UNPATCHED);
            if (!patch.patched)
                continue;
            // The catalogue text holds a place marker, which arg replaces with the address.
            m_startAddress = QString::fromStdString(Catalogue(TEXT_ADDRESS)).arg(patch.startAddress).toStdString();
            if (patch.endAddress != patch.startAddress)
                m_endAddress = "-" + std::to_string(patch.endAddress);
            if (!patch.typeName.empty())
                m_typeLine = patch.typeName;
            if (patch.hasControls) {
                m_controls.clear();
                for (const HaskFixtureControlC& control : patch.controls) {
                    // Each entry holds a ready command: lamp control key, name, Enter. The command
                    // keeps the name as it is, while only the displayed copy gets spaces for
                    // underscores, so "Lamp_On" is shown as "Lamp On".
                    auto entry = std::make_unique<FixtureControlEntryC>();
                    entry->items.AddKey(KEY_LAMP_CONTROL, false, 0);
                    entry->items.AddText(control.name.c_str(), CommandItemC::KIND_TEXT, false, 0);
                    entry->items.AddKey(KEY_ENTER, false, 0);
                    entry->displayName = control.name;
                    std::replace(entry->displayName.begin(), entry->displayName.end(), '_', ' ');
                    m_controls.push_back(std::move(entry));
                }
            }
            continue;
        }
        m_channelLine += ", " + std::to_string(channel);
        m_startAddress = "*";
        m_endAddress.clear();
        // The first differing type name switches the line to the "multi" text, and later channels
        // cannot change it back. Unpatched or nameless channels after the first leave it alone.
        if (m_typeLine != multi && patch.patched && !patch.typeName.empty() && patch.typeName != m_typeLine)
            m_typeLine = multi;
    }
    DrawTopLine();
    DrawSecondLine();
    if (m_menu == PATCH)
        DrawRightColumn();
}

void HaskDevice::DoRefresh() { Refresh(m_changedKinds); }

void HaskDevice::Refresh(const std::vector<int>& kinds)
{
    for (int kind : kinds) {
        if (kind == KIND_SELECTION_TEXTS)
            RefreshInputMessage();
        else if (kind == KIND_PLAYBACK)
            RefreshPlayback();
        else if (kind == KIND_EVERY_PASS)
            RefreshLevels();
    }
}

void HaskDevice::RefreshInputMessage()
{
    const std::string message = m_console.InputMessage(m_userId);
    if (message == m_inputMessage)
        return;
    // An empty message does not clear the shown one while the console's flag is set.
    if (message.empty() && m_console.InputMessageFlag(m_userId))
        return;
    m_inputMessage = message;
    DrawCommandLine();
}

void HaskDevice::RefreshPlayback()
{
    std::string current, pending, number;
    m_console.PlaybackTexts(current, pending, number);
    // Store stands left of && so that the text is kept up to date in the other menus too; only the
    // redraw depends on the menu.
    if (Store(m_currentCue, WithPrefix(TEXT_CUE, current)) && m_menu == PLAYBACK)
        DrawTopLine();
    if (Store(m_pendingCue, WithPrefix(TEXT_PENDING_CUE, pending)) && m_menu == PLAYBACK)
        DrawSecondLine();
    if (Store(m_cueNumber, number) && m_menu == PLAYBACK)
        DrawRightLower();
}

void HaskDevice::RefreshLevels()
{
    // Counts refreshes while the mode key is armed. With a limit of 2, the third refresh opens the
    // mode menu.
    if (m_modeArmed && ++m_modeHold > MODE_HOLD_REFRESHES)
        SelectMenu(MODE, PageChoice::FIRST, Reselect::IF_CHANGED);
    const HaskLevelList list = m_menu == PARK ? HaskLevelList::PARKED : HaskLevelList::MAIN;
    // The level shared by the selected channels, or -1 once two differ. Levels 50 and 50 show
    // "50%", 50 and 70 show "*". Channels without a level in the list are skipped, and if none has
    // one the text is "0%".
    int common = 0;
    bool haveCommon = false;
    bool parked = false;
    // Keeps the channel number inside m_selected, which has MAX_CHANNELS + 1 entries.
    const int channels = std::min(m_console.ChannelCount(), MAX_CHANNELS);
    for (int channel = 1; channel <= channels; ++channel) {
        if (!m_selected[static_cast<std::size_t>(channel)])
            continue;
        int level = 0;
        if (m_console.ChannelLevel(m_userId, list, channel, level)) {
            if (!haveCommon) {
                common = level;
                haveCommon = true;
            } else if (level != common) {
                common = -1;
                break;
            }
        }
        if (!parked)
            parked = m_console.ChannelParked(channel);
    }
    std::string levelText;
    // The channel line is empty exactly when nothing is selected, and then no level is shown.
    if (!m_channelLine.empty())
        levelText = common == -1 ? std::string("*") : std::to_string(common) + "%";
    if (Store(m_levelText, levelText) && (m_menu == PARK || m_menu == LIVE))
        DrawRightLower();
    if (Store(m_parkedText, parked ? Catalogue(TEXT_PARKED) : std::string()) && m_menu == LIVE)
        DrawRightUpper();
}

void HaskDevice::OnBlink()
{
    // The phase is read before any drawing, because the cursor and the blinking battery states
    // depend on it.
    if (BlinkPhaseC* blink = m_console.Blink())
        m_blinkPhase = blink->m_Phase;
    if (m_blinkTicks >= BLINK_TICKS_BEFORE_CURSOR && !m_line.complete)
        DrawCommandLine();
    else
        ++m_blinkTicks;
    m_batteryAnimation = m_batteryAnimation == 0 ? BATTERY_ANIMATION_START : m_batteryAnimation - 1;
    // Only these states change with the tick or the phase, so the others need no redraw here.
    if (m_battery == BATTERY_CHARGING || m_battery == BATTERY_FULL || m_battery == BATTERY_EMPTY_OUTLINE)
        DrawBattery();
}
