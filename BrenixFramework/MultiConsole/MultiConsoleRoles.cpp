// Roles: start-up from vek.ini, changeMode with its six steps, the master's
// handle and presence, and the backup's take-over.
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Ids/CUUID.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "Platform/PrivateProfile.h"
#include "Platform/Uuid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ROLES_INI_FILE = "vek.ini";
constexpr const char* ROLES_SECTION = "MultiConsole";

// The limit is applied after the read, to the fallback as well: with a limit of 36, a 40-character
// entry keeps its first 36 characters and a shorter one comes back unchanged.
std::string ReadIni(const char* key, const std::string& fallback, std::size_t limit)
{
    std::string value = Platform::GetPrivateProfileString(ROLES_SECTION, key, fallback, ROLES_INI_FILE);
    if (value.size() > limit) {
        value.resize(limit);
    }
    return value;
}

void WriteIni(const char* key, const std::string& value)
{
    Platform::WritePrivateProfileString(ROLES_SECTION, key, value.c_str(), ROLES_INI_FILE);
}

std::string NewUuidText()
{
    char text[Platform::UUID_TEXT_SIZE];
    Platform::GenerateUuidText(text);
    return text;
}

// The own CID from "IAmAMasterCID" (a new UUID text when missing).
std::string ReadOwnCidText()
{
    // The fallback is an argument, so a new UUID is generated on every call and dropped when the
    // ini has the key. Nothing is stored here: while the key is missing, two calls give two
    // different CIDs, so a caller that wants to keep the text must write it back.
    return ReadIni("IAmAMasterCID", NewUuidText(), 36);
}

// The framework's multi-console list locked for a scope. The object's
// definition belongs to that list: the framework reads and changes it there
// on its own threads (registry, session and link reports), so the role steps
// read and change it only under this lock, taken with none of the object's
// locks held and never held across a call into the object's own locks.
// Nothing is locked without a framework or after its shut-down.
class RoleStepListLockC {
public:
    RoleStepListLockC(IBrenixACNFrameworkC* framework, const char* label)
        : m_framework(framework),
          m_list(framework != nullptr ? framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, label) : nullptr)
    {
    }
    ~RoleStepListLockC()
    {
        // A null list means that no lock was taken, so there is nothing to release. Unlocking is
        // the same framework call with UNLOCK_SERVICE_LIST in place of the kind.
        if (m_list != nullptr) {
            m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
        }
    }
    // A copy would release the same lock a second time.
    RoleStepListLockC(const RoleStepListLockC&) = delete;
    RoleStepListLockC& operator=(const RoleStepListLockC&) = delete;

    ServiceDefListC* List() const { return m_list; }

private:
    IBrenixACNFrameworkC* m_framework;
    ServiceDefListC* m_list;
};

// The link to the master as the object's definition tells it.
struct RoleStepLinkC {
    bool known = false; // there is a definition
    // Stays -1, the value for no component, when there is no definition; stopBeingAMaster relies
    // on that and tests this field alone.
    int component = -1;
    bool connected = false;
};

// Reads the definition that definitionOf() gives under the list lock.
template <typename DefinitionOfT>
RoleStepLinkC ReadLink(IBrenixACNFrameworkC* framework, DefinitionOfT definitionOf)
{
    // The definition is looked up through a callable so that the lookup itself happens under the
    // lock. The result is a snapshot that stays usable after the lock is released; a step that
    // later changes the definition has to fetch it again under a new lock.
    RoleStepListLockC lock(framework, "MultiConsoleC link");
    RoleStepLinkC link;
    if (const ServiceDefC* definition = definitionOf()) {
        link = {true, definition->m_ComponentHandle, definition->getConnected()};
    }
    return link;
}

} // namespace

// Reads the start-up settings, writes them back in normal form, and hands a new console with its
// definition to the framework. The returned pointer does not own the object. Null is returned
// without a framework, in offline mode, when the maker gives nothing, and when the framework does
// not adopt the service.
MultiConsoleC* MultiConsoleC::createMultiConsole(IBrenixACNFrameworkC* framework, const char* text, int number,
                                                 const ConsoleMakerT& make)
{
    if (framework == nullptr) {
        return nullptr;
    }
    const std::string ownText = ReadOwnCidText();
    const CID own = CID::CIDFromText(ownText.c_str());
    // Stored at once, so that a CID generated for a missing key is the one that later calls of
    // ReadOwnCidText and the next start find.
    WriteIni("IAmAMasterCID", ownText);
    const CID master = CID::CIDFromText(ReadIni("WhoIsMyMasterCID", "", 36).c_str());
    WriteIni("WhoIsMyMasterCID", CidText(master));
    const std::string mode = ReadIni("Mode", "Master", 36);
    // The first letter decides, in either case: "backup" gives 'B', and an empty entry counts as
    // 'M'. A word with another first letter, such as "Server", ends in the default branch and is
    // rewritten as "Master". The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(mode.empty() ? 'M' : mode[0])));
    ServiceDefC definition;
    const char* written = "Master";
    switch (first) {
    case 'B':
        written = "Backup";
        definition.m_Role = ServiceDefC::ROLE_BACKUP;
        // For a backup or a client the definition describes the master's service, which is remote;
        // the console's own CID is stored in the object further down.
        definition.m_CID = master;
        definition.m_Remote = true;
        break;
    case 'C':
        written = "Client";
        definition.m_Role = ServiceDefC::ROLE_CLIENT;
        definition.m_CID = master;
        definition.m_Remote = true;
        break;
    case 'O': written = "Offline"; break;
    default:
        definition.m_Role = ServiceDefC::ROLE_MASTER;
        definition.m_CID = own;
        definition.m_Remote = false;
        break;
    }
    WriteIni("Mode", written);
    // The ini entries have already been normalised at this point, so offline mode leaves a
    // complete section behind even though no console is made.
    if (first == 'O') {
        return nullptr;
    }
    const std::string name = ServiceNameFor(framework, text, number);
    definition.setName(name.c_str());
    definition.m_ServiceClass = CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS);
    definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    // Made here and handed to the framework, which owns it with its service.
    std::unique_ptr<MultiConsoleC> made = make ? make(*framework) : std::make_unique<MultiConsoleC>(framework);
    // The unique_ptr is empty once it has been moved into the framework, so the address is taken
    // first. It is used again only after the adoption has succeeded.
    MultiConsoleC* object = made.get();
    if (object == nullptr) {
        return nullptr;
    }
    // The service CID this console may take is never another console's
    // (unless the ini names it as the master's too).
    if (own != master) {
        framework->reserveComponentCID(own);
    }
    if (framework->adoptMultiConsoleService(definition, std::move(made)) <= 0) {
        return nullptr;
    }
    object->setServiceName(name.c_str());
    // The definition of these two roles carries the master's CID, so the console's own one must be
    // kept apart: a backup registers it with the master and creates its take-over service under
    // it.
    if (first == 'B' || first == 'C') {
        object->SetCid(object->m_ownCid, own);
    }
    return object;
}

// These flags describe the link that is being left. changeMode keeps m_backupSeen when it joins a
// master as a client, and clears it on the way to master or offline.
void MultiConsoleC::ResetLinkFlags(bool keepBackupSeen)
{
    m_talking = false;
    m_talkingRepeatLogged = false;
    m_connectedToMaster = false;
    m_everConnected = false;
    m_syncedBefore = false;
    if (!keepBackupSeen) {
        m_backupSeen = false;
    }
}

// Leads to one of three states: master, offline when no CID is given, or client of masterCid with
// or without the backup role. The result is true only when becoming the master failed. Example: a
// connected client called with (false, true, its master's CID, false) keeps its link and just runs
// becomeABackup.
bool MultiConsoleC::changeMode(bool master, bool backup, const CID* masterCid, bool force)
{
    char text[128];
    std::snprintf(text, sizeof text, "MultiConsole Change Mode (Master=%s, Backup=%s, CID=%s)",
                  master ? "true" : "false", backup ? "true" : "false", masterCid != nullptr ? "yes" : "no");
    log(text);
    if (master) {
        if (isMaster()) {
            TellRoleChanged();
            return false;
        }
        // The old master is left first, while the definition still names its component;
        // becomeAMaster then replaces or rewrites that definition.
        stopBeingAClient();
        ResetLinkFlags(false);
        const bool failed = becomeAMaster();
        m_backupSeen = false;
        {
            // becomeAMaster sets the object pointer itself only when it started from a fresh
            // definition; this also covers a definition it reused in place.
            RoleStepListLockC lock(m_framework, "MultiConsoleC changeMode");
            if (ServiceDefC* definition = Definition()) {
                definition->m_pObject = static_cast<IMultiConsoleServerC*>(this);
            }
        }
        TellRoleChanged();
        return failed;
    }
    if (masterCid == nullptr) {
        // The backup must unregister while its link is still connected, so this comes before the
        // disconnect. It leaves the role at CLIENT, and stopBeingAClient then finishes the way to
        // offline. The quiet form skips a refresh that the next step makes anyway.
        if (isBackup()) {
            stopBeingABackup(true);
        }
        if (isMaster()) {
            stopBeingAMaster();
        } else {
            stopBeingAClient();
        }
        ResetLinkFlags(false);
        TellRoleChanged();
        return false;
    }
    if (isMaster()) {
        stopBeingAMaster();
        m_backupSeen = false;
    }
    const bool connected = ReadLink(m_framework, [this] { return Definition(); }).connected;
    // An existing link is kept when it is connected, leads to the same master and no new join is
    // forced. In the other cases the old link is dropped before its flags are reset and the new
    // master is joined.
    if (force || *masterCid != masterCidValue() || !connected) {
        stopBeingAClient();
        ResetLinkFlags(true);
        becomeAClient(*masterCid);
    }
    // A new join has set the role to CLIENT, so a console that was a backup before gets the role
    // again here and registers with the new master. stopBeingABackup is reached only if the link
    // was kept.
    if (backup && !isBackup()) {
        becomeABackup();
    } else if (!backup && isBackup()) {
        stopBeingABackup(false);
    }
    TellRoleChanged();
    return false;
}

namespace {

// The fields of this console's own master service.
void SetMasterService(ServiceDefC& definition, const CID& own, const std::string& name, int component)
{
    definition.setName(name.c_str());
    definition.m_CID = own;
    definition.m_ServiceClass = CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS);
    definition.m_Remote = false;
    definition.m_Role = ServiceDefC::ROLE_MASTER;
    definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    definition.m_ComponentHandle = component;
}

} // namespace

// Creates the component for this console's own service and makes the definition match it. The list
// lock is taken in short stretches, to detach or reuse the old definition, to fill it and to
// publish it, while the component is created between them. If no component comes back, the role
// returns to OFFLINE and the result is true.
bool MultiConsoleC::becomeAMaster()
{
    m_role.set(MASTER, "becomeAMaster");
    m_showTransfer->clearSyncedClients();
    if (m_framework == nullptr) {
        return true;
    }
    const CID own = CID::CIDFromText(ReadOwnCidText().c_str());
    SetCid(m_ownCid, own);
    const std::string nameRead = ReadIni("Name", "Console", 31);
    // A definition of another CID stays with the framework; this console's
    // service starts from a copy of it.
    std::unique_ptr<ServiceDefC> fresh;
    std::string oldName;
    {
        RoleStepListLockC lock(m_framework, "becomeAMaster");
        ServiceDefC* definition = Definition();
        if (definition == nullptr) {
            fresh = std::make_unique<ServiceDefC>();
        } else if (definition->m_CID != own) {
            fresh = std::make_unique<ServiceDefC>(*definition);
            // The definition left behind stops leading to this object, and the object stops
            // leading to it, before the lock is released.
            definition->m_pObject = nullptr;
            m_definition = nullptr;
        }
        const char* name = fresh ? fresh->getName() : definition->getName();
        oldName = name != nullptr ? name : "";
    }
    // The part from '<' on is carried over from the old name, and the part before it comes from
    // the ini. With "Console" in the ini, "Old < Hall >" becomes "Console < Hall >", and a name
    // without '<' becomes "Console < ... >".
    const char* tail = std::strchr(oldName.c_str(), '<');
    const std::string name = tail != nullptr ? nameRead + " " + tail : nameRead + " < ... >";
    // The component gets the name as a definition stores it.
    ServiceDefC named;
    named.setName(name.c_str());
    const char* userName = named.getName();
    const int component =
        m_framework->createComponent(own, CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS), "Qel",
                                     userName != nullptr ? userName : "Unknown");
    if (fresh) {
        SetMasterService(*fresh, own, name, component);
    } else {
        // The lock was released while the component was created, so the definition is fetched
        // again instead of keeping the earlier pointer.
        RoleStepListLockC lock(m_framework, "becomeAMaster");
        if (ServiceDefC* definition = Definition()) {
            SetMasterService(*definition, own, name, component);
        }
    }
    // A fresh definition has not been listed yet and is freed on return; a reused one stays in the
    // list with handle -1.
    if (component == -1) {
        if (fresh) {
            m_definition = nullptr;
        }
        m_role.set(OFFLINE, "becomeAMaster Failed");
        log("MASTER: creation failed");
        refreshActiveState();
        return true;
    }
    // These copies carry the result out of the locked block, because SetCid and the ini write must
    // run without the list lock.
    bool haveService = false;
    CID serviceCid;
    int serviceHandle = -1;
    {
        RoleStepListLockC lock(m_framework, "becomeAMaster");
        ServiceDefC* used = fresh ? nullptr : Definition();
        if (fresh) {
            if (ServiceDefListC* list = lock.List()) {
                // An entry that already has this CID is reused, so the list does not get a second
                // one for the same service. It takes over the new handle and the object pointer,
                // and the fresh definition is freed on return.
                for (ServiceDefC* entry : *list) {
                    if (entry != nullptr && entry->m_CID == own) {
                        used = entry;
                        break;
                    }
                }
                if (used == nullptr) {
                    // From here the list owns the definition.
                    list->push_back(fresh.release());
                    used = list->back();
                } else {
                    used->m_ComponentHandle = fresh->m_ComponentHandle;
                }
                used->m_pObject = static_cast<IMultiConsoleServerC*>(this);
            }
            m_definition = used;
        }
        if (used != nullptr) {
            haveService = true;
            serviceCid = used->m_CID;
            serviceHandle = used->m_ComponentHandle;
            // The service is this console's own, so there is no remote component to join and it
            // counts as connected at once.
            used->setConnected(true);
        }
    }
    if (haveService) {
        // A master is its own master: both CIDs are now the same, and the handle is that of its
        // own component.
        SetCid(m_masterCid, serviceCid);
        m_masterHandle = serviceHandle;
        WriteIni("IAmAMasterCID", CidText(serviceCid));
    }
    log("MASTER: created master");
    refreshActiveState();
    return false;
}

// Makes this console a client of the given CID. The result is true when the master's component is
// known but could not be joined. A master that is not known yet is no failure.
bool MultiConsoleC::becomeAClient(const CID& cid)
{
    const int handle = m_framework != nullptr ? m_framework->findComponent(cid) : -1;
    m_role.set(CLIENT, "becomeAClient");
    refreshActiveState();
    SetCid(m_masterCid, cid);
    // The definition is set to wait for this CID with handle -1. JoinLostMaster looks the CID up
    // again on later passes.
    if (handle == -1) {
        {
            RoleStepListLockC lock(m_framework, "becomeAClient");
            if (ServiceDefC* definition = Definition()) {
                definition->m_CID = cid;
                definition->m_ComponentHandle = -1;
                definition->m_Remote = true;
                definition->m_Role = ServiceDefC::ROLE_CLIENT;
                definition->m_pObject = static_cast<IMultiConsoleServerC*>(this);
            }
        }
        m_masterHandle = -1;
        log(("USER: master not found yet, watching for " + CidText(cid)).c_str());
        return false;
    }
    ServiceDefC* found = nullptr;
    bool listed = false;
    {
        RoleStepListLockC lock(m_framework, "becomeAClient");
        if (ServiceDefC* definition = Definition()) {
            // The old definition is released before the search. If the search finds the same entry
            // again, its object pointer is simply set back below.
            definition->m_pObject = nullptr;
        }
        m_definition = nullptr;
        if (ServiceDefListC* list = lock.List()) {
            listed = true;
            for (ServiceDefC* entry : *list) {
                // Matched by handle, because findComponent has already resolved the CID; the CID
                // is then written into the entry.
                if (entry != nullptr && entry->m_ComponentHandle == handle) {
                    found = entry;
                    break;
                }
            }
            if (found != nullptr) {
                found->m_CID = cid;
                found->m_Remote = true;
                found->m_Role = ServiceDefC::ROLE_CLIENT;
                found->m_pObject = static_cast<IMultiConsoleServerC*>(this);
            }
        }
    }
    // The outcome is carried out of the block in listed and found, so that logging happens after
    // the list lock is released.
    if (!listed) {
        log("USER: missing list, connection failed");
        return true;
    }
    if (found == nullptr) {
        log("USER: missing master, connection failed");
        return true;
    }
    // The definition and the handle are in place before the connection is started.
    m_definition = found;
    m_masterHandle = handle;
    bool already = false;
    if (!m_framework->connectComponent(handle, 0, &already)) {
        log("USER: found master, connection failed");
        return true;
    }
    log("USER: found master, attempting connection");
    // If the component was already joined, the definition is marked connected here; an attempt
    // that has only just started is left unmarked.
    if (already) {
        RoleStepListLockC lock(m_framework, "becomeAClient");
        if (ServiceDefC* definition = Definition()) {
            definition->setConnected(true);
        }
    }
    return false;
}

// Adds the backup role to a client: loads the switch-over settings, fixes the console's own CID
// and registers with the master. changeMode calls it after the link step, because registration
// needs a connected definition. Without one, the role and settings are set but nothing is written
// to the master.
void MultiConsoleC::becomeABackup()
{
    m_role.set(BACKUP, "becomeABackup");
    m_autoSwitch = Platform::GetPrivateProfileInt(ROLES_SECTION, "AutoSwitch", 1, ROLES_INI_FILE) != 0;
    m_autoSwitchTimeout = Platform::GetPrivateProfileInt(ROLES_SECTION, "AutoSwitchTimeout", 5000, ROLES_INI_FILE);
    // Writing back puts the defaults into an ini that lacks them and reduces any non-zero
    // AutoSwitch to 1.
    WriteIni("AutoSwitch", m_autoSwitch ? "1" : "0");
    WriteIni("AutoSwitchTimeout", std::to_string(m_autoSwitchTimeout.load()));
    const std::string ownText = ReadOwnCidText();
    SetCid(m_ownCid, CID::CIDFromText(ownText.c_str()));
    WriteIni("IAmAMasterCID", ownText);
    if (m_framework != nullptr && ownCid() != masterCidValue()) {
        m_framework->reserveComponentCID(ownCid());
    }
    refreshActiveState();
    const RoleStepLinkC link = ReadLink(m_framework, [this] { return Definition(); });
    if (m_framework != nullptr && link.connected) {
        const int component = link.component;
        // The master gets two identities: the CID of this console's framework and the CID under
        // which the take-over service would appear. Clients later find the backup by the second
        // one.
        WriteCid(component, BACKUP_CONTROLLER, m_framework->getCID());
        WriteCid(component, BACKUP_MULTICONSOLE, ownCid());
        m_framework->Commit();
    }
}

// Must run while the link is still up, or the master is not told. The role drops to CLIENT, not
// OFFLINE, since the link itself stays. With quiet set, the caller has to refresh the active
// state.
void MultiConsoleC::stopBeingABackup(bool quiet)
{
    const RoleStepLinkC link = ReadLink(m_framework, [this] { return Definition(); });
    if (m_framework != nullptr && link.connected) {
        const int component = link.component;
        // Zeros from the registered backup unregister it at the master.
        WriteCid(component, BACKUP_MULTICONSOLE, CID());
        WriteCid(component, BACKUP_CONTROLLER, CID());
        m_framework->Commit();
    }
    m_role.set(CLIENT, "stopBeingABackup");
    if (!quiet) {
        refreshActiveState();
    }
}

void MultiConsoleC::stopBeingAMaster()
{
    m_role.set(OFFLINE, "stopBeingAMaster");
    // The handle is read before anything is torn down, because the spooler and the framework both
    // need it.
    const int component = ReadLink(m_framework, [this] { return Definition(); }).component;
    if (m_framework != nullptr && component != -1) {
        m_spooler->linkLost(component);
        m_framework->destroyComponent(component);
        {
            RoleStepListLockC lock(m_framework, "stopBeingAMaster");
            ServiceDefC* definition = Definition();
            // The lock was free while the component was destroyed. Comparing again avoids wiping a
            // different handle that was stored meanwhile.
            if (definition != nullptr && definition->m_ComponentHandle == component) {
                definition->m_ComponentHandle = -1;
            }
        }
        m_masterHandle = -1;
    }
    refreshActiveState();
}

// changeMode uses this for every role but master, so it also has to work when the console is
// already offline. Without a definition just the role and the active state change.
void MultiConsoleC::stopBeingAClient()
{
    m_role.set(OFFLINE, "stopBeingAClient");
    const RoleStepLinkC link = ReadLink(m_framework, [this] { return Definition(); });
    if (m_framework != nullptr && link.known) {
        m_framework->disconnectComponent(link.component);
        RoleStepListLockC lock(m_framework, "stopBeingAClient");
        if (ServiceDefC* definition = Definition()) {
            // Otherwise ReadLink would go on reporting a connection, and changeMode could keep a
            // link that has been left.
            definition->setConnected(false);
        }
    }
    refreshActiveState();
}

void MultiConsoleC::setMasterHandle(int handle)
{
    // Taking the handle of this console's own take-over service as the master's would lose the
    // real master. The case is logged, and the handle is stored all the same.
    if (handle != -1 && handle == m_backupAsMasterHandle.load()) {
        log("EXP(handle != m_BackupAsMasterHandle && \"Losing master's handle\")");
    }
    m_masterHandle = handle;
}

// Presence is not connection: an appearing master is joined if there is no link yet, while a
// disappearing one is just logged. A master ignores both.
void MultiConsoleC::onMasterPresence(bool appeared)
{
    if (m_framework == nullptr || isMaster()) {
        return;
    }
    if (!appeared) {
        log("USER: master disappeared");
        return;
    }
    const int handle = m_masterHandle.load();
    if (m_framework->isConnected(handle)) {
        log("USER: master appeared, have connection");
        return;
    }
    bool already = false;
    log(m_framework->connectComponent(handle, 0, &already) ? "USER: master appeared, attempting connection"
                                                           : "USER: master appeared, but can not connect");
}

// On a backup, this starts or ends control in the master's place. On another console it only
// records and reports that a backup is in control; FollowConsoleInControl reads the flag on a
// master as having stood down. A repeated call with the same value does nothing.
void MultiConsoleC::setBackupActive(bool active)
{
    if (m_backupActive.load() == active) {
        return;
    }
    // A backup is not in control before its take-over service exists.
    m_takeOverPending = active && isBackup() && m_framework != nullptr;
    m_backupActive = active;
    m_changed = true;
    TellRoleChanged();
    refreshActiveState();
    if (!isBackup() || m_framework == nullptr) {
        return;
    }
    if (active) {
        // Outside the service list: a remote component that claimed the
        // CID goes, and discovery tells its listeners.
        m_framework->reserveComponentCID(ownCid());
    }
    // Locked by hand because both take-over helpers expect the caller to hold the list. It is
    // released before refreshActiveState, and a null list must not be unlocked.
    ServiceDefListC* list =
        m_framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "MultiConsoleC setBackupActive");
    if (active) {
        CreateTakeOver(list);
    } else {
        // Cleared so that the first failure of the next take-over is logged again.
        m_takeOverFailed = false;
        DestroyTakeOver(list);
    }
    if (list != nullptr) {
        m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    }
    // The take-over service now exists or is gone: publish the state again.
    refreshActiveState();
}

// Tries again while a backup is active but still has no service. The pending flag stays set until
// CreateTakeOver succeeds, and the state is published again on success only.
void MultiConsoleC::RetryTakeOver()
{
    if (!m_takeOverPending.load() || !isBackup() || !m_backupActive.load() || m_framework == nullptr) {
        return;
    }
    m_framework->reserveComponentCID(ownCid());
    ServiceDefListC* list =
        m_framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "MultiConsoleC RetryTakeOver");
    const bool created = CreateTakeOver(list);
    if (list != nullptr) {
        m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    }
    if (created) {
        refreshActiveState();
    }
}

// Expects the caller to hold the list lock; list may be null. A failed attempt leaves its
// definition in the list with handle -1, and the next attempt finds it by CID, so retries do not
// pile up entries.
bool MultiConsoleC::CreateTakeOver(ServiceDefListC* list)
{
    const CID own = ownCid();
    ServiceDefC* found = nullptr;
    if (list != nullptr) {
        for (ServiceDefC* entry : *list) {
            if (entry != nullptr && entry->m_CID == own) {
                found = entry;
                break;
            }
        }
    }
    {
        auto fresh = found == nullptr ? std::make_unique<ServiceDefC>() : nullptr;
        // The reference stays valid after fresh is released into the list, since the object itself
        // does not move. With no list, fresh keeps it and frees it at the end of the block.
        ServiceDefC& work = found != nullptr ? *found : *fresh;
        work.m_CID = own;
        work.m_ServiceClass = CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS);
        work.m_Remote = false;
        work.m_Role = ServiceDefC::ROLE_MASTER;
        m_serviceNameLock.Lock("setBackupActive");
        const std::string name = m_hasServiceName ? m_serviceName : std::string("unknown");
        m_serviceNameLock.Unlock();
        work.setName(name.c_str());
        work.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
        work.m_pObject = static_cast<IMultiConsoleServerC*>(this);
        work.m_ComponentHandle = m_framework->createComponent(work.m_CID, work.m_ServiceClass, "Qel", name.c_str());
        if (fresh && list != nullptr) {
            list->push_back(fresh.release());
        }
        if (work.m_ComponentHandle == -1) {
            // Not in control without the service: the followers keep their
            // master meanwhile.
            if (!m_takeOverFailed.exchange(true)) {
                log("BACKUP: the service for taking control could not be created, trying again");
            }
            m_backupAsMasterHandle = -1;
            return false;
        }
        // The handle under which the framework finds the CID comes first; the one from
        // createComponent is used when the lookup gives -1.
        const int takeOver = m_framework->findComponent(own);
        m_backupAsMasterHandle = takeOver != -1 ? takeOver : work.m_ComponentHandle;
    }
    m_takeOverPending = false;
    if (m_takeOverFailed.exchange(false)) {
        log("BACKUP: the service for taking control created");
    }
    return true;
}

// Periodic check that does its work on every FOLLOW_CHECK_PASSES-th call. It retries a pending
// take-over, tries to rejoin a lost master, and then decides whether this console should follow a
// backup that is in control.
void MultiConsoleC::FollowConsoleInControl()
{
    if (m_framework == nullptr || ++m_followPasses < FOLLOW_CHECK_PASSES) {
        return;
    }
    m_followPasses = 0;
    RetryTakeOver();
    const bool client = isClient();
    const bool linked = m_connectedToMaster.load();
    // A backup in control joins its master again too: linked, it tells the
    // master that it took control.
    m_lostChecks = (client || isBackup()) && !linked && !masterCidValue().IsNull() ? m_lostChecks + 1 : 0;
    JoinLostMaster();
    // A master whose backup took control from it, a client whose master
    // says it is not in control, or one that lost its master for a while.
    const bool stoodDown = isMaster() && m_backupActive.load();
    const bool masterInactive = client && linked && !isMasterActive();
    const bool masterLost = client && m_lostChecks >= LOST_CHECKS_BEFORE_FOLLOW;
    if (!stoodDown && !masterInactive && !masterLost) {
        return;
    }
    // The backup registered with the master; its service in the master's
    // place exists only while it is in control.
    const CID backup = backupMultiConsoleCid();
    // Nothing to follow when no backup is registered, when the backup is this console, when it is
    // already the master being followed, or when its service is not online.
    if (backup.IsNull() || backup == ownCid() || backup == masterCidValue() || !ServiceOnline(backup)) {
        return;
    }
    log(((stoodDown ? "MASTER: stood down, following the backup in control "
                    : "CLIENT: following the backup in control ") +
         CidText(backup))
            .c_str());
    if (stoodDown) {
        // As a client of the backup this console is no longer the master
        // the backup took over from.
        m_backupActive = false;
    }
    m_lostChecks = 0;
    // The console joins as a plain client, so a master that stood down does not become a backup
    // itself. The CID is a local copy and is not affected when changeMode replaces the stored
    // master CID.
    changeMode(false, false, &backup, false);
}

bool MultiConsoleC::ServiceOnline(const CID& cid) const
{
    RoleStepListLockC lock(m_framework, "ServiceOnline");
    const ServiceDefListC* list = lock.List();
    if (list == nullptr) {
        return false;
    }
    // The entry must be remote, so a service of this console itself does not count.
    return std::any_of(list->begin(), list->end(), [&cid](const ServiceDefC* entry) {
        return entry != nullptr && entry->m_CID == cid && entry->m_Remote && entry->getOnline() &&
               entry->m_ComponentHandle != -1;
    });
}

void MultiConsoleC::JoinLostMaster()
{
    // Acts on every LOST_CHECKS_PER_JOIN-th lost check: with a value of 3, that would be checks 3,
    // 6 and 9. The caller has already made sure that there is a framework.
    if (m_lostChecks == 0 || m_lostChecks % LOST_CHECKS_PER_JOIN != 0) {
        return;
    }
    const int handle = m_framework->findComponent(masterCidValue());
    if (handle == -1) {
        return;
    }
    if (handle != m_masterHandle.load()) {
        // Discovery forgot the master and knows it again under another
        // handle: the framework's reports name the new one from now on.
        setMasterHandle(handle);
        RoleStepListLockC lock(m_framework, "JoinLostMaster");
        if (ServiceDefC* definition = Definition()) {
            definition->m_ComponentHandle = handle;
        }
    }
    if (m_framework->isConnected(handle)) {
        return;
    }
    bool already = false;
    bool joining = m_framework->connectComponent(handle, 0, &already);
    if (joining && already) {
        // The session still counts the master as its member while the link
        // is lost (a member that left one way only): it leaves the session
        // and is joined afresh.
        m_framework->disconnectComponent(handle);
        joining = m_framework->connectComponent(handle, 0, &already);
        log("USER: master lost but still a member, leaving and joining it again");
    }
    // A backup in control joins the master it took over from only to tell
    // it so once it is back: its operator is not asked to wait for it, and
    // hears of it once.
    if (isInControl() && m_lostChecks > LOST_CHECKS_PER_JOIN) {
        return;
    }
    log(isInControl() ? "BACKUP: in control, the master it took over from is lost; it is told once it is back"
        : joining     ? "USER: master lost, joining it again"
                      : "USER: master lost, can not join it yet");
}

// Expects the caller to hold the list lock. The handle is fetched and cleared in one step, so a
// second call finds nothing left to destroy.
void MultiConsoleC::DestroyTakeOver(ServiceDefListC* list)
{
    const int takeOver = m_backupAsMasterHandle.exchange(-1);
    if (m_framework == nullptr) {
        return;
    }
    if (takeOver != -1) {
        m_spooler->linkLost(takeOver);
        m_framework->destroyComponent(takeOver);
    }
    // A take-over that never got its component leaves its definition too.
    if (list == nullptr) {
        return;
    }
    const CID own = ownCid();
    const auto found = std::find_if(list->begin(), list->end(), [&own](const ServiceDefC* entry) {
        // The test for a local entry keeps a remote component's definition with the same CID from
        // being deleted.
        return entry != nullptr && entry->m_CID == own && !entry->m_Remote;
    });
    if (found != list->end()) {
        // The list holds plain pointers, so erasing the entry would not free the definition.
        delete *found;
        list->erase(found);
    }
}
