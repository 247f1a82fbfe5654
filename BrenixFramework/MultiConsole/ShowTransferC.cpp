/*
 * Carries out the asking and the sending halves of a show transfer as steps of one state held by
 * the owner. On a client, requestCurrentShow waits for the subscriptions, checkSubscriptions may
 * put a confirmation question to the master, and initCurrentShowRequest then stops the command
 * queue and reads the master's transfer state. On the sender, sendNewShow or a finished save sets
 * a start state, and repeated MasterStep calls open the file, announce its size, send packets and
 * announce the end. Both the current and the new show go through record 0, whose lock is released
 * before the framework is called. Fields a step reads must be filled before the state that enables
 * it is set.
 */
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "Platform/DrivePath.h"

#include <cstdarg>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int TYPE_FOUR_OCTETS = 7;
constexpr int TYPE_OCTETS = 12;
constexpr std::uint32_t PACKET = MultiConsoleC::PACKET_SIZE;

// Indexed by the StateC value, so the order must follow the enum exactly: entry 12 is
// MASTER_CUR_SAVE_START. A state added to the enum needs its name at the same position here.
const char* const STATE_NAMES[] = {
    "TRANSFER_INACTIVE",      "TRANSFER_SUCCESS",         "CLIENT_CUR_PROMPTING",  "CLIENT_CUR_PROMPTED",
    "CLIENT_CUR_WAITING",     "CLIENT_CUR_SUBSCRIBING",   "CLIENT_CUR_PENDING",    "CLIENT_CUR_INPROGRESS",
    "CLIENT_NEW_INPROGRESS",  "CLIENT_UPLOAD_PENDING",    "CLIENT_UPLOAD_START",   "CLIENT_UPLOAD_INPROGRESS",
    "MASTER_CUR_SAVE_START",  "MASTER_CUR_SAVING",        "MASTER_CUR_START",      "MASTER_CUR_INPROGRESS",
    "MASTER_NEW_START",       "MASTER_NEW_INPROGRESS",
};

// Builds a command whose payload is the text with its terminator, so "abc" gives 4 octets. An
// empty text gives a payload of 0 octets, without even a terminator.
std::vector<std::uint8_t> TextRecord(int kind, const std::string& text)
{
    if (text.empty()) {
        return MultiConsoleC::makeCommand(kind, 0, nullptr);
    }
    return MultiConsoleC::makeCommand(kind, static_cast<std::uint32_t>(text.size() + 1),
                                      reinterpret_cast<const std::uint8_t*>(text.c_str()));
}

} // namespace

const char* ShowTransferC::StateName(int state)
{
    // The bound comes from the table itself, 18 names at present, so -1 and 18 both give "UNKNOWN"
    // instead of reading outside it.
    if (state < 0 || state >= static_cast<int>(sizeof STATE_NAMES / sizeof STATE_NAMES[0])) {
        return "UNKNOWN";
    }
    return STATE_NAMES[state];
}

ShowTransferC::ShowTransferC(MultiConsoleC& owner) : m_owner(owner)
{
    for (RecordC& record : m_records) {
        // The callback keeps a pointer to this object. That holds because the buffers are members,
        // which end with the object, and because copying is deleted; a buffer moved elsewhere
        // would have to end before this object does.
        record.commands = CommandRecordBufferC([this](const char* text) {
            std::string line = std::string("EXP(") + text + ")";
            Log(line.c_str());
        });
    }
    // Gives the upload record a valid request before any upload has been named: an empty name
    // makes a record of 2 octets that holds just its own length.
    m_records[1].request = RequestRecord("");
}

ShowTransferC::~ShowTransferC()
{
    for (RecordC& record : m_records) {
        record.lock.Lock("~");
        // The file is closed before its temporary path is removed, and the path is cleared so that
        // nothing later can take it for a file still in use.
        CloseFile(record);
        if (!record.partPath.empty()) {
            ::unlink(record.partPath.c_str());
            record.partPath.clear();
        }
        record.lock.Unlock();
    }
}

// ---- helpers ----------------------------------------------------------------------------------

int ShowTransferC::State() const { return m_owner.m_transferState.get(); }

void ShowTransferC::SetState(int state, const char* reason) { m_owner.m_transferState.set(state, reason); }

void ShowTransferC::Log(const char* text) const { m_owner.log(text); }

void ShowTransferC::Logf(const char* format, ...) const
{
    // Longer messages are cut to 511 characters; vsnprintf still adds the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log(text);
}

void ShowTransferC::CloseFile(RecordC& record)
{
    // The null test and the reset make a second call harmless, which the callers use:
    // OpenForSending closes whatever was left open before it opens anew, and closes again when the
    // size is 0.
    if (record.file != nullptr) {
        std::fclose(record.file);
        record.file = nullptr;
    }
}

// Sums the octets locally and adds the total to the shared counter in one atomic step. The sum
// wraps at 32 bits and doesn't depend on how the octets are split into packets: 1, 2 and 255 add
// 258, in one packet or in three.
void ShowTransferC::AddChecksum(std::atomic<std::uint32_t>& sum, const std::uint8_t* data, std::uint32_t length)
{
    std::uint32_t add = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        add += data[i];
    }
    sum.fetch_add(add);
}

int ShowTransferC::status(int index) const
{
    // The mask keeps any index inside the two records: 2 reads record 0, and 3 reads record 1.
    const RecordC& record = m_records[index & 1];
    record.lock.Lock("status");
    const int value = record.status;
    record.lock.Unlock();
    return value;
}

// Splits the name at either kind of slash and joins the parts again with "/", dropping empty and
// "." parts: "a//./b\c" becomes "a/b/c". One ".." refuses the whole name, even in "a/../b", which
// would stay inside.
std::string ShowTransferC::SafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) {
        return {};
    }
    std::string out;
    std::size_t start = 0;
    // The test includes start == size so that the empty part after a trailing slash is visited
    // too. For "a/" the second pass starts at 2, finds an empty part and moves start to 3, which
    // ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            return {};
        }
        for (const char c : part) {
            // The cast matters where char is signed: octets of 0x80 and above, as in UTF-8 names,
            // would otherwise be negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                return {};
            }
        }
        if (!part.empty() && part != ".") {
            out += (out.empty() ? "" : "/") + part;
        }
        start = end + 1;
    }
    return out;
}

std::string ShowTransferC::SafeUploadName(const std::string& name)
{
    // A path is cut down to its last part, not refused as in SafeRelativeName: "D:\shows\a.zod"
    // gives "a.zod". The colon test below sees just that last part, so "D:a.zod", which has no
    // slash to cut at, is refused.
    const std::size_t cut = name.find_last_of("/\\");
    const std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
    if (last.empty() || last == "." || last == "..") {
        return {};
    }
    for (const char c : last) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ':') {
            return {};
        }
    }
    return last;
}

std::vector<std::uint8_t> ShowTransferC::RequestRecord(const std::string& name)
{
    // Two octets of length, the name and its terminator: a name of 5 characters gives 5 + 3 = 8.
    // An empty name has no terminator either, hence 0 + 3 - 1 = 2.
    const auto length = static_cast<std::uint16_t>(name.size() + 3 - (name.empty() ? 1 : 0));
    std::vector<std::uint8_t> record(length);
    std::memcpy(record.data(), &length, sizeof length);
    if (!name.empty()) {
        std::memcpy(record.data() + 2, name.c_str(), name.size() + 1);
    }
    return record;
}

std::string ShowTransferC::ConsolePath(const std::string& name)
{
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) {
        return name;
    }
    return Platform::JoinWindowsPath(Platform::ProgramDirectory(), name);
}

std::string ShowTransferC::LocalPath(const std::string& name)
{
    return name.empty() ? name : Platform::MapDrivePath(ConsolePath(name));
}

// ---- the client's request of the current show ------------------------------------------------

bool ShowTransferC::requestCurrentShow()
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    // A console in control has no master to fetch from, so it is refused here, without a log line,
    // as is one that has no framework.
    if (m_owner.isInControl() || framework == nullptr) {
        return true;
    }
    const int state = State();
    if (state == TRANSFER_INACTIVE) {
        // Connected means the link is up and its connect sequence has run:
        // a request made before the transfer subscriptions were even asked
        // would start a transfer nobody receives. The master's active
        // state is read again by that sequence, which asks once more.
        if (!framework->isConnected(m_owner.m_masterHandle.load()) || !m_owner.m_talking.load()) {
            Log("USER: Can't request current show, not connected");
            return true;
        }
        m_owner.m_versionMatch = false;
        // The command queue stops when the request goes out
        // (initCurrentShowRequest): a sync declined at its prompt leaves
        // the console following its master as before.
        SetState(CLIENT_CUR_SUBSCRIBING, "requestCurrentShow");
        // When the subscriptions are already complete, this call moves the state on at once. The
        // state is therefore read again below to choose the log text.
        checkSubscriptions();
        Log(State() == CLIENT_CUR_SUBSCRIBING ? "USER: Subscribing to show transfer properties"
                                              : "USER: Already subscribed to show transfer properties");
        return false;
    }
    if (state >= CLIENT_CUR_PROMPTING && state <= CLIENT_CUR_INPROGRESS) {
        Log("USER: Can't request current show, transfer already in progress");
    } else if (state == CLIENT_NEW_INPROGRESS) {
        Log("USER: Can't request current show, new transfer is in progress");
    } else if (state >= MASTER_CUR_SAVE_START) {
        // A console in control has already returned above, so a master state found here is left
        // over from another role. It is reset, but this request is still refused; a later one can
        // start from TRANSFER_INACTIVE.
        SetState(TRANSFER_INACTIVE, "requestCurrentShow");
        Log("USER: Can't request current show, bad transfer state");
    } else {
        Log("USER: Can't request current show, unknown state");
    }
    return true;
}

// Does nothing outside CLIENT_CUR_SUBSCRIBING, so it can be called again whenever a subscription
// changes. Addresses are checked in rising order from 1: a status of 1 ends the pass and leaves
// the state waiting, so a status of 3 at a higher address is noticed once the lower ones no longer
// report 1.
void ShowTransferC::checkSubscriptions()
{
    if (m_owner.isInControl() || State() != CLIENT_CUR_SUBSCRIBING) {
        return;
    }
    for (int address = 1; address < MultiConsoleC::DMPADDR_COUNT; ++address) {
        const int subscription = m_owner.subscriptionStatus(address);
        if (subscription == 1) {
            return;
        }
        if (subscription == 3) {
            SetState(TRANSFER_INACTIVE, "checkSubscriptions");
            Log("Required subscription failed, aborting transfer");
            return;
        }
    }
    // The state comes first: the master's answer may arrive before the
    // question's send returns, and finds only a client that is prompting.
    // Only a console that follows its master's commands is asked: one whose
    // queue is off (its link was lost, a transfer failed) must sync to
    // follow at all, and nobody may be there to answer.
    const bool ask = m_owner.isClient() && m_owner.m_syncedBefore.load() && FollowingCommands();
    if (ask) {
        Log("CLIENT: asking Master if I need sync confirmation");
        SetState(CLIENT_CUR_PROMPTING, "checkSubscriptions");
    }
    // The question goes out even when no answer is wanted, because receiving it is what makes the
    // master remember this connection as synced. In that case the answer finds a state other than
    // CLIENT_CUR_PROMPTING, and onCommand drops it.
    const std::vector<std::uint8_t> question = MultiConsoleC::makeCommand(MultiConsoleC::CMD_SYNC_CONFIRM, 0, nullptr);
    m_owner.sendCommand(true, static_cast<int>(question.size()), question.data());
    if (!ask) {
        initCurrentShowRequest();
    }
}

// Reached in three ways: the subscriptions are complete and nothing was asked, the master answered
// that no confirmation is needed, or the prompt was accepted. Any other state is refused, so a
// late or repeated call can't restart a transfer.
void ShowTransferC::initCurrentShowRequest()
{
    const int state = State();
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    if (framework == nullptr ||
        (state != CLIENT_CUR_PROMPTING && state != CLIENT_CUR_PROMPTED && state != CLIENT_CUR_SUBSCRIBING)) {
        Log("Coult not init current show request, bad state!");
        return;
    }
    // From now on checkSubscriptions may ask for confirmation; the first sync goes ahead without a
    // prompt.
    m_owner.m_syncedBefore = true;
    if (MultiConsoleNotifyC* listener = m_owner.Listener()) {
        listener->enableCommandQ(false, true);
    }
    WaitForMaster("initCurrentShowRequest");
}

void ShowTransferC::WaitForMaster(const char* reason)
{
    // The framework is used without a null test here, so the caller must have made one, as
    // initCurrentShowRequest does. The state is set before the read goes out, so that a quick
    // answer already finds CLIENT_CUR_WAITING.
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    SetState(CLIENT_CUR_WAITING, reason);
    if (framework->GetPropertyValue(m_owner.m_masterHandle.load(), CDMPAddress(MultiConsoleC::CURRENT_UPDATING)) !=
        0) {
        Log("GetProp on current show failed!");
        SetState(TRANSFER_INACTIVE, reason);
        return;
    }
    framework->Commit();
}

void ShowTransferC::cancelSyncPrompt()
{
    // Just the prompt shown to the operator is cancelled here. While the master's answer is still
    // awaited (CLIENT_CUR_PROMPTING) the call changes nothing; abortSync covers that state.
    if (State() == CLIENT_CUR_PROMPTED) {
        SetState(TRANSFER_INACTIVE, "cancelSyncPrompt");
    }
}

bool ShowTransferC::FollowingCommands() const
{
    MultiConsoleNotifyC* listener = m_owner.Listener();
    // Without a listener both flags stay false, so the console counts as not following and
    // checkSubscriptions requests the show without asking.
    bool enabled = false;
    bool running = false;
    if (listener != nullptr) {
        listener->getCommandQState(enabled, running);
    }
    return enabled && running;
}

bool ShowTransferC::abortSync()
{
    // The range covers states 2 to 7. A new show being received (8) and the upload states (9 to
    // 11) lie outside it and keep running; false tells the caller that there was no sync to abort.
    const int state = State();
    // A sync that waits for the master's question or its operator's answer
    // ends too: nothing else would end it.
    if (state < CLIENT_CUR_PROMPTING || state > CLIENT_CUR_INPROGRESS) {
        return false;
    }
    Log("Sync Aborted at User's Request!");
    SetState(TRANSFER_INACTIVE, "abortSync");
    return true;
}

void ShowTransferC::clearSyncedClients()
{
    std::lock_guard<std::mutex> hold(m_syncedLock);
    m_syncedClients.clear();
}

void ShowTransferC::onCommand(int connection, int kind, const std::uint8_t* payload, std::uint32_t size)
{
    if (kind == MultiConsoleC::CMD_TRANSFER_SAVED) {
        // The notice counts just for a console whose own request is pending. Its command queue is
        // switched on again here, so that commands the master gives after the save are kept until
        // the show has arrived.
        if (State() == CLIENT_CUR_PENDING) {
            m_savingNoticed = true;
            if (MultiConsoleNotifyC* listener = m_owner.Listener()) {
                listener->enableCommandQ(true, true);
            }
        }
        return;
    }
    if (kind != MultiConsoleC::CMD_SYNC_CONFIRM) {
        return;
    }
    if (m_owner.isInControl()) {
        // Question and answer share one command kind and differ in size: the question is empty,
        // the answer holds one octet. A console in control ignores anything that isn't a question.
        if (size != 0) {
            return;
        }
        bool seen = false;
        {
            std::lock_guard<std::mutex> hold(m_syncedLock);
            // insert reports whether the connection was new, so the first question from connection
            // 5 is answered "No" and the next one "Yes", until clearSyncedClients empties the set.
            seen = !m_syncedClients.insert(connection).second;
        }
        Logf("MASTER: Does client 0x%x require sync confirmation? %s", static_cast<unsigned>(connection),
             seen ? "Yes" : "No");
        const std::uint8_t answer = seen ? 1 : 0;
        const std::vector<std::uint8_t> record = MultiConsoleC::makeCommand(MultiConsoleC::CMD_SYNC_CONFIRM, 1, &answer);
        // The call names no connection. A console that isn't in CLIENT_CUR_PROMPTING drops the
        // answer when it arrives.
        m_owner.sendCommand(false, static_cast<int>(record.size()), record.data());
        return;
    }
    if (size < 1 || State() != CLIENT_CUR_PROMPTING) {
        return;
    }
    // Under transfer stress the master's "Yes" is passed over, since the repeated downloads would
    // otherwise stop at a prompt each time.
    if (payload[0] != 0 && m_owner.isClient() && !m_transferStress.load()) {
        SetState(CLIENT_CUR_PROMPTED, "sync confirmation");
        Log("CLIENT: Master requires sync confirmation");
        m_confirmationWanted = true;
        return;
    }
    Log("CLIENT: Master does NOT require sync confirmation");
    initCurrentShowRequest();
}

// ---- the master's steps -------------------------------------------------------------------------

bool ShowTransferC::sendNewShow(const char* path, const unsigned char* filter, int filterSize, int importType)
{
    if ((!m_owner.isMaster() && !m_owner.isBackup()) || m_owner.m_framework == nullptr || !m_owner.hasConnections() ||
        !m_owner.isInControl() || path == nullptr || path[0] == '\0') {
        return true;
    }
    const int state = State();
    if (state == TRANSFER_INACTIVE) {
        // Path, filter and import type are stored before the state changes, because
        // MASTER_NEW_START is what lets MasterStep use them.
        m_newShowPath = path;
        RecordC& record = m_records[0];
        record.lock.Lock("sendNewShow");
        // A null filter or a size of 0 or less clears the vector, so the filter of an earlier show
        // isn't sent with this one.
        record.filter.assign(filter != nullptr && filterSize > 0 ? filter : nullptr,
                             filter != nullptr && filterSize > 0 ? filter + filterSize : nullptr);
        record.importType = importType;
        record.lock.Unlock();
        SetState(MASTER_NEW_START, "sendNewShow");
        Log("MASTER: Send NEW show");
        return false;
    }
    if (state >= CLIENT_CUR_PROMPTING && state <= CLIENT_NEW_INPROGRESS) {
        SetState(TRANSFER_INACTIVE, "sendNewShow");
        Log("MASTER: Can't send NEW show, bad transfer state");
    } else if (state >= MASTER_CUR_SAVE_START && state <= MASTER_CUR_INPROGRESS) {
        Log("MASTER: Can't send NEW show, already transferring current show");
    } else if (state == MASTER_NEW_START) {
        Log("MASTER: Send NEW show (again)");
        // The start is already queued, so this counts as success. The first call's path, filter
        // and import type stay in force; those of this call aren't stored.
        return false;
    } else if (state == MASTER_NEW_INPROGRESS) {
        Log("MASTER: Can't send NEW show, already transferring new show");
    } else {
        Log("MASTER: Can't send NEW show, unknown state");
    }
    return true;
}

void ShowTransferC::onShowSaved(bool ok)
{
    if (State() != MASTER_CUR_SAVING) {
        return;
    }
    if (ok) {
        SetState(MASTER_CUR_START, "onShowSaved");
        return;
    }
    SetState(TRANSFER_INACTIVE, "onShowSaved (failed)");
    // The clients still wait for the show, so a failed save also sends the flag value 0 that marks
    // the end.
    MasterCompleteTransfer(true);
}

void ShowTransferC::sendSavingNotice()
{
    if (State() != MASTER_CUR_SAVING || !m_owner.isInControl()) {
        return;
    }
    const std::vector<std::uint8_t> record = MultiConsoleC::makeCommand(MultiConsoleC::CMD_TRANSFER_SAVED, 0, nullptr);
    m_owner.sendCommand(false, static_cast<int>(record.size()), record.data());
}

// A backup in control may send as well, and it does so through its own handle, not the master's.
int ShowTransferC::SendingHandle() const
{
    return m_owner.isMaster() ? m_owner.m_masterHandle.load() : m_owner.m_backupAsMasterHandle.load();
}

// The value tells receivers what happens: the file's size at the start, 0 when a transfer ends or
// can't start, 1 when this console isn't in control. The framework must not be null; both callers
// test it first.
void ShowTransferC::FlagEvent(int address, std::uint32_t value)
{
    std::uint8_t octets[4];
    std::memcpy(octets, &value, sizeof octets);
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    if (framework->Trigger(SendingHandle(), -1, CDMPAddress(static_cast<std::uint32_t>(address)), TYPE_FOUR_OCTETS,
                           4, octets, 0) &&
        value != 0 && value != 1) {
        Log("MASTER: start of transfer flag event was not sent successfully!");
    }
    framework->Commit();
}

std::vector<std::uint8_t> ShowTransferC::WordCommand(int kind, std::uint32_t value)
{
    std::uint8_t octets[4];
    std::memcpy(octets, &value, sizeof octets);
    return MultiConsoleC::makeCommand(kind, 4, octets);
}

bool ShowTransferC::OpenForSending(RecordC& record, const std::string& path, const char* label)
{
    record.lock.Lock(label);
    CloseFile(record);
    record.file = path.empty() ? nullptr : std::fopen(LocalPath(path).c_str(), "rb");
    record.status = SENDING;
    record.size = 0;
    record.done = 0;
    if (record.file != nullptr && std::fseek(record.file, 0, SEEK_END) == 0) {
        const long end = std::ftell(record.file);
        // Sizes above 0x7FFFFFFF count as 0, as does a failed ftell (-1). Together with a missing
        // or empty file they take the exit below, which closes the file and returns false.
        record.size = end > 0 && end <= 0x7FFFFFFF ? static_cast<std::uint32_t>(end) : 0;
        std::fseek(record.file, 0, SEEK_SET);
    }
    if (record.size == 0) {
        CloseFile(record);
    }
    const bool open = record.file != nullptr;
    record.lock.Unlock();
    return open;
}

void ShowTransferC::SetCommands(RecordC& record, const std::vector<std::vector<std::uint8_t>>& records)
{
    record.lock.Lock("clear cmds");
    record.commands.clear();
    for (const std::vector<std::uint8_t>& one : records) {
        // A record that can't be appended is logged and left out; the ones after it are still
        // added.
        if (!record.commands.appendRecord(one.data(), static_cast<std::uint32_t>(one.size()))) {
            Log("EXP(cmd)");
        }
    }
    record.lock.Unlock();
}

void ShowTransferC::StartCounting()
{
    m_checksum = 0;
    m_packetCount = 0;
    m_pacer.reset();
}

bool ShowTransferC::SendPackets(RecordC& record, std::uint32_t count, const char* label,
                                const std::function<void(const std::uint8_t*, std::uint32_t)>& send)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t packet[PACKET];
        std::uint32_t length = PACKET;
        record.lock.Lock(label);
        if (const std::uint8_t* piece = record.commands.nextPiece(length)) {
            // The piece is copied while the lock is held, so that the packet can be sent after the
            // lock is released.
            std::memcpy(packet, piece, length);
        } else {
            length = record.file != nullptr ? static_cast<std::uint32_t>(std::fread(packet, 1, PACKET, record.file))
                                            : 0;
        }
        // Counts the octets of the command records too, so done can exceed size, which is the
        // file's alone.
        record.done += length;
        record.lock.Unlock();
        AddChecksum(m_checksum, packet, length);
        if (length == 0) {
            // The end shows as a read that gives nothing, after the last packet. With packets of
            // 1350 octets, a file of 3000 goes out as 1350, 1350 and 300, and the fourth read
            // returns true. If count was 3, this call returns false and the next one finds the
            // end.
            return true;
        }
        send(packet, length);
        m_packetCount.fetch_add(1);
    }
    return false;
}

void ShowTransferC::MasterStep()
{
    switch (State()) {
    case MASTER_CUR_SAVE_START: {
        // Set before the save is started, because onShowSaved ignores a result that arrives in any
        // other state, and sendSavingNotice sends nothing outside it.
        SetState(MASTER_CUR_SAVING, "Master: saving current show");
        // The clients waiting for this show queue the commands that follow
        // the save from now on (the console core never sends the notice).
        if (m_owner.m_framework != nullptr) {
            sendSavingNotice();
        }
        MultiConsoleNotifyC* listener = m_owner.Listener();
        // WriteTransferFile returns true when the save did not start. Otherwise this step is done,
        // and onShowSaved moves the state on.
        if (m_owner.m_framework == nullptr || listener == nullptr || listener->WriteTransferFile()) {
            SetState(TRANSFER_INACTIVE, "Master: save not started");
            MasterCompleteTransfer(true);
        }
        return;
    }
    case MASTER_CUR_START:
    case MASTER_NEW_START: {
        // Remembered before the state changes, since the completion needs to know which of the two
        // flag properties to close.
        const bool current = State() == MASTER_CUR_START;
        if (!MasterInitiateTransfer(current)) {
            SetState(TRANSFER_INACTIVE, "Master: transfer not started");
            MasterCompleteTransfer(current);
        } else {
            SetState(current ? MASTER_CUR_INPROGRESS : MASTER_NEW_INPROGRESS, "Master: sending");
        }
        return;
    }
    case MASTER_CUR_INPROGRESS:
    case MASTER_NEW_INPROGRESS: {
        const bool current = State() == MASTER_CUR_INPROGRESS;
        if (MasterTransferChunk(current)) {
            SetState(TRANSFER_INACTIVE, "Master: sent");
            MasterCompleteTransfer(current);
        }
        return;
    }
    default: return;
    }
}

bool ShowTransferC::MasterInitiateTransfer(bool current)
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    if (framework == nullptr) {
        return false;
    }
    const int flag = current ? MultiConsoleC::CURRENT_UPDATING : MultiConsoleC::NEW_UPDATING;
    if (!m_owner.isInControl()) {
        FlagEvent(flag, 1);
        Log("MASTER: refused to send show, not in control");
        return false;
    }
    MultiConsoleNotifyC* listener = m_owner.Listener();
    if (listener == nullptr) {
        FlagEvent(flag, 0);
        Log("MASTER: send show failed #2");
        return false;
    }
    const std::string path = current ? std::string(listener->TransferSourceFile()) : m_newShowPath;
    if (path.empty()) {
        Log("MASTER: send show failed #5");
        return false;
    }
    RecordC& record = m_records[0];
    if (!OpenForSending(record, path, "MasterInitiateTransfer")) {
        FlagEvent(flag, 0);
        Log("MASTER: send show failed #4");
        return false;
    }
    // The values are copied under the lock, so that the listener and the framework can be called
    // below without holding it.
    record.lock.Lock("MasterInitiateTransfer");
    const std::uint32_t size = record.size;
    const std::vector<std::uint8_t> filter = record.filter;
    const std::int32_t importType = record.importType;
    record.lock.Unlock();
    Logf("MASTER: sending show [%d]...", static_cast<int>(size));

    std::vector<std::vector<std::uint8_t>> records;
    if (current) {
        // Always with its terminator, an empty text too: the receiver
        // refuses a show that comes without the version record.
        const std::string version = listener->VersionText();
        records.push_back(MultiConsoleC::makeCommand(MultiConsoleC::CMD_VERSION,
                                                     static_cast<std::uint32_t>(version.size() + 1),
                                                     reinterpret_cast<const std::uint8_t*>(version.c_str())));
        const std::uint8_t acn = framework->getACNPriority(false);
        const std::uint8_t wyre2 = framework->getWyre2Priority(false);
        records.push_back(MultiConsoleC::makeCommand(MultiConsoleC::CMD_ACN_PRIORITY, 1, &acn));
        records.push_back(MultiConsoleC::makeCommand(MultiConsoleC::CMD_WYRE2_PRIORITY, 1, &wyre2));
    }
    // The name as every receiver judges it: a show outside the archive (a
    // backup in control runs the show it received, kept outside it) goes
    // without a name.
    records.push_back(TextRecord(MultiConsoleC::CMD_MASTER_FILENAME, SafeRelativeName(listener->ShowFileRelativePath(
                                                                         current ? nullptr : m_newShowPath.c_str()))));
    if (!current) {
        records.push_back(MultiConsoleC::makeCommand(MultiConsoleC::CMD_MASTER_FILTER,
                                                     static_cast<std::uint32_t>(filter.size()), filter.data()));
        records.push_back(WordCommand(MultiConsoleC::CMD_MASTER_IMPORT_TYPE, static_cast<std::uint32_t>(importType)));
    }
    // The order matters: the command records must be in place before the size is announced and the
    // first packet goes out. The announced size is the file's alone, so a file of 3000 octets
    // announces 3000 although the records are sent ahead of it.
    SetCommands(record, records);
    FlagEvent(flag, size);
    StartCounting();
    return true;
}

bool ShowTransferC::MasterTransferChunk(bool current)
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    RecordC& record = m_records[0];
    record.lock.Lock("MasterTransferChunk");
    const bool open = record.file != nullptr;
    record.lock.Unlock();
    if (!open || framework == nullptr) {
        return true;
    }
    const int handle = SendingHandle();
    // A negative backlog is no measurement and leaves the pace as it was; otherwise the pacer
    // adapts the number of packets this call may send.
    const int backlog = framework->Backedup(handle, -1, true, -1);
    if (backlog >= 0) {
        const std::string change = m_pacer.update(static_cast<std::uint32_t>(backlog));
        if (!change.empty()) {
            Log(change.c_str());
        }
    }
    const CDMPAddress address(current ? MultiConsoleC::CURRENT_CHUNK : MultiConsoleC::NEW_CHUNK);
    return SendPackets(record, m_pacer.packetsPerTick(), "MasterTransferChunk (packet)",
                       [framework, handle, &address](const std::uint8_t* packet, std::uint32_t length) {
                           framework->Trigger(handle, -1, address, TYPE_OCTETS, length, packet, 0);
                           framework->Commit();
                       });
}

// Also runs after a failed save or start, so that receivers get the closing 0 in those cases too.
void ShowTransferC::MasterCompleteTransfer(bool current)
{
    if (m_owner.m_framework != nullptr) {
        FlagEvent(current ? MultiConsoleC::CURRENT_UPDATING : MultiConsoleC::NEW_UPDATING, 0);
        Logf("MASTER: sent show, packets= %d checksum= %x", static_cast<int>(m_packetCount.load()),
             m_checksum.load());
    }
    RecordC& record = m_records[0];
    record.lock.Lock("MasterCompleteTransfer");
    // Must be set before CloseFile, which clears the pointer tested here. SendPackets leaves the
    // file open at its end, so a show sent in full gives SENT; a transfer whose file never opened
    // gives ENDED_WITHOUT_FILE.
    record.status = record.file != nullptr ? SENT : ENDED_WITHOUT_FILE;
    CloseFile(record);
    record.lock.Unlock();
}
