#pragma once
// The plain default of IShellLaunchC: no run-once entries (success), no
// write-filter page, no start-up phases and no launch; a mode from Home is
// stored through the settings page and marked on Home; power actions are
// recorded (ExitRequests) and logged, never carried out. GUI thread.

#include "XPE/Qel_Launch/IShellLaunchC.h"

#include <vector>

class PlainShellLaunchC final : public IShellLaunchC {
public:
    bool ProcessRunOnce() override { return true; }
    bool CheckAndEnableWriteFilter(VekShellWindow& /*window*/) override { return false; }
    void InitializeConsole(VekShellWindow& /*window*/) override {}
    void LaunchCountDown(VekShellWindow& /*window*/) override {}
    void CheckEmergencyKeys(VekShellWindow& /*window*/) override {}
    void CheckVekApp(VekShellWindow& /*window*/) override {}
    void LaunchVek(VekShellWindow& /*window*/) override {}
    void StartInMode(VekShellWindow& window, int mode) override;
    bool ExitWindows(int kind) override;
    void SignalShellReady() override { ++m_readySignals; }

    const std::vector<int>& ExitRequests() const { return m_exitRequests; }
    int ReadySignals() const { return m_readySignals; }

private:
    std::vector<int> m_exitRequests;
    int m_readySignals = 0;
};
