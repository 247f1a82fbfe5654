/*
 * Draws one encoder panel and turns presses on it into commands for the encoder display source.
 * The owner pushes texts, keys and numbers in through the setters; description keys are resolved
 * through the source into a colour, an image or plain text. The expanded flag decides which
 * buttons may show: collapsed, the Left, Right and Mode buttons; expanded, the value grid. Presses
 * are sent only when a source and an index are set, so SetIndex must come before the panel can
 * send its own lists. A click in the info area toggles the expansion and then emits expand(), so a
 * receiver already sees the new state.
 */
#include "Console/Displays/Editors/EncoderInfoC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/WorkspacePaths.h"
#include "Console/Displays/Editors/EncoderExpandButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPanelTexts = 11;
constexpr int kTextHome = 8;
constexpr int kTextMode = 9;
constexpr int kTextExpanded = 10;
constexpr int kTextValueList = 11;
constexpr const char* kNextPageText = ">>";

constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 59;
const QRect kHomeRect(6, 4, kButtonWidth, kButtonHeight);
const QRect kRightRect(82, 63, kButtonWidth, kButtonHeight);
const QRect kLeftRect(6, 63, kButtonWidth, kButtonHeight);
const QRect kModeRect(158, 63, kButtonWidth, kButtonHeight);
const QRect kNextPageRect(6, 428, kButtonWidth, kButtonHeight);
// The grid starts at y 74, over the Left, Right and Mode row (y 63 to 121), so the two sets must
// not be visible together. Six rows of 59 end at 428, where the next-page button begins.
constexpr int kValueLeft = 6;
constexpr int kValueTop = 74;
// Where a gobo image sits in a button.
const QRect kButtonImageRect(18, 4, 40, 40);

const QColor kPanelFill(15, 25, 35);
const QColor kDimText(125, 115, 130);
const QColor kFrameFirst(100, 60, 75);
const QColor kFrameSecond(70, 60, 105);

constexpr int kSideBar = 6;
constexpr int kTopBar = 4;
constexpr int kInfoLeft = 82;
constexpr int kInfoTop = 4;
constexpr int kInfoRightInset = 7;
constexpr int kInfoBottomInset = 65;
constexpr int kNameRows = 14;
const QRect kSwatchValueRect(127, 19, 112, 14);
const QRect kSwatchRangeRect(127, 34, 112, 14);
const QRect kPlainValueRect(82, 19, 152, 14);
const QRect kPlainRangeRect(82, 34, 152, 14);
const QRect kSwatchRect(84, 19, 40, 40);
constexpr int kStripHeight = 14;
constexpr int kStripInset = 2;
constexpr int kNamePoints = 11;
constexpr int kStripPoints = 8;
constexpr int kPanelWeight = 1;
constexpr int kPanelFamily = 0;
constexpr int kPanelStretch = 1;

QFont AppFont(int points)
{
    // A null font pointer falls back to the default font, so painting goes on with a usable font.
    const QFont* font = GetAppFont(points, kPanelWeight, kPanelFamily, kPanelStretch);
    return font != nullptr ? *font : QFont();
}

} // namespace

// The buttons made with new belong to this widget as their Qt parent. The next-page button is a
// value member that also has this parent: as a member it is destroyed before the QWidget base
// deletes its children, and it leaves the child list by itself, so it must never be deleted by
// hand.
EncoderInfoC::EncoderInfoC(QWidget* parent, IEncoderDisplaySourceC* source)
    : QWidget(parent), m_source(source), m_HomeButton(new SoftSelectButtonC(this)),
      m_RightButton(new SoftSelectButtonC(this)), m_LeftButton(new SoftSelectButtonC(this)),
      m_ModeButton(new SoftSelectButtonC(this)), m_NextPageButton(this), m_SwatchColour(kPanelFill)
{
    m_HomeButton->setGeometry(kHomeRect);
    m_HomeButton->SetText(GetText(kPanelTexts, kTextHome));
    m_RightButton->setGeometry(kRightRect);
    m_LeftButton->setGeometry(kLeftRect);
    m_ModeButton->setGeometry(kModeRect);
    m_ModeButton->SetText(GetText(kPanelTexts, kTextMode));
    for (int k = 0; k < VALUE_BUTTONS; ++k) {
        // Value buttons get the source directly and queue their own presses, so no signal of
        // theirs is connected here.
        auto* button = new EncoderExpandButtonC(this, source);
        // The grid fills column by column: k = 7 is column 1, row 1, at x 6 + 76 = 82 and y 74 +
        // 59 = 133.
        button->setGeometry(kValueLeft + kButtonWidth * (k / VALUE_ROWS), kValueTop + kButtonHeight * (k % VALUE_ROWS),
                            kButtonWidth, kButtonHeight);
        button->m_wordWrap = true;
        button->hide();
        m_ValueButtons[static_cast<std::size_t>(k)] = button;
    }
    m_NextPageButton.setGeometry(kNextPageRect);
    m_NextPageButton.SetText(QString::fromLatin1(kNextPageText));
    m_NextPageButton.hide();
    connect(m_HomeButton, &SoftSelectButtonC::pressed, this, &EncoderInfoC::HomePressed);
    connect(m_LeftButton, &SoftSelectButtonC::pressed, this, &EncoderInfoC::LeftPressed);
    connect(m_RightButton, &SoftSelectButtonC::pressed, this, &EncoderInfoC::RightPressed);
    connect(m_ModeButton, &SoftSelectButtonC::pressed, this, &EncoderInfoC::ModePressed);
    connect(m_ModeButton, &SoftSelectButtonC::released, this, &EncoderInfoC::ModeReleased);
    connect(&m_NextPageButton, &SoftSelectButtonC::pressed, this, &EncoderInfoC::ExpandNextPagePressed);
}

// ---- setters ------------------------------------------------------------------------------------

void EncoderInfoC::SetName(const QString& text, const QColor& colour)
{
    // Text and colour are compared together, so a change of either one stores both and asks for a
    // single repaint.
    if (m_Name == text && m_NameColour == colour)
        return;
    m_Name = text;
    m_NameColour = colour;
    update();
}

void EncoderInfoC::SetValueText(const QString& text) { Store(m_ValueText, text); }
void EncoderInfoC::SetRangeText(const QString& text) { Store(m_RangeText, text); }
void EncoderInfoC::SetBottomLeftText(const QString& text) { Store(m_BottomLeftText, text); }
void EncoderInfoC::SetBottomRightText(const QString& text) { Store(m_BottomRightText, text); }

void EncoderInfoC::SetFrame(int state, bool openTop, bool openBottom)
{
    // Up to three updates may be requested here; Qt merges them into one paint event.
    Store(m_FrameState, state);
    Store(m_OpenTop, openTop);
    Store(m_OpenBottom, openBottom);
}

void EncoderInfoC::SetOpenTop(bool open) { Store(m_OpenTop, open); }

void EncoderInfoC::SetHomeShown(bool shown) { m_HomeButton->setVisible(shown); }

void EncoderInfoC::SetModeHidden(bool hidden)
{
    // The wish is stored even while expanded, because SetExpanded reads it on collapse to decide
    // whether the Mode button comes back.
    m_ModeHidden = hidden;
    m_ModeButton->setVisible(!hidden && !m_Expanded);
}

void EncoderInfoC::SetHasValueList(bool has) { Store(m_HasValueList, has); }

QString EncoderInfoC::ImagePath(const std::string& keyText)
{
    // Folder and key text are joined without a separator, so the folder constant has to bring its
    // own trailing one. Its backslashes become forward slashes, which Qt takes on every platform.
    return QString::fromLatin1(GOBO_PATH).replace(QLatin1Char('\\'), QLatin1Char('/')) +
           QString::fromStdString(keyText) + QStringLiteral(".png");
}

void EncoderInfoC::SetSwatch(const std::string& key)
{
    // An unchanged key returns before the lookup and before the image file is loaded again, which
    // matters as the setters run on every update pass.
    if (!key.empty() && key == m_SwatchDescription)
        return;
    EncoderDescriptionC description;
    if (m_source == nullptr || !m_source->Describe(key, description)) {
        // The remembered key doubles as the "has a swatch" flag, so clearing it makes the painting
        // use the wide text layout.
        m_SwatchDescription.clear();
        return;
    }
    if (description.kind == EncoderDescriptionC::KindE::COLOUR_FILTER) {
        m_SwatchColour = description.colour;
        m_SwatchDescription = key;
    } else if (description.kind == EncoderDescriptionC::KindE::IMAGE && description.hasImage) {
        m_SwatchImage = QPixmap(ImagePath(description.keyText));
        // The panel fill stands for "no colour": paintEvent draws the image only while the swatch
        // colour equals it.
        m_SwatchColour = kPanelFill;
        m_SwatchDescription = key;
    } else {
        if (description.kind == EncoderDescriptionC::KindE::IMAGE)
            m_SwatchColour = kPanelFill;
        // An image entry without a picture, or any other kind, counts as no swatch.
        m_SwatchDescription.clear();
    }
}

void EncoderInfoC::ShowPlain(SoftSelectButtonC& button, const QString& label)
{
    button.SetBottomText(QString());
    button.SetText(label);
    button.SetIconShown(false);
    button.SetFaceColor(kPanelFill);
}

void EncoderInfoC::ShowDescription(SoftSelectButtonC& button, const QString& label, const std::string& key,
                                   bool valueButton)
{
    EncoderDescriptionC description;
    // An empty key, a missing source or a failed lookup all end in the plain label look, which
    // also resets a colour or icon left from earlier content.
    if (key.empty() || m_source == nullptr || !m_source->Describe(key, description)) {
        ShowPlain(button, label);
        return;
    }
    if (description.kind == EncoderDescriptionC::KindE::COLOUR_FILTER) {
        button.SetFaceColor(description.colour);
        button.SetIconShown(false);
        // With a colour or image on the face the label moves to the bottom text and the main text
        // is emptied. SetExpanded therefore has to look at both texts to tell whether a button is
        // filled.
        button.SetBottomText(label);
        button.SetText(QString());
    } else if (description.kind == EncoderDescriptionC::KindE::IMAGE && description.hasImage) {
        button.SetPixmap(QPixmap(ImagePath(description.keyText)), kButtonImageRect, true);
        button.SetIconShown(true);
        button.SetBottomText(label);
        button.SetText(QString());
        button.SetFaceColor(kPanelFill);
    } else if (description.kind == EncoderDescriptionC::KindE::IMAGE) {
        button.SetIconShown(false);
        button.SetBottomText(QString());
        // Without a picture there is only text to show: a value button keeps its own label, while
        // Left and Right show the name from the description.
        button.SetText(valueButton ? label : QString::fromStdString(description.name));
        button.SetFaceColor(kPanelFill);
    } else {
        ShowPlain(button, label);
    }
}

void EncoderInfoC::SetButton(SoftSelectButtonC& button, std::string& remembered, const QString& label, bool visible,
                             const std::string& key)
{
    // An empty key reapplies the plain label each time. A key is resolved only when it differs
    // from the remembered one, which saves the lookup and image load on repeated passes.
    if (key.empty())
        ShowPlain(button, label);
    else if (key != remembered)
        ShowDescription(button, label, key, false);
    remembered = key;
    // While expanded the button stays hidden whatever the caller asks, since the value grid covers
    // its place.
    button.setVisible(visible && !m_Expanded);
}

void EncoderInfoC::SetLeftButton(const QString& label, bool visible, const std::string& key)
{
    SetButton(*m_LeftButton, m_LeftDescription, label, visible, key);
}

void EncoderInfoC::SetRightButton(const QString& label, bool visible, const std::string& key)
{
    SetButton(*m_RightButton, m_RightDescription, label, visible, key);
}

void EncoderInfoC::SetValueButton(int index, const QString& text, int valueNumber, int parameterNumber,
                                  const std::string& key)
{
    // An index outside 0 to 17 is ignored.
    if (index < 0 || index >= VALUE_BUTTONS)
        return;
    EncoderExpandButtonC& button = *m_ValueButtons[static_cast<std::size_t>(index)];
    ShowDescription(button, text, key, true);
    button.m_ValueNumber = valueNumber;
    button.m_ParameterNumber = parameterNumber;
    // Visibility is touched only while expanded; when collapsed, the content is just prepared and
    // SetExpanded shows it later. isHidden() tells the button's own state, even if the panel
    // itself is not on screen.
    if (m_Expanded) {
        if (text.isEmpty() && !button.isHidden())
            button.hide();
        else if (!text.isEmpty() && button.isHidden())
            button.show();
    }
}

void EncoderInfoC::SetExpanded(bool on)
{
    if (on == m_Expanded)
        return;
    // Expanding needs a value list. Without one the request takes the collapse branch, and the
    // panel stays collapsed.
    if (on && m_HasValueList) {
        for (EncoderExpandButtonC* button : m_ValueButtons)
            button->setVisible(!button->Text().isEmpty() || !button->BottomText().isEmpty());
        m_LeftButton->hide();
        m_RightButton->hide();
        m_ModeButton->hide();
        m_Expanded = true;
        // 18 values fit on one page and hide the button; 19 show it.
        m_NextPageButton.setVisible(m_ValueCount > VALUE_BUTTONS);
    } else {
        for (EncoderExpandButtonC* button : m_ValueButtons)
            button->hide();
        // Left and Right come back here regardless of the visibility last asked for; the next
        // SetLeftButton and SetRightButton calls apply that again. Mode follows its stored wish.
        m_LeftButton->show();
        m_RightButton->show();
        m_ModeButton->setVisible(!m_ModeHidden);
        m_Expanded = false;
        m_NextPageButton.hide();
    }
    update();
}

void EncoderInfoC::ClearContent()
{
    // Goes through the setters, so fields that are already empty cause no repaint. Frame, index,
    // expansion, value page and the value buttons' content are left as they are.
    SetName(QString(), Qt::white);
    SetValueText(QString());
    SetRangeText(QString());
    SetBottomLeftText(QString());
    SetBottomRightText(QString());
    m_HomeButton->hide();
    SetModeHidden(true);
    for (SoftSelectButtonC* button : {m_RightButton, m_LeftButton}) {
        ShowPlain(*button, QString());
        button->hide();
    }
    // The remembered keys must go along with the button content; otherwise SetButton would take
    // the same key as already shown and leave the button blank.
    m_RightDescription.clear();
    m_LeftDescription.clear();
    m_SwatchDescription.clear();
    m_ValueCount = 0;
}

int EncoderInfoC::LastValuePage() const
{
    // Pages count from 0: 18 values give 0, 19 give 1, 36 give 1 and 37 give 2. A count of 0 gives
    // -1, which makes the page step return to 0.
    return m_ValueCount % VALUE_BUTTONS == 0 ? m_ValueCount / VALUE_BUTTONS - 1 : m_ValueCount / VALUE_BUTTONS;
}

// ---- presses ------------------------------------------------------------------------------------

void EncoderInfoC::QueueList(IEncoderDisplaySourceC::ListE which)
{
    // Panels without an index send nothing. These lists carry no key edge, unlike the Mode key,
    // which sends a press and a release.
    if (m_source != nullptr && m_Index != NO_INDEX)
        m_source->QueueEntryList(m_Index, which, EDGE_NONE);
}

void EncoderInfoC::HomePressed() { QueueList(IEncoderDisplaySourceC::ListE::HOME); }
void EncoderInfoC::LeftPressed() { QueueList(IEncoderDisplaySourceC::ListE::LEFT); }
void EncoderInfoC::RightPressed() { QueueList(IEncoderDisplaySourceC::ListE::RIGHT); }

void EncoderInfoC::ModePressed()
{
    if (m_source == nullptr || m_Index == NO_INDEX)
        return;
    // The pan/tilt panel has its own mode call and gets neither the pressed look nor a key edge;
    // ModeReleased skips it for the same reason.
    if (m_Index == IEncoderDisplaySourceC::PAN_TILT) {
        m_source->QueuePanTiltMode();
        return;
    }
    m_ModeButton->SetPressedLook(true);
    m_ModeButton->SetSelected(true);
    ControlCommandListC list;
    // Each encoder has its own Mode key, counted from the first: index 2 queues key 642.
    // ModeReleased must build the same number, or the press would not get its matching release.
    list.AddKey(KEY_MODE_1 + m_Index);
    m_source->QueueControl(list, EDGE_PRESSED);
}

void EncoderInfoC::ModeReleased()
{
    if (m_source == nullptr || m_Index == NO_INDEX || m_Index == IEncoderDisplaySourceC::PAN_TILT)
        return;
    // Undoes the look set on the press before the release edge is queued.
    m_ModeButton->SetSelected(false);
    m_ModeButton->SetPressedLook(false);
    ControlCommandListC list;
    list.AddKey(KEY_MODE_1 + m_Index);
    m_source->QueueControl(list, EDGE_RELEASED);
}

void EncoderInfoC::ExpandNextPagePressed()
{
    // Only the page number changes here, wrapping to 0 after the last page; the buttons keep their
    // content until SetValueButton fills them again.
    ++m_ValuePage;
    if (m_ValuePage > LastValuePage())
        m_ValuePage = 0;
}

// Both corner points are inside the rectangle, so it is 152 wide and 60 high, in widget
// coordinates.
QRect EncoderInfoC::InfoArea() { return QRect(QPoint(82, 4), QPoint(233, 63)); }

void EncoderInfoC::mousePressEvent(QMouseEvent* event)
{
    if (!InfoArea().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The toggle comes before the signal so that receivers can read IsExpanded() for the new
    // state. The signal is sent even if a missing value list kept the panel collapsed.
    SetExpanded(!m_Expanded);
    Q_EMIT expand();
}

// ---- painting -----------------------------------------------------------------------------------

QColor EncoderInfoC::FrameColour(int state)
{
    switch (state) {
    case FRAME_FIRST: return kFrameFirst;
    case FRAME_SECOND: return kFrameSecond;
    // Black matches the background fill, so a panel with no frame state shows no frame.
    default: return Qt::black;
    }
}

void EncoderInfoC::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    // The panel is composed off screen and then copied in one go, so no half-drawn state appears.
    // Child buttons paint themselves on top.
    QPixmap image(size());
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QColor frame = FrameColour(m_FrameState);
        painter.fillRect(QRect(0, 0, kSideBar, h), frame);
        painter.fillRect(QRect(w - kSideBar, 0, kSideBar, h), frame);
        // Leaving out a bar lets the side bars run on to the panel's edge, where they can meet
        // those of a neighbour.
        if (!m_OpenTop)
            painter.fillRect(QRect(0, 0, w, kTopBar), frame);
        if (!m_OpenBottom)
            painter.fillRect(QRect(0, h - kTopBar, w, kTopBar), frame);

        // At 240 x 126 this spans (82, 4) to (233, 61), 152 pixels wide. It follows the widget's
        // size, whereas the value, range and swatch rectangles are fixed.
        const QRect area(QPoint(kInfoLeft, kInfoTop), QPoint(w - kInfoRightInset, h - kInfoBottomInset));
        painter.setPen(m_NameColour.isValid() ? m_NameColour : QColor(Qt::white));
        const QFont nameFont = AppFont(kNamePoints);
        painter.setFont(nameFont);
        const QRect nameRect(area.left(), area.top(), area.width(), kNameRows);
        // A name too wide for the area is left-aligned, so its beginning stays readable and only
        // the end is cut off; centring would cut both ends.
        const bool fits = QFontMetrics(nameFont).horizontalAdvance(m_Name) <= area.width();
        painter.drawText(nameRect, Qt::TextSingleLine | Qt::AlignVCenter | (fits ? Qt::AlignHCenter : Qt::AlignLeft),
                         m_Name);

        painter.setPen(Qt::white);
        // While expanded, a catalogue text takes the place of the range line.
        const QString second = m_Expanded ? GetText(kPanelTexts, kTextExpanded) : m_RangeText;
        if (HasSwatch()) {
            painter.drawText(kSwatchValueRect, Qt::AlignCenter, m_ValueText);
            painter.drawText(kSwatchRangeRect, Qt::AlignCenter, second);
            // A real colour wins over the image, because an image loaded earlier stays stored when
            // a colour filter replaces it.
            if (m_SwatchColour != kPanelFill)
                painter.fillRect(kSwatchRect, m_SwatchColour);
            else if (!m_SwatchImage.isNull())
                painter.drawPixmap(kSwatchRect, m_SwatchImage);
        } else {
            painter.drawText(kPlainValueRect, Qt::AlignCenter, m_ValueText);
            painter.drawText(kPlainRangeRect, Qt::AlignCenter, second);
        }
        if (!m_Expanded) {
            painter.setPen(kDimText);
            painter.setFont(AppFont(kStripPoints));
            // With an area bottom of 61 the strip starts at y 47 and is 14 high. Its three texts
            // share this one rectangle and differ only in alignment, so long ones can overlap.
            const QRect strip(area.left() + kStripInset, area.bottom() - kStripHeight,
                              area.width() - 2 * kStripInset, kStripHeight);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, m_BottomLeftText);
            if (m_HasValueList)
                painter.drawText(strip, Qt::AlignHCenter | Qt::AlignVCenter, GetText(kPanelTexts, kTextValueList));
            painter.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, m_BottomRightText);
        }
    }
    // The inner block has ended the first painter by now; a pixmap should not be drawn from while
    // a painter is still active on it. Only the exposed part is copied.
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
