#pragma once
// A framework over the fake ACN libraries (FrameworkFakes.h), with its own
// VEK_ROOT and a recording listener.

#include "FrameworkFakes.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include "BrenixFramework/BrenixFrameworkC.h"
#include "Platform/PrivateProfile.h"

#include <memory>

class FrameworkRigC : public FrameworkFakesC {
public:
    static constexpr const char* CID_TEXT = "0102A3B4-0506-0708-090A-0B0C0D0E0F10";

    std::unique_ptr<BrenixFrameworkC> Make(IBrenixFrameworkC::IBrenixFrameworkNotifyC* to = nullptr)
    {
        return std::make_unique<BrenixFrameworkC>(to != nullptr ? to : &listener, CID_TEXT, true, Makers());
    }
    // A framework started with ACN on (Wyre2 off, no streaming output unless asked).
    std::unique_ptr<BrenixFrameworkC> Started(bool streaming = false)
    {
        Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
        Platform::WritePrivateProfileString("ACN", "Streaming", streaming ? "1" : "0", "vek.ini");
        auto framework = Make();
        framework->Startup(nullptr, "Desk", IBrenixACNFrameworkC::StartupOptionsC{});
        return framework;
    }

    TempVekRoot root;
    RecordingFrameworkListenerC listener;
};
