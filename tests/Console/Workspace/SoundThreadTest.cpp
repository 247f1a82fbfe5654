// The sound thread's passes on the WAV sink (a fake clock: no test
// sleeps): the click, the error beep and the advisory sweep, beeps off,
// spans, the order of requests raised together and a request raised while
// a tone plays; and the thread itself, woken by a request and stopped.

#include "Common/TrackedMutexC.h"
#include "Console/Input/DeskSettingsC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "Console/Workspace/SoundThreadC.h"
#include "Platform/FakeClockC.h"
#include "Platform/Sound/WavToneSinkC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Tone = Platform::WavToneSinkC::ToneC;
using Tones = std::vector<Tone>;
using Request = SoundRequestsC::Request;

// Forwards to the WAV sink and runs a hook after each tone (a requester
// acting while the tone sounds).
class HookedSinkC final : public Platform::IToneSinkC {
public:
    explicit HookedSinkC(Platform::WavToneSinkC& wav) : m_wav(wav) {}
    void Play(int frequencyHz, int durationMs) override
    {
        m_wav.Play(frequencyHz, durationMs);
        if (m_afterTone) {
            auto hook = std::move(m_afterTone);
            m_afterTone = nullptr;
            hook();
        }
    }
    std::function<void()> m_afterTone;

private:
    Platform::WavToneSinkC& m_wav;
};

class SoundThreadTest : public ::testing::Test {
protected:
    SoundThreadTest() : m_wav(m_root.Path() + "/tones.wav", m_clock)
    {
        auto sink = std::make_unique<HookedSinkC>(m_wav);
        m_hooked = sink.get();
        m_thread = std::make_unique<SoundThreadC>(m_requests, m_settings, std::move(sink));
    }

    Tones Pass()
    {
        const std::size_t before = m_wav.Calls().size();
        m_thread->RunPass();
        return Tones(m_wav.Calls().begin() + static_cast<std::ptrdiff_t>(before), m_wav.Calls().end());
    }

    TempVekRoot m_root;
    Platform::FakeClockC m_clock;
    Platform::WavToneSinkC m_wav;
    TrackedMutexC m_lock{"Sound"};
    SoundRequestsC m_requests{&m_lock};
    DeskSettingsC m_settings;
    HookedSinkC* m_hooked = nullptr;
    std::unique_ptr<SoundThreadC> m_thread;
};

TEST_F(SoundThreadTest, SettingsStartSilentWithLongBeeps)
{
    EXPECT_EQ(m_settings.BeepFrequency(), 0);
    EXPECT_EQ(m_settings.AdvisoryFrequency(), 0);
    EXPECT_EQ(m_settings.BeepDuration(), 250);
    EXPECT_EQ(m_settings.AdvisorySpan(), 250);
    EXPECT_EQ(m_settings.BeepsOff(), 1);
    EXPECT_EQ(Pass(), Tones{}) << "nothing requested";
}

TEST_F(SoundThreadTest, AClickSoundsEvenWithBeepsOffWhichSilenceBeepsAndSweeps)
{
    m_settings.Set(DeskSettingE::ErrorBeepFreq, 880);
    m_settings.Set(DeskSettingE::AdvisoryBeepFreq, 500);
    m_requests.Raise(Request::Click, "test");
    m_requests.Raise(Request::Beep, "test");
    m_requests.Raise(Request::Advisory, "test");
    EXPECT_EQ(Pass(), (Tones{{100, 10}}));
    EXPECT_EQ(m_clock.Milliseconds(), 10u) << "the tone blocks for its length";
    EXPECT_FALSE(m_requests.AnyPending()) << "silenced requests are still taken";
    EXPECT_EQ(Pass(), Tones{});
}

TEST_F(SoundThreadTest, ClickBeepAndSweepRequestedTogetherPlayInThatOrder)
{
    m_settings.Set(DeskSettingE::BeepsOff, 0);
    m_settings.Set(DeskSettingE::ErrorBeepFreq, 880);
    m_settings.Set(DeskSettingE::ErrorBeepLength, 120);
    m_settings.Set(DeskSettingE::AdvisoryBeepFreq, 500);
    m_settings.Set(DeskSettingE::AdvisoryBeepLength, 40);
    m_requests.Raise(Request::Advisory, "test");
    m_requests.Raise(Request::Beep, "test");
    m_requests.Raise(Request::Click, "test");
    EXPECT_EQ(Pass(), (Tones{{100, 10}, {880, 120}, {500, 20}, {520, 20}}));
}

TEST_F(SoundThreadTest, TheSweepRisesTwentyHertzPerTwentyMilliseconds)
{
    m_settings.Set(DeskSettingE::BeepsOff, 0);
    m_settings.Set(DeskSettingE::AdvisoryBeepFreq, 600);
    struct Case {
        int span;
        std::size_t tones;
    } const cases[] = {{250, 13}, {10, 1}, {20, 1}, {21, 2}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        m_settings.Set(DeskSettingE::AdvisoryBeepLength, c.span);
        m_requests.Raise(Request::Advisory, "test");
        const Tones tones = Pass();
        ASSERT_EQ(tones.size(), c.tones) << "span " << c.span;
        for (std::size_t k = 0; k < tones.size(); ++k)
            EXPECT_EQ(tones[k], (Tone{600 + 20 * static_cast<int>(k), 20})) << "span " << c.span << " tone " << k;
    }
    m_settings.Set(DeskSettingE::AdvisoryBeepLength, 250);
    m_settings.Set(DeskSettingE::AdvisoryBeepFreq, 0);
    m_requests.Raise(Request::Advisory, "test");
    EXPECT_EQ(Pass(), Tones{}) << "no start frequency, no sweep";
    EXPECT_FALSE(m_requests.AnyPending());
}

TEST_F(SoundThreadTest, ABeepAtZeroHertzIsCalledButSilent)
{
    m_settings.Set(DeskSettingE::BeepsOff, 0);
    m_requests.Raise(Request::Beep, "test");
    EXPECT_EQ(Pass(), (Tones{{0, 250}}));
    EXPECT_EQ(m_wav.SampleCount(), 0u);
    EXPECT_EQ(m_clock.Milliseconds(), 0u) << "nothing to wait for";
}

TEST_F(SoundThreadTest, ARequestRaisedDuringAToneIsPlayedAfterwards)
{
    m_settings.Set(DeskSettingE::BeepsOff, 0);
    m_settings.Set(DeskSettingE::ErrorBeepFreq, 440);
    m_settings.Set(DeskSettingE::ErrorBeepLength, 100);
    m_hooked->m_afterTone = [this] {
        m_requests.Raise(Request::Beep, "during");
        m_requests.Raise(Request::Beep, "during again");
    };
    m_requests.Raise(Request::Beep, "test");
    EXPECT_EQ(Pass(), (Tones{{440, 100}}));
    EXPECT_TRUE(m_requests.IsPending(Request::Beep));
    EXPECT_EQ(Pass(), (Tones{{440, 100}})) << "two raises before the pass give one beep";
    EXPECT_EQ(Pass(), Tones{});
}

// The thread sleeps until a request, plays it, and Stop joins it.
TEST(SoundThreadRun, ARequestWakesTheThreadAndStopJoinsIt)
{
    struct SignallingSinkC final : Platform::IToneSinkC {
        void Play(int frequencyHz, int durationMs) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            tones.push_back({frequencyHz, durationMs});
            played.notify_all();
        }
        std::mutex mutex;
        std::condition_variable played;
        Tones tones;
    };
    TrackedMutexC lock("Sound");
    SoundRequestsC requests(&lock);
    auto sink = std::make_unique<SignallingSinkC>();
    SignallingSinkC* seen = sink.get();
    DeskSettingsC settings;
    SoundThreadC thread(requests, settings, std::move(sink));
    thread.Start();
    requests.Raise(Request::Click, "test");
    {
        std::unique_lock<std::mutex> wait(seen->mutex);
        seen->played.wait(wait, [&] { return !seen->tones.empty(); });
        EXPECT_EQ(seen->tones, (Tones{{100, 10}}));
    }
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    requests.Raise(Request::Click, "after stop");
    EXPECT_TRUE(requests.IsPending(Request::Click)) << "a stopped thread takes nothing";
}

} // namespace

namespace {

// The program's thread opens whatever the machine has (ALSA, or the silent
// sink without a sound device) and starts and stops without a request.
TEST(SoundThreadRun, TheProgramThreadStartsAndStopsOnAnyMachine)
{
    std::unique_ptr<Platform::IToneSinkC> sink = SoundThreadC::OpenDefaultSink();
    ASSERT_NE(sink, nullptr);
    sink->Play(0, 250); // unplayable: returns at once, silent
    DeskSettingsC settings;
    std::unique_ptr<ISoundThreadC> thread = SoundThreadC::MakeProgramThread(settings);
    thread->Start();
    thread->Stop();
}

} // namespace

// A program can end through exit() while its sound thread still waits
// (Qt does so when the X server goes away): the end must not wait on it.
TEST(SoundThreadRunDeathTest, ExitWhileTheThreadWaitsEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<bool> stop{false};
            std::thread([] { SoundRequestsC::Program().WaitForRequest(stop); }).detach();
            // Time for the thread to reach its wait (not a timing check).
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
