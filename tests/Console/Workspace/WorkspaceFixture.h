/*
 * Builds a WorkspaceManagerC out of fakes for tests to derive from. A test first sets the
 * fixture's fields, then calls Start, which packs them into the services and makes the manager.
 * The sound thread and the file fake write to one journal, so their relative order can be checked;
 * exit codes and questions go to lists of their own. The services keep pointers into the fixture,
 * so the manager has to be gone before the other members are.
 */
#pragma once
// A workspace manager on the recording clock in its own VEK_ROOT, on a
// QApplication (offscreen), with recording fakes for the displays, the
// areas, the sound thread and the configuration files.

#include "tests/Console/Core/ConsoleFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/ISoundThreadC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/IWorkspaceFilesC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Records the calls the workspace makes on a display.
class RecordingDisplayC : public IDisplayC {
public:
    // The journal is held by reference and must outlive the display. The name goes in front of
    // each entry, so several displays can share one journal.
    explicit RecordingDisplayC(std::vector<std::string>& journal, std::string name)
        : m_journal(journal), m_name(std::move(name))
    {
    }
    void ReloadPatch() override { Add("ReloadPatch"); }
    void OnModeChanged() override { Add("OnModeChanged"); }
    void SetHighContrast(bool on) override { Add(std::string("SetHighContrast ") + (on ? "1" : "0")); }
    void SetGlobalToggle(bool on) override { Add(std::string("SetGlobalToggle ") + (on ? "1" : "0")); }
    void ApplyGlobalToggle() override { Add("ApplyGlobalToggle"); }
    void SetChildOffset(int x, int y) override { Add("SetChildOffset " + std::to_string(x) + " " + std::to_string(y)); }

private:
    // A display named "a" moved by 3 and 4 yields "a SetChildOffset 3 4".
    void Add(const std::string& call) { m_journal.push_back(m_name + " " + call); }
    std::vector<std::string>& m_journal;
    std::string m_name;
};

// An area whose enable states the tests read.
class FakeAreaC : public IWorkspaceAreaC {
public:
    explicit FakeAreaC(int monitor) : monitorNumber(monitor) {}
    int GetMonitorNumber() const override { return monitorNumber; }
    std::vector<IDisplayC*> GetPages() const override { return pages; }
    // The first page counts as the current one, and an empty area has none.
    IDisplayC* GetCurrentPage() const override { return pages.empty() ? nullptr : pages.front(); }
    bool IsVisible() const override { return visible; }
    void SetAreaEnabled(bool enabled) override { areaEnabled = enabled; }
    void SetTabControlEnabled(bool enabled) override { tabsEnabled = enabled; }
    void SetTabControlActive(bool active) override { tabsActive = active; }
    // Packs both kinds of call into one number: two without focus and one with it give 12. This
    // stays readable below ten calls without focus.
    void ActivateWindow(bool focus) override { activations += focus ? 10 : 1; }
    QWidget* GetWindow() const override { return nullptr; }

    int monitorNumber;
    // Borrowed pointers: the test that fills the list keeps the displays alive.
    std::vector<IDisplayC*> pages;
    bool visible = true;
    bool areaEnabled = true;
    bool tabsEnabled = true;
    bool tabsActive = false;
    int activations = 0;
};

class FakeSoundThreadC : public ISoundThreadC {
public:
    explicit FakeSoundThreadC(std::vector<std::string>& journal) : m_journal(journal) {}
    void Start() override { m_journal.push_back("sound start"); }
    void Stop() override
    {
        // Stopped before anything else: the singletons still exist.
        m_journal.push_back(std::string("sound stop, wrapper ") +
                            (ConsoleInputProcessorC::Existing() != nullptr ? "alive" : "gone"));
    }

private:
    std::vector<std::string>& m_journal;
};

// Writes nothing to disk. A call is recorded before the preset answer is returned, so an attempt
// that fails is in the journal too.
class FakeWorkspaceFilesC : public IWorkspaceFilesC {
public:
    explicit FakeWorkspaceFilesC(std::vector<std::string>& journal) : m_journal(journal) {}
    bool SaveWorkspaceLayout(const char* fileName) override
    {
        m_journal.push_back(std::string("save ") + fileName);
        return layoutWritten;
    }
    bool WriteMonitorConfiguration() override
    {
        m_journal.push_back("write wsconfig.vek");
        return monitorsWritten;
    }
    // Set to false to play a failed write.
    bool layoutWritten = true;
    bool monitorsWritten = true;

private:
    std::vector<std::string>& m_journal;
};

// A client's request that the master load a show.
class LoadRecordingMultiConsoleC : public FakeMultiConsoleC {
public:
    // Name and filter bytes are copied, so they can be checked after the caller's buffers are
    // gone. The three lists grow together: index i describes the same request in each. The name
    // must not be null, as a string is made from it.
    void clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType) override
    {
        loads.push_back(name);
        filters.emplace_back(filter, filter + filterSize);
        options.push_back(importType);
    }
    std::vector<std::string> loads;
    std::vector<std::vector<unsigned char>> filters;
    std::vector<int> options;
};

class WorkspaceFixture : public ::testing::Test {
protected:
    // After a skip the keywords and the folder are not set up, and the test body does not run.
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        // The message log's folder ("D:\TambConsole.log").
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
    }

    // Must run after the fields have been set: the monitors are copied here, so later changes to
    // them have no effect. The flags read inside the lambdas can still be switched afterwards.
    void Start()
    {
        WorkspaceServicesC services;
        // Wrapper and input processor share one clock, so both see the same time when a test moves
        // it.
        services.core.wrapper.clock = &clock;
        services.core.wrapper.startFadeThread = false;
        services.core.input.clock = &clock;
        services.monitors = monitors;
        services.makeSoundThread = [this](const DeskSettingsC&) { return std::make_unique<FakeSoundThreadC>(journal); };
        services.files = &files;
        // Records the code instead of ending the test process.
        services.exit = [this](int code) { exits.push_back(code); };
        // Keeps the text of the question only and returns the answer preset at that moment.
        services.confirm = [this](QWidget*, const QString&, const QString& text) {
            questions.push_back(text.toStdString());
            return answerYes;
        };
        services.multiConsole = [this]() -> IMultiConsoleC* { return withMultiConsole ? &multiConsole : nullptr; };
        // Runs last, so it can replace whatever was set above.
        if (adjust)
            adjust(services);
        // When a workspace already exists, the new one is constructed before the assignment
        // destroys the old. A test that starts again should reset it first.
        workspace = std::make_unique<WorkspaceManagerC>(std::move(services));
    }

    // Also runs after a skipped SetUp, where the pointer is null and the reset does nothing.
    void TearDown() override { workspace.reset(); }

    // The fallback text tells a key that is absent from one stored with an empty value.
    std::string Ini(const char* key) { return Platform::GetPrivateProfileString("VEK", key, "<missing>", "vek.ini"); }

    // Declared first and so destroyed last, after the members that may still use files below it.
    TempVekRoot root;
    RecordingClockC clock;
    std::vector<std::string> journal;
    FakeWorkspaceFilesC files{journal};
    std::vector<MonitorInfoC> monitors;
    std::vector<int> exits;
    std::vector<std::string> questions;
    bool answerYes = true;
    bool withMultiConsole = false;
    LoadRecordingMultiConsoleC multiConsole;
    // Changes the services before the workspace is made (null: none).
    std::function<void(WorkspaceServicesC&)> adjust;
    // Declared last, so even without TearDown it would be destroyed before the clock, the journal
    // and the fakes it uses.
    std::unique_ptr<WorkspaceManagerC> workspace;
};
