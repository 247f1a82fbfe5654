// The dialogs the console's keys open (a show name, an export name, the
// credits) wait for the end of the pass that asked for them and hold no
// lock: while one is open the fade thread brings a running fade to its end
// on the output, and a Go from the surface runs its cue in the next pass.
// The console core with the demo show, its patch manager over a recording
// framework (output levels per address), the program's dialogs with their
// modal loop replaced by the test's.

#include "tests/Console/App/PatchedConsoleFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "PersistentStorage/ShowDocumentC.h"

#include <QCoreApplication>
#include <QDialog>

#include <chrono>
#include <future>

namespace {

constexpr int KEY_GO = 62;
constexpr int KEY_CLEAR = 36;
constexpr int KEY_SAVE = 583;
constexpr int KEY_EXPORT_FOLDER = 591;
constexpr int KEY_CONFIRM = 606;
// Longer than the demo's longest cue (12 s).
constexpr int FADE_TICKS = 300;
constexpr unsigned CHANNEL_1_ADDRESS = DemoShowC::FIRST_ADDRESS;
// Only a fade thread blocked for good (a lock the dialog's caller holds)
// ever waits this long.
constexpr std::chrono::seconds BLOCKED_FOR_GOOD{60};

class DialogsKeepTheStage : public PatchedConsoleFixture {
protected:
    void SetUp() override
    {
        PatchedConsoleFixture::SetUp();
        if (IsSkipped())
            return;
        StartCore([this](ConsoleCoreServicesC& services) { services.input.dialogs = &dialogs; });
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(show, why)) << why;
            // A show saved from here asks for its name.
            show.GetShowInformationRecord().SetShowName("");
            show.DispatchAllChanges();
        }
        Pass();
        ASSERT_NE(wrapper->GetPatchManager(), nullptr);
    }

    int Output() const { return PatchedConsoleFixture::Output(CHANNEL_1_ADDRESS); }

    // The ticks of the fade thread, until the output has stood still for a
    // second; the levels seen.
    std::vector<int> FadeToItsEnd()
    {
        std::vector<int> seen;
        int still = 0;
        for (int tick = 0; tick < FADE_TICKS && still < 1000 / TICK_MS; ++tick) {
            Tick();
            still = !seen.empty() && seen.back() == Output() ? still + 1 : 0;
            seen.push_back(Output());
        }
        return seen;
    }

    // The dialog's modal loop: the test's, with the dialog open.
    std::function<int(QDialog&)> whileOpen;
    int opened = 0;
    ConsoleDialogsC dialogs{[this] {
        ConsoleDialogsServicesC services;
        services.exec = [this](QDialog& dialog) {
            ++opened;
            return whileOpen ? whileOpen(dialog) : static_cast<int>(QDialog::Rejected);
        };
        return services;
    }()};
};

TEST_F(DialogsKeepTheStage, AFadeEndsOnTheOutputAndAGoRunsWhileEachDialogIsOpen)
{
    struct CaseC {
        const char* dialog;
        std::function<void()> open;
    };
    const CaseC cases[] = {
        {"the name of a show saved without one",
         [&] {
             Queue(KEY_SAVE);
             Queue(KEY_CONFIRM);
             Pass();
         }},
        {"the name of a folder export",
         [&] {
             Queue(KEY_EXPORT_FOLDER);
             Queue(KEY_CONFIRM);
             Pass();
         }},
        {"the credits (service code 7529 with Clear held)",
         [&] {
             Press(KEY_CLEAR, ConsoleInputProcessorC::EDGE_DOWN);
             for (int digit : {7, 5, 2, 9})
                 Queue(digit);
             Pass();
             Press(KEY_CLEAR, ConsoleInputProcessorC::EDGE_UP);
         }},
    };
    // Cue 1 on the output; each case's Go runs the next cue.
    Type("GoTo__Cue 1 Enter");
    FadeToItsEnd();
    ASSERT_GT(Output(), 0);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A cue starts fading.
        Queue(KEY_GO);
        Pass();
        Tick();
        const int started = Output();

        const int openedBefore = opened;
        c.open();
        EXPECT_EQ(opened, openedBefore) << "no dialog opens inside the pass";

        std::vector<int> levels;
        bool fadeEndedWhileOpen = false;
        int afterGo = -1;
        whileOpen = [&](QDialog&) {
            // The fade thread, blocked for good if the dialog's caller held
            // the context lock.
            auto fade = std::async(std::launch::async, [&] { return FadeToItsEnd(); });
            fadeEndedWhileOpen = fade.wait_for(BLOCKED_FOR_GOOD) == std::future_status::ready;
            if (!fadeEndedWhileOpen)
                return static_cast<int>(QDialog::Rejected);
            levels = fade.get();
            // A Go from the surface, in the pass the timer runs meanwhile.
            Queue(KEY_GO);
            Pass();
            for (int tick = 0; tick < 10; ++tick)
                Tick();
            afterGo = Output();
            return static_cast<int>(QDialog::Rejected);
        };
        QCoreApplication::processEvents();
        whileOpen = nullptr;
        ASSERT_EQ(opened, openedBefore + 1) << "the dialog opens from the event loop after the pass";
        ASSERT_TRUE(fadeEndedWhileOpen) << "the fade thread was held while the dialog was open";
        ASSERT_GE(levels.size(), 2u);
        EXPECT_NE(levels.back(), started) << "the fade moved the output";
        EXPECT_NE(afterGo, levels.back()) << "the Go given while the dialog was open started the next cue";
        // The next cue fades to its end before the next case.
        FadeToItsEnd();
    }
}

} // namespace
