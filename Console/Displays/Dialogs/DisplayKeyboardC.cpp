/*
 * Builds an on-screen keyboard from the rows of a keyboard map and turns both touched buttons and
 * PC key events into calls of DoAction, which either edits a local line of text or passes
 * character codes on. A button knows just its row and key index; CurrentState works out what it
 * means at the moment from the Shift, Caps and AltGr flags. Code that changes one of those flags
 * or the text filter must therefore call RefreshKeys, or the captions go stale. Showing the widget
 * grabs the keyboard, and hiding or destroying it gives the keyboard back.
 */
#include "Console/Displays/Dialogs/DisplayKeyboardC.h"

#include "Console/Displays/Dialogs/Key.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Controls/ControlFonts.h"
#include "Controls/KeyboardMap.h"
#include "Text/TextCatalogueC.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int KEYBOARD_TITLE_CATEGORY = 9;
constexpr int KEYBOARD_TITLE_INDEX = 123;
constexpr int LAYOUT_SPACING = 1;
constexpr int LAYOUT_MARGIN = 2;
constexpr int ROW_STRETCH = 1600;
constexpr int LABEL_LEFT = 15;
constexpr int LABEL_TOP = 5;
constexpr int LABEL_RIGHT_GAP = 16;
constexpr int LABEL_BOTTOM = 29;
constexpr int LABEL_POINTS = 14;
constexpr int MAX_BYTE = 255;
constexpr char CODE_BACKSPACE = 8;
constexpr char CODE_RETURN = 13;
constexpr char CODE_SPACE = 32;
const QColor LABEL_COLOUR(199, 139, 7);
constexpr const char* CLICK_OWNER = "DisplayKeyboardC GenKeyHit";
// Characters a file or folder name may not hold (the euro sign aside).
const QString FILE_NAME_RESERVED = QStringLiteral("/\\?%*:|\"<>.");
constexpr char16_t EURO = u'\u20AC';
} // namespace

// m_Map is declared before m_Services and so is initialised first: services.map is read before
// services is moved from. The map is held by reference, so one passed in must outlive the display.
DisplayKeyboardC::DisplayKeyboardC(QWidget* parent, bool textMode, DisplayKeyboardServicesC services)
    : DisplayC(parent),
      m_Map(services.map != nullptr ? *services.map : KeyboardMap::Program()),
      m_Services(std::move(services)),
      m_TextMode(textMode)
{
    // RefreshKeys needs both earlier steps: the Caps flag to choose the states, and the buttons
    // that BuildLayout creates.
    m_Caps = m_Services.capsLock ? m_Services.capsLock() : false;
    BuildLayout();
    RefreshKeys();
}

DisplayKeyboardC::~DisplayKeyboardC()
{
    // Closed while shown (the display is deleted, and a deleted widget gets
    // no hide event of its own): the PC keyboard's Scroll Lock counts again.
    if (m_Grabbed) {
        if (m_Services.suppressScrollLock)
            m_Services.suppressScrollLock(false);
        releaseKeyboard();
    }
}

QString DisplayKeyboardC::GetTitle() const
{
    return ::GetText(KEYBOARD_TITLE_CATEGORY, KEYBOARD_TITLE_INDEX);
}

void DisplayKeyboardC::BuildLayout()
{
    auto* grid = new QGridLayout(this);
    auto* rows = new QVBoxLayout();
    rows->setSpacing(LAYOUT_SPACING);
    rows->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN);
    grid->addLayout(rows, 0, 0);
    for (int r = 0; r < m_Map.GetNumRows(); ++r) {
        const KeyboardRow* row = m_Map.GetRow(r);
        if (row == nullptr)
            continue;
        auto* line = new QHBoxLayout();
        line->setSpacing(LAYOUT_SPACING);
        line->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN);
        // The same stretch stands at both ends of the line, which keeps a row centred when it is
        // narrower than the widget.
        line->addStretch(ROW_STRETCH);
        for (int k = 0; k < row->GetNumKeys(); ++k) {
            const KeyboardKey* mapKey = row->GetKey(k);
            if (mapKey == nullptr)
                continue;
            // The cast drops the fraction: a scale of 1.5 gives 87 pixels, 1.25 gives 72 (from
            // 72.5).
            const int width = static_cast<int>(mapKey->GetScale() * KEY_UNIT_WIDTH);
            // A map key without states is a gap. It takes up its width but gets no button, so k
            // can run ahead of the button's position in m_Buttons; the Key stores k because
            // CurrentState looks it up in the map.
            if (mapKey->GetNumStates() <= 0) {
                line->addSpacing(width);
                continue;
            }
            auto* key = new Key(r, k, this);
            key->setFixedSize(width, KEY_HEIGHT);
            connect(key, &Key::keyPressed, this, &DisplayKeyboardC::onKey);
            line->addWidget(key);
            m_Buttons.push_back(key);
        }
        line->addStretch(ROW_STRETCH);
        rows->addLayout(line);
    }
    m_NumButtons = static_cast<int>(m_Buttons.size());
}

void DisplayKeyboardC::SetMode(int mode)
{
    if (mode < MODE_ANY || mode > MODE_ANY_OTHER)
        return;
    m_Mode = mode;
    RefreshKeys();
}

bool DisplayKeyboardC::Allowed(const QString& text) const
{
    // Empty text is refused in every mode, which also drops PC keys that produce no character. In
    // file name mode "a" passes, while "ab" fails on its length and "?" on the reserved list.
    if (text.isEmpty())
        return false;
    if (m_Mode != MODE_FILE_NAME)
        return true;
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return c != QChar(EURO) && !FILE_NAME_RESERVED.contains(c);
}

void DisplayKeyboardC::SetLabel(const QString& label)
{
    m_Label = label;
    update();
}

KeyboardKeyState* DisplayKeyboardC::CurrentState(int row, int keyIndex) const
{
    const KeyboardRow* mapRow = m_Map.GetRow(row);
    const KeyboardKey* mapKey = mapRow != nullptr ? mapRow->GetKey(keyIndex) : nullptr;
    if (mapKey == nullptr)
        return nullptr;
    // The three flags together select the state. A negative index means the key has nothing to
    // show for this combination, and callers must cope with the null that results.
    const int index = mapKey->CurrentStateIndex(m_Shift, m_Caps, m_AltGr);
    return index >= 0 ? mapKey->GetState(index) : nullptr;
}

Key* DisplayKeyboardC::FindButton(int action, const QString& text) const
{
    for (Key* key : m_Buttons) {
        const KeyboardKeyState* state = CurrentState(key->GetRow(), key->GetKeyIndex());
        if (state == nullptr || state->GetAction() != action)
            continue;
        // The comparison is exact, including case: with the plain layer showing, "a" finds its
        // button but "A" does not.
        if (action == ACTION_CHARACTER && state->GetLabel() != text)
            continue;
        return key;
    }
    return nullptr;
}

void DisplayKeyboardC::RefreshKeys()
{
    for (Key* key : m_Buttons) {
        const KeyboardKeyState* state = CurrentState(key->GetRow(), key->GetKeyIndex());
        if (state == nullptr) {
            key->setText(QString());
            key->setEnabled(false);
            key->setCheckable(false);
            continue;
        }
        const int action = state->GetAction();
        key->setText(state->GetLabel());
        // The filter disables character keys alone; Backspace, Enter and the other actions stay
        // usable in every mode.
        key->setEnabled(action != ACTION_CHARACTER || Allowed(state->GetLabel()));
        const bool latch = action == ACTION_CAPS || action == ACTION_SHIFT || action == ACTION_ALTGR;
        key->setCheckable(latch);
        if (action == ACTION_CAPS)
            key->setChecked(m_Caps);
        else if (action == ACTION_SHIFT)
            key->setChecked(m_Shift);
        else if (action == ACTION_ALTGR)
            key->setChecked(m_AltGr);
    }
}

QDialog* DisplayKeyboardC::OwningDialog() const
{
    // The keyboard may sit several widgets deep, so the walk goes up the parents and stops at the
    // nearest dialog.
    for (QObject* object = parent(); object != nullptr; object = object->parent()) {
        if (auto* dialog = qobject_cast<QDialog*>(object))
            return dialog;
    }
    return nullptr;
}

void DisplayKeyboardC::PassCode(int code)
{
    if (m_Services.textKey)
        m_Services.textKey(static_cast<char>(code));
}

void DisplayKeyboardC::DoAction(int action, const QString& text)
{
    switch (action) {
    case ACTION_CHARACTER:
        if (text.isEmpty())
            return;
        if (m_TextMode) {
            m_Text += text;
        } else {
            // Just the first UTF-16 unit is sent. One that does not fit a byte goes out as 0, as
            // the euro sign does (8364).
            const int code = text.at(0).unicode();
            PassCode(code > MAX_BYTE ? 0 : code);
        }
        // A touched Shift or AltGr is used up by one character: the nested call toggles the flag
        // off again and refreshes the captions. While the PC key is held the flag stays on. Space
        // and Backspace do not use it up.
        if (m_Shift && !m_ShiftHeld)
            DoAction(ACTION_SHIFT, QString());
        if (m_AltGr && !m_AltGrHeld)
            DoAction(ACTION_ALTGR, QString());
        update();
        return;
    case ACTION_BACKSPACE:
        if (m_TextMode) {
            if (!m_Text.isEmpty())
                m_Text.chop(1);
        } else {
            PassCode(CODE_BACKSPACE);
        }
        update();
        return;
    case ACTION_CAPS:
        m_Caps = !m_Caps;
        RefreshKeys();
        return;
    case ACTION_ENTER:
        if (m_TextMode) {
            if (QDialog* dialog = OwningDialog())
                dialog->accept();
        } else {
            PassCode(CODE_RETURN);
        }
        return;
    case ACTION_SHIFT:
    case ACTION_ALTGR: {
        const bool shift = action == ACTION_SHIFT;
        // While the PC key is down, a touch on the same screen key must not flip the flag. The
        // button is set checked again in case the touch unchecked it.
        if (shift ? m_ShiftHeld : m_AltGrHeld) {
            for (Key* key : m_Buttons) {
                const KeyboardKeyState* state = CurrentState(key->GetRow(), key->GetKeyIndex());
                if (state != nullptr && state->GetAction() == action)
                    key->setChecked(true);
            }
            return;
        }
        // The reference lets one toggle serve both flags; RefreshKeys then redraws the captions
        // and the checked marks.
        bool& latch = shift ? m_Shift : m_AltGr;
        latch = !latch;
        RefreshKeys();
        return;
    }
    case ACTION_SPACE:
        if (m_TextMode)
            m_Text += QLatin1Char(' ');
        else
            PassCode(CODE_SPACE);
        update();
        return;
    case ACTION_ESC:
        if (m_TextMode) {
            if (QDialog* dialog = OwningDialog())
                dialog->reject();
        } else if (m_Services.closeDisplay) {
            m_Services.closeDisplay();
        }
        return;
    default:
        // Tab and unknown actions do nothing here.
        return;
    }
}

void DisplayKeyboardC::onKey(int row, int keyIndex)
{
    if (m_Services.sounds != nullptr)
        m_Services.sounds->Raise(ISoundRequestsC::Request::Click, CLICK_OWNER);
    // The state is looked up at the time of the touch, so one button can give "a" or "A". The
    // click has sounded by then, even if there is no state.
    const KeyboardKeyState* state = CurrentState(row, keyIndex);
    if (state != nullptr)
        DoAction(state->GetAction(), state->GetLabel());
}

void DisplayKeyboardC::PressFirst(int action)
{
    if (Key* key = FindButton(action))
        key->FakeClick(Button::FAKE_CLICK_MS);
    // The action runs whether or not a button was found, so a layout without an Escape key still
    // obeys the PC's Escape.
    DoAction(action, QString());
}

void DisplayKeyboardC::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: PressFirst(ACTION_ESC); break;
    case Qt::Key_Space: PressFirst(ACTION_SPACE); break;
    case Qt::Key_Backspace: PressFirst(ACTION_BACKSPACE); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: PressFirst(ACTION_ENTER); break;
    // Delete can carry a control character as its text; its own case keeps that from being typed
    // by the default branch.
    case Qt::Key_Delete: break;
    case Qt::Key_Shift:
        // The flags are set, not toggled, so the repeated press events of a held key leave them
        // on.
        m_ShiftHeld = true;
        m_Shift = true;
        RefreshKeys();
        break;
    // Windows reports AltGr as Control together with Alt, so Control selects the AltGr layer too,
    // also when pressed alone.
    case Qt::Key_Control:
    case Qt::Key_AltGr:
        m_AltGrHeld = true;
        m_AltGr = true;
        RefreshKeys();
        break;
    case Qt::Key_CapsLock:
        m_Caps = !m_Caps;
        RefreshKeys();
        break;
    default: {
        const QString text = event->text();
        if (Allowed(text)) {
            if (Key* key = FindButton(ACTION_CHARACTER, text)) {
                key->FakeClick(Button::FAKE_CLICK_MS);
                const KeyboardKeyState* state = CurrentState(key->GetRow(), key->GetKeyIndex());
                DoAction(ACTION_CHARACTER, state != nullptr ? state->GetLabel() : text);
            } else {
                // A character with no button on the layer now showing is still typed, provided the
                // filter lets it through.
                DoAction(ACTION_CHARACTER, text);
            }
        }
        break;
    }
    }
    // Accepted for every key, handled or not, so a press does not travel on to the parent widgets.
    event->accept();
}

void DisplayKeyboardC::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
        m_Shift = false;
        m_ShiftHeld = false;
        RefreshKeys();
        break;
    case Qt::Key_Control:
    case Qt::Key_AltGr:
        m_AltGr = false;
        m_AltGrHeld = false;
        RefreshKeys();
        break;
    default: break;
    }
    // Unlike presses, releases are ignored, which lets Qt offer them to the parent as well.
    event->ignore();
}

void DisplayKeyboardC::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect();
    // A new QImage has undefined contents. Just the exposed part is filled below, so just that
    // part may be copied to the screen.
    QImage image(size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.fillRect(exposed, Qt::black);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setBackgroundMode(Qt::TransparentMode);
        p.setPen(LABEL_COLOUR);
        p.setFont(ControlFont(QStringLiteral("Arial"), LABEL_POINTS, QFont::Bold));
        if (m_TextMode) {
            // QRect built from two corners includes both: at a width of 800 the box runs from x 15
            // to 784 and from y 5 to 29, making 770 by 25 pixels.
            const QRect box(QPoint(LABEL_LEFT, LABEL_TOP), QPoint(width() - LABEL_RIGHT_GAP, LABEL_BOTTOM));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_Label + QLatin1Char(' ') + m_Text);
        }
    }
    QPainter widget(this);
    widget.drawImage(exposed, image, exposed);
}

void DisplayKeyboardC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    if (m_Services.suppressScrollLock)
        m_Services.suppressScrollLock(true);
    grabKeyboard();
    m_Grabbed = true;
}

void DisplayKeyboardC::hideEvent(QHideEvent* event)
{
    if (m_Services.suppressScrollLock)
        m_Services.suppressScrollLock(false);
    if (m_Grabbed) {
        releaseKeyboard();
        // Cleared so that the destructor does not release a second time.
        m_Grabbed = false;
    }
    DisplayC::hideEvent(event);
}
