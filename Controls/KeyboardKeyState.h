#pragma once
// One state of an on-screen keyboard key: a character key labelled by its
// text (action 0) or one of the eight special actions.

#include <QString>

// Actions 0 (a character) to 8.
constexpr int KEY_ACTION_COUNT = 9;

// The untranslated label of an action ("Backspace", ..., "" for 6); asserts
// and gives null outside 0..8.
const char* GetKeyActionName(int action);

class KeyboardKeyState {
public:
    static constexpr int ACTION_NONE = 0;
    static constexpr int ACTION_BLANK = 6;

    const QString& GetLabel() const { return m_Label; }
    void SetLabel(const QString& label) { m_Label = label; }
    int GetAction() const { return m_Action; }
    // Outside 0..8 it asserts and stores 0.
    void SetAction(int action);

private:
    QString m_Label;
    int m_Action = ACTION_NONE;
};
