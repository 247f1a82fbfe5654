// The receiving side of a show transfer, the handlers of the transfer
// properties and the transfer's part of the main pass.
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "Platform/DrivePath.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int RECEIVE_TYPE_ONE_OCTET = 5;

// Copies the flag out with memcpy, so the octets need no alignment and are read in host byte
// order. Fewer than 4 octets or a null pointer give 0 with hasValue false, which lets ReceiveFlag
// tell "no value" from a sent 0; octets after the fourth are ignored.
std::uint32_t FlagValue(std::uint32_t size, const std::uint8_t* data, bool& hasValue)
{
    hasValue = data != nullptr && size >= 4;
    std::uint32_t value = 0;
    if (hasValue) {
        std::memcpy(&value, data, sizeof value);
    }
    return value;
}

} // namespace

// Walks the collected command records and copies each one out. The caller holds record.lock; the
// copies let it run the commands after releasing the lock, when the record's own buffer may
// change.
std::vector<std::vector<std::uint8_t>> ShowTransferC::TakeRecords(RecordC& record)
{
    std::vector<std::vector<std::uint8_t>> records;
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    while (const std::uint8_t* one = record.commands.nextRecord(position, length)) {
        records.emplace_back(one, one + length);
    }
    // Both callers test processed() before coming here, so this mark keeps the records from being
    // run again for each later piece of file data.
    record.commands.setProcessed(true);
    return records;
}

// Runs the records in the order they were sent. Both callers release record.lock first, so
// m_owner's command handlers are not entered with it held.
void ShowTransferC::RunRecords(const std::vector<std::vector<std::uint8_t>>& records, int connection)
{
    for (const std::vector<std::uint8_t>& one : records) {
        // The first octet is the command kind. An empty record has none to read and counts as kind
        // 0. The test below relies on the order of the CMD_ values, and a kind outside it is
        // dropped without a log entry.
        const int kind = one.empty() ? 0 : one[0];
        // Only the multi-console commands that lead a transfer run here.
        if (kind >= MultiConsoleC::CMD_MASTER_FILENAME && kind <= MultiConsoleC::CMD_WYRE2_PRIORITY) {
            m_owner.executeCommand(connection, static_cast<std::uint32_t>(one.size()), one.data());
        } else if (kind == MultiConsoleC::CMD_MASTER_IMPORT_TYPE || kind == MultiConsoleC::CMD_UPLOAD_IMPORT_TYPE) {
            m_owner.executeCommand(connection, static_cast<std::uint32_t>(one.size()), one.data());
        }
    }
}

// Drives a client through a download from the value of CURRENT_UPDATING or NEW_UPDATING: non-zero
// starts a transfer and gives its size in octets, 0 ends it. The tests run from waiting, through
// pending, to start and end, and each uses the state read once at the top.
void ShowTransferC::ReceiveFlag(int address, std::uint32_t value, bool hasValue)
{
    const int state = State();
    const bool current = address == MultiConsoleC::CURRENT_UPDATING;
    // This stands before the hasValue test, so a missing value, which FlagValue turns into 0, also
    // ends the wait. The state changes before the request goes out, so that an answer finds
    // CLIENT_CUR_PENDING.
    if (state == CLIENT_CUR_WAITING && value == 0) {
        SetState(CLIENT_CUR_PENDING, "master idle");
        RequestTransfer();
        return;
    }
    if (!hasValue) {
        return;
    }
    if (current && state == CLIENT_CUR_PENDING && !m_savingNoticed.load()) {
        // No saving notice came for this console's request: the master is
        // busy with another console's transfer (which began before it heard
        // this request, so its show may lack commands this console never
        // queued). Leave it; its end frees the master for this request.
        if (value != 0) {
            Log("USER: the master began another console's transfer, waiting for its end");
            // Remembers that a transfer was seen to begin. Without it, a 0 that follows no start
            // would make this console send its request again.
            m_othersTransfer = true;
        } else if (m_othersTransfer.exchange(false)) {
            Log("USER: the master ended another console's transfer, asking again");
            RequestTransfer();
        }
        return;
    }
    MultiConsoleNotifyC* listener = m_owner.Listener();
    // A current show starts only from CLIENT_CUR_PENDING, that is, after this console asked for
    // it; a new show needs no request but is taken only when no other transfer runs.
    if (value != 0 && ((current && state == CLIENT_CUR_PENDING) || (!current && state == TRANSFER_INACTIVE))) {
        SetState(current ? CLIENT_CUR_INPROGRESS : CLIENT_NEW_INPROGRESS,
                 current ? "current transfer started" : "new transfer started");
        if (!current && listener != nullptr) {
            listener->enableCommandQ(true, true);
        }
        if (!current) {
            Log("USER: receiving new show started");
        }
        // A name of an earlier transfer does not carry over.
        m_owner.SetTransfer(0, [](MultiConsoleC::TransferInfoC& info) {
            info.fileName.clear();
            info.filter.clear();
            info.hasFilter = false;
            info.importType = 0;
        });
        const std::string destination =
            LocalPath(listener != nullptr ? listener->TransferDestinationFile() : "tx_dst.bin");
        Platform::EnsureParentDirectory(destination);
        RecordC& record = m_records[0];
        record.lock.Lock(current ? "PropertyChanged (current transfer started)"
                                 : "PropertyChanged (new transfer started)");
        record.commands.clear();
        // The flag's value is the announced file size. With a value of 5000, the end of the
        // transfer is accepted only if exactly 5000 file octets were counted.
        record.size = value;
        record.done = 0;
        record.fileOctets = 0;
        // DownloadComplete reads this later to choose between a sync (0) and a new show (1),
        // because the state is back at TRANSFER_INACTIVE by then.
        record.kind = current ? 0 : 1;
        CloseFile(record);
        // Mode "wb" drops what an earlier transfer left in the file. If the open fails, file stays
        // null, chunks are still counted as received, and the end check reports the transfer as
        // not whole.
        record.file = std::fopen(destination.c_str(), "wb");
        record.status = RECEIVING;
        record.lock.Unlock();
        if (current) {
            Logf("USER: receiving current show started [%d]", static_cast<int>(value));
        }
        m_checksum = 0;
        m_packetCount = 0;
        return;
    }
    if (value == 0 && ((current && state == CLIENT_CUR_INPROGRESS) || (!current && state == CLIENT_NEW_INPROGRESS))) {
        RecordC& record = m_records[0];
        record.lock.Lock(current ? "Property Changed (current transfer complete)"
                                 : "PropertyChanged (new transfer complete)");
        // The file must still be open as well as have the right length: ReceiveChunk closes it
        // after a short write but goes on counting, so the count alone would not show the failure.
        const bool whole = record.file != nullptr && record.fileOctets == record.size;
        const std::uint64_t got = record.fileOctets;
        const std::uint32_t announced = record.size;
        if (whole) {
            // The file is closed before the status says RECEIVED, because the pass loads it by its
            // path once it sees that status.
            CloseFile(record);
            record.status = RECEIVED;
        }
        record.lock.Unlock();
        Logf(current ? "USER: received current show completed, packets= %d checksum= %x"
                     : "USER: received new show completed, packets= %d checksum= %x",
             static_cast<int>(m_packetCount.load()), m_checksum.load());
        if (!whole) {
            Logf("USER: received %llu of %u show octets", static_cast<unsigned long long>(got), announced);
            // Leaving an in-progress state for anything but TRANSFER_SUCCESS is a failure in
            // onTransferStateChange, which closes the file and sets FAILED, so nothing is loaded.
            SetState(TRANSFER_INACTIVE, "received size differs from the announced size");
            return;
        }
        SetState(TRANSFER_SUCCESS, "transfer complete");
    }
}

void ShowTransferC::RequestTransfer()
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    // Both flags belong to one request and are cleared before it is sent; clearing them afterwards
    // could wipe out what a quick answer had set.
    m_savingNoticed = false;
    m_othersTransfer = false;
    const std::uint8_t request = 0xFF;
    framework->SetPropertyValue(m_owner.m_masterHandle.load(), CDMPAddress(MultiConsoleC::CURRENT_REQUEST),
                                RECEIVE_TYPE_ONE_OCTET, 1, &request, 0);
    framework->Commit();
    Log("USER: Delayed Transfer Request has been Requested");
}

// Called by propertyFailed when the write of CURRENT_REQUEST fails. Outside CLIENT_CUR_PENDING the
// failure belongs to no open request and is ignored. Going from pending back to waiting does not
// count as a failed sync in onTransferStateChange.
void ShowTransferC::RequestRefused()
{
    if (m_owner.m_framework == nullptr || State() != CLIENT_CUR_PENDING) {
        return;
    }
    // The master took another console's request first. Wait for it as a
    // console that asked while the master sent: read its transfer state
    // again and ask when it is idle.
    Log("USER: the master refused the show request (busy), waiting for it");
    WaitForMaster("request refused");
}

// Takes one packet of a download. Pieces go to the command records until those are complete; after
// that appendPiece refuses them and they are file data. A piece refused while the records are
// still incomplete means broken records and ends the transfer.
void ShowTransferC::ReceiveChunk(bool current, const std::uint8_t* data, std::uint32_t size)
{
    const int state = State();
    if ((current && state != CLIENT_CUR_INPROGRESS) || (!current && state != CLIENT_NEW_INPROGRESS) ||
        data == nullptr) {
        return;
    }
    RecordC& record = m_records[0];
    const char* label = current ? "PropertyChanged (current show chunk)" : "PropertyChanged (new transfer chunk)";
    record.lock.Lock(label);
    const bool taken = record.commands.appendPiece(data, size);
    const bool complete = record.commands.complete();
    std::vector<std::vector<std::uint8_t>> records;
    // The first piece of file data is what triggers the leading commands, so they have run before
    // an octet is written to the file.
    if (!taken && complete && !record.commands.processed()) {
        records = TakeRecords(record);
    }
    record.lock.Unlock();
    if (!taken && !complete) {
        SetState(TRANSFER_INACTIVE, "bad command records");
        return;
    }
    if (!records.empty() || (!taken && complete)) {
        RunRecords(records, m_owner.m_masterHandle.load());
        // Tested once, right after the leading commands have run, and for a current show alone.
        // The state change makes the test at the top drop the chunks that follow.
        if (current && !records.empty() && !m_owner.m_versionMatch.load()) {
            m_versionMismatch = true;
            SetState(TRANSFER_INACTIVE, "Incompatible Vek Versions Detected!");
        }
    }
    record.lock.Lock(label);
    // The lock was free while the commands ran, so the file pointer is looked at again. For a
    // current show the version must also match, otherwise the data is not written.
    if (!taken && record.file != nullptr && (!current || m_owner.m_versionMatch.load())) {
        if (std::fwrite(data, 1, size, record.file) != size) {
            CloseFile(record);
        }
        record.fileOctets += size;
    }
    // Counts the command records too, unlike fileOctets. With 40 octets of records and a
    // 1000-octet show, done ends at 1040 and fileOctets at 1000, so done serves for progress and
    // not for the size check.
    record.done += size;
    record.lock.Unlock();
    m_packetCount.fetch_add(1);
    AddChecksum(m_checksum, data, size);
}

// Turns a state change into results. State() already gives the new state here and oldState the one
// just left. The flags set here are passed on to the listener later, by takeActions.
void ShowTransferC::onTransferStateChange(int oldState, const char* text)
{
    const int state = State();
    if (m_owner.m_framework != nullptr) {
        Logf("Transfer State: %s -> %s (%s)", StateName(oldState), StateName(state),
             text != nullptr && text[0] != '\0' ? text : "unspecified");
    }
    if (state == CLIENT_CUR_SUBSCRIBING) {
        m_syncStarted = true;
    }
    bool failNew = false;
    // Each case names the states that may follow on the way to a sync; any other sets
    // m_syncFailed, which stays set until takeActions reports it. For example, CLIENT_CUR_PENDING
    // to CLIENT_CUR_WAITING is fine, but to TRANSFER_INACTIVE is a failure.
    switch (oldState) {
    case CLIENT_CUR_PROMPTING:
        m_syncFailed = m_syncFailed || (state != CLIENT_CUR_PROMPTED && state != CLIENT_CUR_WAITING);
        break;
    case CLIENT_CUR_PROMPTED: m_syncFailed = m_syncFailed || state != CLIENT_CUR_WAITING; break;
    case CLIENT_CUR_WAITING: m_syncFailed = m_syncFailed || state != CLIENT_CUR_PENDING; break;
    case CLIENT_CUR_SUBSCRIBING:
        m_syncFailed = m_syncFailed || (state != CLIENT_CUR_WAITING && state != CLIENT_CUR_PROMPTING);
        break;
    case CLIENT_CUR_PENDING:
        m_syncFailed = m_syncFailed || (state != CLIENT_CUR_INPROGRESS && state != CLIENT_CUR_WAITING);
        break;
    case CLIENT_CUR_INPROGRESS:
        if (state == TRANSFER_SUCCESS) {
            // The sync's result is the load's: told when the pass has
            // loaded the show (DownloadComplete).
            SetState(TRANSFER_INACTIVE, "sync succeeded");
            return;
        }
        m_syncFailed = true;
        failNew = true;
        break;
    case CLIENT_NEW_INPROGRESS:
        if (state == TRANSFER_SUCCESS) {
            SetState(TRANSFER_INACTIVE, "new show received");
            return;
        }
        failNew = true;
        break;
    default: break;
    }
    if (!failNew) {
        return;
    }
    Log("Show Transfer Failed!  Consoles will not be in sync!");
    if (MultiConsoleNotifyC* listener = m_owner.Listener()) {
        // The start of a new show called this with true; a failed transfer of either kind calls it
        // with false.
        listener->enableCommandQ(false, true);
    }
    RecordC& record = m_records[0];
    record.lock.Lock("onTransferStateChange");
    CloseFile(record);
    record.status = FAILED;
    record.lock.Unlock();
}

// ---- property handlers --------------------------------------------------------------------------

bool ShowTransferC::setProp(int connection, int address, std::uint32_t size, const std::uint8_t* data)
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    if (framework == nullptr) {
        return true;
    }
    if (address == MultiConsoleC::UPLOAD_DATA) {
        return UploadData(connection, size, data);
    }
    if (address == MultiConsoleC::UPLOAD_FILENAME) {
        bool taken = false;
        UploadFilename(connection, size, data, taken);
        return !taken;
    }
    if (address != MultiConsoleC::CURRENT_REQUEST || !m_owner.isInControl()) {
        return true;
    }
    if (State() != TRANSFER_INACTIVE) {
        Log("MASTER: show was requested, but I am in the wrong state");
        return true;
    }
    // The state changes before the echo goes out. If the echo comes back to propertyChanged on
    // this console, it finds a transfer in progress and does not start a second one.
    SetState(MASTER_CUR_SAVE_START, "Master: begin current transfer");
    const std::uint8_t echo = 0xFF;
    framework->Trigger(m_owner.m_masterHandle.load(), -1, CDMPAddress(MultiConsoleC::CURRENT_REQUEST),
                       RECEIVE_TYPE_ONE_OCTET, 1, &echo, 0);
    framework->Commit();
    return false;
}

// Sorts changes by role. The console in control reacts to CURRENT_REQUEST alone and leaves here;
// the flags, chunks and upload announcements below are for the other consoles.
void ShowTransferC::propertyChanged(int connection, int address, std::uint32_t size, const std::uint8_t* data)
{
    (void)connection;
    if (m_owner.isInControl()) {
        if (address == MultiConsoleC::CURRENT_REQUEST && size >= 1 && data != nullptr && data[0] != 0) {
            if (State() == TRANSFER_INACTIVE) {
                Log("MASTER: Transfer Current Show Requested");
                SetState(MASTER_CUR_SAVE_START, "Master: begin current transfer");
            } else {
                Log("MASTER: Transfer Current Show Requested but already in progress");
            }
        }
        return;
    }
    bool hasValue = false;
    switch (address) {
    case MultiConsoleC::CURRENT_UPDATING:
    case MultiConsoleC::NEW_UPDATING: {
        const std::uint32_t value = FlagValue(size, data, hasValue);
        ReceiveFlag(address, value, hasValue);
        return;
    }
    case MultiConsoleC::CURRENT_CHUNK: ReceiveChunk(true, data, size); return;
    case MultiConsoleC::NEW_CHUNK: ReceiveChunk(false, data, size); return;
    case MultiConsoleC::UPLOAD_FILENAME: UploadAnnounced(size, data); return;
    default: return;
    }
}

// Gives the value for a console that reads a property. The caller owns the returned array; an
// address not handled here gives null and length 0.
std::unique_ptr<std::uint8_t[]> ShowTransferC::getProp(int address, std::uint32_t& length) const
{
    if (address == MultiConsoleC::UPLOAD_FILENAME) {
        const RecordC& record = m_records[1];
        record.lock.Lock("getProp (upload)");
        length = static_cast<std::uint32_t>(record.request.size());
        auto out = std::make_unique<std::uint8_t[]>(length);
        std::memcpy(out.get(), record.request.data(), length);
        record.lock.Unlock();
        return out;
    }
    if (address != MultiConsoleC::CURRENT_UPDATING && address != MultiConsoleC::NEW_UPDATING) {
        length = 0;
        return nullptr;
    }
    const int state = State();
    // A current show is busy from the request on: a console that asks while
    // the master saves for another one waits for the end event, as it does
    // while the master sends.
    const bool running = address == MultiConsoleC::CURRENT_UPDATING
                             ? state >= MASTER_CUR_SAVE_START && state <= MASTER_CUR_INPROGRESS
                             : state == MASTER_NEW_START || state == MASTER_NEW_INPROGRESS;
    std::uint32_t value = 0;
    if (running) {
        const RecordC& record = m_records[0];
        record.lock.Lock("getProp");
        value = state == MASTER_CUR_INPROGRESS || state == MASTER_NEW_INPROGRESS ? record.size : 0;
        record.lock.Unlock();
        // A reader takes 0 as idle, so a busy master must answer at least 1. While it saves it
        // gives 1; while it sends 5000 octets it gives 5000; when idle it gives 0.
        value = std::max<std::uint32_t>(value, 1);
    }
    length = 4;
    auto out = std::make_unique<std::uint8_t[]>(4);
    std::memcpy(out.get(), &value, 4);
    return out;
}

// ---- the pass -----------------------------------------------------------------------------------

void ShowTransferC::DownloadComplete(MultiConsoleNotifyC* listener)
{
    RecordC& record = m_records[0];
    // In stress mode the file is not loaded: a current show counts as synced on arrival, and the
    // next transfer is requested at once.
    if (m_transferStress.load()) {
        record.lock.Lock("takeActions (download complete)");
        const bool current = record.kind == 0;
        record.lock.Unlock();
        m_syncSucceeded = m_syncSucceeded || current;
        requestCurrentShow();
        return;
    }
    const MultiConsoleC::TransferInfoC leaders = m_owner.transferInfo(0);
    record.lock.Lock("takeActions (download complete)");
    const int kind = record.kind;
    record.lock.Unlock();
    const std::string name = ShowTransferC::SafeRelativeName(leaders.fileName);
    // A refused name does not stop the load; loadFile gets a null name instead, as it does when
    // the master sent none.
    if (!leaders.fileName.empty() && name.empty()) {
        Log("USER: show name from master refused: it leaves the show archive");
    }
    const bool newShow = kind == 1;
    // Filter and import type apply to a new show alone; a current show is loaded with a null
    // filter and import type 0.
    const std::string filter = newShow && leaders.hasFilter ? leaders.filter : std::string();
    bool loaded = false;
    // Without a listener nothing can load the file, so loaded stays false and a current show
    // counts as a failed sync.
    if (listener != nullptr) {
        loaded = listener->loadFile(ConsolePath(listener->TransferDestinationFile()).c_str(), newShow,
                                    filter.empty() ? nullptr : reinterpret_cast<const unsigned char*>(filter.data()),
                                    static_cast<int>(filter.size()), newShow ? leaders.importType : 0,
                                    name.empty() ? nullptr : name.c_str());
    }
    // A show that did not load is no sync: the console does not run the
    // master's show.
    if (!newShow) {
        (loaded ? m_syncSucceeded : m_syncFailed) = true;
    }
    Log(loaded ? "USER: load of show from master completed" : "USER: load of show from master failed");
}

// Reports the download (index 0) and the upload (index 1). A final status is reported once and
// then becomes IDLE, so this must come after the takeActions steps that look for RECEIVED.
void ShowTransferC::ReportProgress(MultiConsoleNotifyC* listener)
{
    for (int index = 0; index < 2; ++index) {
        RecordC& record = m_records[index];
        record.lock.Lock("takeActions (progress)");
        const int reported = record.status;
        const auto done = static_cast<std::int64_t>(record.done);
        const auto total = static_cast<std::int64_t>(record.size);
        if (reported >= RECEIVED) {
            record.status = IDLE;
        }
        record.lock.Unlock();
        if (listener != nullptr) {
            listener->TransferProgress(index, reported, done, total);
        }
    }
}

// One pass: move the transfer on, load a finished download, tell the listener what happened, load
// a finished upload, and report progress last because that resets the final states.
void ShowTransferC::takeActions(MultiConsoleNotifyC* listener)
{
    const bool inControl = m_owner.isInControl();
    if (m_owner.isMaster() || inControl) {
        MasterStep();
    } else {
        ClientStep(listener);
    }
    // The load first: its result is the sync's, told below in this pass.
    if (!inControl && status(0) == RECEIVED) {
        DownloadComplete(listener);
    }
    if (listener != nullptr) {
        // exchange reads and clears a flag in one step, so one set at the same moment by a handler
        // is not lost. Without a listener the flags stay set for a later pass. The start is told
        // before the end, as both can be set in one pass.
        if (m_syncStarted.exchange(false)) {
            listener->SynchronizationStarted();
        }
        if (m_syncSucceeded.exchange(false)) {
            listener->SynchronizationEnded(true);
        }
        if (m_syncFailed.exchange(false)) {
            listener->SynchronizationEnded(false);
        }
        if (m_versionMismatch.exchange(false)) {
            listener->IncompatibleVersions();
        }
        if (m_confirmationWanted.exchange(false)) {
            listener->ShowRequested();
        }
    }
    if (inControl && status(1) == RECEIVED) {
        UploadComplete(listener);
    }
    ReportProgress(listener);
}
