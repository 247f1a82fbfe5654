/*
 * Builds and paints the About page of one cue. SetTarget, showEvent and the registered data kinds
 * lead to DoRefresh, which under the context lock looks up the cue and hands it to FillPlayback or
 * FillCue according to the kind waiting in m_changedKinds. Both write finished strings into
 * m_Texts, and paintEvent draws from that record alone, so painting needs neither the lock nor the
 * show. FillCue replaces the whole record and therefore has to carry the two playback strings
 * over. A refresh that stops at the visibility or target check leaves the waiting kinds in the
 * list for a later one.
 */
#include "Console/Displays/Cia/DisplayCIACueAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/AboutTexts.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {
// Handed to the DataObserverC base as its constructor argument.
constexpr int CUE_REFRESH_DIVIDER = 4;
constexpr int CUE_TITLE_POINTS = 14;
constexpr int CUE_ROW_POINTS = 10;
// Size of the stack buffer for one link's command text. The formatter is told this size, so a
// change here reaches both the array and the call.
constexpr int CUE_LINK_TEXT_SIZE = 128;
// Playback number 0 stands for the master playback, which gets its own wording and no page or
// slider; numbers below 0 mean the cue is on no playback.
constexpr int CUE_MASTER_PLAYBACK = 0;
constexpr double CUE_PERCENT = 0.01;
constexpr int CUE_LEFT_X = 15;
constexpr int CUE_RIGHT_X = 215;

// A show-object target of a link entry; the command-line text of it.
QString LinkTargetText(const TargetRefC& entry, IShowDataC& show)
{
    // Zero-filled, so the conversion below finds a terminated, empty string if the formatter
    // writes nothing.
    char buffer[CUE_LINK_TEXT_SIZE] = {};
    FormatTargetCommandText(buffer, entry.GetSource(), entry.GetIdentity(), sizeof(buffer), nullptr, &show);
    return QString::fromLatin1(buffer);
}

// The cue's part of the number without making one; its first part for
// -1.0 or a number it lacks; null when it has none.
TargetPartC* FindPart(TargetC& cue, double number)
{
    // The pointer returned comes out of the cue's own part list, so it may be used only as long as
    // the cue itself, which here means under the lock DoRefresh holds.
    const auto& parts = cue.GetParts().Objects();
    if (parts.empty())
        return nullptr;
    // The lookup by number happens only for a positive number on a cue with parts enabled. A
    // target part of -1.0, or part 3 on a cue that holds just 1 and 2, ends at parts.end() and so
    // falls back to the first part.
    auto found = number > 0.0 && cue.ArePartsEnabled() ? parts.find(number) : parts.end();
    if (found == parts.end())
        found = parts.begin();
    return static_cast<TargetPartC*>(found->second);
}

// Gives delay and time joined by a slash, or a lone slash when the part has no record for that
// slot, so the timing line keeps its five columns.
QString SlotText(const PartTimingC& timing, int slot)
{
    const TimingSlotC* record = timing.GetSlot(slot);
    if (record == nullptr)
        return QStringLiteral("/");
    return AboutTexts::CueTime(record->GetDelay()) + QLatin1Char('/') + AboutTexts::CueTime(record->GetTime());
}

// True as soon as one slot from intensity up to beam holds a record that is not in its initial
// state. FillCue uses it to leave the timing line empty for a part with nothing set.
bool HasTiming(const PartTimingC& timing)
{
    for (int slot = PartTimingC::SLOT_INTENSITY_UP; slot <= PartTimingC::SLOT_BEAM; ++slot) {
        const TimingSlotC* record = timing.GetSlot(slot);
        if (record != nullptr && !record->IsInitial())
            return true;
    }
    return false;
}
} // namespace

// The data source is borrowed and must outlive the page; a null one is replaced here, so m_Data
// can be used without a test. With no notifier the page registers nothing and gets its refreshes
// from SetTarget and showEvent.
DisplayCIACueAboutC::DisplayCIACueAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , DataObserverC(CUE_REFRESH_DIVIDER)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_TitleFont(QStringLiteral("Arial"), CUE_TITLE_POINTS, QFont::Normal)
    , m_RowFont(QStringLiteral("Arial"), CUE_ROW_POINTS, QFont::Normal)
{
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Register(this, KIND_CUES);
        notifier->Register(this, KIND_PLAYBACKS);
    }
}

DisplayCIACueAboutC::~DisplayCIACueAboutC()
{
    // Asks the observer base which notifier holds the registration instead of
    // DisplayServicesC::Current(), so the page does not depend on the services still naming the
    // same one.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// Marks both kinds as changed without entering one twice, because DoRefresh runs a fill for each
// entry it finds.
void DisplayCIACueAboutC::RequestBoth()
{
    for (int kind : {KIND_CUES, KIND_PLAYBACKS})
        if (std::find(m_changedKinds.begin(), m_changedKinds.end(), kind) == m_changedKinds.end())
            m_changedKinds.push_back(kind);
}

void DisplayCIACueAboutC::SetTarget(const TObjectId& target)
{
    // An unchanged target returns before any work. The comparison is exact on all three numbers,
    // so another part of the same cue counts as a new target.
    if (target.number == m_Target.number && target.list == m_Target.list && target.part == m_Target.part)
        return;
    m_Target = target;
    // The kinds go in before the refresh, which works through that list. On a hidden page
    // DoRefresh returns early and the two entries stay until the page is shown.
    RequestBoth();
    DoRefresh();
}

void DisplayCIACueAboutC::showEvent(QShowEvent* event)
{
    // Qt marks a widget visible before it delivers the show event, so the isVisible() test in
    // DoRefresh passes here.
    DisplayC::showEvent(event);
    RequestBoth();
    DoRefresh();
}

// Writes the two playback lines straight into m_Texts. They are cleared first, so a cue that has
// left its playback loses its old text; cue may be null, which costs the remaining time but not
// the playback line.
void DisplayCIACueAboutC::FillPlayback(TargetC* cue)
{
    m_Texts.m_Texts[TEXT_PLAYBACK].clear();
    m_Texts.m_Texts[TEXT_REMAINING].clear();
    const AboutCueOnPlaybackC where = m_Data->CueOnPlayback(m_Target);
    if (where.playback < 0)
        return;
    const QString verb = where.pending ? QStringLiteral("Pending On") : QStringLiteral("Running On");
    if (where.playback == CUE_MASTER_PLAYBACK) {
        m_Texts.m_Texts[TEXT_PLAYBACK] = verb + QStringLiteral(" Master Playback");
    } else {
        // The fader place is counted from 0 and shown from 1: page 0, slider 4 for playback 7
        // reads "Running On Playback 7, Page 1, Slider 5".
        const AboutFaderPlaceC place = m_Data->FindFader(IAboutDataC::FADER_PLAYBACK, where.playback);
        m_Texts.m_Texts[TEXT_PLAYBACK] =
            place.IsMapped()
                ? QStringLiteral("%1 %2, %3 %4, %5 %6")
                      .arg(verb + QStringLiteral(" Playback"))
                      .arg(where.playback)
                      .arg(QStringLiteral("Page"))
                      .arg(place.page + 1)
                      .arg(QStringLiteral("Slider"))
                      .arg(place.slider + 1)
                : QStringLiteral("%1 %2, ").arg(verb + QStringLiteral(" Playback")).arg(where.playback) +
                      QStringLiteral("Unmapped");
    }
    // A remaining time needs a cue that is running rather than pending, a fader to read the
    // progress from, and the cue itself for its own time.
    if (where.pending || !where.hasFader || cue == nullptr)
        return;
    // A negative result means there is no time to count down, and the line stays empty.
    const int own = cue->GetPartTimingValue(0, -1.0);
    if (own < 0)
        return;
    // The level is a percentage of the way through: an own time of 5000 at 40 percent gives 5000 -
    // 40 * 0.01 * 5000 = 3000. The cast drops the fraction.
    const int remaining = static_cast<int>(own - where.levelPercent * CUE_PERCENT * own);
    QString text = FormatTimeQString(remaining);
    if (where.playback != CUE_MASTER_PLAYBACK)
        text += QStringLiteral(" Remaining");
    m_Texts.m_Texts[TEXT_REMAINING] = text;
}

void DisplayCIACueAboutC::FillCue(IShowDataC& show, TargetC& cue)
{
    // Filled from scratch so that a line the cue no longer has, such as a follow or a loop, comes
    // out empty instead of keeping its former text.
    CueAboutTextsC texts;
    // FillPlayback owns these two strings. Without the copy, the assignment at the end would wipe
    // them whenever the cue data changes and the playbacks do not.
    texts.m_Texts[TEXT_PLAYBACK] = m_Texts.m_Texts[TEXT_PLAYBACK];
    texts.m_Texts[TEXT_REMAINING] = m_Texts.m_Texts[TEXT_REMAINING];
    texts.m_Texts[TEXT_NUMBER] = AboutTexts::ObjectNumber(m_Target.number);
    const ChannelLevelListC& levels = cue.GetLevels();
    texts.m_Texts[TEXT_MOVES] = QStringLiteral("Num of Moves: %1").arg(levels.Count());

    QString effects = QStringLiteral("Effects: ");
    if (CueListC* list = show.FindCueList(m_Target.list, false)) {
        TargetEffectListC running;
        list->RunningEffects(cue.GetNumber(), running, false);
        for (const auto& [number, effect] : running.Objects()) {
            (void)effect;
            effects += AboutTexts::ObjectNumber(number) + QLatin1Char(' ');
        }
    }
    texts.m_Texts[TEXT_EFFECTS] = effects;

    // Sorts the cue's references onto two lines: a follow or hang sets TEXT_FOLLOW, while other
    // kinds are appended to TEXT_LINKS. The const view of the cue selects read access to the
    // references. Null entries and those of KIND_NONE are passed over.
    for (const auto& [key, entry] : std::as_const(cue).GetReferences().Records()) {
        (void)key;
        if (entry == nullptr || entry->GetKind() == TargetRefC::KIND_NONE)
            continue;
        if (entry->GetKind() == TargetRefC::KIND_FOLLOW_HANG) {
            texts.m_Texts[TEXT_FOLLOW] = (entry->GetFlag() ? QStringLiteral("Hang:%1") : QStringLiteral("Follow:%1"))
                                             .arg(AboutTexts::CueTime(entry->GetValue()));
            continue;
        }
        QString link = LinkTargetText(*entry, show);
        if (entry->GetKind() == TargetRefC::KIND_OFF)
            link += QStringLiteral("Off");
        // A nonzero value on a link adds its own time, marked H when the flag is set and F when
        // not, matching the Hang and Follow wording above. A zero value adds nothing.
        if (entry->GetValue() != 0)
            link += QStringLiteral(" %1 ").arg(entry->GetFlag() ? QStringLiteral("H") : QStringLiteral("F")) +
                    AboutTexts::CueTime(entry->GetValue());
        texts.m_Texts[TEXT_LINKS] += link + QLatin1Char(' ');
    }
    texts.m_Texts[TEXT_LABEL] = QString::fromUtf8(cue.GetLabel());

    // May be null for a cue without parts; the mode, mark, curve, rate and timing texts are then
    // left out, while hold, all fade, link and loop come from the cue.
    TargetPartC* part = FindPart(cue, m_Target.part);
    QString flags;
    if (part != nullptr) {
        if (part->GetMode() == TargetPartC::MODE_BLOCKED)
            flags += QStringLiteral("Blocked ");
        if (part->GetMode() == TargetPartC::MODE_ASSERTED)
            flags += QStringLiteral("Asserted ");
        const SystemSettingsC* settings = show.GetSystemSettings();
        // A mark takes precedence. The AutoMark text needs three things together: the part is not
        // marked, its flag A is set, and the system settings exist with auto mark on.
        if (part->IsMarked())
            flags += QStringLiteral("Marking ");
        else if (part->GetFlagA() && settings != nullptr && settings->GetAutoMark())
            flags += QStringLiteral("AutoMark Disabled ");
    }
    if (cue.IsHold())
        flags += QStringLiteral("Hold ");
    if (cue.IsAllFade())
        flags += QStringLiteral("All Fade");
    texts.m_Texts[TEXT_FLAGS] = flags;

    if (cue.GetLink().number != -1.0 || cue.GetLink().list != -1.0)
        texts.m_Texts[TEXT_LINK] = QStringLiteral("Link: Q %1").arg(AboutTexts::ObjectNumber(cue.GetLink().number));
    // Zero is a valid count and shows "Loop: 0"; a negative count leaves the line empty.
    if (cue.GetLoopCount() >= 0)
        texts.m_Texts[TEXT_LOOP] = QStringLiteral("Loop: %1").arg(cue.GetLoopCount());
    if (part != nullptr) {
        if (part->GetValue() > 0.0)
            texts.m_Texts[TEXT_CURVE] = QStringLiteral("Curve: %1").arg(AboutTexts::ObjectNumber(part->GetValue()));
        texts.m_Texts[TEXT_RATE] = QStringLiteral("Rate: %1%").arg(part->GetRate());
        const PartTimingC& timing = part->GetTiming();
        // The first arg call fills %1 to %9 in a single pass with five names and four slot texts.
        // That leaves %10, the beam's text, for the second call, so the two calls cannot be
        // swapped.
        if (HasTiming(timing))
            texts.m_Texts[TEXT_TIMING] = QStringLiteral("Timing") + QStringLiteral(" %1:%2 %3:%4 %5:%6 %7:%8 %9:%10")
                                                                       .arg(QStringLiteral("Up"), SlotText(timing, 1),
                                                                            QStringLiteral("Down"), SlotText(timing, 2),
                                                                            QStringLiteral("Focus"), SlotText(timing, 3),
                                                                            QStringLiteral("Color"), SlotText(timing, 4),
                                                                            QStringLiteral("Beam"))
                                                                       .arg(SlotText(timing, 5));
    }
    QString channels = QStringLiteral("Channels: ");
    // Walks the same level list whose Count() gave the number of moves, following Next() until it
    // returns null.
    for (const ChannelLevelC* record = levels.FirstRecord(); record != nullptr; record = record->Next())
        channels += QStringLiteral("%1 ").arg(record->GetChannel());
    texts.m_Last = channels;
    // Replaced in one assignment after everything has been collected.
    m_Texts = texts;
}

void DisplayCIACueAboutC::DoRefresh()
{
    // Both early returns come before the clear below, so the changed kinds are kept. A target
    // number of -1.0 is the state before SetTarget has named a cue.
    if (!isVisible() || m_Target.number == -1.0)
        return;
    ++m_RefreshCount;
    // The loop runs over a copy, so it does not depend on the member list staying as it is.
    const std::vector<int> kinds = m_changedKinds;
    {
        IDisplayContextC& context = DisplayServicesC::Context();
        // Held through the lookup and both fills, because the cue pointer and what is read through
        // it belong to the show. The block ends before update(), which needs no lock.
        ScopedTrackedLockC guard(context.Lock(), "DisplayCIACueAboutC DoRefresh");
        IShowDataC* show = context.Show();
        for (int kind : kinds) {
            // The cue is looked up anew for each kind. A null cue still lets FillPlayback run but
            // skips FillCue, so the previous cue lines and the number in the title remain.
            TargetC* cue = show != nullptr ? show->FindCue(m_Target, false) : nullptr;
            if (kind == KIND_PLAYBACKS)
                FillPlayback(cue);
            else if (kind == KIND_CUES && cue != nullptr)
                FillCue(*show, *cue);
        }
    }
    m_changedKinds.clear();
    update();
}

void DisplayCIACueAboutC::paintEvent(QPaintEvent* event)
{
    // The page is composed off screen and copied in one step, so no half-drawn state reaches the
    // widget.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        AboutPaint::BeginPage(painter, event->rect(), width(), m_TitleFont, Title(), m_RowFont);
        const int wide = width() - AboutPaint::TITLE_RIGHT_MARGIN;
        AboutPaint::DrawLine(painter, QRect(CUE_LEFT_X, 40, wide, AboutPaint::FIRST_ROW_HEIGHT),
                             m_Texts.m_Texts[TEXT_PLAYBACK]);
        AboutPaint::DrawLine(painter, QRect(CUE_LEFT_X, 60, wide, AboutPaint::FIRST_ROW_HEIGHT),
                             m_Texts.m_Texts[TEXT_TIMING]);
        struct PlaceC {
            int x;
            int y;
            int text;
        };
        // Rows are 20 pixels apart. A right-hand entry shares its y with a left-hand one where
        // both exist, as label and moves do at 120; the remaining time at 220 stands alone.
        const PlaceC places[] = {{CUE_LEFT_X, 80, TEXT_EFFECTS},   {CUE_LEFT_X, 100, TEXT_FOLLOW},
                                 {CUE_LEFT_X, 120, TEXT_MOVES},    {CUE_RIGHT_X, 120, TEXT_LABEL},
                                 {CUE_LEFT_X, 140, TEXT_LINKS},    {CUE_LEFT_X, 160, TEXT_FLAGS},
                                 {CUE_LEFT_X, 180, TEXT_LINK},     {CUE_LEFT_X, 200, TEXT_LOOP},
                                 {CUE_RIGHT_X, 180, TEXT_CURVE},   {CUE_RIGHT_X, 200, TEXT_RATE},
                                 {CUE_RIGHT_X, 220, TEXT_REMAINING}};
        for (const PlaceC& place : places)
            AboutPaint::DrawLine(painter, QRect(place.x, place.y, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT),
                                 m_Texts.m_Texts[static_cast<std::size_t>(place.text)]);
        AboutPaint::DrawLine(painter, QRect(CUE_LEFT_X, 240, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT), m_Texts.m_Last);
    }
    // The inner block has ended the pixmap's painter by now, which has to happen before the pixmap
    // serves as a source. Only the exposed part is copied.
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
