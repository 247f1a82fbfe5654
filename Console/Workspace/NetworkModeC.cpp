/*
 * Works out what the Network Mode dialog shows and carries out its role changes. The queries read
 * the multi-console object, the wrapper and the framework's service list at each call and keep no
 * result. ChangeFor decides what a selected master allows, and both View and ChangeMaster go
 * through it, so the button shown and the action taken follow the same rule. The actions test the
 * state again before acting, since it may have changed after the view was drawn.
 */
#include "Console/Workspace/NetworkModeC.h"

#include "Acn/Ids/CID.h"
#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Platform/PrivateProfile.h"
#include "Console/Workspace/MultiConsoleTexts.h"

namespace {

using MultiConsoleTexts::NetworkModeE;
using MultiConsoleTexts::Text;

constexpr const char* MASTER_LIST_OWNER = "MasterListWidget UpdateServices";
constexpr const char* MASTER_INI_FILE = "vek.ini";
constexpr const char* MASTER_INI_SECTION = "MultiConsole";
constexpr const char* KEY_MASTER_CID = "WhoIsMyMasterCID";
constexpr const char* TOOK_CONTROL = "User took control";
constexpr const char* RELEASED_CONTROL = "User released control";

// The master's active states that mean it is not in control.
constexpr int MASTER_STATE_NONE = 0;
constexpr int MASTER_STATE_BACKUP_STANDING_BY = 2;
// The master's file activities.
constexpr int FILE_SYNCING = 1;
constexpr int FILE_SAVING = 2;
constexpr int FILE_LOADING = 3;


} // namespace

IMultiConsoleC* NetworkModeC::MultiConsole() const
{
    return m_wrapper != nullptr ? m_wrapper->GetMultiConsole() : nullptr;
}

// Uses m_wrapper unchecked: the caller must have found a multi-console object first, which implies
// a wrapper. Both flags start false and both must be set for true.
bool NetworkModeC::CommandsFlowing() const
{
    bool queued = false;
    bool processed = false;
    m_wrapper->getCommandQState(queued, processed);
    return queued && processed;
}

std::vector<MasterEntryC> NetworkModeC::MasterEntries(int rememberedHandle, int& selection) const
{
    // Set before any early return, so the caller gets -1 whenever the list cannot be read.
    selection = -1;
    std::vector<MasterEntryC> entries;
    IMultiConsoleC* console = MultiConsole();
    IBrenixACNFrameworkC* framework = m_wrapper != nullptr ? m_wrapper->GetFramework() : nullptr;
    if (console == nullptr || framework == nullptr) {
        return entries;
    }
    const int master = console->masterConnection();
    // From here to the unlocking call below the list is held, so the loop must not return early.
    // The names are copied into the entries, which stay usable after the unlock.
    ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, MASTER_LIST_OWNER);
    if (list == nullptr) {
        return entries;
    }
    for (const ServiceDefC* definition : *list) {
        // A handle of -1 means "none" throughout this class, so such an entry could not be
        // selected and is left out along with offline ones.
        if (definition == nullptr || !definition->getOnline() || definition->m_ComponentHandle == -1) {
            continue;
        }
        MasterEntryC entry;
        entry.handle = definition->m_ComponentHandle;
        entry.struck = entry.handle == master && !definition->getConnected();
        entry.name = QString::fromUtf8(definition->getName() != nullptr ? definition->getName() : "");
        // The current master is a fallback only when nothing is remembered. With master 5 listed,
        // a remembered -1 selects 5, but a remembered 7 that has left the list selects nothing and
        // selection stays -1.
        if (entry.handle == rememberedHandle || (rememberedHandle == -1 && entry.handle == master)) {
            selection = entry.handle;
        }
        entries.push_back(std::move(entry));
    }
    // The same function releases the list when given the unlock constant; no owner is named then.
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    return entries;
}

bool NetworkModeC::MayChangeMaster() const
{
    const IMultiConsoleC* console = MultiConsole();
    if (console == nullptr) {
        return false;
    }
    return console->isClient() ||
           (console->isBackup() && !console->isInControl() && !console->isConnectedToMaster());
}

// Selecting another master is a change whatever the command flow; selecting the current one is
// offered as a reconnect only when commands do not flow. With master 5, handle 7 gives
// OTHER_MASTER. Handle 5 gives RECONNECT if commands are queued but not processed, and NONE if
// they are both.
NetworkModeC::ChangeE NetworkModeC::ChangeFor(int selectedHandle) const
{
    const IMultiConsoleC* console = MultiConsole();
    // MayChangeMaster is false without a multi-console object, so console is not null past this
    // test.
    if (!MayChangeMaster() || selectedHandle == -1) {
        return ChangeE::NONE;
    }
    if (selectedHandle != console->masterConnection()) {
        return ChangeE::OTHER_MASTER;
    }
    return CommandsFlowing() ? ChangeE::NONE : ChangeE::RECONNECT;
}

NetworkModeC::ViewC NetworkModeC::View(int selectedHandle) const
{
    ViewC view;
    const IMultiConsoleC* console = MultiConsole();
    if (console == nullptr) {
        // The default view stands here: nothing offered and noneShown true.
        return view;
    }
    const bool offline = console->isOffline();
    const bool inControl = console->isInControl();
    const bool connected = console->isConnectedToMaster();
    if (console->isMaster()) {
        view.role = Text(NetworkModeE::ROLE_PRIMARY);
    } else if (console->isBackup()) {
        view.role = Text(NetworkModeE::ROLE_BACKUP);
    } else if (console->isClient()) {
        view.role = Text(NetworkModeE::ROLE_CLIENT);
    } else {
        view.role = Text(NetworkModeE::ROLE_OFFLINE);
    }
    if (inControl) {
        view.role += QStringLiteral(" (%1)").arg(Text(NetworkModeE::IN_CONTROL));
    } else if (console->isBackup() && connected) {
        view.role += QStringLiteral(" (%1)").arg(Text(NetworkModeE::TRACKING));
    }

    // The status holds one text, chosen by precedence: trouble with the role or the master first,
    // then the command queue. An offline console gets no status.
    if (!offline) {
        if (console->isMaster()) {
            if (!inControl) {
                // A backup counts as lost only if one has been seen, so a primary that has had
                // none does not report it.
                view.status = Text(NetworkModeE::NOT_IN_CONTROL);
            } else if (!console->isBackupConnected() && console->isBackupSeen()) {
                view.status = Text(NetworkModeE::LOST_BACKUP);
            }
        } else if ((console->isClient() || console->isBackup()) && !inControl) {
            if (!connected) {
                view.status = Text(NetworkModeE::NO_MASTER);
            } else {
                const int state = console->masterActiveState();
                // A connected master that is itself not in control outranks its file activity,
                // which is looked at only in its other states.
                if (state == MASTER_STATE_NONE || state == MASTER_STATE_BACKUP_STANDING_BY) {
                    view.status = Text(NetworkModeE::MASTER_LOST_CONTROL);
                } else {
                    switch (console->masterFileActivity()) {
                    case FILE_SYNCING: view.status = Text(NetworkModeE::MASTER_SYNCING); break;
                    case FILE_SAVING: view.status = Text(NetworkModeE::MASTER_SAVING); break;
                    case FILE_LOADING: view.status = Text(NetworkModeE::MASTER_LOADING); break;
                    default: break;
                    }
                }
            }
        }
        // Reached with an empty status when no case above applied, for example a client connected
        // to an idle master. Queueing is tested first: if commands are neither queued nor
        // processed, NOT_QUEUEING is shown.
        if (view.status.isEmpty()) {
            bool queued = false;
            bool processed = false;
            m_wrapper->getCommandQState(queued, processed);
            if (!queued) {
                view.status = Text(NetworkModeE::NOT_QUEUEING);
            } else if (!processed) {
                view.status = Text(NetworkModeE::NOT_PROCESSING);
            }
        }
    }

    if (m_wrapper->IsStandingBy()) {
        view.control = ControlE::TAKE_CONTROL;
    } else if (m_wrapper->IsBackupLinked()) {
        view.control = ControlE::RELEASE_CONTROL;
    }
    view.offlineShown = !offline;
    view.changeShown = MayChangeMaster();
    view.change = ChangeFor(selectedHandle);
    // Must follow the assignments above, as it is derived from them. While online the offline
    // button is shown, so this can be true only for an offline console with neither a control
    // button nor a master change.
    view.noneShown = !view.changeShown && view.control == ControlE::HIDDEN && !view.offlineShown;
    view.selectable = MayChangeMaster();
    return view;
}

// Tests the conditions in the same order as View, so the action matches the button: standing by
// takes control, otherwise a linked backup releases it.
bool NetworkModeC::Control()
{
    IMultiConsoleC* console = MultiConsole();
    if (console == nullptr) {
        return false;
    }
    if (m_wrapper->IsStandingBy()) {
        m_wrapper->NotifyBackup(TOOK_CONTROL, console->isBackup(), true);
        return true;
    }
    if (m_wrapper->IsBackupLinked()) {
        m_wrapper->NotifyBackup(RELEASED_CONTROL, console->isMaster(), true);
        return true;
    }
    return false;
}

// Unlike Control, this can only take control; a console that is not standing by is left as it is,
// even where Control would release.
bool NetworkModeC::TakeControl()
{
    IMultiConsoleC* console = MultiConsole();
    if (console == nullptr || !m_wrapper->IsStandingBy()) {
        return false;
    }
    m_wrapper->NotifyBackup(TOOK_CONTROL, console->isBackup(), true);
    return true;
}

bool NetworkModeC::GoOffline()
{
    IMultiConsoleC* console = MultiConsole();
    if (console == nullptr || console->isOffline()) {
        return false;
    }
    // No master is passed, so there is none to follow.
    console->changeMode(false, false, nullptr, false);
    return true;
}

bool NetworkModeC::ChangeMaster(int selectedHandle)
{
    IMultiConsoleC* console = MultiConsole();
    IBrenixACNFrameworkC* framework = m_wrapper != nullptr ? m_wrapper->GetFramework() : nullptr;
    const ChangeE change = ChangeFor(selectedHandle);
    if (console == nullptr || framework == nullptr || change == ChangeE::NONE) {
        return false;
    }
    ServiceDefC definition;
    // Fetched before anything is written, so an entry that has left the list leaves the file and
    // the mode unchanged.
    if (!framework->getDefinition1(selectedHandle, definition)) {
        return false;
    }
    if (change == ChangeE::OTHER_MASTER) {
        char text[CID::TEXT_SIZE];
        definition.m_CID.ToString(text);
        Platform::WritePrivateProfileString(MASTER_INI_SECTION, KEY_MASTER_CID, text, MASTER_INI_FILE);
    }
    // The console's present backup role is passed on, so a backup asks to join as a backup and a
    // client does not. The last argument forces the join, which is needed when the master is
    // already the current one.
    console->changeMode(false, console->isBackup(), &definition.m_CID, change == ChangeE::RECONNECT);
    return true;
}
