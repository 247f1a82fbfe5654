/*
 * Turns clicks on the screen keys and presses on a physical keyboard into one text. Clicks arrive
 * in onKey, physical keys in keyPressEvent, and both end in DoAction, which edits m_text and shows
 * it through UpdateText. What a key means is not stored in the key: StateFor looks it up in the
 * map from the Shift, Caps and AltGr flags at that moment. RefreshKeys must therefore follow a
 * change of those flags, or labels and enabled keys no longer match what a click does.
 */
#include "XPE/Qel_Launch/Keyboard.h"

#include "Common/AssertHandler.h"
#include "Controls/KeyboardMap.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/Key.h"
#include "XPE/Qel_Launch/ShellPainting.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A digit "0".."9": one character that reads as a non-negative integer.
bool IsDigit(const QString& text) { return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'); }

// The fraction is cut, not rounded: a scale of 1.5 gives 48 pixels, 1.3 gives 41 (from 41.6).
int KeyWidth(float scale) { return static_cast<int>(std::trunc(scale * Keyboard::KEY_UNIT)); }

} // namespace

// The map is held by reference, so one passed in must outlive the dialog. Child widgets belong to
// the dialog through their Qt parent; m_keys only points at them.
Keyboard::Keyboard(const QString& initial, QWidget* parent, int mode, int maxLength, bool capsLock,
                   const KeyboardMap* map)
    : QDialog(parent, Qt::FramelessWindowHint), m_map(map != nullptr ? *map : KeyboardMap::Program()),
      m_display(new TextBox(this, MODE_TEXT, 0)), m_label(new QLabel(this)), m_Mode(mode), m_maxLength(maxLength),
      m_caps(capsLock)
{
    // An unknown mode falls back to text, because IsAccepted refuses everything for a mode it does
    // not know and would leave all character keys disabled.
    if (!VEK_ASSERT_TEXT(m_Mode >= 0 && m_Mode < MODE_COUNT, "m_Mode>=0 && m_Mode<MODE_COUNT"))
        m_Mode = MODE_TEXT;
    setFocusPolicy(Qt::StrongFocus);
    m_slide.setInterval(SLIDE_MS);
    connect(&m_slide, &QTimer::timeout, this, &Keyboard::onTimer);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addStretch(STRETCH);
    m_display->setTextColor(QColor::fromRgb(DISPLAY_COLOUR));
    // The display only shows the text; being disabled it takes no input, and typing reaches m_text
    // through the dialog's own key events.
    m_display->setEnabled(false);
    m_display->setShowEnd(true);
    m_display->setText(QString());
    top->addWidget(m_display);
    top->addSpacing(SPACING);
    m_label->setText(QStringLiteral("(%1)").arg(initial));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(LABEL_COLOUR));
    m_label->setPalette(palette);
    m_label->setMaximumWidth(LABEL_MAX_WIDTH);
    top->addWidget(m_label);
    top->addStretch(STRETCH);
    column->addLayout(top);

    for (int rowIndex = 0; rowIndex < m_map.GetNumRows(); ++rowIndex) {
        const KeyboardRow* row = m_map.GetRow(rowIndex);
        if (row == nullptr)
            continue;
        auto* line = new QHBoxLayout();
        line->addStretch(STRETCH);
        for (int keyIndex = 0; keyIndex < row->GetNumKeys(); ++keyIndex) {
            const KeyboardKey* mapKey = row->GetKey(keyIndex);
            if (mapKey == nullptr)
                continue;
            const int width = KeyWidth(mapKey->GetScale());
            // A map key without states is a gap in the row: it takes its width but gets no Key.
            // Positions in m_keys thus differ from map positions, which is why each Key carries
            // its row and index in the map.
            if (mapKey->GetNumStates() == 0) {
                line->addSpacing(width);
                continue;
            }
            auto* key = new Key(rowIndex, keyIndex, this);
            key->setFixedSize(width, KEY_UNIT);
            connect(key, &Key::keyPressed, this, &Keyboard::onKey);
            line->addWidget(key);
            m_keys.push_back(key);
        }
        line->addStretch(STRETCH);
        column->addLayout(line);
    }
    // Needs m_keys complete: labels, enabled state and latches are first set here.
    RefreshKeys();
}

// When the QDialog destructor hides a dialog that is still visible, this class's hideEvent no
// longer runs, so the grab is given back here.
Keyboard::~Keyboard() { releaseKeyboard(); }

// Judges the text of one keystroke, not the whole field: in IP address mode "7" and "." each pass,
// while "12" fails for having two characters. Empty text is refused in every mode.
bool Keyboard::IsAccepted(int mode, const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (mode) {
    case MODE_TEXT:
        return true;
    case MODE_DIGITS:
        return IsDigit(text);
    case MODE_IP_ADDRESS:
        return IsDigit(text) || text == QLatin1String(".");
    case MODE_HEX:
        // The size test comes first because only text[0] is looked up; without it "AZ" would pass
        // on its "A".
        return IsDigit(text) || (text.size() == 1 && QStringLiteral("ABCDEFabcdef-").contains(text[0]));
    case MODE_COMPUTER_NAME:
        return text.size() == 1 && !QString::fromLatin1(RESERVED).contains(text[0]);
    default:
        return false;
    }
}

// Gives null for a place outside the map and for a key with no state under the present flags (a
// negative index), so callers must test the result.
KeyboardKeyState* Keyboard::StateFor(int row, int key) const
{
    const KeyboardRow* mapRow = m_map.GetRow(row);
    const KeyboardKey* mapKey = mapRow != nullptr ? mapRow->GetKey(key) : nullptr;
    if (mapKey == nullptr)
        return nullptr;
    const int index = mapKey->CurrentStateIndex(m_shift, m_caps, m_altGr);
    return index >= 0 ? mapKey->GetState(index) : nullptr;
}

void Keyboard::RefreshKeys()
{
    for (Key* key : m_keys) {
        const KeyboardKeyState* state = StateFor(key->Row(), key->Index());
        key->setText(state != nullptr ? state->GetLabel() : QString());
        if (state == nullptr) {
            key->setEnabled(false);
            key->setCheckable(false);
            continue;
        }
        const int action = state->GetAction();
        bool enabled = true;
        // Space has an action of its own, so its label is not tested; a real blank is. It stays
        // enabled in the text and computer name modes and is disabled in the other three.
        if (action == ACTION_CHARACTER)
            enabled = IsAccepted(m_Mode, state->GetLabel());
        else if (action == ACTION_SPACE)
            enabled = IsAccepted(m_Mode, QStringLiteral(" "));
        key->setEnabled(enabled);
        const bool latch = action == ACTION_CAPS || action == ACTION_SHIFT || action == ACTION_ALTGR;
        key->setCheckable(latch);
        if (latch)
            key->setChecked(action == ACTION_CAPS ? m_caps : action == ACTION_SHIFT ? m_shift : m_altGr);
    }
}

// A limit of 0 or less means no limit. With a limit of 3, typing "d" after "abc" makes "abcd",
// which is cut back to "abc", so surplus characters are dropped at the end.
void Keyboard::UpdateText()
{
    if (m_maxLength > 0 && m_text.size() > m_maxLength)
        m_text.truncate(m_maxLength);
    m_display->setText(m_text);
}

// The state is resolved at the click, so the same key gives "a" or "A" depending on the latches.
void Keyboard::onKey(int row, int key)
{
    const KeyboardKeyState* state = StateFor(row, key);
    if (state != nullptr)
        DoAction(state->GetAction(), state->GetLabel());
}

void Keyboard::ToggleLatch(int action, bool held, bool& latch)
{
    // While the physical key is down, a click on the screen key must not release the latch: the
    // flag stays and the matching keys are set checked again.
    if (held) {
        for (Key* key : m_keys) {
            const KeyboardKeyState* state = StateFor(key->Row(), key->Index());
            if (state != nullptr && state->GetAction() == action)
                key->setChecked(true);
        }
        return;
    }
    latch = !latch;
    RefreshKeys();
}

void Keyboard::DoAction(int action, const QString& payload)
{
    switch (action) {
    case ACTION_CHARACTER:
        if (payload.isEmpty())
            return;
        m_text += payload;
        UpdateText();
        // A latch set by a click lasts for one character: the nested call finds the key not held
        // and flips the flag back to false. With the physical key held the latch stays, so "AB"
        // can be typed in one hold.
        if (m_shift && !m_shiftHeld)
            DoAction(ACTION_SHIFT);
        if (m_altGr && !m_altGrHeld)
            DoAction(ACTION_ALTGR);
        return;
    case ACTION_BACKSPACE:
        if (!m_text.isEmpty())
            m_text.chop(1);
        UpdateText();
        return;
    case ACTION_CAPS:
        m_caps = !m_caps;
        RefreshKeys();
        return;
    case ACTION_ENTER:
        accept();
        return;
    case ACTION_SHIFT:
        ToggleLatch(ACTION_SHIFT, m_shiftHeld, m_shift);
        return;
    case ACTION_SPACE:
        m_text += QLatin1Char(' ');
        UpdateText();
        return;
    case ACTION_ALTGR:
        ToggleLatch(ACTION_ALTGR, m_altGrHeld, m_altGr);
        return;
    case ACTION_ESC:
        reject();
        return;
    default: // ACTION_TAB and anything outside 0..8
        return;
    }
}

// Compares the states under the present latches, so "a" is not found while the keys show "A". A
// null text matches every label. With a cursor the search starts there and leaves it just past the
// match, so a repeated call finds the next key; without a match the cursor is unchanged.
Key* Keyboard::FindKey(const QString* text, int action, int* cursor) const
{
    for (std::size_t index = cursor != nullptr ? static_cast<std::size_t>(*cursor) : 0; index < m_keys.size();
         ++index) {
        Key* key = m_keys[index];
        const KeyboardKeyState* state = StateFor(key->Row(), key->Index());
        if (state == nullptr || state->GetAction() != action || (text != nullptr && state->GetLabel() != *text))
            continue;
        if (cursor != nullptr)
            *cursor = static_cast<int>(index) + 1;
        return key;
    }
    return nullptr;
}

Key* Keyboard::KeyLabelled(const QString& label) const { return FindKey(&label, ACTION_CHARACTER, nullptr); }

void Keyboard::Flash(int action)
{
    if (Key* key = FindKey(nullptr, action, nullptr))
        key->fakeClick(FLASH_MS);
}

void Keyboard::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        Flash(ACTION_ESC);
        DoAction(ACTION_ESC);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Flash(ACTION_ENTER);
        DoAction(ACTION_ENTER);
        return;
    case Qt::Key_Backspace:
        Flash(ACTION_BACKSPACE);
        DoAction(ACTION_BACKSPACE);
        return;
    case Qt::Key_CapsLock:
        DoAction(ACTION_CAPS);
        return;
    // Set rather than toggled, so a latch already clicked on stays on. The refresh gives the keys
    // their shifted labels, which lets FindKey match the capital typed next.
    case Qt::Key_Shift:
        m_shiftHeld = true;
        m_shift = true;
        RefreshKeys();
        return;
    // Windows reports AltGr as Control together with Alt, so Control counts as AltGr here.
    case Qt::Key_Control:
    case Qt::Key_AltGr:
        m_altGrHeld = true;
        m_altGr = true;
        RefreshKeys();
        return;
    // Leaves before the text test below, as text mode accepts whatever text is not empty.
    case Qt::Key_Delete:
        return;
    // Only flashes here; the blank itself is added below as typed text, after the mode has been
    // checked.
    case Qt::Key_Space:
        Flash(ACTION_SPACE);
        break;
    default:
        break;
    }
    // Keys that carry no text, such as the arrows, give an empty string and stop here.
    const QString typed = event->text();
    if (!IsAccepted(m_Mode, typed))
        return;
    if (Key* key = FindKey(&typed, ACTION_CHARACTER, nullptr)) {
        key->fakeClick(FLASH_MS);
        const KeyboardKeyState* state = StateFor(key->Row(), key->Index());
        DoAction(ACTION_CHARACTER, state != nullptr ? state->GetLabel() : typed);
        return;
    }
    // A character that no screen key offers at the moment is still entered, provided the mode
    // accepts it.
    DoAction(ACTION_CHARACTER, typed);
}

// Clears the latch along with the held flag, even if a click had set the latch before the key went
// down.
void Keyboard::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
        m_shiftHeld = false;
        m_shift = false;
        RefreshKeys();
        return;
    case Qt::Key_Control:
    case Qt::Key_AltGr:
        m_altGrHeld = false;
        m_altGr = false;
        RefreshKeys();
        return;
    default:
        return;
    }
}

void Keyboard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    grabKeyboard();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen != nullptr ? screen->geometry() : QRect();
    const QRect& area = Graphics::ContentArea;
    // Centred across the page area: with left 0, right 799 and a width of 600, x is 399 - 299 =
    // 100. The top edge starts on the first line below the screen; without a screen the empty
    // rectangle's bottom is -1, so y is 0.
    move((area.left() + area.right()) / 2 - (width() - 1) / 2, screenArea.bottom() + 1);
    m_slide.start();
}

void Keyboard::hideEvent(QHideEvent* event)
{
    releaseKeyboard();
    m_slide.stop();
    QDialog::hideEvent(event);
}

void Keyboard::onTimer()
{
    const QRect& area = Graphics::ContentArea;
    const int centreY = (area.top() + area.bottom()) / 2;
    const int half = height() / 2;
    // Moves a full step only while that leaves the dialog below its goal, then jumps the rest.
    // With centreY 299 and a height of 300 the goal is 149: from 160 it goes to 150, the next tick
    // stops the timer and sets 149.
    if (centreY < y() + half - SLIDE_STEP) {
        move(x(), y() - SLIDE_STEP);
        return;
    }
    m_slide.stop();
    move(x(), centreY - half);
}

void Keyboard::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }
