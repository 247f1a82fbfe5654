/*
 * Registers a maker for the browser display with the workspace's display factory and connects each
 * browser to the running console through a host of pointers and callbacks. RegisterBrowser creates
 * one set of parts that the stored maker keeps alive; when the maker runs, MakeHost fills a fresh
 * host over those parts and the new display receives it. The callbacks look up the context
 * wrapper, message manager and application at each call, and give a plain answer or do nothing
 * when there is none. Workspace and dialogs are held by reference, so both must outlive the
 * browsers.
 */
#include "Console/App/ConsoleBrowserHost.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IMultiConsoleDialogsC.h"
#include "Console/Core/ITimeLogC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/RemoteDirRecord.h"
#include "Console/Displays/Base/CIARequestC.h"
#include "Console/Displays/Browser/ContextBrowserShowC.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/VekApp.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DriveProvider.h"
#include "Platform/PrivateProfile.h"

#include <memory>

namespace {

constexpr const char* INI_FILE = "vek.ini";
constexpr const char* INI_SECTION = "VEK";
constexpr const char* KEY_BETA_MENU = "BetaMenu";

// What the browser's host points at; kept alive by the maker.
struct BrowserPartsC {
    ProcessorControlCommandsC commands;
    ContextBrowserShowC show;
    DriveProvider drives;
};

// The host is returned by value but holds raw pointers into parts and lambdas that refer to
// workspace and dialogs, so it is usable only while all three live. A new callback should look the
// context wrapper up in its body: capturing it here would freeze whatever existed when the browser
// was made.
BrowserHostC MakeHost(WorkspaceManagerC& workspace, IConsoleDialogsC& dialogs, BrowserPartsC& parts)
{
    BrowserHostC host;
    host.commands = &parts.commands;
    host.show = &parts.show;
    host.drives = &parts.drives;
    host.showInformation = []() -> IShowInformationC* {
        ContextWrapperC* context = ContextWrapperC::Existing();
        ShowDocumentC* show = context != nullptr ? context->GetShowDocument() : nullptr;
        return show != nullptr ? &show->GetShowInformationRecord() : nullptr;
    };
    host.betaMenu = [] { return Platform::GetPrivateProfileInt(INI_SECTION, KEY_BETA_MENU, 0, INI_FILE); };
    host.archivePath = []() -> std::string {
        ContextWrapperC* context = ContextWrapperC::Existing();
        return context != nullptr ? context->GetShowArchiveDir().GetArchivePath().toStdString() : std::string();
    };
    host.storeChosen = [](const std::string& path, int importFormat) {
        if (ContextWrapperC* context = ContextWrapperC::Existing()) {
            context->GetShowArchiveDir().SetBrowserPath(QString::fromStdString(path));
            // A negative format stores the path alone: with -1 the import format set earlier
            // stays, while 0 passes the test and is written.
            if (importFormat >= 0)
                context->GetShowArchiveDir().SetImportFormat(importFormat);
        }
    };
    host.fixtureDefinitionsFolder = [] { return std::string(ConsoleInputProcessorC::FixtureDefinitionsFolder()); };
    host.setMessage = [](const QString& text) {
        InputProcessorMessageManager* messages = InputProcessorMessageManager::Existing();
        ContextWrapperC* context = ContextWrapperC::Existing();
        // Without a message manager the text is dropped and the answer is false. A missing context
        // wrapper alone does not stop the message, which then goes out for user -1.
        if (messages == nullptr)
            return false;
        messages->SetMessage(text, context != nullptr ? context->GetUserID() : -1);
        return true;
    };
    host.countDisplays = [&workspace](int type) { return workspace.CountDisplaysOfType(type); };
    host.showCiaPage = [&workspace](int type, int argument) {
        CIAManagerC* cia = workspace.GetCIAManager();
        if (cia == nullptr)
            return;
        CIARequestC request;
        cia->ShowDisplay(type, request.remember != 0, argument, request.force, request.keepFocus, request.text,
                         request.flag1, request.list1, request.list2, request.flag2);
    };
    host.resetSystem = [&workspace] { workspace.ResetSystem(); };
    host.showTimeLog = [](int index) {
        ContextWrapperC* context = ContextWrapperC::Existing();
        if (ITimeLogC* graph = context != nullptr ? context->GetTimeLog(index) : nullptr)
            graph->ShowGraph();
    };
    host.runMasterSelect = [] {
        ContextWrapperC* context = ContextWrapperC::Existing();
        if (context != nullptr && context->GetMultiConsoleDialogs() != nullptr)
            context->GetMultiConsoleDialogs()->OpenNetworkMode();
    };
    host.multiConsole = []() -> IMultiConsoleC* {
        ContextWrapperC* context = ContextWrapperC::Existing();
        return context != nullptr ? context->GetMultiConsole() : nullptr;
    };
    host.requestRemoteDir = [](const std::vector<std::string>& path) {
        ContextWrapperC* context = ContextWrapperC::Existing();
        IMultiConsoleC* multi = context != nullptr ? context->GetMultiConsole() : nullptr;
        // A null context wrapper also leaves multi null, so getting past this test proves that
        // context can be used below. Nothing is sent while the multi-console object reports
        // offline.
        if (multi == nullptr || multi->isOffline())
            return false;
        RemoteDirRecord request;
        // The order of the names is the path: {"Shows", "Tour"} adds Shows first and Tour second.
        // An empty path sends a record without names.
        for (const std::string& name : path)
            request.AddPathName(name.c_str());
        return context->SendRemoteDirBlob(request, true);
    };
    host.remoteDirs = []() -> RemoteDirList* {
        ContextWrapperC* context = ContextWrapperC::Existing();
        return context != nullptr ? &context->GetRemoteDirList() : nullptr;
    };
    // The dialog runs in the workspace's modal mode itself.
    host.askFolderName = [&dialogs](const QString& prompt, QString& name) {
        std::string entered;
        const bool accepted = dialogs.RunEditLabel(prompt.toStdString(), entered);
        // The caller's name is written only on acceptance, so a cancelled dialog leaves it as it
        // was.
        if (accepted)
            name = QString::fromStdString(entered);
        return accepted;
    };
    host.magicSheetNames = [] {
        std::vector<QString> names;
        ContextWrapperC* context = ContextWrapperC::Existing();
        if (MagicSheetListC* sheets = context != nullptr ? context->GetMagicSheets() : nullptr) {
            for (const auto& [name, sheet] : sheets->Sheets())
                names.push_back(name);
        }
        return names;
    };
    host.openMagicSheet = [&workspace](const QString& name) { return workspace.OpenMagicSheet(name); };
    host.setDeviceListener = [](IDeviceChangeListenerC* listener) {
        if (VekApp* app = VekApp::Existing())
            app->SetDeviceListener(listener);
    };
    return host;
}

} // namespace

void RegisterBrowser(WorkspaceManagerC& workspace, IConsoleDialogsC& dialogs)
{
    // Shared ownership ties the parts to the maker: the lambda's copy of the pointer keeps them
    // alive after this function returns, and the browsers it makes all point at the same commands,
    // show and drives.
    auto parts = std::make_shared<BrowserPartsC>();
    workspace.GetDisplayFactory().RegisterMaker(
        DisplayBrowserC::TYPE, [&workspace, &dialogs, parts](const DisplayMakeArgsC& args) -> IDisplayC* {
            return new DisplayBrowserC(args.parent, MakeHost(workspace, dialogs, *parts));
        });
}
