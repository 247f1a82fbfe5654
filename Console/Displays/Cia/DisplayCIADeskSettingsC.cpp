/*
 * Shows the desk settings on one page with six sub-pages chosen by tabs. The controls for every
 * sub-page are built once from the constant tables below, and ShowSubPage hides them and lays out
 * the chosen set. The default controls change nothing themselves: a press queues command keys, and
 * their texts are refilled from the show's settings under the context lock. Sliders, sound, wheel
 * and print buttons instead act on the settings store, mostly by setting a value, making it take
 * effect and then writing it. Display switches and monitor offsets go through the callbacks in
 * m_services. The store must be read before the controls are built, and the controls built before
 * they are connected.
 */
#include "Console/Displays/Cia/DisplayCIADeskSettingsC.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Controls/SliderControlC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Text/TextCatalogueC.h"
#include "Text/TimeText.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Text catalogue category with this page's own captions; the T_ indexes below refer to it.
constexpr int SETUP_TEXTS = 26;
// A second category, from which the Enabled, Disabled, cue only and tracking texts are taken.
constexpr int DISPLAY_TEXTS = 9;
constexpr int TEXT_ENABLED = 103;
constexpr int TEXT_DISABLED = 104;
constexpr int TEXT_CUE_ONLY = 93;
constexpr int TEXT_TRACKING = 94;
// Size in bytes of the buffer for one formatted time, also passed to the formatter as its limit.
constexpr int TIME_TEXT_SIZE = 100;

// Marks a row without a second key; QueueKeys tests for it and queues the first key alone.
constexpr int NO_KEY = -1;
// The KEY_ numbers are the key codes given to CommandItemListC::AddKey. The tables pair them, so a
// change here changes what a press sends.
constexpr int KEY_ENTER = 38;
constexpr int KEY_SNEAK = 23;
constexpr int KEY_PLUS = 104;
constexpr int KEY_MINUS = 105;
constexpr int KEY_AUTO_PLAYBACK = 535;
constexpr int KEY_TRACK = 536;
constexpr int KEY_BACK_TIME = 537;
constexpr int KEY_RECORD_CONFIRM = 538;
constexpr int KEY_AUTO_SAVE = 539;     // no command keyword
constexpr int KEY_SYSTEM_BLOCKS = 540; // no command keyword
constexpr int KEY_GOTO_CUE_TIME = 541;
constexpr int KEY_ASSERT_TIME = 542;
constexpr int KEY_DELETE_CONFIRM = 543;
constexpr int KEY_AUTO_SAVE_TIME = 544; // no command keyword
constexpr int KEY_HIGHLITE = 546;       // no command keyword
constexpr int KEY_LEVEL = 556;
constexpr int KEY_INT_UP = 507;
constexpr int KEY_INT_DOWN = 508;
constexpr int KEY_FOCUS = 509;
constexpr int KEY_COLOR = 510;
constexpr int KEY_BEAM = 511;
// QueueKeys sends this value with the first key of a pair and SECOND_KEY_VALUE with the other.
constexpr int FIRST_KEY_VALUE = 1;
constexpr int SECOND_KEY_VALUE = 0;

// Catalogue indexes of category 26.
enum TextE {
    T_PRIMARY_OFFSET = 1,
    T_SLIDER_OFFSET = 2,
    T_HORIZONTAL = 3,
    T_VERTICAL = 4,
    T_RECORD_DEFAULTS = 5,
    T_MANUAL_CONTROL = 6,
    T_FACE_PANEL = 7,
    T_DISPLAYS = 8,
    T_AUTO_PLAYBACK = 9,
    T_TRACK = 10,
    T_RECORD_CONFIRM = 11,
    T_AUTO_SAVE = 12,
    T_SYSTEM_BLOCKS = 13,
    T_DELETE_CONFIRM = 14,
    T_AUTO_SAVE_INTERVAL = 15,
    T_UP = 16,
    T_DOWN = 17,
    T_FOCUS = 18,
    T_COLOR = 19,
    T_BEAM = 20,
    T_HIGHLITE = 21,
    T_LEVEL = 22,
    T_BACK_TIME = 23,
    T_GO_TO_CUE_TIME = 24,
    T_ASSERT_TIME = 25,
    T_MANUAL_TIME = 26,
    T_SNEAK_TIME = 27,
    T_PLUS = 28,
    T_MINUS = 29,
    // Indexes 31 to 34 have no names but are in use: BuildControls adds 0 to 4 to this one for the
    // five panel toggles.
    T_OPERATING_MODE = 30,
    T_HIGH_CONTRAST = 35,
    T_REFERENCE_LABELS = 36,
    T_ERROR = 67,
    T_ADVISORY = 68,
    T_FREQ = 69,
    T_HTZ = 70,
    T_LENGTH = 71,
    T_MS = 72,
    T_TEST = 73,
    T_RESET = 74,
    T_SOUNDS_ON = 75,
    T_SOUNDS_OFF = 76,
    T_LW_TICKS = 77,
    T_TICKS = 78,
    T_LW_ACC = 79,
    T_ENCODER_ACC = 81,
    T_FACE_PANEL_KEYPAD = 83,
    T_PRINT_SETTINGS = 84,
    // Start of a run of seven, 85 to 91, that PRINT_ROWS reaches by adding 0 to 6, so this number
    // cannot move on its own.
    T_PORTRAIT = 85,
    T_ORIENTATION = 92,
    T_PAPER_TYPE = 93,
    T_GROUP_BY_5 = 94,
    T_AUTO_REPEAT = 95,
    T_DELAY = 96,
    T_SPEED = 97,
};

QString Setup(int index) { return GetText(SETUP_TEXTS, index); }

// What a default control shows.
enum class ValueE { AutoPlayback, CueOnly, RecordConfirm, AutoSave, SystemBlocks, DeleteConfirm, AutoSaveInterval,
                    Back, GoToCue, Assert, Manual, Sneak, Highlite, Level, Plus, Minus };

// One default control: its caption, place, the keys a press queues and what its text shows.
// BuildControls, ShowSubPage, PressDefault and FillDefaults all read the same row, so index i
// means the same control in each.
struct DefaultRowC {
    int label;
    int x;
    int y;
    int firstKey;
    int secondKey;
    ValueE value;
    // Rows whose value is not a timing carry 0, which FillDefaults does not look at for them.
    int slot; // timing slot 1..5
};

constexpr int ROW = 48;
// COL_A to COL_ASSERT place the record defaults, COL_MANUAL to COL_SNEAK the manual controls. The
// two sets overlap on screen, which works because ShowSubPage makes just one of them visible.
constexpr int COL_A = 138;
constexpr int COL_B = 308;
constexpr int COL_BACK = 478;
constexpr int COL_GOTO = 648;
constexpr int COL_ASSERT = 818;
constexpr int COL_MANUAL = 178;
constexpr int COL_CONTROL = 348;
constexpr int COL_SNEAK = 518;
constexpr int TOP = 34;
constexpr int DEFAULT_WIDTH = 140;
constexpr int DEFAULT_HEIGHT = 48;

// Top edge of a control row: Y(3) is 34 + 48 * 3 = 178. Rows touch, because the step equals the
// height of a control.
constexpr int Y(int row) { return TOP + ROW * row; }

// The 36 controls in slot order: 22 record defaults, 14 manual control.
constexpr std::array<DefaultRowC, DisplayCIADeskSettingsC::DEFAULT_CONTROLS> DEFAULTS = {{
    {T_AUTO_PLAYBACK, COL_A, Y(0), KEY_AUTO_PLAYBACK, KEY_ENTER, ValueE::AutoPlayback, 0},
    {T_TRACK, COL_A, Y(1), KEY_TRACK, KEY_ENTER, ValueE::CueOnly, 0},
    {T_UP, COL_BACK, Y(0), KEY_BACK_TIME, KEY_INT_UP, ValueE::Back, 1},
    {T_DOWN, COL_BACK, Y(1), KEY_BACK_TIME, KEY_INT_DOWN, ValueE::Back, 2},
    {T_FOCUS, COL_BACK, Y(2), KEY_BACK_TIME, KEY_FOCUS, ValueE::Back, 3},
    {T_COLOR, COL_BACK, Y(3), KEY_BACK_TIME, KEY_COLOR, ValueE::Back, 4},
    {T_BEAM, COL_BACK, Y(4), KEY_BACK_TIME, KEY_BEAM, ValueE::Back, 5},
    {T_RECORD_CONFIRM, COL_A, Y(2), KEY_RECORD_CONFIRM, KEY_ENTER, ValueE::RecordConfirm, 0},
    {T_AUTO_SAVE, COL_A, Y(3), KEY_AUTO_SAVE, KEY_ENTER, ValueE::AutoSave, 0},
    {T_SYSTEM_BLOCKS, COL_B, Y(0), KEY_SYSTEM_BLOCKS, KEY_ENTER, ValueE::SystemBlocks, 0},
    {T_UP, COL_GOTO, Y(0), KEY_GOTO_CUE_TIME, KEY_INT_UP, ValueE::GoToCue, 1},
    {T_DOWN, COL_GOTO, Y(1), KEY_GOTO_CUE_TIME, KEY_INT_DOWN, ValueE::GoToCue, 2},
    {T_FOCUS, COL_GOTO, Y(2), KEY_GOTO_CUE_TIME, KEY_FOCUS, ValueE::GoToCue, 3},
    {T_COLOR, COL_GOTO, Y(3), KEY_GOTO_CUE_TIME, KEY_COLOR, ValueE::GoToCue, 4},
    {T_BEAM, COL_GOTO, Y(4), KEY_GOTO_CUE_TIME, KEY_BEAM, ValueE::GoToCue, 5},
    {T_UP, COL_ASSERT, Y(0), KEY_ASSERT_TIME, KEY_INT_UP, ValueE::Assert, 1},
    {T_DOWN, COL_ASSERT, Y(1), KEY_ASSERT_TIME, KEY_INT_DOWN, ValueE::Assert, 2},
    {T_FOCUS, COL_ASSERT, Y(2), KEY_ASSERT_TIME, KEY_FOCUS, ValueE::Assert, 3},
    {T_COLOR, COL_ASSERT, Y(3), KEY_ASSERT_TIME, KEY_COLOR, ValueE::Assert, 4},
    {T_BEAM, COL_ASSERT, Y(4), KEY_ASSERT_TIME, KEY_BEAM, ValueE::Assert, 5},
    {T_DELETE_CONFIRM, COL_B, Y(1), KEY_DELETE_CONFIRM, KEY_ENTER, ValueE::DeleteConfirm, 0},
    {T_AUTO_SAVE_INTERVAL, COL_B, Y(2), KEY_AUTO_SAVE_TIME, NO_KEY, ValueE::AutoSaveInterval, 0},
    {T_UP, COL_MANUAL, Y(0), KEY_INT_UP, NO_KEY, ValueE::Manual, 1},
    {T_DOWN, COL_MANUAL, Y(1), KEY_INT_DOWN, NO_KEY, ValueE::Manual, 2},
    {T_FOCUS, COL_MANUAL, Y(2), KEY_FOCUS, NO_KEY, ValueE::Manual, 3},
    {T_COLOR, COL_MANUAL, Y(3), KEY_COLOR, NO_KEY, ValueE::Manual, 4},
    {T_BEAM, COL_MANUAL, Y(4), KEY_BEAM, NO_KEY, ValueE::Manual, 5},
    {T_HIGHLITE, COL_CONTROL, Y(0), KEY_HIGHLITE, NO_KEY, ValueE::Highlite, 0},
    {T_LEVEL, COL_CONTROL, Y(1), KEY_LEVEL, NO_KEY, ValueE::Level, 0},
    {T_UP, COL_SNEAK, Y(0), KEY_SNEAK, KEY_INT_UP, ValueE::Sneak, 1},
    {T_DOWN, COL_SNEAK, Y(1), KEY_SNEAK, KEY_INT_DOWN, ValueE::Sneak, 2},
    {T_FOCUS, COL_SNEAK, Y(2), KEY_SNEAK, KEY_FOCUS, ValueE::Sneak, 3},
    {T_COLOR, COL_SNEAK, Y(3), KEY_SNEAK, KEY_COLOR, ValueE::Sneak, 4},
    {T_BEAM, COL_SNEAK, Y(4), KEY_SNEAK, KEY_BEAM, ValueE::Sneak, 5},
    {T_PLUS, COL_CONTROL, Y(3), KEY_PLUS, NO_KEY, ValueE::Plus, 0},
    {T_MINUS, COL_CONTROL, Y(4), KEY_MINUS, NO_KEY, ValueE::Minus, 0},
}};

// The hidden face-panel toggles: their keys (the first three followed by
// Enter).
constexpr std::array<int, DisplayCIADeskSettingsC::PANEL_TOGGLES> PANEL_KEYS = {547, 548, 549, 550, 551};
// Parallel to PANEL_KEYS: entry i tells whether PressPanelToggle(i) adds Enter after the key.
constexpr std::array<bool, DisplayCIADeskSettingsC::PANEL_TOGGLES> PANEL_ENTER = {true, true, true, false, false};

// Sliders: geometry x; the slider's maximum, value offset, unit text and
// store setting.
struct SliderRowC {
    int x;
    int maximum;
    int offset;
    int unitText; // catalogue index; 0 for the literal " zip"
    DeskSettingE setting;
};
constexpr int SLIDER_Y = 48;
constexpr int SLIDER_WIDTH = 80;
constexpr int SLIDER_HEIGHT = 192;
constexpr int HANDLE_HEIGHT = 40;
constexpr int NO_UNIT = 0;
const QColor SLIDER_FILL(15, 25, 35);
const QColor SLIDER_OUTLINE(199, 139, 7);

// The order is relied on elsewhere: the error pair comes before the advisory pair because
// SoundSliderMoved picks the sound by comparing the index with ERROR_LENGTH.
constexpr std::array<SliderRowC, DisplayCIADeskSettingsC::SOUND_SLIDERS> SOUND_ROWS = {{
    {178, 2000, 0, T_HTZ, DeskSettingE::ErrorBeepFreq},
    {263, 1000, 0, T_MS, DeskSettingE::ErrorBeepLength},
    {348, 2000, 0, T_HTZ, DeskSettingE::AdvisoryBeepFreq},
    {433, 1000, 0, T_MS, DeskSettingE::AdvisoryBeepLength},
}};
// Rows have to stay in the order of WHEEL_TICKS, WHEEL_ACC and ENCODER_ACC, since EncoderReset
// uses one index for the row, the slider and the test for the ticks.
constexpr std::array<SliderRowC, DisplayCIADeskSettingsC::WHEEL_SLIDERS> WHEEL_ROWS = {{
    {628, 205, 50, T_TICKS, DeskSettingE::LevelWheelTicks},
    {728, 900, 0, NO_UNIT, DeskSettingE::LevelWheelAccFactor},
    {878, 900, 0, NO_UNIT, DeskSettingE::EncoderAccFactor},
}};
// Delay first, then speed, matching the REPEAT_DELAY and REPEAT_SPEED indexes the slots use.
constexpr std::array<SliderRowC, DisplayCIADeskSettingsC::REPEAT_SLIDERS> REPEAT_ROWS = {{
    {178, 999, 1, T_MS, DeskSettingE::AutoRepeatDelay},
    {263, 999, 1, T_MS, DeskSettingE::AutoRepeatSpeed},
}};
// Used for sliders marked NO_UNIT; the leading space belongs to the unit text.
constexpr const char* ZIP_UNIT = " zip";

constexpr int BUTTON_WIDTH = 70;
constexpr int BUTTON_HEIGHT = 48;
constexpr int BUTTON_ROW_Y = 240;
constexpr int ERROR_TEST_X = 228;
constexpr int ON_OFF_X = 308;
constexpr int ADVISORY_TEST_X = 398;
constexpr int ENCODER_RESET_X = 808;

constexpr int TOGGLE_X = 178;
constexpr int TOGGLE_WIDTH = 140;
constexpr int TOGGLE_TOP = 24;
constexpr int OFFSET_X = 578;
// Puts the four offset sliders at x 578, 678, 778 and 878, the first two for the primary monitor
// and the last two for the slider monitor.
constexpr int OFFSET_STEP = 100;
constexpr int OFFSET_MAXIMUM = 100;
constexpr int OFFSET_RESET_X = 743;
// The middle of the 0 to 100 range of the offset sliders.
constexpr int OFFSET_RESET_VALUE = 50;
// Monitor number MonitorOf falls back on when no sliderMonitor callback is supplied.
constexpr int DEFAULT_SLIDER_MONITOR = 2;

struct PrintRowC {
    int text;
    QRect rect;
};
// The two orientations come first and the five paper sizes after them. SelectPrintButtons and the
// slot table in ConnectControls count on this order.
const std::array<PrintRowC, DisplayCIADeskSettingsC::PRINT_BUTTONS> PRINT_ROWS = {{
    {T_PORTRAIT, QRect(193, 34, 80, 110)},
    {T_PORTRAIT + 1, QRect(178, 149, 110, 80)},
    {T_PORTRAIT + 2, QRect(418, 34, 70, 48)},
    {T_PORTRAIT + 3, QRect(418, 82, 70, 48)},
    {T_PORTRAIT + 4, QRect(418, 130, 70, 48)},
    {T_PORTRAIT + 5, QRect(418, 178, 70, 48)},
    {T_PORTRAIT + 6, QRect(418, 226, 70, 48)},
}};
// The stored orientation and paper size are positions within their own group, so the groups are
// counted separately.
constexpr int ORIENTATION_BUTTONS = 2;
constexpr int PAPER_BUTTONS = 5;

// Painting.
const QColor PEN(165, 155, 170);
// Also fills the rounded frames, which is why a frame has to be drawn before its caption.
const QColor BRUSH(15, 25, 35);
constexpr int CAPTION_HEIGHT = 30;
constexpr int FRAME_TOP = 5;
constexpr int FRAME_BOTTOM_GAP = 10;
constexpr int ROUND_NARROW = 13;
constexpr int ROUND_WIDE = 25;
constexpr int ROUND_Y = 7;
constexpr int DESK_FONT_POINTS = 11;

struct FrameRowC {
    int text;
    int x;
    int width;
    int roundX;
};
// Each frame leaves 10 pixels on either side of its columns: the first runs from 128 to 458 around
// controls that span 138 to 448.
constexpr std::array<FrameRowC, 4> RECORD_FRAMES = {{{T_RECORD_DEFAULTS, 128, 330, ROUND_NARROW},
                                                     {T_BACK_TIME, 468, 160, ROUND_WIDE},
                                                     {T_GO_TO_CUE_TIME, 638, 160, ROUND_WIDE},
                                                     {T_ASSERT_TIME, 808, 160, ROUND_WIDE}}};
constexpr std::array<FrameRowC, 3> MANUAL_FRAMES = {{{T_MANUAL_TIME, 168, 160, ROUND_NARROW},
                                                     {T_MANUAL_CONTROL, 338, 160, ROUND_NARROW},
                                                     {T_SNEAK_TIME, 508, 160, ROUND_WIDE}}};
constexpr std::array<FrameRowC, 2> PRINT_FRAMES = {{{T_ORIENTATION, 158, 150, ROUND_NARROW},
                                                    {T_PAPER_TYPE, 378, 150, ROUND_NARROW}}};
struct CaptionRowC {
    int text;
    int x;
    int y;
    int width;
};
// Caption text is centred in its box, so over a wheel slider the box shares the slider's centre:
// 603 + 130 / 2 = 668 and 628 + 80 / 2 = 668.
constexpr std::array<CaptionRowC, 9> FACE_CAPTIONS = {{{T_ERROR, 178, 5, 170},
                                                      {T_FREQ, 178, 23, 85},
                                                      {T_LENGTH, 263, 23, 85},
                                                      {T_ADVISORY, 348, 5, 170},
                                                      {T_FREQ, 348, 23, 85},
                                                      {T_LENGTH, 433, 23, 85},
                                                      {T_LW_TICKS, 603, 5, 130},
                                                      {T_LW_ACC, 703, 5, 130},
                                                      {T_ENCODER_ACC, 848, 5, 140}}};
constexpr std::array<CaptionRowC, 3> KEYPAD_CAPTIONS = {
    {{T_AUTO_REPEAT, 178, 5, 170}, {T_DELAY, 178, 23, 85}, {T_SPEED, 263, 23, 85}}};
// Each caption spans a pair of sliders; the first covers 578 to 758, the left edge of one slider
// to the right edge of the next.
constexpr std::array<CaptionRowC, 2> DISPLAY_CAPTIONS = {
    {{T_PRIMARY_OFFSET, 578, 0, 180}, {T_SLIDER_OFFSET, 778, 0, 180}}};
constexpr int AXIS_CAPTION_Y = 20;

// Tab captions in sub-page order. The slot table in ConnectControls follows the same order, and
// the two must change together.
constexpr std::array<int, DisplayCIADeskSettingsC::SUB_PAGES> TAB_TEXTS = {
    T_RECORD_DEFAULTS, T_MANUAL_CONTROL, T_FACE_PANEL, T_FACE_PANEL_KEYPAD, T_DISPLAYS, T_PRINT_SETTINGS};

QString EnabledText(bool on) { return GetText(DISPLAY_TEXTS, on ? TEXT_ENABLED : TEXT_DISABLED); }

// Formats a time in milliseconds through a zero-filled buffer, so the conversion meets a
// terminated string even if nothing was written.
QString TimeText(int ms)
{
    char buffer[TIME_TEXT_SIZE] = {};
    FormatTimeText(buffer, ms, TIME_TEXT_SIZE, false);
    return QString::fromUtf8(buffer);
}

// A timing without a record for the slot is shown as a time of 0 rather than as a blank.
QString SlotTime(const PartTimingC& timing, int slot)
{
    const TimingSlotC* entry = timing.GetSlot(slot);
    return TimeText(entry != nullptr ? entry->GetTime() : 0);
}

// Shared by the sliders from makeSlider and the monitor offset sliders. It sets looks alone;
// range, unit and position are left to the caller.
void ApplySliderLook(SliderControlC& slider)
{
    slider.m_upperColor = SLIDER_FILL;
    slider.m_lowerColor = SLIDER_FILL;
    slider.m_outlineColor = SLIDER_OUTLINE;
    slider.m_ticks = false;
    slider.m_handleHeight = HANDLE_HEIGHT;
}

} // namespace

const std::array<QString, DisplayCIADeskSettingsC::DO_COUNT>& DisplayCIADeskSettingsC::AxisCaptions()
{
    // Built once and kept for the program's life: every page shares it.
    static const std::array<QString, DO_COUNT> captions = {Setup(T_HORIZONTAL), Setup(T_VERTICAL),
                                                           Setup(T_HORIZONTAL), Setup(T_VERTICAL)};
    return captions;
}

// The order of steps matters. The store is chosen and read first because the sliders take their
// positions from it, the signals are connected after the controls exist and have their start
// positions, and the first sub-page is selected once there is something to show. Registration
// comes last, when the page is complete.
DisplayCIADeskSettingsC::DisplayCIADeskSettingsC(QWidget* parent, DeskSettingsPageServicesC services)
    : DisplayC(parent), DataObserverC(1), m_services(std::move(services))
{
    // A private store is made just when none is supplied. m_store then points to one or the other
    // and is used without a null test; a supplied store stays the caller's and must outlive the
    // page.
    if (m_services.store == nullptr)
        m_ownStore = std::make_unique<DeskSettingsC>();
    m_store = m_services.store != nullptr ? m_services.store : m_ownStore.get();
    m_store->ReadAll();
    AxisCaptions();
    BuildControls();
    ConnectControls();
    DoRecordDefaults();
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_SETTINGS);
}

DisplayCIADeskSettingsC::~DisplayCIADeskSettingsC()
{
    // Uses the notifier the registration was made with, not whichever one the services name now.
    // The controls need no deletion here, as they are children of this widget.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// Creates the controls of all sub-pages in one go and leaves them in the member arrays for the
// page's life; switching tabs just shows and hides them. Each control has this widget as its Qt
// parent, which owns it.
void DisplayCIADeskSettingsC::BuildControls()
{
    for (int i = 0; i < SUB_PAGES; ++i) {
        auto* tab = new SoftSelectButtonC(this);
        // Tabs are stacked down the left edge, tab i starting at TAB_HEIGHT * i.
        tab->setGeometry(0, TAB_HEIGHT * i, TAB_WIDTH, TAB_HEIGHT);
        tab->SetText(Setup(TAB_TEXTS.at(std::size_t(i))));
        tab->m_wordWrap = true;
        tab->SetSelectable(true);
        tab->show();
        m_tabs.at(std::size_t(i)) = tab;
    }
    for (int i = 0; i < DEFAULT_CONTROLS; ++i) {
        const DefaultRowC& row = DEFAULTS.at(std::size_t(i));
        auto* control = new CIASelectionControlC(this, true);
        control->SetSubText(Setup(row.label));
        control->setGeometry(row.x, row.y, DEFAULT_WIDTH, DEFAULT_HEIGHT);
        m_defaults.at(std::size_t(i)) = control;
    }
    for (int i = 0; i < PANEL_TOGGLES; ++i) {
        auto* toggle = new CIASelectionControlC(this, false);
        // Relies on the five consecutive catalogue indexes from 30 to 34.
        toggle->SetSubText(Setup(T_OPERATING_MODE + i));
        // HideAll hides these again on each change of sub-page, and no case of ShowSubPage shows
        // them, but their presses are connected like the rest.
        toggle->hide();
        m_panelToggles.at(std::size_t(i)) = toggle;
    }
    // Builds one slider from its row. Range and offset are set before the position, so the stored
    // value is applied to a slider that already has its final limits.
    auto makeSlider = [this](const SliderRowC& row) {
        auto* slider = new SliderControlC(this);
        ApplySliderLook(*slider);
        slider->m_maximum = row.maximum;
        slider->m_offset = row.offset;
        slider->SetUnit(row.unitText == NO_UNIT ? QString::fromLatin1(ZIP_UNIT) : Setup(row.unitText));
        slider->setGeometry(row.x, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
        slider->SetPosition(m_store->Get(row.setting));
        return slider;
    };
    // Builds a button for the row beneath the sliders; y and size are fixed, so the caller gives
    // the caption and x.
    auto makeButton = [this](int text, int x) {
        auto* button = new SoftSelectButtonC(this);
        button->SetText(Setup(text));
        button->m_wordWrap = true;
        button->setGeometry(x, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
        return button;
    };
    for (int i = 0; i < SOUND_SLIDERS; ++i)
        m_soundSliders.at(std::size_t(i)) = makeSlider(SOUND_ROWS.at(std::size_t(i)));
    m_advisoryTest = makeButton(T_TEST, ADVISORY_TEST_X);
    // With beeps off the button carries the T_SOUNDS_ON text, with beeps on the T_SOUNDS_OFF text.
    // TurnOffBeeps uses the same rule when the state flips.
    m_soundsOnOff = makeButton(m_store->BeepsOff() != 0 ? T_SOUNDS_ON : T_SOUNDS_OFF, ON_OFF_X);
    for (int i = 0; i < WHEEL_SLIDERS; ++i)
        m_wheelSliders.at(std::size_t(i)) = makeSlider(WHEEL_ROWS.at(std::size_t(i)));
    m_errorTest = makeButton(T_TEST, ERROR_TEST_X);
    m_encoderReset = makeButton(T_RESET, ENCODER_RESET_X);
    for (int i = 0; i < REPEAT_SLIDERS; ++i)
        m_repeatSliders.at(std::size_t(i)) = makeSlider(REPEAT_ROWS.at(std::size_t(i)));

    // Listed one by one because the third text, 94, does not follow on from 35 and 36. The order
    // is that of HIGH_CONTRAST, REFERENCE_LABELS and GROUP_BY_5.
    constexpr std::array<int, DISPLAY_TOGGLES> toggleTexts = {T_HIGH_CONTRAST, T_REFERENCE_LABELS, T_GROUP_BY_5};
    for (int i = 0; i < DISPLAY_TOGGLES; ++i) {
        auto* toggle = new CIASelectionControlC(this, false);
        toggle->SetSubText(Setup(toggleTexts.at(std::size_t(i))));
        toggle->setGeometry(TOGGLE_X, TOGGLE_TOP + DEFAULT_HEIGHT * i, TOGGLE_WIDTH, DEFAULT_HEIGHT);
        m_displayToggles.at(std::size_t(i)) = toggle;
    }

    for (int i = 0; i < PRINT_BUTTONS; ++i) {
        const PrintRowC& row = PRINT_ROWS.at(std::size_t(i));
        auto* button = new SoftSelectButtonC(this);
        button->SetText(Setup(row.text));
        button->m_wordWrap = true;
        button->SetSelectable(true);
        button->setGeometry(row.rect);
        m_printButtons.at(std::size_t(i)) = button;
    }

    for (int i = 0; i < DO_COUNT; ++i) {
        auto* slider = new SliderControlC(this);
        // Stored before the check, so a null slider leaves a null entry; that is why the other
        // loops over m_displayOffsets test each pointer.
        m_displayOffsets.at(std::size_t(i)) = slider;
        if (!VEK_ASSERT_TEXT(slider != nullptr, "m_displayOffsets[i] && \"Out of memory!\""))
            continue;
        ApplySliderLook(*slider);
        slider->m_maximum = OFFSET_MAXIMUM;
        slider->m_offset = 0;
        slider->SetUnit(QStringLiteral("%"));
        slider->setGeometry(OFFSET_X + OFFSET_STEP * i, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
        // Without a monitorOffset callback there is nothing to read and the slider keeps its own
        // start position. The clamp affects the slider alone: an offset of 130 shows as 100 and
        // stays 130 until the slider is moved or reset.
        if (const int* offset = OffsetOf(i))
            slider->SetPosition(std::clamp(*offset, 0, OFFSET_MAXIMUM));
    }
    m_offsetsReset = new SoftSelectButtonC(this);
    m_offsetsReset->SetText(Setup(T_RESET));
    m_offsetsReset->setGeometry(OFFSET_RESET_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
}

// Joins each control to its slot. Controls that share a handler pass their index through a lambda;
// the others have named slots, picked from arrays whose order must match the control arrays.
void DisplayCIADeskSettingsC::ConnectControls()
{
    using Slot = void (DisplayCIADeskSettingsC::*)();
    // Entry i is called for tab i, so the order has to agree with TAB_TEXTS.
    static constexpr std::array<Slot, SUB_PAGES> tabSlots = {
        &DisplayCIADeskSettingsC::DoRecordDefaults, &DisplayCIADeskSettingsC::DoManualControl,
        &DisplayCIADeskSettingsC::DoFacePanel,      &DisplayCIADeskSettingsC::DoFacePanelKeys,
        &DisplayCIADeskSettingsC::DoDisplays,       &DisplayCIADeskSettingsC::DoPrinting};
    for (int i = 0; i < SUB_PAGES; ++i)
        connect(m_tabs.at(std::size_t(i)), &SoftSelectButtonC::pressed, this, tabSlots.at(std::size_t(i)));
    // The page is the context object of the connection, so Qt drops it with the page and the
    // captured this cannot be used afterwards. The index is captured by value, as i is gone when
    // the press arrives.
    for (int i = 0; i < DEFAULT_CONTROLS; ++i)
        connect(m_defaults.at(std::size_t(i)), &CIASelectionControlC::pressed, this, [this, i] { PressDefault(i); });
    for (int i = 0; i < PANEL_TOGGLES; ++i)
        connect(m_panelToggles.at(std::size_t(i)), &CIASelectionControlC::pressed, this,
                [this, i] { PressPanelToggle(i); });
    // Same order as SOUND_ROWS: error frequency, error length, advisory frequency, advisory
    // length.
    static constexpr std::array<Slot, SOUND_SLIDERS> soundSlots = {
        &DisplayCIADeskSettingsC::SliderMoved, &DisplayCIADeskSettingsC::SliderMoved2,
        &DisplayCIADeskSettingsC::SliderMoved3, &DisplayCIADeskSettingsC::SliderMoved4};
    for (int i = 0; i < SOUND_SLIDERS; ++i)
        connect(m_soundSliders.at(std::size_t(i)), &SliderControlC::SliderMoved, this, soundSlots.at(std::size_t(i)));
    connect(m_errorTest, &SoftSelectButtonC::pressed, this, &DisplayCIADeskSettingsC::TestSound);
    connect(m_advisoryTest, &SoftSelectButtonC::pressed, this, &DisplayCIADeskSettingsC::TestAdvisory);
    connect(m_soundsOnOff, &SoftSelectButtonC::pressed, this, &DisplayCIADeskSettingsC::TurnOffBeeps);
    connect(m_encoderReset, &SoftSelectButtonC::pressed, this, &DisplayCIADeskSettingsC::EncoderReset);
    connect(m_wheelSliders[WHEEL_TICKS], &SliderControlC::SliderMoved, this, &DisplayCIADeskSettingsC::EncoderDetent);
    connect(m_wheelSliders[WHEEL_ACC], &SliderControlC::SliderMoved, this, &DisplayCIADeskSettingsC::LWAcc);
    connect(m_wheelSliders[ENCODER_ACC], &SliderControlC::SliderMoved, this, &DisplayCIADeskSettingsC::EncoderAcc);
    connect(m_repeatSliders[REPEAT_DELAY], &SliderControlC::SliderMoved, this,
            &DisplayCIADeskSettingsC::RepeatDelayMoved);
    connect(m_repeatSliders[REPEAT_SPEED], &SliderControlC::SliderMoved, this,
            &DisplayCIADeskSettingsC::RepeatSpeedMoved);
    connect(m_displayToggles[HIGH_CONTRAST], &CIASelectionControlC::pressed, this,
            &DisplayCIADeskSettingsC::DoHiContrast);
    connect(m_displayToggles[REFERENCE_LABELS], &CIASelectionControlC::pressed, this,
            &DisplayCIADeskSettingsC::DoLabels);
    connect(m_displayToggles[GROUP_BY_5], &CIASelectionControlC::pressed, this, &DisplayCIADeskSettingsC::GroupBy5);
    // Horizontal then vertical for the primary monitor, then the same for the slider monitor, the
    // layout MonitorOf and OffsetOf work from.
    static constexpr std::array<Slot, DO_COUNT> offsetSlots = {
        &DisplayCIADeskSettingsC::PrimaryOffsetX, &DisplayCIADeskSettingsC::PrimaryOffsetY,
        &DisplayCIADeskSettingsC::SliderOffsetX, &DisplayCIADeskSettingsC::SliderOffsetY};
    for (int i = 0; i < DO_COUNT; ++i) {
        if (SliderControlC* slider = m_displayOffsets.at(std::size_t(i)))
            connect(slider, &SliderControlC::SliderMoved, this, offsetSlots.at(std::size_t(i)));
    }
    connect(m_offsetsReset, &SoftSelectButtonC::pressed, this, &DisplayCIADeskSettingsC::ResetDisplayOffsets);
    static constexpr std::array<Slot, PRINT_BUTTONS> printSlots = {
        &DisplayCIADeskSettingsC::DoPortrait, &DisplayCIADeskSettingsC::DoLandscape, &DisplayCIADeskSettingsC::DoLetter,
        &DisplayCIADeskSettingsC::DoLegal,    &DisplayCIADeskSettingsC::DoA2,        &DisplayCIADeskSettingsC::DoA3,
        &DisplayCIADeskSettingsC::DoA4};
    for (int i = 0; i < PRINT_BUTTONS; ++i)
        connect(m_printButtons.at(std::size_t(i)), &SoftSelectButtonC::pressed, this, printSlots.at(std::size_t(i)));
}

// ---- sub-pages -------------------------------------------------------------------------------------

void DisplayCIADeskSettingsC::HideAll()
{
    for (CIASelectionControlC* control : m_defaults)
        control->hide();
    for (CIASelectionControlC* control : m_panelToggles)
        control->hide();
    for (SliderControlC* slider : m_soundSliders)
        slider->hide();
    for (SliderControlC* slider : m_wheelSliders)
        slider->hide();
    for (SliderControlC* slider : m_repeatSliders)
        slider->hide();
    for (CIASelectionControlC* control : m_displayToggles)
        control->hide();
    for (SliderControlC* slider : m_displayOffsets) {
        if (slider != nullptr)
            slider->hide();
    }
    for (SoftSelectButtonC* button : m_printButtons)
        button->hide();
    for (SoftSelectButtonC* button : {m_advisoryTest, m_soundsOnOff, m_errorTest, m_encoderReset, m_offsetsReset})
        button->hide();
}

// Switches the sub-page: hide everything, then place and show the set that belongs to it.
// m_subPage is stored as well because paintEvent chooses its frames and captions from it, and the
// update() at the end gets those repainted.
void DisplayCIADeskSettingsC::ShowSubPage(int page)
{
    m_subPage = page;
    // Selecting one tab deselects the others by hand, as the buttons do not know of each other.
    for (int i = 0; i < SUB_PAGES; ++i)
        m_tabs.at(std::size_t(i))->SetSelected(i == page);
    HideAll();
    switch (page) {
    case RECORD_DEFAULTS:
    case MANUAL_CONTROL:
        for (int i = 0; i < DEFAULT_CONTROLS; ++i) {
            const DefaultRowC& row = DEFAULTS.at(std::size_t(i));
            CIASelectionControlC* control = m_defaults.at(std::size_t(i));
            control->setGeometry(row.x, row.y, DEFAULT_WIDTH, DEFAULT_HEIGHT);
            // Visible when both sides agree: on the record page the controls below
            // RECORD_CONTROLS, on the manual page those from it upwards. Control 5 on the record
            // page gives true == true and shows; on the manual page it gives true == false and
            // hides.
            control->setVisible((i < RECORD_CONTROLS) == (page == RECORD_DEFAULTS));
        }
        break;
    case FACE_PANEL:
        LayoutFacePanel();
        break;
    case FACE_PANEL_KEYS:
        for (int i = 0; i < REPEAT_SLIDERS; ++i) {
            m_repeatSliders.at(std::size_t(i))
                ->setGeometry(REPEAT_ROWS.at(std::size_t(i)).x, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
            m_repeatSliders.at(std::size_t(i))->show();
        }
        break;
    case DISPLAYS:
        LayoutDisplays();
        break;
    // A page number outside the known ones gets the print layout, and the default case in
    // paintEvent draws the matching print frames.
    case PRINTING:
    default:
        LayoutPrinting();
        break;
    }
    update();
}

// Places the face panel controls. With beeps off the four sound sliders and both test buttons stay
// hidden, while the on/off button and the wheel controls remain, so the sounds can be turned on
// again.
void DisplayCIADeskSettingsC::LayoutFacePanel()
{
    const bool soundsOn = m_store->BeepsOff() == 0;
    for (int i = 0; i < SOUND_SLIDERS; ++i) {
        SliderControlC* slider = m_soundSliders.at(std::size_t(i));
        slider->setGeometry(SOUND_ROWS.at(std::size_t(i)).x, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
        slider->setVisible(soundsOn);
    }
    m_errorTest->setGeometry(ERROR_TEST_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_advisoryTest->setGeometry(ADVISORY_TEST_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_soundsOnOff->setGeometry(ON_OFF_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_encoderReset->setGeometry(ENCODER_RESET_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_errorTest->setVisible(soundsOn);
    m_advisoryTest->setVisible(soundsOn);
    m_soundsOnOff->show();
    for (int i = 0; i < WHEEL_SLIDERS; ++i) {
        SliderControlC* slider = m_wheelSliders.at(std::size_t(i));
        slider->setGeometry(WHEEL_ROWS.at(std::size_t(i)).x, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
        slider->show();
    }
    m_encoderReset->show();
}

void DisplayCIADeskSettingsC::LayoutDisplays()
{
    for (int i = 0; i < DISPLAY_TOGGLES; ++i) {
        CIASelectionControlC* toggle = m_displayToggles.at(std::size_t(i));
        toggle->setGeometry(TOGGLE_X, TOGGLE_TOP + DEFAULT_HEIGHT * i, TOGGLE_WIDTH, DEFAULT_HEIGHT);
        // The switch is asked again on each layout, so a change made elsewhere shows when the
        // sub-page is next opened.
        toggle->SetText(EnabledText(Switch(i)));
        toggle->show();
    }
    for (int i = 0; i < DO_COUNT; ++i) {
        if (SliderControlC* slider = m_displayOffsets.at(std::size_t(i))) {
            slider->setGeometry(OFFSET_X + OFFSET_STEP * i, SLIDER_Y, SLIDER_WIDTH, SLIDER_HEIGHT);
            slider->show();
        }
    }
    m_offsetsReset->setGeometry(OFFSET_RESET_X, BUTTON_ROW_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_offsetsReset->show();
}

// Places and shows the print buttons, then marks the stored choice, since the settings may have
// changed since the last visit.
void DisplayCIADeskSettingsC::LayoutPrinting()
{
    for (int i = 0; i < PRINT_BUTTONS; ++i) {
        SoftSelectButtonC* button = m_printButtons.at(std::size_t(i));
        button->setGeometry(PRINT_ROWS.at(std::size_t(i)).rect);
        button->show();
    }
    SelectPrintButtons();
}

// Marks the buttons from the store rather than from the press, so the store has to hold the new
// value before this runs. A paper size of 2 selects the button at LETTER + 2; a stored value
// outside a group leaves that group with no button selected.
void DisplayCIADeskSettingsC::SelectPrintButtons()
{
    const int orient = m_store->Get(DeskSettingE::Orient);
    const int paper = m_store->Get(DeskSettingE::PaperSize);
    for (int i = 0; i < ORIENTATION_BUTTONS; ++i)
        m_printButtons.at(std::size_t(PORTRAIT) + std::size_t(i))->SetSelected(orient == i);
    for (int i = 0; i < PAPER_BUTTONS; ++i)
        m_printButtons.at(std::size_t(LETTER) + std::size_t(i))->SetSelected(paper == i);
}

// ---- record defaults and manual control --------------------------------------------------------------

void DisplayCIADeskSettingsC::QueueKeys(int firstKey, int secondKey)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    context.QueueResetCommand();
    CommandItemListC items;
    items.AddKey(firstKey, false, FIRST_KEY_VALUE);
    if (secondKey != NO_KEY)
        items.AddKey(secondKey, false, SECOND_KEY_VALUE);
    context.QueueCommands(items, COMMAND_KIND);
}

// The texts are not touched here; they follow when the settings change comes back as KIND_SETTINGS
// and FillDefaults runs. An index outside the table makes at() throw.
void DisplayCIADeskSettingsC::PressDefault(int index)
{
    const DefaultRowC& row = DEFAULTS.at(std::size_t(index));
    QueueKeys(row.firstKey, row.secondKey);
}

void DisplayCIADeskSettingsC::PressPanelToggle(int index)
{
    // Toggles 0 to 2 queue their key and Enter, toggles 3 and 4 their key alone.
    QueueKeys(PANEL_KEYS.at(std::size_t(index)), PANEL_ENTER.at(std::size_t(index)) ? KEY_ENTER : NO_KEY);
}

// DoRefresh does nothing while the page is hidden, so settings that changed in the meantime have
// to be asked for again here. The kind is entered just once.
void DisplayCIADeskSettingsC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // The next notifier pass refreshes the values.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_SETTINGS) == m_changedKinds.end())
        m_changedKinds.push_back(KIND_SETTINGS);
}

// Refills the texts of the default controls from the show. A hidden page, a missing show or
// missing settings end it early with the old texts in place.
void DisplayCIADeskSettingsC::DoRefresh()
{
    if (!isVisible())
        return;
    IDisplayContextC& context = DisplayServicesC::Context();
    // Held to the end of the method, because FillDefaults reads the settings and the user record
    // directly out of the show.
    ScopedTrackedLockC lock(context.Lock(), "DisplayCIADeskSettingsC DoRefresh");
    IShowDataC* show = context.Show();
    SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    if (settings == nullptr)
        return;
    for (int kind : m_changedKinds) {
        if (kind == KIND_SETTINGS)
            FillDefaults(*settings);
    }
}

// Must run under the context lock, as settings and the user record are part of the show. It fills
// the controls of both default sub-pages, visible or not, so changing between those two tabs needs
// no new refresh.
void DisplayCIADeskSettingsC::FillDefaults(SystemSettingsC& settings)
{
    double user = 0.0;
    // The user number comes from the callback if there is one, else from an existing context
    // wrapper; with neither it stays 0.0. The wrapper is not created for this.
    if (m_services.userNumber) {
        user = m_services.userNumber();
    } else if (const ContextWrapperC* wrapper = ContextWrapperC::Existing()) {
        user = wrapper->GetUserID();
    }
    UserSettingsC* record = settings.FindUserSettings(user, true);
    if (record == nullptr)
        return; // a user number outside the list's range: the texts stay
    for (int i = 0; i < DEFAULT_CONTROLS; ++i) {
        const DefaultRowC& row = DEFAULTS.at(std::size_t(i));
        QString text;
        // There is no default case, so a new ValueE entry needs its own line here or its control
        // is given an empty text.
        switch (row.value) {
        case ValueE::AutoPlayback: text = EnabledText(record->GetAutoPlaybackOnRecord()); break;
        case ValueE::CueOnly:
            text = GetText(DISPLAY_TEXTS, record->GetCueOnlyMode() ? TEXT_CUE_ONLY : TEXT_TRACKING);
            break;
        case ValueE::RecordConfirm: text = EnabledText(record->GetRecordConfirm()); break;
        // Auto save and its interval are read from the system settings and so are the same for
        // every user; the other values come from the user's own record.
        case ValueE::AutoSave: text = EnabledText(settings.GetAutoSave()); break;
        case ValueE::SystemBlocks: text = EnabledText(record->GetSystemBlocks()); break;
        case ValueE::DeleteConfirm: text = EnabledText(record->GetDeleteConfirm()); break;
        case ValueE::AutoSaveInterval: text = TimeText(settings.GetAutoSaveTime()); break;
        // The record keeps these times under numbers instead of names: Back reads the fourth
        // default time, Assert the fifth and Manual the first. The row's slot then picks up, down,
        // focus, color or beam.
        case ValueE::Back: text = SlotTime(record->GetFourthDefaultTime(), row.slot); break;
        case ValueE::GoToCue: text = SlotTime(record->GetGoToCueTime(), row.slot); break;
        case ValueE::Assert: text = SlotTime(record->GetFifthDefaultTime(), row.slot); break;
        case ValueE::Manual: text = SlotTime(record->GetFirstDefaultTime(), row.slot); break;
        case ValueE::Sneak: text = SlotTime(record->GetSneakTime(), row.slot); break;
        case ValueE::Highlite: text = QString::number(record->GetHighlightLevel()); break;
        case ValueE::Level: text = QString::number(record->GetLevel()); break;
        case ValueE::Plus: text = QString::number(record->GetPlusStep()); break;
        case ValueE::Minus: text = QString::number(record->GetMinusStep()); break;
        }
        m_defaults.at(std::size_t(i))->SetText(text);
    }
}

// ---- face panel ----------------------------------------------------------------------------------------

void DisplayCIADeskSettingsC::SoundSliderMoved(int index)
{
    // Name the slot that raised the request, one for each slider in index order.
    static constexpr std::array<const char*, SOUND_SLIDERS> labels = {
        "DisplayCIADeskSettingsC SliderMoved", "DisplayCIADeskSettingsC SliderMoved2",
        "DisplayCIADeskSettingsC SliderMoved3", "DisplayCIADeskSettingsC SliderMoved4"};
    const SliderRowC& row = SOUND_ROWS.at(std::size_t(index));
    // The value is whole and atomic: stored before the request is raised,
    // the sound thread reads it after taking the request.
    m_store->Set(row.setting, m_soundSliders.at(std::size_t(index))->ShownValue());
    if (m_services.sounds != nullptr) {
        // The two error sliders, up to ERROR_LENGTH, ask for the beep, the two after them for the
        // advisory sound.
        const auto request = index <= ERROR_LENGTH ? ISoundRequestsC::Request::Beep : ISoundRequestsC::Request::Advisory;
        m_services.sounds->Raise(request, labels.at(std::size_t(index)));
    }
    m_store->Write(row.setting);
}

void DisplayCIADeskSettingsC::TestSound()
{
    // Plays the beep without changing a setting; with no sound service the press does nothing.
    if (m_services.sounds != nullptr)
        m_services.sounds->Raise(ISoundRequestsC::Request::Beep, "DisplayCIADeskSettingsC TestSound");
}

void DisplayCIADeskSettingsC::TestAdvisory()
{
    if (m_services.sounds != nullptr)
        m_services.sounds->Raise(ISoundRequestsC::Request::Advisory, "DisplayCIADeskSettingsC TestAdvisory");
}

void DisplayCIADeskSettingsC::TurnOffBeeps()
{
    // Flips the stored flag: 1 becomes 0, and any other value becomes 1.
    const int off = m_store->BeepsOff() == 1 ? 0 : 1;
    m_store->Store(DeskSettingE::BeepsOff, off);
    m_soundsOnOff->SetText(Setup(off != 0 ? T_SOUNDS_ON : T_SOUNDS_OFF));
    // Shows the sub-page again so that the sliders and test buttons appear or vanish. It must
    // follow the store, because the layout reads BeepsOff from there.
    DoFacePanel();
}

// Tells the hardware the new wheel resolution by adding the ticks to WHEEL_MODE_BASE. Without a
// surface service nothing is sent and the stored value alone changes.
void DisplayCIADeskSettingsC::SendWheelTicks(int ticks)
{
    if (m_services.surface != nullptr)
        m_services.surface->SendHardwareCommand(WHEEL_LOCATION, ISurfaceCommandsC::EV_ENCODER_MODE_SET, WHEEL_CODE,
                                                WHEEL_MODE_BASE + ticks);
}

// Sets the value, sends it to the wheel and then writes it. The acceleration slots below need no
// hardware command and can use Store in one call.
void DisplayCIADeskSettingsC::EncoderDetent()
{
    const int ticks = m_wheelSliders[WHEEL_TICKS]->ShownValue();
    m_store->Set(DeskSettingE::LevelWheelTicks, ticks);
    SendWheelTicks(ticks);
    m_store->Write(DeskSettingE::LevelWheelTicks);
}

void DisplayCIADeskSettingsC::EncoderAcc()
{
    m_store->Store(DeskSettingE::EncoderAccFactor, m_wheelSliders[ENCODER_ACC]->ShownValue());
}

void DisplayCIADeskSettingsC::LWAcc()
{
    m_store->Store(DeskSettingE::LevelWheelAccFactor, m_wheelSliders[WHEEL_ACC]->ShownValue());
}

// Puts the three wheel settings back to the initial values in the DeskSettingsC table. For each
// one the store, the slider and the written value are brought into line; the ticks are also sent
// to the wheel, which would otherwise keep its old resolution.
void DisplayCIADeskSettingsC::EncoderReset()
{
    for (int i = 0; i < WHEEL_SLIDERS; ++i) {
        const DeskSettingE setting = WHEEL_ROWS.at(std::size_t(i)).setting;
        const int value = DeskSettingsC::Row(setting).initial;
        m_store->Set(setting, value);
        if (i == WHEEL_TICKS)
            SendWheelTicks(value);
        m_wheelSliders.at(std::size_t(i))->SetPosition(value);
        m_store->Write(setting);
    }
}

// ---- keypad ----------------------------------------------------------------------------------------------

void DisplayCIADeskSettingsC::RepeatDelayMoved()
{
    // Stored straight away; this slot sends nothing to the hardware.
    m_store->Store(DeskSettingE::AutoRepeatDelay, m_repeatSliders[REPEAT_DELAY]->ShownValue());
}

void DisplayCIADeskSettingsC::RepeatSpeedMoved()
{
    m_store->Store(DeskSettingE::AutoRepeatSpeed, m_repeatSliders[REPEAT_SPEED]->ShownValue());
}

// ---- displays ----------------------------------------------------------------------------------------------

bool DisplayCIADeskSettingsC::Switch(int toggle) const
{
    return m_services.getSwitch ? m_services.getSwitch(static_cast<DeskSettingsPageServicesC::SwitchE>(toggle))
                                : false;
}

// Asks for the present state, passes on its opposite and shows that at once. The text follows the
// requested state; LayoutDisplays reads the real one again the next time it runs.
void DisplayCIADeskSettingsC::ToggleSwitch(int toggle)
{
    const bool on = !Switch(toggle);
    if (m_services.setSwitch)
        m_services.setSwitch(static_cast<DeskSettingsPageServicesC::SwitchE>(toggle), on);
    m_displayToggles.at(std::size_t(toggle))->SetText(EnabledText(on));
}

// Maps an offset slider to its monitor: 0 and 1 to the primary, 2 and 3 to the slider monitor.
// Without the callbacks these are monitor 0 and DEFAULT_SLIDER_MONITOR.
int DisplayCIADeskSettingsC::MonitorOf(int index) const
{
    constexpr int primaryOffsets = 2;
    if (index < primaryOffsets)
        return m_services.primaryMonitor ? m_services.primaryMonitor() : 0;
    return m_services.sliderMonitor ? m_services.sliderMonitor() : DEFAULT_SLIDER_MONITOR;
}

// Returns a pointer to the offset itself, so the caller can change it in place, or null when there
// is no monitorOffset callback. Odd indexes ask for the vertical offset: index 3 means the slider
// monitor with true.
int* DisplayCIADeskSettingsC::OffsetOf(int index) const
{
    if (!m_services.monitorOffset)
        return nullptr;
    return m_services.monitorOffset(MonitorOf(index), index % 2 != 0);
}

// Copies a slider's value into its monitor offset and announces the change. The slots of the four
// sliders and the reset both depend on it, so the index is checked here.
void DisplayCIADeskSettingsC::DisplayOffsetMoved(int index)
{
    if (!VEK_ASSERT_TEXT(index >= 0 && index < DO_COUNT, "index>=0 && index<DO_COUNT"))
        return;
    SliderControlC* slider = m_displayOffsets.at(std::size_t(index));
    int* offset = OffsetOf(index);
    if (slider == nullptr || offset == nullptr)
        return;
    const int value = slider->ShownValue();
    // An unchanged value ends here, which spares the listeners a needless layout change.
    if (*offset == value)
        return;
    *offset = value;
    // The callback replaces the notifier when it is present; only without it is
    // KIND_MONITOR_OFFSETS sent.
    if (m_services.monitorsChanged) {
        m_services.monitorsChanged();
    } else if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Notify(KIND_MONITOR_OFFSETS);
    }
}

void DisplayCIADeskSettingsC::ResetDisplayOffsets()
{
    for (int i = 0; i < DO_COUNT; ++i) {
        if (SliderControlC* slider = m_displayOffsets.at(std::size_t(i))) {
            slider->SetPosition(OFFSET_RESET_VALUE);
            // Called directly, so the reset does not depend on SetPosition raising a signal.
            // Should it raise one, this second call finds the offset already at 50 and returns.
            // Sliders that were not at 50 are announced one after the other.
            DisplayOffsetMoved(i);
        }
    }
}

// ---- print settings ----------------------------------------------------------------------------------------

void DisplayCIADeskSettingsC::ChooseOrientation(int orient)
{
    m_store->Set(DeskSettingE::Orient, orient);
    SelectPrintButtons();
    m_store->Write(DeskSettingE::Orient);
}

// Same order as for the orientation; size is the position within the paper buttons, 0 for the one
// at LETTER.
void DisplayCIADeskSettingsC::ChoosePaper(int size)
{
    m_store->Set(DeskSettingE::PaperSize, size);
    SelectPrintButtons();
    m_store->Write(DeskSettingE::PaperSize);
}

// ---- painting ----------------------------------------------------------------------------------------------

void DisplayCIADeskSettingsC::PaintCaption(QPainter& painter, const QString& text, int x, int y, int width) const
{
    // Centred both ways in a box 30 pixels high, so a caption at y 5 has its middle at 20, level
    // with the top of the frames.
    painter.drawText(QRect(x, y, width, CAPTION_HEIGHT), Qt::AlignCenter, text);
}

void DisplayCIADeskSettingsC::PaintFrame(QPainter& painter, int x, int width, int roundX) const
{
    // The frame follows the page height with 5 pixels free above and below: a height of 300 gives
    // a box from 5 to 295. AbsoluteSize makes the radii pixels, not percentages of the box.
    painter.drawRoundedRect(QRect(x, FRAME_TOP, width, height() - FRAME_BOTTOM_GAP), roundX, ROUND_Y,
                            Qt::AbsoluteSize);
}

// Draws just the background of the current sub-page: frames and captions. The controls are child
// widgets and paint themselves on top. The picture is built in a pixmap and the exposed part
// copied over at the end.
void DisplayCIADeskSettingsC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(QFont(QStringLiteral("Arial"), DESK_FONT_POINTS, QFont::Normal));
        painter.setPen(PEN);
        painter.setBrush(BRUSH);
        // Generic because the frame tables differ in length. The frame goes first, since its brush
        // would cover a caption drawn earlier.
        auto frames = [&](const auto& rows) {
            for (const FrameRowC& row : rows) {
                PaintFrame(painter, row.x, row.width, row.roundX);
                PaintCaption(painter, Setup(row.text), row.x, FRAME_TOP, row.width);
            }
        };
        auto captions = [&](const auto& rows) {
            for (const CaptionRowC& row : rows)
                PaintCaption(painter, Setup(row.text), row.x, row.y, row.width);
        };
        // Uses the page number ShowSubPage stored, so the captions belong to the controls now
        // visible. Both treat an unknown number as the print page.
        switch (m_subPage) {
        case RECORD_DEFAULTS: frames(RECORD_FRAMES); break;
        case MANUAL_CONTROL: frames(MANUAL_FRAMES); break;
        case FACE_PANEL: captions(FACE_CAPTIONS); break;
        case FACE_PANEL_KEYS: captions(KEYPAD_CAPTIONS); break;
        case DISPLAYS:
            captions(DISPLAY_CAPTIONS);
            // The axis names are white, unlike the group captions above them, and come last so the
            // change of pen affects nothing else.
            painter.setPen(Qt::white);
            for (int i = 0; i < DO_COUNT; ++i)
                PaintCaption(painter, AxisCaptions().at(std::size_t(i)), OFFSET_X + OFFSET_STEP * i, AXIS_CAPTION_Y,
                             SLIDER_WIDTH);
            break;
        case PRINTING:
        default: frames(PRINT_FRAMES); break;
        }
    }
    // Opened after the block above has ended the pixmap's painter, which must happen before the
    // pixmap is drawn from.
    QPainter screen(this);
    screen.drawPixmap(event->rect(), buffer, event->rect());
}
