/*
 * Keeps the text lines about one playback, submaster or grandmaster and paints them. SetFader only
 * stores the choice and marks a change; DoRefresh then builds a fresh set of texts with the Fill
 * method of the current kind and schedules a repaint if it differs from the stored one. paintEvent
 * reads no fader data itself: it draws the title and the stored texts. The Fill methods and
 * paintEvent must agree on the text indexes used for each kind.
 */
#include "Console/Displays/Cia/DisplayCIASubAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int SUB_REFRESH_DIVIDER = 1;
constexpr int SUB_TITLE_POINTS = 14;
constexpr int SUB_ROW_POINTS = 10;
constexpr int SUB_ROW_STEP = 20;
constexpr int SUB_FIRST_ROW_Y = 40;
constexpr int SUB_NUMBER_TEXT_SIZE = 32;
// A playback's rows: texts 0 and 1, then 2 to 8.
constexpr int SUB_PLAYBACK_LAST_TEXT = 8;
// The change kind that marks a fader the page was pointed at.
constexpr int SUB_KIND_FADERS = 13;

QString PendingCueText(double number)
{
    // Zeroed so that the conversion below finds a terminator even if nothing is written.
    char buffer[SUB_NUMBER_TEXT_SIZE] = {};
    FormatObjectNumber(buffer, sizeof(buffer), number, true);
    return QString::fromLatin1(buffer);
}

QString FaderPlaceText(const AboutFaderPlaceC& place)
{
    // Page and slider are counted from 0 and shown from 1: page 0, slider 4 reads "Page 1 Slider
    // 5".
    if (!place.IsMapped())
        return QStringLiteral("Unmapped");
    return QStringLiteral("Page %1 Slider %2").arg(place.page + 1).arg(place.slider + 1);
}
} // namespace

// A null data falls back to the plain source, so m_Data can be used without a test. With no
// notifier installed the page registers for nothing.
DisplayCIASubAboutC::DisplayCIASubAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , DataObserverC(SUB_REFRESH_DIVIDER)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_TitleFont(QStringLiteral("Arial"), SUB_TITLE_POINTS, QFont::Normal)
    , m_RowFont(QStringLiteral("Arial"), SUB_ROW_POINTS, QFont::Normal)
{
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        for (int kind : WATCHED_KINDS)
            notifier->Register(this, kind);
}

DisplayCIASubAboutC::~DisplayCIASubAboutC()
{
    // Asks for the notifier this page is registered with, not the currently installed one, which
    // may be another by now. Without this the notifier could still reach a destroyed page.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void DisplayCIASubAboutC::SetFader(int kind, int number)
{
    if (kind == m_Kind && number == m_FaderNumber)
        return;
    m_Kind = kind;
    m_FaderNumber = number;
    // One entry is enough to owe a refresh, so nothing is added when a change is already waiting.
    if (m_changedKinds.empty())
        m_changedKinds.push_back(SUB_KIND_FADERS);
}

// Playback numbers are shown as they are, with 0 standing for the A/B pair; submasters and
// grandmasters are indexes from 0, so index 0 reads "Submaster 1". An unknown kind gives an empty
// title, which makes paintEvent draw the background alone.
QString DisplayCIASubAboutC::Title() const
{
    switch (m_Kind) {
    case KIND_PLAYBACK:
        return m_FaderNumber == 0 ? QStringLiteral("Playback A/B") : QStringLiteral("Playback %1").arg(m_FaderNumber);
    case KIND_SUBMASTER:
        return QStringLiteral("Submaster %1").arg(m_FaderNumber + 1);
    case KIND_GRANDMASTER:
        return QStringLiteral("Grandmaster %1").arg(m_FaderNumber + 1);
    default:
        return {};
    }
}

void DisplayCIASubAboutC::FillPlayback(SubAboutTextsC& texts)
{
    // Held until the method returns, so the playback is read and its texts are made under one
    // lock.
    ScopedTrackedLockC guard(m_Data->Lock(), "DisplayCIASubAboutC DoRefresh");
    const AboutPlaybackC playback = m_Data->Playback(m_FaderNumber);
    // -1.0 marks no list here, and no cue for the pending cue below.
    texts.m_Texts[TEXT_LIST] = playback.list != -1.0 ? QStringLiteral("List: %1").arg(playback.list)
                                                     : QStringLiteral("List: None");
    texts.m_Texts[TEXT_CURRENT] = QStringLiteral("Current Cue: %1").arg(playback.currentCue);
    texts.m_Texts[TEXT_PENDING] = playback.pendingCue != -1.0
                                      ? QStringLiteral("Pending Cue: %1").arg(PendingCueText(playback.pendingCue))
                                      : QStringLiteral("Pending Cue: None");
    texts.m_Texts[TEXT_TIMING] =
        playback.timingDisabled ? QStringLiteral("Timing Disabled") : QStringLiteral("Timing Enabled");
    texts.m_Texts[TEXT_INDEPENDENT] =
        playback.independent ? QStringLiteral("Independent Enabled") : QStringLiteral("Independent Disabled");
}

void DisplayCIASubAboutC::FillSubmaster(SubAboutTextsC& texts)
{
    // Submaster takes the index from 0, while FindFader below takes the number from 1, hence the +
    // 1 there.
    const AboutSubmasterC sub = m_Data->Submaster(m_FaderNumber);
    texts.m_Texts[TEXT_LEVEL] = QStringLiteral("%1%").arg(sub.level);
    texts.m_Texts[TEXT_MODE] =
        QStringLiteral("%1,   %2")
            .arg(sub.inhibitive ? QStringLiteral("Inhibited") : QStringLiteral("Additive"),
                 sub.independent ? QStringLiteral("Independent On") : QStringLiteral("Independent Off"));
    texts.m_Texts[TEXT_TIMES] =
        QStringLiteral("Time") + QStringLiteral(" %1 / %2 / %3").arg(sub.times[0], sub.times[1], sub.times[2]);
    texts.m_Texts[TEXT_FADER] =
        FaderPlaceText(m_Data->FindFader(IAboutDataC::FADER_SUBMASTER, m_FaderNumber + 1));
}

void DisplayCIASubAboutC::FillGrandmaster(SubAboutTextsC& texts)
{
    // Only %1 is a place marker; the last percent sign stays, so level 75 reads "75%".
    texts.m_Texts[TEXT_LEVEL] = QStringLiteral("%1%").arg(m_Data->GrandmasterLevel(m_FaderNumber));
    texts.m_Texts[TEXT_CHANNELS] = QStringLiteral("All Channels");
    // The fader carries the grandmaster by its number (index + 1), as the
    // title names it.
    texts.m_Texts[TEXT_FADER] =
        FaderPlaceText(m_Data->FindFader(IAboutDataC::FADER_GRANDMASTER, m_FaderNumber + 1));
}

void DisplayCIASubAboutC::DoRefresh()
{
    // Starts from a new record, so texts of a kind shown earlier do not linger in entries the
    // current kind leaves alone. A kind that is neither playback nor submaster is filled as a
    // grandmaster.
    SubAboutTextsC texts;
    if (m_Kind == KIND_PLAYBACK)
        FillPlayback(texts);
    else if (m_Kind == KIND_SUBMASTER)
        FillSubmaster(texts);
    else
        FillGrandmaster(texts);
    // Watched kinds can change without touching this fader; equal texts then cost no repaint.
    if (texts.m_Texts == m_Texts.m_Texts)
        return;
    m_Texts = texts;
    ++m_RepaintCount;
    update();
}

void DisplayCIASubAboutC::paintEvent(QPaintEvent* event)
{
    // A new pixmap has undefined content, so the exposed area is filled first and only that area
    // is copied to the widget at the end.
    QPixmap buffer(size());
    {
        // The inner block ends this painter before the buffer is drawn onto the page.
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), AboutPaint::BACKGROUND);
        const QString title = Title();
        if (!title.isEmpty()) {
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setPen(AboutPaint::PEN);
            painter.setFont(m_TitleFont);
            AboutPaint::DrawLine(painter, AboutPaint::TitleRect(width()), title);
            painter.setFont(m_RowFont);
            std::vector<int> rows;
            if (m_Kind == KIND_PLAYBACK) {
                // Texts 3, 4, 7 and 8 are written by none of the Fill methods but still take their
                // row, which spaces the groups apart.
                for (int index = TEXT_LIST; index <= SUB_PLAYBACK_LAST_TEXT; ++index)
                    rows.push_back(index);
            } else if (m_Kind == KIND_SUBMASTER) {
                rows = {TEXT_LEVEL, TEXT_MODE, TEXT_TIMES, TEXT_FADER};
            } else {
                rows = {TEXT_LEVEL, TEXT_CHANNELS, TEXT_FADER};
            }
            // Rows follow their position in the list, not the text index: a submaster's level,
            // text 9, is at y 40 and its fader place at y 100. Only the first row's box grows with
            // the page width.
            int y = SUB_FIRST_ROW_Y;
            for (std::size_t row = 0; row < rows.size(); ++row, y += SUB_ROW_STEP) {
                const QRect box = row == 0 ? QRect(AboutPaint::ROW_X, y, width() - AboutPaint::TITLE_RIGHT_MARGIN,
                                                   AboutPaint::FIRST_ROW_HEIGHT)
                                           : QRect(AboutPaint::ROW_X, y, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT);
                AboutPaint::DrawLine(painter, box, m_Texts.m_Texts[static_cast<std::size_t>(rows[row])]);
            }
        }
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
