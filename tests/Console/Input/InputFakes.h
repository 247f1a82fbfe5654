/*
 * Stands in for the objects around the input processor, so a test can press keys and then check
 * what was asked for. The workspace, CIA manager, softkeys and dialogs write text lines into one
 * InputCallsC, which keeps the order of calls across them. The macro, focus-key, surface and
 * message-line fakes keep typed lists of their own instead. Answers come from public fields that a
 * test sets before the call, and few calls change those fields. The InputCallsC is held by
 * reference and must outlive the fakes built on it.
 */
#pragma once
// Fakes of the input processor's seams: a workspace, a CIA manager and soft
// keys that record what they were asked (one line each in a shared list),
// and the keyboard, focus-widget and surface seams. Header only; GUI
// thread.

#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Input/IFocusKeySinkC.h"
#include "Console/Input/IKeyboardModifiersC.h"
#include "Console/Input/IMacroManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Platform/DriveProvider.h"

#include <array>
#include <list>
#include <string>
#include <vector>

class InputCallsC {
public:
    // Lines are appended in call order, so a test can compare positions as well as counts.
    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Matches the whole line, arguments included: "Zoom 2" is not counted when asked for "Zoom".
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> calls;
};

// Records commands as text and answers queries from the public fields. Most queries leave no line,
// so a test that counts lines is not disturbed by how often the state is asked for.
class FakeWorkspaceC : public IWorkspaceManagerC {
public:
    explicit FakeWorkspaceC(InputCallsC& calls)
        : m_calls(calls)
    {
    }
    int GetChannelDisplayMode() const override { return mode; }
    // Besides the line, this stores the mode, so a later GetChannelDisplayMode answers with what
    // was set. SetChannelDisplayMode(2, 1) leaves "SetChannelDisplayMode 2 1".
    void SetChannelDisplayMode(int m, int kind) override
    {
        mode = m;
        paletteKind = kind;
        m_calls.Add("SetChannelDisplayMode " + std::to_string(m) + " " + std::to_string(kind));
    }
    // The line is written whatever the answer is, so a test with showFinds false can still see
    // that the display was looked for before a fallback.
    bool ShowDisplayOfType(int type) override
    {
        m_calls.Add("ShowDisplayOfType " + std::to_string(type));
        return showFinds;
    }
    void OpenDisplay(int type) override { m_calls.Add("OpenDisplay " + std::to_string(type)); }
    void ShowNextDisplayOfType(int type) override { m_calls.Add("ShowNextDisplayOfType " + std::to_string(type)); }
    // The comma operator records first and then yields the answer; the same form is used for the
    // other one-line commands that return a value.
    bool CloseActiveDisplay() override { return m_calls.Add("CloseActiveDisplay"), false; }
    // Answers with the preset value whatever commandChanged says, and leaves no line.
    bool CheckCursorModeExit(bool commandChanged) override { return releaseAnswer; }
    void DoReturn() override { m_calls.Add("DoReturn"); }
    void NextActiveFormat() override { m_calls.Add("NextActiveFormat"); }
    void ToggleActiveViewMode() override { m_calls.Add("ToggleActiveViewMode"); }
    void SetAltView1All(bool on) override { m_calls.Add(on ? "AltView1 on" : "AltView1 off"); }
    bool ToggleCIASize() override { return m_calls.Add("ToggleCIASize"), true; }
    void FocusActiveDisplay() override { m_calls.Add("FocusActiveDisplay"); }
    // Digit and Enter share one flag: while patchListFocused is set, both report the key as taken.
    // Neither is recorded.
    bool PatchChooserDigit(int action, int key) override { return patchListFocused; }
    bool PatchChooserEnter() override { return patchListFocused; }
    bool GetGlobalToggle() const override { return globalToggle; }
    // The flag is stored whether or not apply is set; apply only picks the word in the line.
    // SetGlobalToggle(true, false) leaves "SetGlobalToggle 1".
    void SetGlobalToggle(bool flag, bool apply) override
    {
        globalToggle = flag;
        m_calls.Add(std::string(apply ? "ApplyGlobalToggle " : "SetGlobalToggle ") + (flag ? "1" : "0"));
    }
    // Leaves the modal field alone, so ModalCount keeps answering what the test set, even after
    // "Modal on".
    void SetModalMode(bool on, bool, int) override { m_calls.Add(on ? "Modal on" : "Modal off"); }
    bool globalToggle = false;
    void SelectViewParameter(int p) override { m_calls.Add("SelectViewParameter " + std::to_string(p)); }
    void ShowParameterCategory(int c, bool held) override
    {
        m_calls.Add("ShowParameterCategory " + std::to_string(c) + (held ? " held" : ""));
    }
    // Each flag adds its own word, so both together give "RefreshButtonArray whole view" and
    // neither gives the bare name.
    void RefreshButtonArray(bool whole, bool view) override
    {
        m_calls.Add(std::string("RefreshButtonArray") + (whole ? " whole" : "") + (view ? " view" : ""));
    }
    void ZoomActiveDisplay(int steps) override { m_calls.Add("Zoom " + std::to_string(steps)); }
    bool DoArrowLeft() override { return m_calls.Add("DoArrowLeft"), true; }
    bool DoArrowRight() override { return m_calls.Add("DoArrowRight"), true; }
    bool DoArrowUp() override { return m_calls.Add("DoArrowUp"), true; }
    bool DoArrowDown() override { return m_calls.Add("DoArrowDown"), true; }
    bool DoNavigateLeft() override { return m_calls.Add("DoNavigateLeft"), true; }
    bool DoNavigateRight() override { return m_calls.Add("DoNavigateRight"), true; }
    bool DoNavigateUp() override { return m_calls.Add("DoNavigateUp"), true; }
    bool DoNavigateDown() override { return m_calls.Add("DoNavigateDown"), true; }
    bool StepTab(bool forward) override { return m_calls.Add(forward ? "StepTab forward" : "StepTab back"), true; }
    bool ShowDisplayByNumber(int number) override
    {
        return m_calls.Add("ShowDisplayByNumber " + std::to_string(number)), true;
    }
    void ToggleFlexi() override { m_calls.Add("ToggleFlexi"); }
    void SetFlexiMode(int m) override { m_calls.Add("SetFlexiMode " + std::to_string(m)); }
    void ToggleGroupExpanded() override { m_calls.Add("ToggleGroupExpanded"); }
    void ExtendGroup() override { m_calls.Add("ExtendGroup"); }
    void ShrinkGroup() override { m_calls.Add("ShrinkGroup"); }
    // A request made by hardware ends in " hardware", so slot 2 with type 1 reads "OpenFaderModule
    // 2 1 hardware". It reports success each time, and no record of open slots is kept.
    bool OpenFaderModule(int slot, int type, bool byHardware) override
    {
        return m_calls.Add("OpenFaderModule " + std::to_string(slot) + " " + std::to_string(type) +
                           (byHardware ? " hardware" : "")),
               true;
    }
    void CloseFaderModule(int slot, bool byHardware) override
    {
        m_calls.Add("CloseFaderModule " + std::to_string(slot) + (byHardware ? " hardware" : ""));
    }
    bool IsBrowserOpen() const override { return browserOpen; }
    bool BrowserHasFocus() const override { return browserFocus; }
    bool IsBrowserListFocused() const override { return browserListFocused; }
    // Only notes the request. browserFocus stays as it was, so a test that goes on typing must
    // clear it by hand.
    void ReturnFocusFromBrowser() override { m_calls.Add("ReturnFocusFromBrowser"); }
    void BrowserKey(int key) override { m_calls.Add("BrowserKey " + std::to_string(key)); }
    int ModalCount() const override { return modal; }
    bool IsMacroEditorRecording() const override { return macroRecording; }
    // The character is added as itself, not as a number, and left out when it is 0: key 5 with 'a'
    // gives "MacroEditorKey 5 a", and without a character "MacroEditorKey 5".
    void MacroEditorKey(int key, char character) override
    {
        m_calls.Add("MacroEditorKey " + std::to_string(key) + (character != 0 ? std::string(" ") + character : ""));
    }
    bool PrintReport(const std::list<int>& keys) override
    {
        m_calls.Add("PrintReport" + KeysText(keys));
        return reportsWritten;
    }
    // KeysText starts with a space when it has keys, so the path and the list stay apart. An empty
    // list leaves the path at the end of the line.
    bool PrintReportToFile(const std::string& path, const std::list<int>& keys) override
    {
        m_calls.Add("PrintReportToFile " + path + KeysText(keys));
        return reportsWritten;
    }
    // What the report entries answer.
    bool reportsWritten = true;
    bool exportWritten = true;
    // The reason is filled in only on failure; on success the caller's text stays untouched.
    bool ExportShowToAscii(const std::string& path, const std::list<int>& keys, std::string& why) override
    {
        m_calls.Add("ExportShowToAscii " + path + KeysText(keys));
        if (!exportWritten)
            why = "No space left on device";
        return exportWritten;
    }
    void Quit(bool powerOff) override { m_calls.Add(powerOff ? "Quit power off" : "Quit"); }
    // " 686 687", or " all" for every show-file filter key.
    static std::string KeysText(const std::list<int>& keys)
    {
        // The full run from 686 to 699 has 699 - 686 + 1 = 14 keys, so the count and both ends
        // stand for it. A shorter list is written out key by key.
        if (keys.size() == 14 && keys.front() == 686 && keys.back() == 699) {
            return " all";
        }
        std::string text;
        for (const int key : keys) {
            text += " " + std::to_string(key);
        }
        return text;
    }
    // The cast cuts off the fraction, so 2.5 is recorded as "SnapshotRecord 2".
    void SnapshotRecord(double number) override { m_calls.Add("SnapshotRecord " + std::to_string(int(number))); }
    void SnapshotRecall(double number) override { m_calls.Add("SnapshotRecall " + std::to_string(int(number))); }

    int mode = 0;
    int paletteKind = 0;
    bool showFinds = true;
    bool releaseAnswer = false;
    bool patchListFocused = false;
    bool browserOpen = false;
    bool browserFocus = false;
    bool browserListFocused = false;
    int modal = 0;
    bool macroRecording = false;

private:
    InputCallsC& m_calls;
};

// Writes to the shared list under a "CIA " prefix, which keeps its ShowDisplay lines apart from
// the workspace's own display calls.
class FakeCIAManagerC : public ICIAManagerC {
public:
    explicit FakeCIAManagerC(InputCallsC& calls)
        : m_calls(calls)
    {
    }
    void ShowDisplay(int type) override { m_calls.Add("CIA ShowDisplay " + std::to_string(type)); }
    void ShowCurrentPage() override { m_calls.Add("CIA ShowCurrentPage"); }
    void ToggleLayout() override { m_calls.Add("CIA ToggleLayout"); }
    void HandlePageKey(int key) override { m_calls.Add("CIA HandlePageKey " + std::to_string(key)); }
    // ShowDisplay does not update this answer; the type shown is whatever the test puts in
    // currentType, with -1 at the start.
    int GetCurrentDisplayType() const override { return currentType; }
    void SetAboutTarget(int kind, int number) override
    {
        m_calls.Add("CIA SetAboutTarget " + std::to_string(kind) + " " + std::to_string(number));
    }
    // Takes the category keys while takesCategories is set.
    bool HandleCategoryKey(int c) override
    {
        // A refused key leaves no line, so a recorded HandleCategoryKey means that the key was
        // taken here.
        if (!takesCategories)
            return false;
        m_calls.Add("CIA HandleCategoryKey " + std::to_string(c));
        return true;
    }
    // The filter lists are cut down to a mark: " +filters" follows the question when at least one
    // list has keys, and their contents are not kept.
    void ShowAdvisory(const std::string& question, const std::list<int>& first, const std::list<int>& second) override
    {
        m_calls.Add("CIA Advisory " + question + (first.empty() && second.empty() ? "" : " +filters"));
    }
    // The press is recorded even when advisoryShown is false, so the line proves the attempt and
    // the return value tells whether a page was there.
    bool PressAdvisoryOk() override { return m_calls.Add("CIA AdvisoryOk"), advisoryShown; }
    std::string GetChosenFile() const override { return chosenFile; }
    std::string GetChosenFolder() const override { return chosenFolder; }
    int currentType = -1;
    bool takesCategories = false;
    bool advisoryShown = false; // PressAdvisoryOk finds a page to press
    std::string chosenFile;
    std::string chosenFolder;

private:
    InputCallsC& m_calls;
};

class FakeSoftkeysC : public ISoftkeyManagerC {
public:
    explicit FakeSoftkeysC(InputCallsC& calls)
        : m_calls(calls)
    {
        // The braces on the member start the slots at 0; this turns them into -1, the same answer
        // a slot out of range gets.
        slots.fill(-1);
    }
    // The lower bound is tested before the cast, because a negative slot turned into size_t would
    // become a huge index. Slots 0 to 5 are valid.
    int GetKeyCode(int slot) const override { return slot >= 0 && slot < 6 ? slots[std::size_t(slot)] : -1; }
    void NextPage() override { m_calls.Add("Softkeys NextPage"); }
    void RequestRefresh() override { m_calls.Add("Softkeys Refresh"); }
    // Modes are only recorded, with no stack behind them, so PopMode does not bring back an
    // earlier mode or change the slots.
    void SetMode(int mode) override { m_calls.Add("Softkeys SetMode " + std::to_string(mode)); }
    void PushMode(int mode) override { m_calls.Add("Softkeys PushMode " + std::to_string(mode)); }
    void PopMode() override { m_calls.Add("Softkeys PopMode"); }

    std::array<int, 6> slots{};

private:
    InputCallsC& m_calls;
};

// Keeps macro and user numbers in two lists of its own, so their order against the other fakes'
// calls cannot be read from here.
class FakeMacrosC : public IMacroManagerC {
public:
    void StopMacro(int user) override { stops.push_back(user); }
    // The number is noted although the answer is false, so the caller goes down its not-started
    // path.
    bool StartMacro(int number, int) override { return started.push_back(number), false; }
    std::vector<int> started;
    std::vector<int> stops;
};

class FakeModifiersC : public IKeyboardModifiersC {
public:
    bool IsShiftDown() const override { return shift; }
    bool IsCtrlDown() const override { return ctrl; }
    bool IsAltDown() const override { return alt; }
    bool IsScrollLockOn() const override { return scrollLock; }
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool scrollLock = false;
};

class RecordingFocusKeysC : public IFocusKeySinkC {
public:
    // A std::string is built from text, so the caller's buffer need not outlive the call, but the
    // pointer must not be null.
    void SendKey(int qtKey, const char* text) override { keys.emplace_back(qtKey, text); }
    std::vector<std::pair<int, std::string>> keys;
};

// Keeps the numbers unformatted: each command is {location, event, code, value} and each position
// is {index, position}, in call order. Of the page key only the latest state is kept.
class RecordingSurfaceC : public ISurfaceCommandsC {
public:
    void SendHardwareCommand(int location, int event, int code, int value) override
    {
        commands.push_back({location, event, code, value});
    }
    void SetFaderPosition(int index, int position) override { positions.push_back({index, position}); }
    void FaderPageKeyHeld(bool held) override { pageKeyHeld = held; }
    std::vector<std::array<int, 4>> commands;
    std::vector<std::array<int, 2>> positions;
    bool pageKeyHeld = false;
};

class RecordingDialogsC : public IConsoleDialogsC {
public:
    explicit RecordingDialogsC(InputCallsC& calls)
        : m_calls(calls)
    {
    }
    void RunCredits() override { m_calls.Add("Credits"); }
    // The label is handed over even when accept is false, so a test can check that the caller goes
    // by the return value and drops the text of a cancelled dialog.
    bool RunEditLabel(const std::string& prompt, std::string& entered) override
    {
        m_calls.Add("EditLabel " + prompt);
        entered = label;
        return accept;
    }
    bool accept = false;
    std::string label;

private:
    InputCallsC& m_calls;
};

class RecordingMessageLineC : public IMessageLineC {
public:
    // Category and index are packed into one number: category 3 with index 7 becomes 307. The
    // split stays readable for indexes 0 to 99.
    void Show(int, int category, int index) override { shown.push_back(category * 100 + index); }
    // A clear goes into the same list as 0, which keeps its place among the messages shown.
    // Category 0 with index 0 would look the same.
    void Clear(int) override { shown.push_back(0); }
    void ShowText(int, const std::string& text) override { texts.push_back(text); }
    // Holds just the last state, so a blink switched on and off again leaves no trace.
    void Blink(int, bool on) override { blink = on; }
    std::vector<std::string> texts;
    bool blink = false;
    std::vector<int> shown;
};

// The drives the browser would list: a fixed list (none by default), so no
// test reads the machine's mount table.
class FixedDrivesC : public DriveProvider {
public:
    // Hands out a copy, so changing the list in the test affects only later calls.
    std::vector<DriveC> Drives() const override { return drives; }
    std::vector<DriveC> drives;
};
