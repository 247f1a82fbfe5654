#pragma once
// The services every display reads: the data notifier it registers with,
// the workspace it asks (arrow steps, the channel display's mode), the show
// reader and the magic sheet list, and the makers of the views that belong
// to higher libraries (the command line, the magic sheet view). Every
// member has a plain default: a display made without services registers
// nothing and asks a workspace that does nothing.
//
// The workspace manager installs its services for its lifetime
// (ScopedDisplayServicesC); a display takes Current() when it is made, and
// the default OnWheel asks Current() when the wheel turns. Tests install
// their fakes the same way. GUI thread only.

#include "Console/Displays/Base/IMagicSheetListC.h"

#include <functional>
#include <memory>

class DataNotifierC;
class IDisplayContextC;
class IDisplayShowC;
class IMagicSheetViewC;
class IWorkspaceManagerC;
class QWidget;

struct DisplayServicesC {
    DataNotifierC* notifier = nullptr;
    IWorkspaceManagerC* workspace = nullptr;
    const IDisplayShowC* show = nullptr;
    const IMagicSheetListC* magicSheets = nullptr;
    // The command line a display embeds (null: a plain widget).
    std::function<QWidget*(QWidget* parent)> makeCommandLine;
    // The magic sheet view of the channel display (null: a plain view).
    std::function<IMagicSheetViewC*(QWidget* parent)> makeMagicSheetView;
    // The desk's "HighContrast" and "ShowRefString" settings (vek.ini
    // [VEK]) as the workspace holds them, read on every call (null: off).
    std::function<bool()> highContrast;
    std::function<bool()> showRefString;
    // The desk's "GroupBy5" setting, which a channel grid copies when it is
    // made (null: off).
    std::function<bool()> groupBy5;
    // What the level displays read of the console user's context and live
    // state, and where they queue their commands (null: a console without
    // a context).
    IDisplayContextC* context = nullptr;

    // The installed services, or the plain ones.
    static const DisplayServicesC& Current();
    // The workspace of Current(), or one that does nothing.
    static IWorkspaceManagerC& Workspace();
    // The show of Current(), or one without data.
    static const IDisplayShowC& Show();
    // The two desk settings of Current(); false when not given.
    static bool HighContrast();
    static bool ShowRefString();
    static bool GroupBy5();
    // The context of Current(), or one without data.
    static IDisplayContextC& Context();
};

// Installs services for its own lifetime; the ones installed before come
// back when it ends (installers may end in any order). The services must
// outlive it. GUI thread.
class ScopedDisplayServicesC {
public:
    explicit ScopedDisplayServicesC(const DisplayServicesC* services);
    ~ScopedDisplayServicesC();
    ScopedDisplayServicesC(const ScopedDisplayServicesC&) = delete;
    ScopedDisplayServicesC& operator=(const ScopedDisplayServicesC&) = delete;

private:
    const DisplayServicesC* m_services;
};
