#pragma once
// Which keys are held down at this moment, whatever window has the focus
// (the shell's emergency keys are read while the console's windows may
// cover it). Keys are named by their letter's code ('E', 'O', 'S': the
// original platform's virtual-key codes, which are also Qt's).
//
// Implementations: X11KeyStateProbeC (the X server's keymap) and
// ScriptedKeyStateProbeC (keys a test holds). GUI thread; no lock.

#include <initializer_list>
#include <set>

namespace Platform {

class IKeyStateProbeC {
public:
    virtual ~IKeyStateProbeC() = default;
    // True when every one of the letter keys is held now.
    virtual bool AllHeld(std::initializer_list<int> letters) = 0;
    // True while Caps Lock is on (false where it cannot be read).
    virtual bool CapsLockOn() { return false; }
};

// Holds what a test says is held (nothing at first).
class ScriptedKeyStateProbeC final : public IKeyStateProbeC {
public:
    bool AllHeld(std::initializer_list<int> letters) override
    {
        for (int letter : letters) {
            if (m_held.count(letter) == 0)
                return false;
        }
        return true;
    }
    void Hold(std::initializer_list<int> letters) { m_held.insert(letters.begin(), letters.end()); }
    void ReleaseAll() { m_held.clear(); }
    bool CapsLockOn() override { return capsLock; }
    bool capsLock = false;

private:
    std::set<int> m_held;
};

} // namespace Platform
