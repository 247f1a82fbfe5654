/*
 * Shows the command line strip: carried text, command and error in a row, followed by a completion
 * mark or a blinking cursor. The texts come from a command line source, read at construction and
 * again when the notifier reports one of four kinds, which RefreshKinds turns into fields and
 * sounds. Layout derives the positions from those fields. Paint draws the strip into a cached
 * image, and paintEvent copies that to the screen and adds the cursor, whose phase OnBlink takes
 * from the blink service.
 */
#include "Console/Displays/Lines/DisplayCommandLineC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Lines/LineResources.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Text/TextCatalogueC.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The three marks, shared by every command line alive: loaded with the
// first, freed with the last. GUI thread.
struct SharedMarksC {
    int instances = 0;
    std::array<std::unique_ptr<QImage>, DisplayCommandLineC::LOOK_COUNT> marks;
};
SharedMarksC& Marks()
{
    static SharedMarksC shared;
    return shared;
}
// Indexed by look, as the loaded images are, so the order must follow the LookE values.
constexpr std::array<const char*, DisplayCommandLineC::LOOK_COUNT> MARK_FILES = {
    ":/images/commandline/complete3.png", ":/images/commandline/complete2.png", ":/images/commandline/complete.png"};

const QColor LINE_BACKGROUND(15, 25, 35);
const DisplayCommandLineC::ColoursC LINE_INACTIVE = {LINE_BACKGROUND, QColor(125, 115, 130), QColor(80, 74, 94),
                                                QColor(125, 115, 130), QColor(165, 155, 170)};
const DisplayCommandLineC::ColoursC LINE_BLIND = {LINE_BACKGROUND, QColor(10, 130, 255), QColor(125, 115, 130),
                                             QColor(130, 180, 255), QColor(180, 0, 0)};
const DisplayCommandLineC::ColoursC LINE_LIVE = {LINE_BACKGROUND, QColor(199, 139, 7), QColor(125, 115, 130),
                                            QColor(255, 220, 150), QColor(180, 0, 0)};

// The geometry of the strip, from its edges.
constexpr int LINE_BORDER_LEFT = 15;
constexpr int LINE_BORDER_TOP = 4;
constexpr int LINE_TEXT_INSET = 35;
constexpr int LINE_TEXT_GAP = 2;
constexpr int LINE_MARK_TOP = 8;
constexpr int LINE_MARK_RIGHT = 15;
constexpr int LINE_ERROR_RIGHT = 16;
constexpr int LINE_CURSOR_TOP = 24;
constexpr int LINE_CURSOR_LENGTH = 10;
// The rows above and below the cursor's line that a blink repaints.
constexpr int LINE_CURSOR_BAND = 1;
constexpr int LINE_FONT_POINTS = 12;
constexpr int LINE_WEIGHT_NORMAL = 1;
constexpr int LINE_FAMILY_ARIAL = 0;
constexpr int LINE_STRETCH_100 = 1;
// Percentages for drawRoundedRect in relative mode, where 100 is the fullest curve: the corners
// take 3 or 2 percent across but the full half height down.
constexpr int LINE_ROUNDNESS_NARROW = 3;
constexpr int LINE_ROUNDNESS_WIDE = 2;
constexpr int LINE_ROUNDNESS_VERTICAL = 100;
constexpr double LINE_HALF_PIXEL = 0.5;

} // namespace

DisplayCommandLineC::DisplayCommandLineC(QWidget* parent, DisplayCommandLineServicesC services)
    : DisplayC(parent), DataObserverC(1), m_Services(std::move(services))
{
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : {KIND_COMMAND, KIND_ERROR, KIND_CARRIED, KIND_COMPLETE})
            notifier->Register(this, kind);
    }
    ICommandLineSourceC& source = m_Services.source != nullptr ? *m_Services.source : m_PlainSource;
    const CommandLineTextsC texts = source.Read();
    m_CommandText = texts.command;
    m_ErrorText = texts.error;
    m_CarriedText = texts.carried;
    // At construction the mark follows the line alone.
    m_Complete = texts.complete;
    SharedMarksC& shared = Marks();
    // Only the first line alive loads the images. A file that cannot be read leaves a null QImage,
    // which Paint tests for before drawing.
    if (shared.instances == 0) {
        InitLineResources();
        for (int look = 0; look < LOOK_COUNT; ++look)
            shared.marks[look] = std::make_unique<QImage>(QString::fromLatin1(MARK_FILES[look]));
    }
    ++shared.instances;
    if (m_Services.blink != nullptr)
        m_Services.blink->AddClient(this);
    setFixedHeight(HEIGHT);
}

DisplayCommandLineC::~DisplayCommandLineC()
{
    if (m_Services.blink != nullptr)
        m_Services.blink->RemoveClient(this);
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    SharedMarksC& shared = Marks();
    // Tested before the count is lowered, so 1 means this is the last instance and no other line
    // still draws the marks.
    if (shared.instances == 1) {
        for (auto& mark : shared.marks)
            mark.reset();
    }
    --shared.instances;
}

void DisplayCommandLineC::SetInactive(bool inactive)
{
    if (inactive == m_Inactive)
        return;
    m_Inactive = inactive;
    update();
}

void DisplayCommandLineC::OnBlink()
{
    // The phase is taken even while no cursor shows, so a line that becomes active or incomplete
    // starts in step with the blink.
    m_CursorPhase = m_Services.blink != nullptr && m_Services.blink->m_Phase;
    if (m_Complete || m_Inactive)
        return;
    // Only the cursor's rows are repainted: with its line at row 24, rows 23 to 25.
    update(QRect(0, LINE_CURSOR_TOP - LINE_CURSOR_BAND, width(), 2 * LINE_CURSOR_BAND + 1));
}

void DisplayCommandLineC::DoRefresh() { RefreshKinds(m_changedKinds); }

void DisplayCommandLineC::RefreshKinds(const std::vector<int>& kinds)
{
    ICommandLineSourceC& source = m_Services.source != nullptr ? *m_Services.source : m_PlainSource;
    const auto has = [&kinds](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    const bool any = has(KIND_COMMAND) || has(KIND_ERROR) || has(KIND_CARRIED) || has(KIND_COMPLETE);
    // One read serves the whole pass, so the texts taken belong together. A field whose kind is
    // not listed keeps its old value, even if the source now has a newer one.
    const CommandLineTextsC texts = any ? source.Read() : CommandLineTextsC();
    // In ascending kind order, so the completion sees this pass's texts.
    if (has(KIND_COMMAND))
        m_CommandText = texts.command;
    if (has(KIND_ERROR)) {
        // The comparison needs the old m_ErrorText, so it stands before the assignment below. A
        // repeated or cleared error is silent; a new one raises Advisory when it equals the
        // confirm text, otherwise Beep.
        if (m_SoundsOn && m_Services.sounds != nullptr && texts.error != m_ErrorText && !texts.error.isEmpty()) {
            const bool confirm = texts.error == ConfirmText();
            m_Services.sounds->Raise(confirm ? ISoundRequestsC::Request::Advisory : ISoundRequestsC::Request::Beep,
                                     SOUND_OWNER);
        }
        m_ErrorText = texts.error;
    }
    if (has(KIND_CARRIED))
        m_CarriedText = texts.carried;
    // A complete line whose three texts are all empty counts as incomplete here, so it gets the
    // cursor instead of the mark.
    if (has(KIND_COMPLETE))
        m_Complete = texts.complete &&
                     (!m_CommandText.isEmpty() || !m_ErrorText.isEmpty() || !m_CarriedText.isEmpty());
    update();
}

QString DisplayCommandLineC::ConfirmText() const
{
    if (m_Services.confirmText)
        return m_Services.confirmText();
    return TextCatalogueC::Instance()->GetText(CONFIRM_CATEGORY, CONFIRM_INDEX);
}

DisplayCommandLineC::LookE DisplayCommandLineC::CurrentLook()
{
    if (m_Inactive)
        return LOOK_INACTIVE;
    // Asked afresh at every call, so a change between live and blind shows at the next paint
    // without being stored here.
    ICommandLineSourceC& source = m_Services.source != nullptr ? *m_Services.source : m_PlainSource;
    return source.IsLive() ? LOOK_LIVE : LOOK_BLIND;
}

const DisplayCommandLineC::ColoursC& DisplayCommandLineC::Colours(LookE look)
{
    switch (look) {
    case LOOK_INACTIVE: return LINE_INACTIVE;
    case LOOK_LIVE: return LINE_LIVE;
    default: return LINE_BLIND;
    }
}

int DisplayCommandLineC::CornerRoundness(int width) { return width <= WIDE_LIMIT ? LINE_ROUNDNESS_NARROW : LINE_ROUNDNESS_WIDE; }

QFont DisplayCommandLineC::LineFont() const
{
    const QFont* font = GetAppFont(LINE_FONT_POINTS, LINE_WEIGHT_NORMAL, LINE_FAMILY_ARIAL, LINE_STRETCH_100);
    return font != nullptr ? *font : QFont();
}

// Measures in the font that Paint uses, and both Paint and paintEvent call it, so the cursor lands
// right after the text in the cached image. Left alignment is tried first; right alignment is for
// texts too long for the strip.
DisplayCommandLineC::LayoutC DisplayCommandLineC::Layout() const
{
    LayoutC layout;
    const QRect area = rect();
    const int top = area.top();
    const int height = area.height();
    const int a1 = area.left() + LINE_TEXT_INSET;
    const int a2 = area.right() - LINE_TEXT_INSET;
    const QFontMetrics metrics(LineFont());
    const auto advance = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };

    // Left-aligned: the running edge, the carried text from A1.
    int edge = a1;
    int lastRight = a1;
    bool anyText = false;
    const QString* texts[] = {&m_CarriedText, &m_CommandText, &m_ErrorText};
    QRect* boxes[] = {&layout.carried, &layout.command, &layout.error};
    for (int i = 0; i < 3; ++i) {
        if (texts[i]->isEmpty())
            continue;
        // In a strip 400 wide, a1 is 35 and a2 is 364. A carried text 50 pixels wide ends at 85
        // and the command starts at 87; without carried text the command starts at 37.
        const int left = i == 0 ? a1 : edge + LINE_TEXT_GAP;
        *boxes[i] = QRect(QPoint(left, top), QPoint(a2 + 1, top + height - 1));
        edge = left + advance(*texts[i]);
        lastRight = edge;
        anyText = true;
    }
    // Room for the mark is demanded even while the cursor shows, so completion alone does not flip
    // the alignment.
    layout.fits = !anyText || lastRight + MARK_WIDTH <= a2;
    if (layout.fits) {
        if (m_Complete)
            layout.mark = QRect(edge + LINE_TEXT_GAP, top + LINE_MARK_TOP, MARK_WIDTH, MARK_HEIGHT);
        else if (m_CursorPhase && !m_Inactive) {
            layout.cursorShown = true;
            layout.cursor = QLine(edge + LINE_TEXT_GAP, top + LINE_CURSOR_TOP, edge + LINE_TEXT_GAP + LINE_CURSOR_LENGTH, top + LINE_CURSOR_TOP);
        }
        return layout;
    }
    // Right-aligned: each text ends 2 pixels left of the one after it.
    if (m_Complete)
        layout.mark = QRect(a2 - LINE_MARK_RIGHT, top + LINE_MARK_TOP, MARK_WIDTH, MARK_HEIGHT);
    int right = a2 - LINE_TEXT_GAP;
    // Worked from right to left. With a2 at 364 the error ends at 348; if it is 60 wide the
    // command ends at 286, and a command 100 wide lets the carried text end at 184.
    if (!m_ErrorText.isEmpty()) {
        const int errorRight = a2 - LINE_ERROR_RIGHT;
        layout.error = QRect(QPoint(a1, top), QPoint(errorRight, top + height - 1));
        right = errorRight - advance(m_ErrorText) - LINE_TEXT_GAP;
    }
    if (!m_CommandText.isEmpty()) {
        // The box starts at a1 whatever the text's width, so an overlong text is clipped on the
        // left and its end stays visible. A box whose right edge has moved left of a1 is empty,
        // and Paint skips it.
        layout.command = QRect(QPoint(a1, top), QPoint(right, top + height - 1));
        right = right - advance(m_CommandText) - LINE_TEXT_GAP;
    }
    if (!m_CarriedText.isEmpty())
        layout.carried = QRect(QPoint(a1, top), QPoint(right, top + height - 1));
    return layout;
}

void DisplayCommandLineC::paintEvent(QPaintEvent* event)
{
    const LookE look = CurrentLook();
    // The key holds what the cached image depends on; any new state that Paint draws from must
    // join it, or a stale image stays on screen. The cursor phase is left out because the cursor
    // is drawn over the image, so a blink redraws no text.
    BaseKeyC key{look, size(), m_CarriedText, m_CommandText, m_ErrorText, m_Complete};
    if (!m_BaseKey || *m_BaseKey != key) {
        m_Base = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        Paint(m_Base, look);
        m_BaseKey = std::move(key);
    }
    QPainter screen(this);
    screen.drawImage(event->rect(), m_Base, event->rect());
    const LayoutC layout = Layout();
    if (layout.cursorShown) {
        screen.setPen(Colours(look).command);
        screen.drawLine(layout.cursor);
    }
}

void DisplayCommandLineC::Paint(QImage& image, LookE look)
{
    const ColoursC& colours = Colours(look);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect area = rect();
    p.fillRect(area, colours.background);
    p.setPen(colours.border);
    p.setBrush(Qt::black);
    // On the pixel centres, so the antialiased line stays one pixel wide.
    const QRectF border(area.left() + LINE_BORDER_LEFT + LINE_HALF_PIXEL, area.top() + LINE_BORDER_TOP + LINE_HALF_PIXEL,
                        area.width() - 2 * LINE_BORDER_LEFT - 1, area.height() - 2 * LINE_BORDER_TOP - 1);
    p.drawRoundedRect(border, CornerRoundness(area.width()), LINE_ROUNDNESS_VERTICAL, Qt::RelativeSize);
    p.setFont(LineFont());
    p.setBackgroundMode(Qt::TransparentMode);
    const LayoutC layout = Layout();
    const Qt::Alignment align = Qt::AlignVCenter | (layout.fits ? Qt::AlignLeft : Qt::AlignRight);
    // Clip and pen are set between save and restore, so one text's box does not cut off the next
    // text or the mark.
    const auto draw = [&](const QRect& box, const QColor& colour, const QString& text) {
        if (box.isEmpty() || text.isEmpty())
            return;
        p.save();
        p.setClipRect(box);
        p.setPen(colour);
        p.drawText(box, static_cast<int>(align | Qt::TextSingleLine), text);
        p.restore();
    };
    draw(layout.carried, colours.carried, m_CarriedText);
    draw(layout.command, colours.command, m_CommandText);
    draw(layout.error, colours.error, m_ErrorText);
    const QImage* mark = Marks().marks[look].get();
    if (!layout.mark.isNull() && mark != nullptr && !mark->isNull())
        p.drawImage(layout.mark, *mark);
}
