/*
 * Edits one page of ten fader columns at a time in m_Kinds and m_Targets, which LoadPageKinds
 * fills from the store and Save writes back. Stepping to another page or closing by button or key
 * first goes through CheckAndSaveCurrentPage. If the arrays differ from the store, it keeps the
 * wanted action in m_PendingAction, asks the question and returns false. The next Ok or Cancel
 * calls it again as the answer, and it then carries out that action itself. While m_Confirming is
 * set, column, kind, digit and page input leave the arrays alone.
 */
#include "Console/Displays/Dialogs/DialogSliderConfigurationC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Text/TextCatalogueC.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The columns tile without gaps: ten of 72 from 145 end at 865, where OK starts, and the side
// buttons follow at 937.
constexpr int kDialogColumnLeft = 145;
constexpr int kDialogColumnPitch = 72;
constexpr int kDialogButtonWidth = 72;
constexpr int kDialogButtonHeight = 44;
constexpr int kDialogSubTop = 40;
constexpr int kDialogPBTop = 85;
constexpr int kDialogGMTop = 130;
constexpr int kDialogMapTop = 210;
constexpr int kDialogSideLeft = 937;
constexpr int kDialogOkLeft = 865;
constexpr int kDialogFontSize = 11;
// Texts.
constexpr int kDialogButtonTexts = 28;
constexpr int kDialogTextMappedTo = 1;
constexpr int kDialogTextOk = 2;
constexpr int kDialogTextClose = 3;
constexpr int kDialogTextCancel = 4;
constexpr int kDialogTextSlider = 5;
constexpr int kDialogRowTexts = 26;
constexpr int kDialogTextSubmaster = 64;
constexpr int kDialogTextPlayback = 65;
constexpr int kDialogTextGrandmaster = 66;
constexpr int kDialogPageTexts = 22;
constexpr int kDialogTextPage = 12;
constexpr int kDialogMessageTexts = 31;
constexpr int kDialogTextInvalid = 17;
constexpr int kDialogTextSaveQuestion = 18;
// The ranges of the numbers, by kind.
constexpr std::array<int, 3> kDialogUpperBounds{300, 30, 3};
// Indexed by the KIND_ constants, so the order must match them. Save writes these words to the
// store and LoadPageKinds looks them up, so changing one changes the stored data too.
const char* const kDialogTypeNames[] = {"submaster", "playback", "grandmaster", "none"};
const QColor kDialogAmber(199, 139, 7);
const char* const kDialogUpArrow = ":/images/misc/ss_uparrow.png";
const char* const kDialogDownArrow = ":/images/misc/ss_downarrow.png";

int SliderColumnX(int column) { return kDialogColumnLeft + kDialogColumnPitch * column; }

// Empty or non-numeric text gives 0, so a "none" column with its empty target compares equal to a
// local target of 0.
int SliderDecimalValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

SoftSelectButtonC* MakeSliderButton(QWidget* parent, int x, int y, bool selected)
{
    auto* button = new SoftSelectButtonC(parent);
    button->setGeometry(x, y, kDialogButtonWidth, kDialogButtonHeight);
    button->SetSelectable(true);
    button->SetSelected(selected);
    return button;
}

} // namespace

// A null store is replaced by a plain ISliderPageStoreC, so the other methods use m_Store without
// a null check. The loop must fill the button arrays before RefreshColumns and SelectMapButton
// reach through them.
DialogSliderConfigurationC::DialogSliderConfigurationC(QWidget* parent, std::shared_ptr<ISliderPageStoreC> store)
    : QDialog(parent, Qt::FramelessWindowHint),
      m_Store(store ? std::move(store) : std::make_shared<ISliderPageStoreC>()), m_PageUpButton(this),
      m_PageDownButton(this), m_OkButton(this), m_CancelButton(this),
      m_DialogFont(QStringLiteral("Arial"), kDialogFontSize, QFont::Normal)
{
    for (int k = 0; k < COLUMNS; ++k) {
        const auto index = static_cast<std::size_t>(k);
        m_SubButtons.at(index) = MakeSliderButton(this, SliderColumnX(k), kDialogSubTop, true);
        m_PBButtons.at(index) = MakeSliderButton(this, SliderColumnX(k), kDialogPBTop, false);
        m_GMButtons.at(index) = MakeSliderButton(this, SliderColumnX(k), kDialogGMTop, false);
        m_MapButtons.at(index) = MakeSliderButton(this, SliderColumnX(k), kDialogMapTop, false);
        connect(m_SubButtons.at(index), &SoftSelectButtonC::pressed, this, [this, k] { ChooseKind(k, KIND_SUBMASTER); });
        connect(m_PBButtons.at(index), &SoftSelectButtonC::pressed, this, [this, k] { ChooseKind(k, KIND_PLAYBACK); });
        connect(m_GMButtons.at(index), &SoftSelectButtonC::pressed, this,
                [this, k] { ChooseKind(k, KIND_GRANDMASTER); });
        connect(m_MapButtons.at(index), &SoftSelectButtonC::pressed, this, [this, k] {
            if (!m_Confirming)
                SelectMapButton(k);
        });
    }
    const QRect iconRect(0, 0, kDialogButtonWidth, kDialogButtonHeight);
    m_PageUpButton.setGeometry(kDialogSideLeft, kDialogPBTop, kDialogButtonWidth, kDialogButtonHeight);
    m_PageUpButton.SetPixmap(QPixmap(QString::fromLatin1(kDialogUpArrow)), iconRect, false);
    m_PageDownButton.setGeometry(kDialogSideLeft, kDialogGMTop, kDialogButtonWidth, kDialogButtonHeight);
    m_PageDownButton.SetPixmap(QPixmap(QString::fromLatin1(kDialogDownArrow)), iconRect, false);
    m_OkButton.setGeometry(kDialogOkLeft, kDialogMapTop, kDialogButtonWidth, kDialogButtonHeight);
    m_OkButton.SetText(GetText(kDialogButtonTexts, kDialogTextOk));
    m_OkButton.hide();
    m_CancelButton.setGeometry(kDialogSideLeft, kDialogMapTop, kDialogButtonWidth, kDialogButtonHeight);
    m_CancelButton.SetText(GetText(kDialogButtonTexts, kDialogTextClose));
    LoadPageKinds();
    RefreshColumns();
    SelectMapButton(0);
    connect(&m_PageUpButton, &SoftSelectButtonC::pressed, this, &DialogSliderConfigurationC::PageUp);
    connect(&m_PageDownButton, &SoftSelectButtonC::pressed, this, &DialogSliderConfigurationC::PageDown);
    connect(&m_OkButton, &SoftSelectButtonC::pressed, this, &DialogSliderConfigurationC::Ok);
    connect(&m_CancelButton, &SoftSelectButtonC::pressed, this, &DialogSliderConfigurationC::Cancel);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(WIDTH, HEIGHT);
}

DialogSliderConfigurationC::~DialogSliderConfigurationC() = default;

SoftSelectButtonC& DialogSliderConfigurationC::KindButton(int kind, int column)
{
    const auto index = static_cast<std::size_t>(column);
    switch (kind) {
    case KIND_PLAYBACK: return *m_PBButtons.at(index);
    case KIND_GRANDMASTER: return *m_GMButtons.at(index);
    default: return *m_SubButtons.at(index);
    }
}

QString DialogSliderConfigurationC::TypeName(int column) const
{
    return QString::fromLatin1(kDialogTypeNames[Kind(column)]);
}

// Replaces the local kinds and targets with the store's values for m_Page, so unsaved edits are
// lost. Type names match regardless of case.
void DialogSliderConfigurationC::LoadPageKinds()
{
    for (int k = 0; k < COLUMNS; ++k) {
        QString type;
        QString target;
        m_Store->Read(m_Page, k, type, target);
        int& kind = m_Kinds.at(static_cast<std::size_t>(k));
        for (int candidate = KIND_SUBMASTER; candidate <= KIND_NONE; ++candidate) {
            if (type.compare(QLatin1String(kDialogTypeNames[candidate]), Qt::CaseInsensitive) == 0) {
                kind = candidate;
                break;
            }
        }
        m_Targets.at(static_cast<std::size_t>(k)) = SliderDecimalValue(target);
    }
}

void DialogSliderConfigurationC::RefreshColumn(int column)
{
    for (int kind = KIND_SUBMASTER; kind <= KIND_GRANDMASTER; ++kind)
        KindButton(kind, column).SetSelected(Kind(column) == kind);
}

// Shows the target text straight from the store, not from m_Targets, so it belongs right after
// LoadPageKinds; alone it would cover typed numbers with stored ones.
void DialogSliderConfigurationC::RefreshColumns()
{
    for (int k = 0; k < COLUMNS; ++k) {
        RefreshColumn(k);
        QString type;
        QString target;
        m_Store->Read(m_Page, k, type, target);
        MapButton(k).SetUpperText(GetText(kDialogButtonTexts, kDialogTextMappedTo));
        MapButton(k).SetBottomText(target);
    }
}

// Changes only the kind; the number stays. A submaster 200 switched to playback keeps 200, which
// Validate then refuses because playbacks end at 30.
void DialogSliderConfigurationC::ChooseKind(int column, int kind)
{
    if (m_Confirming)
        return;
    if (column != 0 || kind != KIND_SUBMASTER)
        m_Store->ShowMessage(QString());
    m_Kinds.at(static_cast<std::size_t>(column)) = kind;
    RefreshColumn(column);
}

void DialogSliderConfigurationC::SelectMapButton(int column)
{
    if (column == m_SelectedColumn)
        return;
    if (m_SelectedColumn >= 0 && m_SelectedColumn < COLUMNS)
        MapButton(m_SelectedColumn).SetSelected(false);
    MapButton(column).SetSelected(true);
    m_SelectedColumn = column;
    // With an empty buffer, the first digit typed in the new column replaces its number instead of
    // extending it.
    m_DigitBuffer.clear();
    m_Store->ShowMessage(QString());
}

void DialogSliderConfigurationC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LoadPageKinds();
    RefreshColumns();
    update();
}

void DialogSliderConfigurationC::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(kDialogAmber);
    painter.setFont(m_DialogFont);
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int k = 0; k < COLUMNS; ++k) {
        const int x = SliderColumnX(k);
        painter.drawText(QRect(QPoint(x, 5), QPoint(x + 71, 19)), centred,
                         QStringLiteral("%1 %2").arg(GetText(kDialogButtonTexts, kDialogTextSlider)).arg(k + 1));
    }
    painter.drawText(QRect(QPoint(1, 50), QPoint(144, 74)), centred, GetText(kDialogRowTexts, kDialogTextSubmaster));
    painter.drawText(QRect(QPoint(1, 95), QPoint(144, 119)), centred, GetText(kDialogRowTexts, kDialogTextPlayback));
    painter.drawText(QRect(QPoint(1, 140), QPoint(144, 164)), centred, GetText(kDialogRowTexts, kDialogTextGrandmaster));
    painter.drawText(QRect(QPoint(kDialogSideLeft, 50), QPoint(1008, 74)), centred,
                     QStringLiteral("%1 %2").arg(GetText(kDialogPageTexts, kDialogTextPage)).arg(m_Page + 1));
}

// Typing 1, 2, 5 gives 1, 12, 125; a fourth digit is ignored, so the value stays within 999. A
// leading 0 is dropped and leaves the old target in place. The limit for the kind is checked
// later, by Validate.
void DialogSliderConfigurationC::TypeDigit(QChar digit)
{
    if (!m_Confirming && m_SelectedColumn < COLUMNS && m_DigitBuffer.size() < MAX_DIGITS &&
        !(m_DigitBuffer.isEmpty() && digit == QLatin1Char('0'))) {
        m_DigitBuffer += digit;
        const int value = m_DigitBuffer.toInt();
        m_Targets.at(static_cast<std::size_t>(m_SelectedColumn)) = value;
        MapButton(m_SelectedColumn).SetBottomText(QStringLiteral("%1").arg(value));
    }
    m_Store->ShowMessage(QString());
}

// Removes the last typed digit, so 12 becomes 1. With an empty buffer, as after selecting another
// column, the loaded number goes to 0 at once. A 0 is shown as blank and passes Validate only for
// KIND_NONE.
void DialogSliderConfigurationC::Backspace()
{
    if (m_Confirming || m_SelectedColumn >= COLUMNS)
        return;
    if (!m_DigitBuffer.isEmpty())
        m_DigitBuffer.chop(1);
    const int value = m_DigitBuffer.isEmpty() ? 0 : m_DigitBuffer.toInt();
    m_Targets.at(static_cast<std::size_t>(m_SelectedColumn)) = value;
    MapButton(m_SelectedColumn).SetBottomText(value == 0 ? QString() : QStringLiteral("%1").arg(value));
    m_Store->ShowMessage(QString());
}

// The base class is not called, so QDialog's own handling of Escape (reject) and Return (default
// button) does not run and cannot close the dialog past the question about unsaved edits.
void DialogSliderConfigurationC::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
        CloseChecked();
        return;
    case Qt::Key_Backspace:
        Backspace();
        return;
    // Swallowed, so Return neither answers the question nor closes the dialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    case Qt::Key_Left:
        if (!m_Confirming)
            SelectMapButton((m_SelectedColumn + COLUMNS - 1) % COLUMNS);
        return;
    case Qt::Key_Right:
        if (!m_Confirming)
            SelectMapButton((m_SelectedColumn + 1) % COLUMNS);
        return;
    case Qt::Key_Up:
        PageDown();
        return;
    case Qt::Key_Down:
        PageUp();
        return;
    case Qt::Key_F6:
        if (m_Store->IsScrollLockOn())
            Ok();
        return;
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        TypeDigit(QChar(static_cast<char16_t>(u'0' + (key - Qt::Key_0))));
}

// Wraps at both ends: from page 29 a step of 1 gives 0, and from 0 a step of -1 gives 29. The
// reload overwrites the local arrays, so edits must be saved or given up before this call.
void DialogSliderConfigurationC::StepPage(int delta)
{
    m_Page = (m_Page + delta + PAGES) % PAGES;
    LoadPageKinds();
    RefreshColumns();
    update();
}

void DialogSliderConfigurationC::PageUp()
{
    if (m_Confirming)
        return;
    if (CheckAndSaveCurrentPage(Qt::Key_Up))
        StepPage(1);
}

void DialogSliderConfigurationC::PageDown()
{
    if (m_Confirming)
        return;
    if (CheckAndSaveCurrentPage(Qt::Key_Down))
        StepPage(-1);
}

// Also the yes answer while the question is open. A refused number or a pending page step makes
// the check return false and leaves the dialog open.
void DialogSliderConfigurationC::Ok()
{
    if (CheckAndSaveCurrentPage(Qt::Key_Return))
        accept();
}

void DialogSliderConfigurationC::Cancel() { CloseChecked(); }

// With the question open this is the answer no: nothing is saved, and the pending page step or
// close goes ahead.
void DialogSliderConfigurationC::CloseChecked()
{
    if (!CheckAndSaveCurrentPage(Qt::Key_Escape))
        return;
    m_Store->ShowMessage(QString());
    accept();
}

// Stops at the first bad column and counts it from 1: playback 31 at index 2 gives a message with
// 3 and 30. KIND_NONE must be skipped before the lookup, since the bounds have three entries and
// at() would throw.
bool DialogSliderConfigurationC::Validate()
{
    for (int k = 0; k < COLUMNS; ++k) {
        if (Kind(k) == KIND_NONE)
            continue;
        const int upper = kDialogUpperBounds.at(static_cast<std::size_t>(Kind(k)));
        if (Target(k) < 1 || Target(k) > upper) {
            m_Store->ShowMessage(GetText(kDialogMessageTexts, kDialogTextInvalid).arg(k + 1).arg(upper));
            return false;
        }
    }
    return true;
}

// Writes all ten columns, changed or not, and moves the faders while the guard still holds the
// lock. A number typed into a KIND_NONE column is dropped here.
void DialogSliderConfigurationC::Save()
{
    ScopedTrackedLockC guard(m_Store->Lock(), "DialogSliderConfigurationC CheckAndSaveCurrentPage");
    for (int k = 0; k < COLUMNS; ++k) {
        const QString target = Kind(k) == KIND_NONE ? QString() : QStringLiteral("%1").arg(Target(k));
        m_Store->Write(m_Page, k, TypeName(k), target);
    }
    m_Store->MoveMotorFaders();
}

// Works in two calls. Say Key_Up arrives with edits pending: the first call stores it and returns
// false, so PageUp does not step. OK then calls with Key_Return, and this method validates, saves
// and runs StepPage(1). In the second call key is only the answer.
bool DialogSliderConfigurationC::CheckAndSaveCurrentPage(int key)
{
    if (!m_Confirming) {
        bool same = true;
        for (int k = 0; k < COLUMNS && same; ++k) {
            QString type;
            QString target;
            m_Store->Read(m_Page, k, type, target);
            same = type == TypeName(k) && SliderDecimalValue(target) == Target(k);
        }
        if (same)
            return true;
        m_PendingAction = key;
        m_Store->ShowMessage(GetText(kDialogMessageTexts, kDialogTextSaveQuestion));
        m_Confirming = true;
        m_OkButton.show();
        m_CancelButton.SetText(GetText(kDialogButtonTexts, kDialogTextCancel));
        return false;
    }
    m_OkButton.hide();
    m_CancelButton.SetText(GetText(kDialogButtonTexts, kDialogTextClose));
    m_Confirming = false;
    const bool answeredOk = key == Qt::Key_Return;
    // Refused numbers end the question but keep the page, the edits and Validate's message, so the
    // user can correct them and try again.
    if (answeredOk && !Validate()) {
        m_PendingAction = 0;
        return false;
    }
    if (answeredOk)
        Save();
    bool result = false;
    // After a no, the reload in StepPage is what discards the edits.
    switch (m_PendingAction) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
        m_Store->ShowMessage(QString());
        accept();
        result = true;
        break;
    case Qt::Key_Up:
        StepPage(1);
        break;
    case Qt::Key_Down:
        StepPage(-1);
        break;
    default:
        break;
    }
    // Sent once Save has returned and released its lock, and after the page step or close.
    if (answeredOk)
        m_Store->NotifyPagesChanged();
    m_Store->ShowMessage(QString());
    m_PendingAction = 0;
    m_DigitBuffer.clear();
    // True only when the dialog was closed; a page step gives false so that Ok and CloseChecked do
    // not close it.
    return result;
}
