/*
 * Links a colour wheel, a gel list and a brightness slider to the console in both directions.
 * Inbound, a refresh pass visits the selected channels, brings their colours into what each
 * fixture type can show and sets marks, outlines and slider from them. Outbound, a pick or slider
 * move becomes one command text that goes to the queue with Enter. The wheel holds the current hue
 * and saturation and the slider the brightness, so both must be set before a colour is sent. The
 * gamut cache is emptied before a refresh reads it.
 */
#include "Console/Displays/Editors/DisplayColorPickerC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Editors/IColorPickerSourceC.h"
#include "Controls/IControlCommandQueueC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"
#include "Text/TextCatalogueC.h"

#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

namespace {

constexpr int kDisplayTexts = 9;
constexpr int kTextTitle = 121;
constexpr double kBrightnessScale = 1.5;
constexpr int kBrightnessFloor = 100;
constexpr int kPercent = 100;
constexpr int kNoBrightness = -1;
constexpr int kNoEdge = -1;
constexpr int kFeedMode = 0;
constexpr int kOwnUser = -1;
constexpr const char* kCiaClass = "CIAManagerC";

// The width is a minimum: 5 becomes "05", while 100 keeps its three digits.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The colour (h, s) brought into the reachable colours of a table.
ColorHsv IntoGamut(double hue, double saturation, const ColorTableMatchDataC& table)
{
    // Hue is in degrees and saturation runs from 0 to 1. A colour that cannot be converted, in
    // either direction, comes back as it was given, so callers have no error case to handle.
    const ColorSpectrum& white = WhiteSpectrum();
    ColorHsv hsv{hue, saturation, 1.0};
    ColorUv uv;
    if (!HueSatToUv(hsv, white, uv))
        return hsv;
    // Only a false result leads to the conversion back from uv; otherwise the original hue and
    // saturation are returned without rounding from a round trip.
    if (!ClampToGamut(white, table.GetGamut(), uv)) {
        ColorHsv reached = hsv;
        if (UvToHueSat(uv, white, reached))
            return reached;
    }
    return hsv;
}

} // namespace

DisplayColorPickerC::DisplayColorPickerC(QWidget* parent, ServicesC services)
    : DisplayC(parent), DataObserverC(REFRESH_DIVIDER), m_HSControl(this), m_GelControl(this, services.gels),
      m_Slider(this), m_services(services)
{
    m_Margins.Assign(MarginsC(MARGIN, MARGIN, MARGIN, MARGIN));
    m_Slider.m_maximum = SLIDER_MAXIMUM;
    m_Slider.m_showValue = true;
    m_Slider.m_ticks = false;
    m_Slider.SetPosition(SLIDER_MAXIMUM);
    // Position and wheel brightness are set before the signals are connected, so these starting
    // values cannot reach SliderMove and queue a command.
    m_HSControl.SetBrightness(WheelBrightness(SLIDER_MAXIMUM));
    connect(&m_HSControl, &QColorPickerHSControl::notify, this, &DisplayColorPickerC::notifyHS);
    connect(&m_GelControl, &QColorPickerGelControl::notify, this, &DisplayColorPickerC::notifyGel);
    connect(&m_Slider, &SliderControlC::SliderMoved, this, &DisplayColorPickerC::SliderMove);
    if (m_services.notifier != nullptr) {
        m_services.notifier->Register(this, DataNotifierC::EVERY_PASS);
        // These are the kinds NoteChangedKinds tests for. A further kind that should empty the
        // cache has to be added in both places.
        for (int kind : {KIND_NEW_SHOW, KIND_PATCH, KIND_LIBRARY})
            m_services.notifier->Register(this, kind);
    }
}

DisplayColorPickerC::~DisplayColorPickerC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    m_GamutCache.clear();
}

QString DisplayColorPickerC::GetTitle() const { return GetText(kDisplayTexts, kTextTitle); }

QString DisplayColorPickerC::ColourText(int hue, int saturation, int brightness)
{
    return QStringLiteral(" Hue %1 Saturation %2 Brightness %3 ")
        .arg(TwoDigits(hue), TwoDigits(saturation), TwoDigits(brightness));
}

int DisplayColorPickerC::WheelBrightness(int sliderValue)
{
    // The cast drops the fraction: 7 gives 110.5 and so 110, and 50 gives 175.
    return static_cast<int>(sliderValue * kBrightnessScale + kBrightnessFloor);
}

// ---- refresh ------------------------------------------------------------------------------------

void DisplayColorPickerC::NoteChangedKinds(const std::vector<int>& kinds)
{
    const bool dropped = std::any_of(kinds.begin(), kinds.end(), [](int kind) {
        return kind == KIND_NEW_SHOW || kind == KIND_PATCH || kind == KIND_LIBRARY;
    });
    if (dropped)
        m_GamutCache.clear();
}

void DisplayColorPickerC::DoRefresh()
{
    // This comes before the visibility test so that a hidden picker also drops its cache;
    // otherwise it would show outlines of the old patch when it is next opened.
    NoteChangedKinds(ChangedKinds());
    if (isVisible())
        RefreshChannels(false);
}

DisplayColorPickerC::FixtureReachC& DisplayColorPickerC::Reach(const CUUID& type, const ColorTableMatchDataC& table)
{
    // The table is used only on a miss, so a type's entry keeps the table it was first built from
    // until the cache is cleared. References into a std::map survive later insertions, which lets
    // RefreshChannels keep pointers to outlines while further types are added.
    auto it = m_GamutCache.find(type);
    if (it != m_GamutCache.end())
        return it->second;
    FixtureReachC reach;
    for (int degree = 0; degree < QColorPickerHSControl::kGamutEntries; ++degree) {
        // Full saturation goes in for each whole degree, so the saturation that comes back is the
        // limit of the type at that hue.
        const ColorHsv reached = IntoGamut(degree, 1.0, table);
        reach.outline[static_cast<std::size_t>(degree)] = {reached.hue, reached.saturation, reached.value};
    }
    return m_GamutCache.emplace(type, std::move(reach)).first->second;
}

std::pair<int, int> DisplayColorPickerC::ReachedMark(FixtureReachC& reach, const ColorTableMatchDataC& table, int hue,
                                                     int saturation)
{
    // Hue fills the upper 32 bits and saturation the lower. The unsigned cast keeps a negative
    // saturation from spreading its sign bits over the hue. Hue 5 with saturation 100 gives 5 *
    // 4294967296 + 100 = 21474836580.
    const std::int64_t key = (static_cast<std::int64_t>(hue) << 32) | static_cast<std::uint32_t>(saturation);
    const auto it = reach.marks.find(key);
    if (it != reach.marks.end())
        return it->second;
    // At the limit all marks of this type go at once, but its outline stays. Marks are returned by
    // value, so those handed out earlier are unaffected.
    if (reach.marks.size() >= MARK_CACHE_LIMIT)
        reach.marks.clear();
    const ColorHsv reached = IntoGamut(hue, saturation / static_cast<double>(kPercent), table);
    // Saturation returns to whole percent by truncation: 0.758 becomes 75.
    const std::pair<int, int> mark(static_cast<int>(reached.hue), static_cast<int>(reached.saturation * kPercent));
    reach.marks.emplace(key, mark);
    return mark;
}

void DisplayColorPickerC::RefreshChannels(bool fromWheel)
{
    m_HSControl.ClearMarks();
    int target = SLIDER_MAXIMUM;
    bool enabled = false;
    // Starting below zero separates "no channel has a brightness" from a real brightness of 0,
    // which still enables the slider.
    double maximum = kNoBrightness;
    // An outline narrows the area only the first time in a pass: later
    // channels of the same fixture type pass none, which leaves the same
    // area without building it again.
    std::vector<const GamutTableC*> given;
    // The lambda holds references to locals of this method, so it must not be kept beyond the
    // visit.
    const bool selected =
        m_services.source != nullptr && m_services.source->VisitSelection([&](const IColorPickerSourceC::ChannelC& c) {
            if (c.hasHue && c.hasSaturation) {
                const int hue = static_cast<int>(c.hue);
                const int saturation = static_cast<int>(c.saturation);
                // The wheel takes the channel's own colour, not the one brought into reach. With
                // several channels the last one visited stays, and SliderMove sends that colour.
                m_HSControl.SetHueSat(hue, saturation);
                if (c.table != nullptr) {
                    FixtureReachC& reach = Reach(c.fixtureType, *c.table);
                    const std::pair<int, int> mark = ReachedMark(reach, *c.table, hue, saturation);
                    const GamutTableC* outline = &reach.outline;
                    if (std::find(given.begin(), given.end(), outline) == given.end())
                        given.push_back(outline);
                    else
                        outline = nullptr;
                    m_HSControl.AddMark(c.channel, mark.first, mark.second, outline);
                } else {
                    m_HSControl.AddMark(c.channel, hue, saturation, nullptr);
                }
            }
            // Tested apart from the colour, so a channel without hue and saturation still counts
            // for the slider.
            if (c.hasBrightness)
                maximum = std::max(maximum, c.brightness);
        });
    if (selected && maximum >= 0) {
        enabled = true;
        target = static_cast<int>(maximum);
    }
    m_Slider.setEnabled(enabled);
    // The wheel's brightness follows only when the slider's value differs. Nothing is sent from
    // here, since the values came from the selection.
    if (target != m_Slider.ShownValue()) {
        m_Slider.SetPosition(target);
        FollowSlider();
    }
    if (!fromWheel)
        m_HSControl.Redraw(false);
}

// ---- actions ------------------------------------------------------------------------------------

void DisplayColorPickerC::FollowSlider() { m_HSControl.SetBrightness(WheelBrightness(m_Slider.ShownValue())); }

void DisplayColorPickerC::SendColour(int hue, int saturation)
{
    if (m_services.queue == nullptr)
        return;
    ControlCommandListC list;
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the whole call.
    list.AddText(ColourText(hue, saturation, m_Slider.ShownValue()).toLatin1().constData());
    list.AddKey(KEY_ENTER);
    ControlQueueOptionsC options;
    options.source = SOURCE_KIND;
    options.edge = kNoEdge;
    options.executionMode = kFeedMode;
    options.user = kOwnUser;
    options.keyClick = true;
    m_services.queue->QueueCommands(list, options);
}

void DisplayColorPickerC::notifyHS(int code)
{
    if (code == QColorPickerHSControl::NOTIFY_PICKED) {
        int hue = 0, saturation = 0;
        m_HSControl.GetHueSat(hue, saturation);
        SendColour(hue, saturation);
    } else if (code == QColorPickerHSControl::NOTIFY_RESIZED) {
        RefreshChannels(true);
    }
}

void DisplayColorPickerC::notifyGel(int code)
{
    if (code == QColorPickerGelControl::NOTIFY_PICKED) {
        int hue = 0, saturation = 0;
        m_GelControl.GetPick(hue, saturation);
        m_HSControl.SetHueSat(hue, saturation);
        // SendColour reads the brightness from the slider, so the slider goes to 100 first and a
        // gel is sent at full brightness.
        m_Slider.SetPosition(SLIDER_MAXIMUM);
        FollowSlider();
        SendColour(hue, saturation);
    } else if (code == QColorPickerGelControl::NOTIFY_MODE_CHANGED) {
        // Filter mode uses the whole area and hides the other controls, so a change of mode needs
        // a new layout at the unchanged size.
        Layout(width(), height());
    }
}

void DisplayColorPickerC::SliderMove()
{
    FollowSlider();
    int hue = 0, saturation = 0;
    m_HSControl.GetHueSat(hue, saturation);
    SendColour(hue, saturation);
}

// ---- layout -------------------------------------------------------------------------------------

bool DisplayColorPickerC::ParentIsCia() const
{
    // The check goes by class name through Qt's meta-object, so it also accepts derived classes
    // and needs no header of that class.
    return parentWidget() != nullptr && parentWidget()->inherits(kCiaClass);
}

void DisplayColorPickerC::Layout(int width, int height)
{
    int mx = (m_Margins.m_left + m_Margins.m_right) / 2;
    int my = (m_Margins.m_top + m_Margins.m_bottom) / 2;
    if (ParentIsCia())
        mx = my = 0;
    // The filter list of a book is the gel control's full-size view.
    if (m_GelControl.IsFilterMode()) {
        m_HSControl.hide();
        m_Slider.hide();
        // A QRect built from two points includes both corners, hence the 1 taken off each.
        m_GelControl.setGeometry(QRect(QPoint(mx, my), QPoint(width - mx - 1, height - my - 1)));
        return;
    }
    const int available = width - 3 * mx;
    const int tall = height - 2 * my;
    // The wheel is a square of full height if at least three columns remain beside it, otherwise
    // it shrinks to leave exactly three. With margins of 5, 800 x 400 gives available 785 and tall
    // 390; 395 / 76 is 5, so side is 390. At 500 x 400 only one column would remain, so side is
    // 485 - 228 = 257.
    const int side = (available - tall) / COLUMN_WIDTH >= MIN_COLUMNS ? tall : available - MIN_COLUMNS * COLUMN_WIDTH;
    m_HSControl.setGeometry(mx, my, side, side);
    m_HSControl.show();
    // The remainder goes between wheel and slider, so that slider and gel list together span whole
    // columns. In the 800 x 400 case 395 % 76 is 15, sliderX is 415, and 380 pixels, five columns,
    // are left up to the margin.
    const int sliderX = 2 * mx + side + (available - side) % COLUMN_WIDTH;
    m_Slider.setGeometry(sliderX, my + SLIDER_TOP, SLIDER_WIDTH, std::min(tall - SLIDER_TOP, SLIDER_MAX_HEIGHT));
    m_Slider.show();
    m_GelControl.setGeometry(QRect(QPoint(sliderX + SLIDER_WIDTH, my), QPoint(width - mx - 1, height - my - 1)));
}

void DisplayColorPickerC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh skips the channels while the display is hidden, so they are caught up here.
    RefreshChannels(false);
}

void DisplayColorPickerC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    if (event->size().width() != 0 && event->size().height() != 0)
        Layout(event->size().width(), event->size().height());
}
