// The multi-console side of the context wrapper: the command queue, the
// send gate, execution of received commands by type, connections, dropped
// consoles and the backup switch.

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Console/Core/LogFormat.h"
#include "Console/Core/PackedInputProcessor.h"
#include "Console/Core/QueuedContextCommand.h"
#include "Console/Core/ShowFolderListing.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/Clock.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Depends on the order of the ContextCommand enumerators: a type placed between TEXT and
// HISTORY_RECORD is held back with the queue, checked for its source and forwarded by the console
// in control.
bool IsLinkedType(int type) { return type >= ContextCommand::TEXT && type <= ContextCommand::HISTORY_RECORD; }

// The user numbers a console sends commands for: the console's own slot
// (0), the consoles 1 to 10 and the two banks of remote users.
bool IsConsoleUser(int user)
{
    return user == 0 || (user >= 1 && user <= 10) || (user >= 101 && user <= 110) || (user >= 201 && user <= 210);
}

int CommandType(const ContextCommand& command)
{
    int type = -1;
    return command.GetType(type) ? type : -1;
}

} // namespace

// The pointer is followed on the strength of IsOnline() alone, so IsOnline() has to be false while
// m_pMultiConsole is null. Other methods below rely on the same rule.
bool ContextWrapperC::isOnlineAndInControl() const { return IsOnline() && m_pMultiConsole->isInControl(); }

// True for an online console without control that is a master, or a backup that has had its
// master. ServiceDisconnected asks this before an automatic switch, so a backup that has not yet
// reached its master does not take over.
bool ContextWrapperC::IsStandingBy() const
{
    if (!IsOnline() || m_pMultiConsole->isInControl() || m_pPatchManager == nullptr) {
        return false;
    }
    return m_pMultiConsole->isMaster() || (m_pMultiConsole->isBackup() && m_pMultiConsole->hasConnectedToMaster());
}

bool ContextWrapperC::IsBackupLinked() const
{
    if (IsOnline() && !m_pMultiConsole->isInControl()) {
        return false;
    }
    if (m_pMultiConsole == nullptr) {
        return false;
    }
    if (m_pMultiConsole->isMaster()) {
        return m_pMultiConsole->isBackupConnected();
    }
    return m_pMultiConsole->isBackup() && m_pMultiConsole->isConnectedToMaster();
}

// The send gate. Always-sent types pass in any queue state; the others need m_QueueRunning, which
// is read under the lock and the lock released before the transmission. The result is the inverse
// of what m_pMultiConsole->sendCommand returns.
bool ContextWrapperC::SendCommand(const unsigned char* bytes, int length)
{
    ContextCommand command;
    command.SetFromBytes(bytes, length);
    int type = 0;
    if (m_pMultiConsole == nullptr || !command.GetType(type)) {
        return false;
    }
    const bool always = ContextCommand::IsAlwaysSentCommandType(type);
    if (!always) {
        ScopedTrackedLockC guard(&m_CommandLock, "SendCommand");
        if (!m_QueueRunning) {
            return false;
        }
    }
    return !m_pMultiConsole->sendCommand(always, length, bytes);
}

// Judges a received command before it is queued. Types outside the linked range, and commands from
// source -1, which ServiceDisconnected uses for its own text, are accepted without a look at the
// connection. A linked type needs the master connection or one that getConnectionInfo knows.
bool ContextWrapperC::AcceptsFrom(const ContextCommand& command, int type, int source)
{
    if (!IsLinkedType(type) || source == -1) {
        return true;
    }
    const char* refusal = nullptr;
    int kind = 0;
    int connectionUser = 0;
    const bool fromMaster = m_pMultiConsole != nullptr && source == m_pMultiConsole->masterConnection();
    if (m_pMultiConsole == nullptr ||
        (!fromMaster && !m_pMultiConsole->getConnectionInfo(source, kind, connectionUser))) {
        refusal = "from a connection that is not linked";
    } else if (type == ContextCommand::TEXT) {
        int user = 0;
        int textKind = 0;
        const std::uint8_t* cid = nullptr;
        const char* text = nullptr;
        if (!command.ReadText(user, textKind, cid, text) || !IsConsoleUser(user)) {
            refusal = "for a user no console sends";
        }
    } else if (type != ContextCommand::TICK && type != ContextCommand::SAVE_REQUEST && !isOnlineAndInControl() &&
               !fromMaster) {
        // Reached on a console not in control when a linked type other than TEXT, TICK or
        // SAVE_REQUEST comes from a connection besides the master's. A BLOB from a client stops
        // here, while the console in control accepts the same BLOB.
        refusal = "not from the master";
    }
    if (refusal == nullptr) {
        return true;
    }
    LogMessage(FormatLogText("Refused MultiConsole command type %d from connection %d: %s", type, source, refusal).c_str());
    return false;
}

// True means the command was refused or overflowed the queue; false means it was queued, or
// dropped because a linked type arrived while m_QueueEnabled is off. The command is built and
// checked before the lock is taken, and is executed later, from processCommands.
bool ContextWrapperC::receivedCommand(int length, const unsigned char* bytes, int source)
{
    if (!VEK_ASSERT_TEXT(length >= 0, "len>=0 && \"Negative command length!\"")) {
        return true;
    }
    auto queued = std::make_unique<QueuedContextCommand>(bytes, length, source);
    const int type = CommandType(queued->m_Command);
    if (type < 0) {
        LogMessage(FormatLogText("Refused an unreadable MultiConsole command (%d bytes)", length).c_str());
        return true;
    }
    if (!AcceptsFrom(queued->m_Command, type, source)) {
        return true;
    }
    std::uint32_t total = 0;
    {
        ScopedTrackedLockC guard(&m_CommandLock, "receivedCommand");
        if (IsLinkedType(type) && !m_QueueEnabled) {
            return false;
        }
        // The bytes are added first so that total holds the size the queue would have. A queue ten
        // bytes short of QUEUE_LIMIT refuses a ten-byte command, because total must stay below the
        // limit.
        m_QueuedBytes += static_cast<std::uint32_t>(length);
        total = m_QueuedBytes;
        if (total < QUEUE_LIMIT) {
            m_Commands.push_back(std::move(queued));
            m_PeakCommands = std::max(m_PeakCommands, static_cast<int>(m_Commands.size()));
        } else {
            // The refused command is not in the queue: its bytes do not count.
            m_QueuedBytes -= static_cast<std::uint32_t>(length);
        }
    }
    if (ITimeLogC* graph = GetTimeLog(TIMELOG_COMMAND_Q)) {
        graph->AddSample(m_clock.Milliseconds(), static_cast<double>(total) + 1.0);
    }
    if (total >= QUEUE_LIMIT) {
        LogMessage(FormatLogText("Command Queue is too large (%u), command queueing disabled!", total).c_str());
        // Called after the lock scope has closed, since enableCommandQ takes m_CommandLock itself.
        enableCommandQ(false, true);
        return true;
    }
    return false;
}

// Takes no lock: the caller holds m_CommandLock, as enableCommandQ does. Always-sent types survive
// the purge. m_QueuedBytes drops with each erased command, to stay equal to the sum of the queued
// lengths.
int ContextWrapperC::PurgeQueue()
{
    int count = 0;
    for (auto it = m_Commands.begin(); it != m_Commands.end();) {
        const int type = CommandType((*it)->m_Command);
        if (type >= 0 && !ContextCommand::IsAlwaysSentCommandType(type)) {
            m_QueuedBytes -= static_cast<std::uint32_t>((*it)->m_Command.Length());
            it = m_Commands.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

// Sets two flags: m_QueueEnabled lets linked commands in, m_QueueRunning lets them be executed and
// sent. A console not in control gets the first without the second, so its commands gather until
// StartQueuedCommands(true) sets m_QueueRunning.
void ContextWrapperC::enableCommandQ(bool start, bool purge)
{
    bool changed = false;
    int count = 0;
    {
        ScopedTrackedLockC guard(&m_CommandLock, "enableCommandQ");
        const bool running = start && isOnlineAndInControl();
        changed = m_QueueEnabled != start || m_QueueRunning != running;
        m_QueueEnabled = start;
        m_QueueRunning = running;
        if (purge) {
            count = PurgeQueue();
        }
    }
    LogMessage(FormatLogText("%s MultiConsole Command Queue (purge : %s(%d))", start ? "Started" : "Stopped",
                      purge ? "yes" : "no", count)
                   .c_str());
    if (changed && m_pMultiConsole != nullptr) {
        m_pMultiConsole->setQueueStateChanged();
    }
}

void ContextWrapperC::getCommandQState(bool& enabled, bool& running)
{
    ScopedTrackedLockC guard(&m_CommandLock, "getCommandQState");
    enabled = m_QueueEnabled;
    running = m_QueueRunning;
}

void ContextWrapperC::StartQueuedCommands(bool ok)
{
    if (!ok) {
        enableCommandQ(false, true);
        return;
    }
    std::uint32_t bytes = 0;
    int count = 0;
    {
        ScopedTrackedLockC guard(&m_CommandLock, "loadFile");
        m_QueueRunning = true;
        bytes = m_QueuedBytes;
        count = static_cast<int>(m_Commands.size());
    }
    if (m_pMultiConsole != nullptr) {
        m_pMultiConsole->setQueueStateChanged();
    }
    // The product is formed in 64 bits: bytes * 100 would leave the 32-bit range from 42,949,673
    // bytes on.
    LogMessage(FormatLogText("Start Processing Queued MultiConsole Commands (%d%% full : %d cmds)",
                      static_cast<int>(static_cast<std::uint64_t>(bytes) * 100 / QUEUE_LIMIT), count)
                   .c_str());
}

int ContextWrapperC::QueuedCommandCount()
{
    ScopedTrackedLockC guard(&m_CommandLock, "QueuedCommandCount");
    return static_cast<int>(m_Commands.size());
}

int ContextWrapperC::PeakQueuedCommandCount()
{
    ScopedTrackedLockC guard(&m_CommandLock, "PeakQueuedCommandCount");
    return m_PeakCommands;
}

std::uint32_t ContextWrapperC::QueuedBytes()
{
    ScopedTrackedLockC guard(&m_CommandLock, "QueuedBytes");
    return m_QueuedBytes;
}

// Takes commands off the front until the queue is empty, the time is up or the head has to wait.
// With false it executes everything but ticks, with true just ticks. A head meant for the other
// caller stops the loop instead of being skipped, so commands run in arrival order. m_ContextLock
// is taken first and m_CommandLock inside it; code that holds both must keep that order.
void ContextWrapperC::processCommands(bool onFadeThread)
{
    const std::uint32_t start = m_clock.Milliseconds();
    ScopedTrackedLockC context(&m_ContextLock, "ContextWrapperC processCommands");
    for (;;) {
        ScopedTrackedLockC queue(&m_CommandLock, "processCommands");
        if (m_Commands.empty() || m_clock.Milliseconds() - start > PROCESS_LIMIT_MS) {
            break;
        }
        const QueuedContextCommand& head = *m_Commands.front();
        const int type = CommandType(head.m_Command);
        const bool isTick = type == ContextCommand::TICK;
        bool discard = type < 0;
        // A tick carries the time step for consoles that follow the master. One that is offline or
        // in control drops it, whichever thread sees it first; left at the head, it would block
        // the commands behind it in a GUI pass.
        if (isTick && (m_pMultiConsole == nullptr || m_pMultiConsole->isOffline() || m_pMultiConsole->isInControl())) {
            discard = true;
        }
        // A backup that has taken control ignores what its master still sends or has left in the
        // queue; going on would also forward it to the linked consoles.
        if (IsLinkedType(type) && m_pMultiConsole != nullptr && m_pMultiConsole->isInControl() &&
            m_pMultiConsole->isBackup() && head.m_Source == m_pMultiConsole->masterConnection()) {
            discard = true;
        }
        // A discarded command skips this test, so either caller may remove it. A linked command at
        // the head of a queue that is not running also holds up always-sent ones behind it.
        if (!discard &&
            (isTick != onFadeThread || (IsLinkedType(type) && !m_QueueRunning))) {
            break;
        }
        // The entry is copied because the erase below destroys it, and head refers to it.
        // Releasing the queue lock before execution lets other threads queue commands meanwhile,
        // and SendCommand and enableCommandQ take that lock themselves.
        QueuedContextCommand copy(head.m_Command.Data(), head.m_Command.Length(), head.m_Source);
        m_QueuedBytes -= static_cast<std::uint32_t>(head.m_Command.Length());
        m_Commands.erase(m_Commands.begin());
        queue.Release();
        if (discard) {
            continue;
        }
        // The console in control passes a linked command on before executing it, so the linked
        // consoles are sent commands in the order in which they run here.
        if (isOnlineAndInControl() && IsLinkedType(type)) {
            SendCommand(copy.m_Command.Data(), copy.m_Command.Length());
        }
        ExecuteCommand(copy.m_Command, type, copy.m_Source);
    }
    if (ITimeLogC* graph = GetTimeLog(TIMELOG_PROCESS_COMMANDS)) {
        graph->AddSample(m_clock.Milliseconds(), static_cast<double>(m_clock.Milliseconds() - start) + 1.0);
    }
}

// Feeds the text to the command line of the user it names. The connection is tied to that user,
// which is how ServiceDisconnected later knows whose command line to clear. A missing user,
// context or command line drops the text without a message.
void ContextWrapperC::ExecuteText(const ContextCommand& command, int source)
{
    int user = 0;
    int kind = 0;
    const std::uint8_t* cid = nullptr;
    const char* text = nullptr;
    if (!command.ReadText(user, kind, cid, text)) {
        return;
    }
    std::uint8_t own[CID::BYTES] = {};
    static const std::uint8_t none[CID::BYTES] = {};
    const bool present = std::memcmp(cid, none, sizeof none) != 0;
    // The text is local when its id equals this console's own, as for the reset that
    // ServiceDisconnected queues. With no id in the command, or none to compare it with, the text
    // counts as a peer's.
    const bool fromSelf = present && CopyOwnCid(own) &&
                          std::memcmp(cid, own, sizeof own) == 0;
    if (m_pMultiConsole != nullptr) {
        m_pMultiConsole->setConnectionUserId(source, user);
    }
    UserC* record = m_pContexts != nullptr ? m_pContexts->GetUser(user, true) : nullptr;
    ContextC* context = record != nullptr ? record->GetContext() : nullptr;
    ICommandLineC* line = context != nullptr ? context->GetCommandLine() : nullptr;
    if (line != nullptr) {
        line->FeedText(text, static_cast<ICommandLineC::InputKind>(kind),
                       fromSelf ? ICommandLineC::ORIGIN_LOCAL : ICommandLineC::ORIGIN_PEER);
    }
}

void ContextWrapperC::ExecuteCommand(const ContextCommand& command, int type, int source)
{
    switch (type) {
    case ContextCommand::TEXT: ExecuteText(command, source); break;
    case ContextCommand::BLOB: {
        const std::uint8_t* data = nullptr;
        int size = 0;
        int blobType = 0;
        int id1 = 0;
        int id2 = 0;
        if (!command.ReadBlob(data, size, blobType, id1, id2)) {
            break;
        }
        LogMessage(FormatLogText("Reading Blob, type=%d, size=%d, id1=%d, id2=%d", blobType, size, id1, id2).c_str());
        const bool read = m_pPackedInput->Read(blobType, id1, id2, data, size);
        VEK_ASSERT_TEXT(read, "PackedInputProcessor::Instance()->Read(type, id1, id2, data, size)");
        LogMessage(read ? "Blob Read Successful!" : "Blob Read Failed!");
        break;
    }
    case ContextCommand::TICK: {
        // processCommands already drops ticks for a console in control, so this fires if control
        // was gained in between. Past it, the elapsed time in the command, not the local clock,
        // drives AdvanceRuntime.
        if (!VEK_ASSERT_TEXT(!isOnlineAndInControl(), "!isOnlineAndInControl() && \"This console is the rig "
                                                      "controller and should not be getting heartbeat commands\"")) {
            break;
        }
        int elapsed = 0;
        int stamp = 0;
        if (command.ReadTick(elapsed, stamp)) {
            m_MasterTickTime = static_cast<std::uint32_t>(stamp);
            AdvanceRuntime(elapsed);
        }
        break;
    }
    case ContextCommand::SAVE_REQUEST: {
        const char* name = nullptr;
        if (command.ReadSaveRequest(name) && name[0] != '\0') {
            SaveRequested(name);
        }
        break;
    }
    case ContextCommand::UNDO_FILE: {
        const std::uint8_t* data = nullptr;
        int size = 0;
        if (IsOnline() && !m_pMultiConsole->isInControl() && m_pShowDocument != nullptr &&
            command.ReadUndoFile(data, size) && size > 0) {
            LogMessage(FormatLogText("I recieved an undo file [%u]", static_cast<unsigned>(size)).c_str());
            // The master's undo: its restored objects, written as the undo
            // pair and applied as the master applied them (runs under the
            // context lock, as every queued command).
            if (UnpackUndoFiles(data, static_cast<std::uint32_t>(size))) {
                m_pShowDocument->ApplyUndoFiles();
            } else {
                LogMessage("Received undo file refused: it does not unpack whole");
            }
        }
        break;
    }
    case ContextCommand::HISTORY_NUMBER:
    case ContextCommand::HISTORY_RESET: {
        CommandHistory* history = CommandHistory::InstanceIfAny();
        if (history == nullptr || (m_pMultiConsole != nullptr && m_pMultiConsole->isMaster())) {
            break;
        }
        int number = 0;
        if (type == ContextCommand::HISTORY_RESET) {
            history->ClearUndo();
        } else if (command.ReadHistoryNumber(number)) {
            history->MarkSecondStep(number);
        }
        break;
    }
    case ContextCommand::HISTORY_RECORD: {
        const std::uint8_t* data = nullptr;
        int size = 0;
        CommandHistory* history = CommandHistory::InstanceIfAny();
        if (history != nullptr && IsOnline() && !m_pMultiConsole->isInControl() &&
            command.ReadHistoryRecord(data, size) && size > 0) {
            // The raw pointer is not freed here, so AddRecord has to take the record over.
            history->AddRecord(new CommandRecordC(data, static_cast<std::uint32_t>(size)), true);
        }
        break;
    }
    case ContextCommand::BACKUP_CONNECTED:
        if (VEK_ASSERT_TEXT(m_pMultiConsole != nullptr && m_pMultiConsole->isMaster(),
                            "isMaster() && \"Only the master should get backup connection messages!\"") &&
            m_pMultiConsole->addConnection(0, source)) {
            LogMessage("I just connected to a BACKUP");
        }
        break;
    case ContextCommand::CLIENT_CONNECTED:
        if (VEK_ASSERT_TEXT(m_pMultiConsole != nullptr && (m_pMultiConsole->isMaster() || isOnlineAndInControl()),
                            "(isMaster() || isOnlineAndInControl()) && \"Only the master or active backup "
                            "controllers should get client connection messages!\"") &&
            m_pMultiConsole->addConnection(1, source)) {
            LogMessage("I just connected to a CLIENT");
        }
        break;
    // send is false here: answering an activation with another one would keep two consoles sending
    // to each other.
    case ContextCommand::BACKUP_ACTIVATED: NotifyBackup("I received a backup activation command", true, false); break;
    case ContextCommand::BACKUP_DEACTIVATED:
        NotifyBackup("I received a backup deactivation command", false, false);
        break;
    default: VEK_ASSERT_TEXT(false, "0 && \"Unhandled context command type!\""); break;
    }
}

// Switches the backup on or off here and, with send, tells the linked consoles. The message goes
// out first, while the queue state is still the old one. A call for the state already reached can
// still send but leaves the queue alone. Offline consoles and clients get false.
bool ContextWrapperC::NotifyBackup(const char* text, bool activate, bool send)
{
    if (!IsOnline() || m_pMultiConsole->isClient()) {
        return false;
    }
    LogMessage(FormatLogText("%s Backup: %s (%s)", activate ? "ACTIVATE" : "DEACTIVATE", text != nullptr ? text : "UNKNOWN",
                      send ? "NOTIFY" : "NO NOTIFY")
                   .c_str());
    if (send) {
        ContextCommand command;
        command.SetType(activate ? ContextCommand::BACKUP_ACTIVATED : ContextCommand::BACKUP_DEACTIVATED);
        SendCommand(command.Data(), command.Length());
    }
    if (activate != m_pMultiConsole->isBackupActive()) {
        // Stopping with a purge before the switch keeps commands gathered under the old
        // controller, apart from always-sent types, from running under the new one. The queue
        // restarts if setBackupActive has left this console in control; otherwise it stays
        // stopped.
        enableCommandQ(false, true);
        m_pMultiConsole->setBackupActive(activate);
        if (isOnlineAndInControl()) {
            enableCommandQ(true, true);
        }
    }
    return true;
}

void ContextWrapperC::Connected()
{
    if (!IsOnline()) {
        return;
    }
    ContextCommand command;
    if (m_pMultiConsole->isBackup()) {
        command.SetType(ContextCommand::BACKUP_CONNECTED);
        SendCommand(command.Data(), command.Length());
        // An active backup tells the master it has just reached that it still has control.
        // isBackupActive is already true, so NotifyBackup sends the message and skips its switch.
        if (m_pMultiConsole->isBackupActive()) {
            NotifyBackup("I just connected to my master", true, true);
        }
    } else if (m_pMultiConsole->isClient()) {
        command.SetType(ContextCommand::CLIENT_CONNECTED);
        SendCommand(command.Data(), command.Length());
    }
}

void ContextWrapperC::ServiceDisconnected(const std::uint8_t* cid, int handle)
{
    if (!IsOnline()) {
        return;
    }
    unsigned char master[CID::BYTES] = {};
    if (cid != nullptr && m_pMultiConsole->masterCid(master) && std::memcmp(cid, master, sizeof master) == 0) {
        clientLoadFileResult(false);
        MasterLoadFailed();
        if (m_pMultiConsole->isBackup() && m_pMultiConsole->isAutoSwitch() && IsStandingBy()) {
            NotifyBackup("I lost connection to my master", true, true);
        }
        // Asked after the possible switch above: a backup that has just taken control has a
        // freshly started queue, which must not be stopped.
        if (!isOnlineAndInControl()) {
            enableCommandQ(false, true);
        }
        return;
    }
    int kind = -1;
    int user = -1;
    // The kind and user are read before the removal, because they are looked up by the handle that
    // removeConnection takes out.
    if (!m_pMultiConsole->getConnectionInfo(handle, kind, user) || !m_pMultiConsole->removeConnection(handle)) {
        return;
    }
    if (kind == 0) {
        LogMessage("I just disconnected from my BACKUP");
    } else if (kind == 1) {
        LogMessage("I just disconnected from my CLIENT");
    } else {
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled connection type\"");
    }
    // While another connection still serves the same user, the command line is left to it. The
    // reset is queued and not run here, so it follows text of that user that is already waiting;
    // source -1 gets it past AcceptsFrom.
    if (user >= 0 && m_pMultiConsole->getNumUsersConnected(user) < 1) {
        LogMessage(FormatLogText("Automatically clearing command line on behalf of dropped user %d", user).c_str());
        std::uint8_t own[CID::BYTES] = {};
        const bool haveCid = CopyOwnCid(own);
        const std::string text = FormatLogText(" %s ", CommandKeyword(KW_TOKEN_RESET_COMMAND));
        ContextCommand command;
        command.SetText(text.c_str(), user, 0, haveCid ? own : nullptr);
        receivedCommand(command.Length(), command.Data(), -1);
    }
}

bool ContextWrapperC::SendSaveRequest(const char* name)
{
    if (!IsOnline() || name == nullptr) {
        return false;
    }
    ContextCommand command;
    command.SetSaveRequest(name);
    return SendCommand(command.Data(), command.Length());
}

std::unique_ptr<RemoteDirRecord> ContextWrapperC::ListShowDirectory(const RemoteDirEntry* path)
{
    std::string folder = m_ShowArchiveDir.GetArchivePath().toStdString();
    const std::size_t cut = folder.find_last_of("\\/");
    // Keeps the folder that holds the archive, with its separator: D:\Shows\Archive gives
    // D:\Shows\. A path without a separator gives an empty string.
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    std::string refusal;
    auto listed = ListShowFolder(Platform::MapDrivePath(folder), path, refusal);
    if (!refusal.empty()) {
        LogMessage(refusal.c_str());
    }
    return listed;
}

// True means the record was packed; a refusal by SendCommand is not reported. SendFixtureBlob and
// SendBlob do the same, while SendShowRequest returns whether the command was sent.
bool ContextWrapperC::SendRemoteDirBlob(const RemoteDirRecord& record, bool request)
{
    std::string packed;
    if (!IsOnline() || !m_pPackedInput->WriteRemoteDir(record, request, packed)) {
        return false;
    }
    ContextCommand command;
    command.SetBlob(packed.data(), static_cast<int>(packed.size()), PackedInputProcessor::REMOTE_DIR, 0, 0);
    SendCommand(command.Data(), command.Length());
    return true;
}

bool ContextWrapperC::SendShowRequest(const char* name, const ShowFilter* filter)
{
    std::string packed;
    if (isOnlineAndInControl() || m_pMultiConsole == nullptr ||
        !m_pPackedInput->WriteShowRequest(name, filter, packed)) {
        return false;
    }
    ContextCommand command;
    command.SetBlob(packed.data(), static_cast<int>(packed.size()), PackedInputProcessor::SHOW_REQUEST, 0, 0);
    const bool sent = SendCommand(command.Data(), command.Length());
    // A second request while one is pending is sent without another set of texts. The old result
    // is cleared so that UpdateLoadStatus does not end this wait with an earlier failure.
    if (sent && !m_MasterLoadPending && m_pEventLog != nullptr) {
        m_pEventLog->AddMessage(GetText(13, 29).toStdString().c_str());
        m_pEventLog->AddText(GetText(13, 30).toStdString().c_str(), {});
        m_pEventLog->AddText(GetText(13, 31).toStdString().c_str(), {});
        m_MasterLoadPending = true;
        ScopedTrackedLockC guard(&m_LoadStatus, "MultiConsoleShowOpen");
        m_MasterLoadResult = LOAD_NONE;
    }
    return sent;
}

bool ContextWrapperC::SendFixtureBlob(GenericDescC* description, int whole)
{
    std::string packed;
    if (!IsOnline() || !m_pPackedInput->WriteFixture(description, whole > 0, packed)) {
        return false;
    }
    ContextCommand command;
    command.SetBlob(packed.data(), static_cast<int>(packed.size()), PackedInputProcessor::FIXTURE, whole, 0);
    SendCommand(command.Data(), command.Length());
    return true;
}

// Returns the state it found: 0 means this call noted the request, 1 that one was already waiting,
// 2 that one is being answered. A failed exchange loads the current state into old and changes
// nothing.
int ContextWrapperC::ShowRequested()
{
    int old = 0;
    m_ShowRequestState.compare_exchange_strong(old, 1);
    return old;
}

bool ContextWrapperC::SendBlob(int blobType, int firstId, int secondId)
{
    std::string packed;
    if (!IsOnline() || !m_pPackedInput->Write(blobType, firstId, secondId, packed)) {
        return false;
    }
    if (!VEK_ASSERT_TEXT(!packed.empty(), "data")) {
        return false;
    }
    ContextCommand command;
    command.SetBlob(packed.data(), static_cast<int>(packed.size()), blobType, firstId, secondId);
    SendCommand(command.Data(), command.Length());
    return true;
}

void ContextWrapperC::OnObjectChanged(double objectId, double listId, int kind)
{
    int blobType = -1;
    int relayKind = 0;
    bool withList = false;
    switch (kind) {
    case 17:
        blobType = PackedInputProcessor::FADER_PAGES;
        relayKind = 0;
        withList = true;
        break;
    case 13:
        blobType = PackedInputProcessor::MACRO;
        relayKind = 1;
        break;
    case 34:
        blobType = PackedInputProcessor::SNAPSHOT;
        relayKind = 2;
        break;
    default: return;
    }
    if (IsObjectRelaySuppressed(relayKind)) {
        return;
    }
    // The range is tested first, since converting a double outside the int32 range is undefined in
    // C++. 12.0 passes, 12.5 becomes 12 and fails the comparison, 3e9 fails the range and NaN
    // fails the first test.
    const auto whole = [](double number) {
        return number >= INT32_MIN && number <= INT32_MAX &&
               static_cast<double>(static_cast<std::int32_t>(number)) == number;
    };
    if (!whole(objectId) || (withList && !whole(listId))) {
        LogMessage(FormatLogText("Not relaying change %d of object %g (list %g): not a whole number", kind, objectId,
                                 listId)
                       .c_str());
        return;
    }
    SendBlob(blobType, static_cast<int>(objectId), withList ? static_cast<int>(listId) : 0);
}
