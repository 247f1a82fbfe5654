#pragma once
// The message line's store: one message per console user (-1: the
// console's own user), optionally blinking in step with the blink phase.
// Every SetMessage and every blink tick that changed a blinking message
// reports one change (number 0; data kind 10). It is also the message line
// the input processor writes (IMessageLineC), with catalogue texts.
//
// GUI thread only; the singleton's lock ("InputProcessorMessageManager")
// guards creation.

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Input/IMessageLineC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <map>

class InputProcessorMessageManager : public ChangeSetC, public BlinkPhaseC::ClientC, public IMessageLineC {
public:
    // Registers with the blink phase given (null: none), at the front.
    explicit InputProcessorMessageManager(BlinkPhaseC* blink);
    // With the application's blink phase.
    InputProcessorMessageManager();
    ~InputProcessorMessageManager() override;
    InputProcessorMessageManager(const InputProcessorMessageManager&) = delete;
    InputProcessorMessageManager& operator=(const InputProcessorMessageManager&) = delete;

    static InputProcessorMessageManager* Instance();
    // The instance when it was made, else null (makes nothing).
    static InputProcessorMessageManager* Existing();
    static void Shutdown();

    // Creates the user's entry when missing; the text is shown at once (the
    // blink flag stays as it was); reports a change.
    void SetMessage(const QString& text, int user = -1);
    // What the line shows now; empty for a user without an entry.
    QString GetMessage(int user = -1) const;
    // Changes an existing entry's flag only; the next blink tick shows it.
    void SetBlink(bool on, int user = -1);
    bool GetBlink(int user = -1) const;

    // The blink tick: every blinking message shows its text in the on phase
    // and nothing in the off phase; one report when anything blinks.
    void OnBlink() override;

    // The user number that -1 stands for (the context wrapper's user; 1
    // until the console sets it).
    void SetOwnUser(int user) { m_ownUser = user; }

    // IMessageLineC: the catalogue text as the user's message; Clear sets
    // the empty text.
    void Show(int user, int category, int index) override;
    void Clear(int user) override;
    void ShowText(int user, const std::string& text) override { SetMessage(QString::fromStdString(text), user); }
    void Blink(int user, bool on) override { SetBlink(on, user); }

private:
    struct EntryC {
        QString m_Text;
        QString m_Shown;
        bool m_Blink = false;
    };
    int Key(int user) const { return user == -1 ? m_ownUser : user; }

    std::map<int, EntryC> m_messages;
    int m_ownUser = 1;
    BlinkPhaseC* m_blink;
};
