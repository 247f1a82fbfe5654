/*
 * Turns the cached and live state of a playback, submaster or grand master into the texts,
 * colours, level and end mark of one status strip. It keeps no state: the caller passes the strip
 * and the source each time. FillPlayback, FillSubmaster and FillGrandmaster fall back on FillInert
 * when the source has nothing for the number, while FillAB then leaves the strip as it is. The two
 * playback fills share the cue texts, the label and the remaining time, but prefer different
 * lists.
 */
#include "Console/Displays/Faders/FaderStripsC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Controls/SliderStatusControlC.h"
#include "Text/TextCatalogueC.h"

namespace {

constexpr double kStripsPercent = 0.01;

QString ListText(int list)
{
    return list == IFaderSourceC::NO_LIST ? QString() : FaderStripsC::Text(FaderStripsC::TEXT_LIST).arg(list);
}

} // namespace

QString FaderStripsC::Text(int index) { return GetText(TEXT_CATEGORY, index); }

// Empties texts 1 to 4 and the top text only; kind, level, label and end type stay as they were.
void FaderStripsC::Clear(SliderStatusControlC& strip)
{
    strip.SetTextAndColor4(QString(), kWhite);
    strip.SetTextAndColor(QString(), kWhite);
    strip.SetTextAndColor2(QString(), kWhite);
    strip.SetTextAndColor3(QString(), kWhite);
    strip.SetTopText(QString());
    strip.SetFlag2(false);
}

// Resets kind, level and labels as well as the texts, so nothing of the fader shown before remains
// on the strip.
void FaderStripsC::FillInert(SliderStatusControlC& strip)
{
    strip.SetKind(SliderStatusControlC::kPlayback);
    strip.SetTextAndColor4(QString(), kRed);
    strip.SetTextAndColor(QString(), kText);
    strip.SetTextAndColor2(QString(), kRed);
    strip.SetTextAndColor3(QString(), kBlack);
    strip.SetLabelAndColor(QString(), kBlue);
    strip.SetTopText(QString());
    strip.SetSubmasterLabel(QString());
    strip.SetComplete(false);
    strip.SetFlag3(true);
    strip.SetEndType(SliderStatusControlC::kEndNormal);
    strip.SetFaderLevel(0);
}

// Joins the parts in a fixed order: rate, timing disabled, independent. A rate of -1 adds no rate
// text. The colour is set on every call, blue unless timing is disabled, so the caller need not
// initialise it.
QString FaderStripsC::Label(const PlaybackCacheC::RecordC& record, RateTextE rate, QColor& colour)
{
    QString label;
    colour = kBlue;
    if (record.m_ratePercent != -1)
        label = Text(rate == RateTextE::Long ? TEXT_RATE_LONG : TEXT_RATE).arg(record.m_ratePercent);
    if (record.m_timingDisabled) {
        label += Text(TEXT_TD) + QLatin1Char(' ');
        colour = kRed;
    }
    if (record.m_independent)
        label += Text(TEXT_I);
    return label;
}

int FaderStripsC::RemainingTime(const IFaderSourceC::LiveC& live)
{
    const int t = live.cueTime;
    // A cue time of 4000 at 50 percent leaves 2000; a rate of 200 then halves it to 1000.
    int remaining = t - static_cast<int>(live.completion * kStripsPercent * t);
    // A rate of -1 means none is given, and 0 would divide by zero; both leave the time unscaled.
    if (live.rate != -1 && live.rate != 0)
        remaining = static_cast<int>(remaining / (live.rate * kStripsPercent));
    return remaining;
}

void FaderStripsC::FillCueTexts(SliderStatusControlC& strip, const IFaderSourceC& source, int playback,
                                const PlaybackCacheC::RecordC& record)
{
    (void)source;
    (void)playback;
    QString current = QString::fromStdString(PlaybackCacheC::CueText(record.m_currentCue));
    // A cue text of "0" is blanked only when the playback has no levels; otherwise the 0 is shown.
    if (current == QLatin1String("0") && record.m_noLevels)
        current.clear();
    strip.SetTextAndColor(current, kText);
    strip.SetTextAndColor4(QString::fromStdString(PlaybackCacheC::CueText(record.m_pendingCue)), kRed);
    strip.SetComplete(record.m_levelPercent == FULL_LEVEL);
    strip.SetFlag3(record.m_noLevels);
}

void FaderStripsC::FillPlayback(SliderStatusControlC& strip, const IFaderSourceC& source, int playback,
                                RateTextE rate)
{
    const PlaybackCacheC::RecordC* record = source.Playback(playback);
    if (record == nullptr) {
        FillInert(strip);
        return;
    }
    strip.SetKind(SliderStatusControlC::kPlayback);
    FillCueTexts(strip, source, playback, *record);
    const IFaderSourceC::LiveC live = source.Live(playback);
    // The pending list goes first here, the current one only when nothing is pending; FillAB does
    // it the other way round.
    strip.SetTopText(ListText(live.pendingList != IFaderSourceC::NO_LIST ? live.pendingList : live.currentList));
    QColor colour;
    const QString label = Label(*record, rate, colour);
    strip.SetLabelAndColor(label, colour);
    // The order sets the priority: frozen hides timing disabled, and both hide the remaining time.
    if (record->m_frozen) {
        strip.SetTextAndColor2(Text(TEXT_FROZEN), kRed);
    } else if (record->m_timingDisabled) {
        strip.SetTextAndColor2(Text(TEXT_TD), kRed);
    } else if (!live.hasState || !live.cueFound) {
        // Without a live state or a known cue there is no time to work out, so the text is cleared
        // and the end mark set back to normal.
        strip.SetEndType(SliderStatusControlC::kEndNormal);
        strip.SetTextAndColor2(QString(), kRed);
    } else {
        strip.SetEndType(!live.hasLink ? SliderStatusControlC::kEndNormal
                         : live.hang   ? SliderStatusControlC::kEndHang
                                       : SliderStatusControlC::kEndFollow);
        strip.SetTextAndColor2(FormatTimeQString(RemainingTime(live)), kText);
    }
    strip.SetTextAndColor3(label, kBlack);
}

void FaderStripsC::FillAB(SliderStatusControlC& strip, const IFaderSourceC& source)
{
    const PlaybackCacheC::RecordC* record = source.Playback(0);
    if (record == nullptr)
        return;
    FillCueTexts(strip, source, 0, *record);
    const IFaderSourceC::LiveC live = source.Live(0);
    // Prefers the current list: with list 3 current and list 5 pending the strip shows 3, where
    // FillPlayback would show 5.
    strip.SetTopText(ListText(live.currentList != IFaderSourceC::NO_LIST ? live.currentList : live.pendingList));
    QColor colour;
    strip.SetLabelAndColor(Label(*record, RateTextE::Short, colour), colour);
    if (record->m_frozen) {
        strip.SetTextAndColor2(Text(TEXT_FROZEN), kRed);
        return;
    }
    if (record->m_timingDisabled) {
        strip.SetTextAndColor2(Text(TEXT_TD), kRed);
        return;
    }
    // Text 5, which holds the link, is cleared as well, so that the link of an earlier cue does
    // not stay on show.
    if (!live.hasState || !live.cueFound) {
        strip.SetEndType(SliderStatusControlC::kEndNormal);
        strip.SetTextAndColor2(QString(), kRed);
        strip.SetTextAndColor5(QString(), kWhite);
        return;
    }
    if (!live.hasLink) {
        strip.SetEndType(SliderStatusControlC::kEndNormal);
        strip.SetTextAndColor5(QString(), kWhite);
    } else {
        // The link time is scaled by the playback's rate before it is formatted, since the
        // remaining time beside it follows the rate too.
        const int time = ScaleByPercent(live.linkTime, live.rate);
        strip.SetTextAndColor5(Text(live.hang ? TEXT_HANG : TEXT_FOLLOW).arg(FormatTimeQString(time)), kWhite);
        strip.SetEndType(live.hang ? SliderStatusControlC::kEndHang : SliderStatusControlC::kEndFollow);
    }
    strip.SetTextAndColor2(FormatTimeQString(RemainingTime(live)), kText);
}

void FaderStripsC::FillSubmaster(SliderStatusControlC& strip, const IFaderSourceC& source, int submaster,
                                 bool withExists)
{
    const SubmasterCacheC::RecordC* record = source.Submaster(submaster);
    if (record == nullptr) {
        FillInert(strip);
        return;
    }
    // FillInert sets this flag, so it has to be cleared when the same strip shows a real fader
    // again.
    strip.SetFlag3(false);
    strip.SetKind(SliderStatusControlC::kSubmaster);
    strip.SetInhibitive(record->m_inhibitive);
    strip.SetSubmasterLabel(QString::fromStdString(record->m_label));
    strip.SetFaderLevel(record->m_levelPercent);
    strip.SetTopText(Text(TEXT_SUB).arg(submaster));
    // With withExists false the strip's assigned state is left alone.
    if (withExists)
        strip.SetAssigned(record->m_exists);
}

void FaderStripsC::FillGrandmaster(SliderStatusControlC& strip, const IFaderSourceC& source, int grandmaster)
{
    const int level = source.GrandMaster(grandmaster);
    // A negative level means there is no such grand master; 0 is a real level and is shown.
    if (level < 0) {
        FillInert(strip);
        return;
    }
    strip.SetFlag3(false);
    strip.SetKind(SliderStatusControlC::kGrandmaster);
    // Removes the label a submaster may have left on the same strip.
    strip.SetSubmasterLabel(QString());
    strip.SetFaderLevel(level);
    strip.SetTopText(Text(TEXT_GM).arg(grandmaster));
}
