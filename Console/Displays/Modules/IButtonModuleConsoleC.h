#pragma once
// What the button module reads of the show and the console user's command
// context, and where it queues what its buttons type. The console's side
// implements it over the context wrapper's caches; tests hand in a fake.
// The bodies are the plain default of a console without a show: no
// objects, no channels, nothing selected, nothing queued. GUI thread; each
// call takes the context lock itself where it needs one.

#include <QString>

#include <vector>

// One item of a typed command: a console key (with its extra flag), a text
// or a number.
struct ModuleCommandItemC {
    enum class KindC {
        Key,
        Text,
        Number
    };
    KindC kind = KindC::Key;
    int number = 0; // the key code, or the number
    QString text;
    bool extra = false;
};

class ModuleCommandListC {
public:
    void AddKey(int key, bool extra = false) { m_items.push_back({ModuleCommandItemC::KindC::Key, key, {}, extra}); }
    void AddText(const QString& text) { m_items.push_back({ModuleCommandItemC::KindC::Text, 0, text, false}); }
    void AddNumber(int number) { m_items.push_back({ModuleCommandItemC::KindC::Number, number, {}, false}); }
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }
    const std::vector<ModuleCommandItemC>& Items() const { return m_items; }

private:
    std::vector<ModuleCommandItemC> m_items;
};

// An object of a list the module shows.
struct ModuleObjectC {
    double number = 0.0;
    QString label;
};

class IButtonModuleConsoleC {
public:
    // How a module's command goes to the console input: input kind 3, the
    // source (-1, or 1 for a channel released while selected), feed mode 1,
    // the console's own user (-1), the stop-macro flag set.
    static constexpr int INPUT_KIND = 3;
    static constexpr int SOURCE_MODULE = -1;
    static constexpr int SOURCE_DESELECT = 1;
    static constexpr int FEED_MODE = 1;
    static constexpr int OWN_USER = -1;

    virtual ~IButtonModuleConsoleC() = default;

    // The objects of a list (type 3 palettes of the kind, 4 presets, 5
    // groups, 10 effects, 13 macros, 34 snapshots) in ascending number
    // order; empty for a list that does not exist.
    virtual std::vector<ModuleObjectC> Objects(int type, int kind) const
    {
        (void)type, (void)kind;
        return {};
    }
    virtual int ChannelCount() const { return 0; }
    // The channel is in the own user's last / current selection.
    virtual bool InLastSelection(int channel) const
    {
        (void)channel;
        return false;
    }
    virtual bool InSelection(int channel) const
    {
        (void)channel;
        return false;
    }
    // The number is in the selection of the command the own user enters.
    virtual bool InCommandSelection(double number) const
    {
        (void)number;
        return false;
    }
    // The own command line reports its last command as complete.
    virtual bool IsLastCommandComplete() const { return true; }
    virtual bool IsShiftDown() const { return false; }
    // The command-line word of a key code (460 "Chan").
    virtual QString KeyWord(int key) const
    {
        (void)key;
        return QStringLiteral("Chan");
    }
    virtual void QueueCommands(const ModuleCommandListC& items, int source) { (void)items, (void)source; }
    // The command-line reset (key 552) of the own user.
    virtual void QueueResetCommand() {}
};
