// The command relay: commands cut into packets of at most 1350 octets and
// paced by the spooler; packets of other consoles put together again and
// run.
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"

#include <cstdio>
#include <cstring>

namespace {

// Carries commands between consoles and runs those that arrive. sendCommand hands pieces to
// SendPacket, which picks the route by role and queues them in the spooler; received packets go
// through m_receiver, and executeCommand acts on a whole record by its first octet. Commands
// written to a master stay in m_untaken until the master relays them back or nothing is left
// waiting; on a lost link ReportUntakenCommands returns them to the listener. Numbers in payloads
// are read in host byte order. The functions at the end pass show transfer calls on to
// m_showTransfer.
std::uint32_t ReadHostWord(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

// A record is one octet of kind followed by the payload. With a null payload the length is ignored
// and the record is that single octet.
std::vector<std::uint8_t> MultiConsoleC::makeCommand(int kind, std::uint32_t length, const std::uint8_t* payload)
{
    std::vector<std::uint8_t> record(1 + (payload != nullptr ? length : 0));
    record[0] = static_cast<std::uint8_t>(kind);
    if (payload != nullptr && length > 0) {
        std::memcpy(record.data() + 1, payload, length);
    }
    return record;
}

// Returns true when nothing was sent, for empty input or without a framework, and false once the
// packets were handed on.
bool MultiConsoleC::sendCommand(bool toMaster, int length, const unsigned char* bytes)
{
    if (bytes == nullptr || length <= 0 || m_framework == nullptr) {
        return true;
    }
    const auto total = static_cast<std::uint32_t>(length);
    // Held over all packets of one command: pieces of two commands sent at the same time would
    // otherwise mix in the stream.
    m_sendLock.Lock("sendCommand");
    std::uint32_t at = 0;
    while (at < total) {
        // A command of 3000 octets goes out as 1350, 1350 and 300.
        const std::uint32_t piece = std::min(PACKET_SIZE, total - at);
        SendPacket(toMaster, piece, bytes + at);
        at += piece;
    }
    // A command of 2700 octets fills two packets exactly, so a third one of length 0 marks its
    // end; 3000 octets need none.
    if (total % PACKET_SIZE == 0) {
        // The receiver always sees a packet shorter than 1350 at the end.
        SendPacket(toMaster, 0, bytes + total);
    }
    m_sendLock.Unlock();
    m_framework->Commit();
    // Kept until the master took it: a lost link reports it to the operator.
    if (WritesToMaster(toMaster) && m_connectedToMaster.load()) {
        m_untaken.sent(bytes, total);
    }
    return false;
}

// True for a console that follows a master, whatever toMaster says. A backup in control writes to
// the master only when asked to; a master never does.
bool MultiConsoleC::WritesToMaster(bool toMaster) const
{
    return (!isInControl() && !isMaster()) || (isBackup() && toMaster);
}

// Clears the kept commands once the master must have them, even if it relays none of them back.
void MultiConsoleC::UntakenCommandsStep()
{
    if (!m_connectedToMaster.load() || m_framework == nullptr) {
        return;
    }
    m_untaken.pass();
    if (m_untaken.count() == 0) {
        return;
    }
    // Every packet written reached the master: it holds every command.
    if (m_framework->Backedup(m_masterHandle.load(), -1, false, -1) == 0 && spoolerQueued() == 0) {
        m_untaken.allTaken();
    }
}

// Called when the link goes down. The log gives the number of commands; the listener gets each one
// whole, as it was passed to sendCommand.
void MultiConsoleC::ReportUntakenCommands()
{
    const std::vector<std::vector<std::uint8_t>> untaken = m_untaken.takeAll();
    if (untaken.empty()) {
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "USER: %u commands not taken by the master, the link is lost",
                  static_cast<unsigned>(untaken.size()));
    log(text);
    if (MultiConsoleNotifyC* listener = Listener()) {
        for (const std::vector<std::uint8_t>& command : untaken) {
            listener->commandNotTaken(static_cast<int>(command.size()), command.data());
        }
    }
}

// Towards a master a packet is a property write to COMMAND_TO_MASTER; towards followers it is an
// event on COMMAND_FROM_MASTER, raised from the handle this console publishes under.
void MultiConsoleC::SendPacket(bool toMaster, std::uint32_t length, const std::uint8_t* piece)
{
    DataSpoolerC::DestinationC destination;
    const bool master = isMaster();
    if (WritesToMaster(toMaster)) {
        destination.handle = m_masterHandle.load();
        destination.connection = -1;
        destination.event = false;
        destination.property = COMMAND_TO_MASTER;
    } else {
        destination.handle = master ? m_masterHandle.load() : m_backupAsMasterHandle.load();
        destination.connection = -1;
        destination.event = true;
        destination.property = COMMAND_FROM_MASTER;
    }
    if (m_spooler->spool(destination, length, piece) != 0) {
        log("EXP(cmd)");
    }
}

// Sends the file activity to the followers; a console not in control sends nothing. Only the low
// octet travels, so 300 would arrive as 44.
void MultiConsoleC::sendIntCommand(int value)
{
    if (!isInControl()) {
        return;
    }
    const auto octet = static_cast<std::uint8_t>(value & 0xFF);
    const std::vector<std::uint8_t> record = makeCommand(CMD_FILE_ACTIVITY, 1, &octet);
    sendCommand(false, static_cast<int>(record.size()), record.data());
}

// Packets come in through both setProp and PropertyChanged, so the lock guards the receiver's
// partly assembled commands.
void MultiConsoleC::receiveCommandPacket(int connection, std::uint32_t length, const std::uint8_t* data)
{
    m_receiverLock.Lock("receiveCommandPacket");
    m_receiver.receive(connection, length, data);
    m_receiverLock.Unlock();
}

// Runs one complete record. A record of 5 octets, for instance, has a payload of 4. Transfer
// details go to slot 0 for the master's show and slot 1 for an upload.
void MultiConsoleC::executeCommand(int connection, std::uint32_t length, const std::uint8_t* record)
{
    if (record == nullptr || length == 0) {
        return;
    }
    const int kind = record[0];
    const std::uint8_t* payload = record + 1;
    const std::uint32_t size = length - 1;
    // Each kind's payload must hold what the kind reads.
    auto refuse = [this, kind, size]() {
        char text[96];
        std::snprintf(text, sizeof text, "Refused multi-console command %d: payload of %u octets", kind, size);
        log(text);
    };
    // The name is later built by reading up to a zero octet; without one inside the payload that
    // read would run past its end.
    auto terminated = [payload, size]() { return size > 0 && std::memchr(payload, 0, size) != nullptr; };
    switch (kind) {
    case CMD_MASTER_FILENAME:
    case CMD_UPLOAD_FILENAME: {
        // A sender without a name sends no octets: the empty name. A name
        // carries its terminator.
        if (size > 0 && !terminated()) {
            refuse();
            return;
        }
        const std::string name = size > 0 ? std::string(reinterpret_cast<const char*>(payload)) : std::string();
        SetTransfer(kind == CMD_MASTER_FILENAME ? 0 : 1, [&name](TransferInfoC& info) { info.fileName = name; });
        return;
    }
    case CMD_MASTER_FILTER:
    case CMD_UPLOAD_FILTER:
        SetTransfer(kind == CMD_MASTER_FILTER ? 0 : 1, [payload, size](TransferInfoC& info) {
            // An empty payload means that there is no filter, and also clears an earlier one.
            info.hasFilter = size > 0;
            info.filter.assign(reinterpret_cast<const char*>(payload), size);
        });
        return;
    case CMD_UPLOAD_SIZE:
    case CMD_MASTER_IMPORT_TYPE:
    case CMD_UPLOAD_IMPORT_TYPE: {
        // ReadHostWord takes four octets unconditionally. Longer payloads pass, and the rest is
        // ignored.
        if (size < 4) {
            refuse();
            return;
        }
        const std::uint32_t value = ReadHostWord(payload);
        if (kind == CMD_UPLOAD_SIZE) {
            SetTransfer(1, [value](TransferInfoC& info) { info.size = value; });
        } else {
            SetTransfer(kind == CMD_MASTER_IMPORT_TYPE ? 0 : 1,
                        [value](TransferInfoC& info) { info.importType = static_cast<std::int32_t>(value); });
        }
        return;
    }
    case CMD_VERSION: {
        MultiConsoleNotifyC* listener = Listener();
        const std::string own = listener != nullptr ? listener->VersionText() : std::string();
        // The block carries the text with its terminator.
        m_versionMatch = listener != nullptr && own.size() + 1 == size &&
                         std::memcmp(own.c_str(), payload, size) == 0;
        return;
    }
    case CMD_ACN_PRIORITY:
    case CMD_WYRE2_PRIORITY:
        if (size < 1) {
            refuse();
            return;
        }
        // Only a follower adopts the priorities; a console in control keeps its own.
        if (!isInControl() && m_framework != nullptr) {
            if (kind == CMD_ACN_PRIORITY) {
                m_framework->setACNPriority(payload[0]);
            } else {
                m_framework->setWyre2Priority(payload[0]);
            }
        }
        return;
    case CMD_FILE_ACTIVITY: {
        const int value = size > 0 ? payload[0] : 0;
        // The exchange reports a change only when the value differs from the last one.
        if (m_masterFileActivity.exchange(value) != value) {
            m_changed = true;
        }
        return;
    }
    case CMD_TRANSFER_SAVED:
    case CMD_SYNC_CONFIRM: m_showTransfer->onCommand(connection, kind, payload, size); return;
    default:
        // The master relays what it ran: a command of this console's is
        // taken.
        if (connection == m_masterHandle.load()) {
            m_untaken.taken(record, length);
        }
        if (MultiConsoleNotifyC* listener = Listener()) {
            // Kinds not handled above go to the listener as the whole record, kind octet included.
            listener->receivedCommand(static_cast<int>(length), record, connection);
        }
        return;
    }
}

// ---- the show transfers' entry points (ShowTransferC does the work) ---------------------------

bool MultiConsoleC::abortSynchronization() { return m_showTransfer->abortSync(); }

bool MultiConsoleC::transferStress() const { return m_showTransfer->transferStress(); }

void MultiConsoleC::setTransferStress(bool on) { m_showTransfer->setTransferStress(on); }
void MultiConsoleC::saveResult(bool ok) { m_showTransfer->onShowSaved(ok); }
bool MultiConsoleC::sendNewShow(const char* path, const unsigned char* filter, int filterSize, int showType)
{
    return m_showTransfer->sendNewShow(path, filter, filterSize, showType);
}
void MultiConsoleC::initCurrentShowRequest() { m_showTransfer->initCurrentShowRequest(); }
void MultiConsoleC::cancelSyncPrompt() { m_showTransfer->cancelSyncPrompt(); }
// The same request that PropertyChanged makes when the master becomes active while the command
// queue is off.
bool MultiConsoleC::requestCurrentShow() { return m_showTransfer->requestCurrentShow(); }
void MultiConsoleC::clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType)
{
    m_showTransfer->clientLoadShow(name, filter, filterSize, importType);
}
