// The program vek on a virtual X screen (Xvfb, Qt's xcb platform) typed at
// as a PC keyboard would (the X test extension): with the X keyboard's
// Scroll Lock indicator on, a PC key that the console keyboard map gives a
// console key acts as that key ("a" is "@"); with it off, the keys type
// text ("@" is Shift+2). On the stock keymap, which binds the Scroll_Lock
// key to no modifier, the key itself still toggles the console keys and the
// indicator follows. A chord typed fast acts with the modifier held with its
// key, the keys around it without. The message log shows the commands that
// ran.

#include "Platform/PrivateProfile.h"
#include "Support/GalleryUnderTsan.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/X/VirtualScreenC.h"
#include "tests/Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "Support/X/XWindowQueries.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The environment variable set for the test's children, restored after.
class ScopedEnvC {
public:
    ScopedEnvC(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvC()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvC(const ScopedEnvC&) = delete;
    ScopedEnvC& operator=(const ScopedEnvC&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The test's own connection to the screen: vek's primary window, the Scroll
// Lock indicator, keys typed through the X test extension.
class PcKeyboardC {
public:
    explicit PcKeyboardC(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~PcKeyboardC()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    PcKeyboardC(const PcKeyboardC&) = delete;
    PcKeyboardC& operator=(const PcKeyboardC&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    bool HasTestExtension() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return XTestQueryExtension(m_display, &event, &error, &major, &minor) == True;
    }

    // Gives the keyboard focus to the mapped top-level window with the
    // title; false when there is none.
    bool FocusWindow(const std::string& title)
    {
        const bool focused = XWindowQueries::Focus(m_display, XWindowQueries::ViewableWindowTitled(m_display, title));
        XSync(m_display, False);
        return focused;
    }

    // The X keyboard's Scroll Lock indicator (as the desktop's Scroll Lock
    // key leaves it).
    bool SetScrollLock(bool on)
    {
        const Atom indicator = XInternAtom(m_display, "Scroll Lock", False);
        const bool set = XkbSetNamedIndicator(m_display, indicator, True, on ? True : False, False, nullptr) == True;
        XSync(m_display, False);
        Bool state = False;
        return set && XkbGetNamedIndicator(m_display, indicator, nullptr, &state, nullptr, nullptr) == True &&
               (state == True) == on;
    }

    // The X keyboard's Scroll Lock indicator as it is now.
    bool ScrollLockIndicator()
    {
        const Atom indicator = XInternAtom(m_display, "Scroll Lock", False);
        Bool state = False;
        return XkbGetNamedIndicator(m_display, indicator, nullptr, &state, nullptr, nullptr) == True && state == True;
    }

    // The modifier the keymap binds the Scroll_Lock key to; -1 none (the
    // stock keymap).
    int ScrollLockModifier()
    {
        const KeyCode key = XKeysymToKeycode(m_display, XK_Scroll_Lock);
        XModifierKeymap* map = XGetModifierMapping(m_display);
        int found = -1;
        for (int modifier = 0; modifier < MODIFIER_COUNT && key != 0; ++modifier)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (map->modifiermap[modifier * map->max_keypermod + i] == key)
                    found = modifier;
        XFreeModifiermap(map);
        return found;
    }

    // Presses and releases the key of each symbol; with shift, Shift is
    // held around it.
    void Type(const std::vector<KeySym>& symbols, bool shift = false)
    {
        const KeyCode shiftKey = XKeysymToKeycode(m_display, XK_Shift_L);
        for (const KeySym symbol : symbols) {
            const KeyCode key = XKeysymToKeycode(m_display, symbol);
            if (shift)
                XTestFakeKeyEvent(m_display, shiftKey, True, CurrentTime);
            XTestFakeKeyEvent(m_display, key, True, CurrentTime);
            XTestFakeKeyEvent(m_display, key, False, CurrentTime);
            if (shift)
                XTestFakeKeyEvent(m_display, shiftKey, False, CurrentTime);
        }
        XSync(m_display, False);
    }

    // One key going down or up.
    struct StrokeC {
        KeySym symbol;
        bool down;
    };

    // Sends the strokes in one go, without waiting on the server between
    // them: a chord as fast as an operator types it, all of it through
    // before the program handles its first key.
    void Send(const std::vector<StrokeC>& strokes)
    {
        for (const StrokeC& stroke : strokes)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, stroke.symbol), stroke.down ? True : False,
                              CurrentTime);
        XSync(m_display, False);
    }

private:
    static constexpr int MODIFIER_COUNT = 8;
    Display* m_display;
};

using StrokeC = PcKeyboardC::StrokeC;

// The strokes of a key pressed and let go.
std::vector<StrokeC> Tap(KeySym symbol) { return {{symbol, true}, {symbol, false}}; }

// The strokes of the parts one after another.
std::vector<StrokeC> Strokes(std::initializer_list<std::vector<StrokeC>> parts)
{
    std::vector<StrokeC> strokes;
    for (const std::vector<StrokeC>& part : parts)
        strokes.insert(strokes.end(), part.begin(), part.end());
    return strokes;
}

// Waits (inotify on its folder, no polling) until the file holds the text.
bool WaitForFileText(const std::string& path, const std::string& text, std::chrono::milliseconds limit)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0)
        return false;
    ::inotify_add_watch(watch, std::filesystem::path(path).parent_path().c_str(), IN_MODIFY | IN_CREATE);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool found = false;
    for (;;) {
        found = TempVekRoot::ReadFile(path).find(text) != std::string::npos;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (found || left.count() <= 0)
            break;
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            (void)::read(watch, events, sizeof events);
        }
    }
    ::close(watch);
    return found;
}

TEST(VekKeyboard, ScrollLockTurnsMappedPcKeysIntoConsoleKeysAndOffTheyTypeText)
{
    if (kGalleryUnderTsan)
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer (VekRun says why)";
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    VirtualScreenC screen;
    if (!screen.Start())
        GTEST_SKIP() << "no virtual X server (Xvfb): " << screen.Why();
    TempVekRoot root;
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
    const std::string log = root.Mapped("D:\\TambConsole.log");

    ChildProcessC vek;
    {
        ScopedEnvC platform("QT_QPA_PLATFORM", "xcb");
        ScopedEnvC display("DISPLAY", screen.Name());
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(inside.Entered());
        ASSERT_TRUE(vek.Start({VEK_PROGRAM_PATH}));
    }
    ASSERT_TRUE(vek.WaitForError("vek: running", 180s)) << vek.ErrorText();

    PcKeyboardC keyboard(screen.Name());
    ASSERT_TRUE(keyboard.IsOpen());
    if (!keyboard.HasTestExtension())
        GTEST_SKIP() << "the virtual X server has no XTest extension";
    ASSERT_TRUE(keyboard.FocusWindow("Qel Console")) << "vek's primary area is on the screen";

    // Scroll Lock on: "a" is the console's "@" key, the digits and Return
    // are console keys too (typed as text, "1a50" would be a syntax error).
    ASSERT_TRUE(keyboard.SetScrollLock(true));
    keyboard.Type({XK_1, XK_a, XK_5, XK_0, XK_Return});
    EXPECT_TRUE(WaitForFileText(log, "Chan 1 @ 50", 60s)) << TempVekRoot::ReadFile(log);

    // Scroll Lock off: the keys type their characters; "@" is Shift+2.
    ASSERT_TRUE(keyboard.SetScrollLock(false));
    keyboard.Type({XK_2});
    keyboard.Type({XK_2}, true);
    keyboard.Type({XK_7, XK_5, XK_Return});
    EXPECT_TRUE(WaitForFileText(log, "Chan 2 @ 75", 60s)) << TempVekRoot::ReadFile(log);

    vek.Signal(SIGTERM);
    ASSERT_TRUE(vek.WaitForExit(120s)) << vek.ErrorText();
    EXPECT_TRUE(WIFEXITED(vek.ExitStatus()) && WEXITSTATUS(vek.ExitStatus()) == 0) << vek.ErrorText();
}

TEST(VekKeyboard, TheScrollLockKeyTogglesTheConsoleKeysOnTheStockKeymap)
{
    if (kGalleryUnderTsan)
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer (VekRun says why)";
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    VirtualScreenC screen;
    if (!screen.Start())
        GTEST_SKIP() << "no virtual X server (Xvfb): " << screen.Why();
    TempVekRoot root;
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
    const std::string log = root.Mapped("D:\\TambConsole.log");

    ChildProcessC vek;
    {
        ScopedEnvC platform("QT_QPA_PLATFORM", "xcb");
        ScopedEnvC display("DISPLAY", screen.Name());
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(inside.Entered());
        ASSERT_TRUE(vek.Start({VEK_PROGRAM_PATH}));
    }
    ASSERT_TRUE(vek.WaitForError("vek: running", 180s)) << vek.ErrorText();

    PcKeyboardC keyboard(screen.Name());
    ASSERT_TRUE(keyboard.IsOpen());
    if (!keyboard.HasTestExtension())
        GTEST_SKIP() << "the virtual X server has no XTest extension";
    ASSERT_EQ(keyboard.ScrollLockModifier(), -1) << "the stock keymap binds Scroll_Lock to no modifier";
    ASSERT_FALSE(keyboard.ScrollLockIndicator());
    ASSERT_TRUE(keyboard.FocusWindow("Qel Console")) << "vek's primary area is on the screen";

    // The error mark and every character typed.
    constexpr std::size_t ERASE_ALL = 12;

    // The key itself turns the console keys on: "t" is Thru, "a" is "@".
    const std::vector<KeySym> keys = {XK_1, XK_t, XK_1, XK_0, XK_a, XK_5, XK_0, XK_Return};
    keyboard.Type({XK_Scroll_Lock});
    keyboard.Type(keys);
    EXPECT_TRUE(WaitForFileText(log, "Chan 1 Thru 10 @ 50", 60s)) << TempVekRoot::ReadFile(log);
    EXPECT_TRUE(keyboard.ScrollLockIndicator()) << "the indicator agrees";

    // Pressed again, the same keys type their characters ("Chan 1 t10a50",
    // a syntax error the log does not keep); Backspace takes the error and
    // the characters back, and a command typed as text after them shows
    // they are through and ran nothing.
    keyboard.Type({XK_Scroll_Lock});
    keyboard.Type(keys);
    keyboard.Type(std::vector<KeySym>(ERASE_ALL, XK_BackSpace));
    keyboard.Type({XK_2});
    keyboard.Type({XK_2}, true);
    keyboard.Type({XK_7, XK_5, XK_Return});
    EXPECT_TRUE(WaitForFileText(log, "Chan 2 @ 75", 60s)) << TempVekRoot::ReadFile(log);
    const std::string text = TempVekRoot::ReadFile(log);
    const std::string once = "Chan 1 Thru 10 @ 50";
    EXPECT_EQ(text.find(once, text.find(once) + 1), std::string::npos) << text;
    EXPECT_FALSE(keyboard.ScrollLockIndicator());

    vek.Signal(SIGTERM);
    ASSERT_TRUE(vek.WaitForExit(120s)) << vek.ErrorText();
    EXPECT_TRUE(WIFEXITED(vek.ExitStatus()) && WEXITSTATUS(vek.ExitStatus()) == 0) << vek.ErrorText();
}

// A chord typed fast is let go before vek handles its key, and the key typed
// just before it is handled with the chord's Alt already held: each key
// acts with the modifiers held with it (Alt+i is Intensity Palette, i
// alone Time), and the keys after the chord are plain again.
TEST(VekKeyboard, EachKeyOfAFastChordActsWithTheModifiersHeldWithIt)
{
    if (kGalleryUnderTsan)
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer (VekRun says why)";
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    VirtualScreenC screen;
    if (!screen.Start())
        GTEST_SKIP() << "no virtual X server (Xvfb): " << screen.Why();
    TempVekRoot root;
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
    const std::string log = root.Mapped("D:\\TambConsole.log");

    ChildProcessC vek;
    {
        ScopedEnvC platform("QT_QPA_PLATFORM", "xcb");
        ScopedEnvC display("DISPLAY", screen.Name());
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(inside.Entered());
        ASSERT_TRUE(vek.Start({VEK_PROGRAM_PATH}));
    }
    ASSERT_TRUE(vek.WaitForError("vek: running", 180s)) << vek.ErrorText();

    PcKeyboardC keyboard(screen.Name());
    ASSERT_TRUE(keyboard.IsOpen());
    if (!keyboard.HasTestExtension())
        GTEST_SKIP() << "the virtual X server has no XTest extension";
    ASSERT_TRUE(keyboard.FocusWindow("Qel Console")) << "vek's primary area is on the screen";
    ASSERT_TRUE(keyboard.SetScrollLock(true));

    const std::vector<StrokeC> altI = {{XK_Alt_L, true}, {XK_i, true}, {XK_i, false}, {XK_Alt_L, false}};

    // A palette to recall, each key waited on.
    keyboard.Type({XK_5, XK_a, XK_5, XK_0, XK_Return});
    ASSERT_TRUE(WaitForFileText(log, "Chan 5 @ 50", 60s)) << TempVekRoot::ReadFile(log);
    keyboard.Type({XK_r});
    keyboard.Send(altI);
    keyboard.Type({XK_3, XK_Return});
    ASSERT_TRUE(WaitForFileText(log, "Record Intensity Palette 3", 60s)) << TempVekRoot::ReadFile(log);

    // A plain command and the same keys right behind it, all in one go:
    // the 6 is handled with Alt already held, the i after Alt is let go, the
    // 3 after the chord (Alt+3 is a key of its own).
    keyboard.Send(Strokes({Tap(XK_7), Tap(XK_a), Tap(XK_2), Tap(XK_0), Tap(XK_Return), Tap(XK_6), altI, Tap(XK_3),
                           Tap(XK_Return)}));
    EXPECT_TRUE(WaitForFileText(log, "Chan 6 Intensity Palette 3", 60s)) << TempVekRoot::ReadFile(log);
    EXPECT_TRUE(WaitForFileText(log, "Chan 7 @ 20", 1s)) << TempVekRoot::ReadFile(log);

    vek.Signal(SIGTERM);
    ASSERT_TRUE(vek.WaitForExit(120s)) << vek.ErrorText();
    EXPECT_TRUE(WIFEXITED(vek.ExitStatus()) && WEXITSTATUS(vek.ExitStatus()) == 0) << vek.ErrorText();
}

} // namespace
