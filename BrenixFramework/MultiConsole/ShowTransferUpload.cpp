// Show upload: a client sends a show file to the master, which stores it in
// its show archive under the file's base name and loads it.
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int UPLOAD_TYPE_OCTETS = 12;
// Multiplies the pacer's rate for uploads: at 3 packets per tick, ClientTransferChunk allows 12
// packets in a pass.
constexpr std::uint32_t UPLOAD_PACKETS_PER_UNIT = 4;

// Checks the form of an upload request: a 16-bit length that counts the whole record, itself
// included, then a name ending in a zero octet. "a.shw" takes 2 + 5 + 1 = 8 octets, so the length
// must be 8. A record of just the length, with value 2, is valid and means that no upload runs.
bool ValidUploadRequest(std::uint32_t size, const std::uint8_t* data)
{
    if (data == nullptr || size < 2) {
        return false;
    }
    std::uint16_t length = 0;
    std::memcpy(&length, data, sizeof length);
    return length == size && (size == 2 || std::memchr(data + 2, 0, size - 2) != nullptr);
}

// Looks for the closing zero octet before treating the data as a C string, so that reading the
// name cannot run past the vector. A record without a name or without that octet gives an empty
// string.
std::string UploadRequestName(const std::vector<std::uint8_t>& request)
{
    if (request.size() <= 2 || std::memchr(request.data() + 2, 0, request.size() - 2) == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(request.data() + 2);
}

} // namespace

// Logs the reason and reports failure to the listener. It does not touch the transfer state, so a
// caller that has left TRANSFER_INACTIVE must set it back first.
void ShowTransferC::ClientRefuse(const char* text)
{
    Log(text);
    if (MultiConsoleNotifyC* listener = m_owner.Listener()) {
        listener->clientLoadFileResult(false);
    }
}

// Asks the master to accept an upload; no file data is sent here. The request is kept in the
// record, and the master's announcement is later compared with it in UploadAnnounced. Each refusal
// after clientLoadInitiated reports a false result.
void ShowTransferC::clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType)
{
    MultiConsoleNotifyC* listener = m_owner.Listener();
    if (listener != nullptr) {
        listener->clientLoadInitiated();
    }
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    // The name limit keeps the request's 16-bit length from overflowing: 0xFFF0 is 65520, and with
    // 2 octets of length and the closing zero that makes 65523, below 65535.
    if (m_owner.isInControl() || framework == nullptr || name == nullptr || name[0] == '\0' ||
        std::strlen(name) > 0xFFF0) {
        ClientRefuse("CLIENT: clientLoadShow failed, wrong parameters");
        return;
    }
    if (!m_owner.isConnectedToMaster()) {
        ClientRefuse("CLIENT: clientLoadShow failed, not connected to master");
        return;
    }
    const int state = State();
    if (state != TRANSFER_INACTIVE) {
        char text[160];
        std::snprintf(text, sizeof text, "CLIENT: clientLoadShow failed, other function in progress (%d, %s)", state,
                      StateName(state));
        ClientRefuse(text);
        return;
    }
    if (m_masterUploadBusy.load()) {
        ClientRefuse("CLIENT: clientLoadShow failed, master is already busy");
        return;
    }
    RecordC& record = m_records[1];
    record.lock.Lock("clientLoadShow");
    record.request = RequestRecord(name);
    // Both ends of the range use the same condition. A missing filter or a size of 0 or less gives
    // two null pointers, an empty range, and so clears a filter left by an earlier upload.
    record.filter.assign(filter != nullptr && filterSize > 0 ? filter : nullptr,
                         filter != nullptr && filterSize > 0 ? filter + filterSize : nullptr);
    record.importType = importType;
    // The copy is sent after the lock is released; by then a handler may already have replaced
    // record.request.
    const std::vector<std::uint8_t> copy = record.request;
    record.lock.Unlock();
    // The state comes first, so that the master's answer finds it.
    SetState(CLIENT_UPLOAD_PENDING, "clientLoadShow");
    const int master = m_owner.m_masterHandle.load();
    framework->SetPropertyValue(master, CDMPAddress(MultiConsoleC::UPLOAD_FILENAME), UPLOAD_TYPE_OCTETS,
                                static_cast<std::uint32_t>(copy.size()), copy.data(), 0);
    framework->GetPropertyValue(master, CDMPAddress(MultiConsoleC::UPLOAD_FILENAME));
    framework->Commit();
}

// Takes the master's announcement of whose upload it accepts. A waiting client whose own request
// comes back has won; another name means that another console was faster.
void ShowTransferC::UploadAnnounced(std::uint32_t size, const std::uint8_t* data)
{
    const bool valid = ValidUploadRequest(size, data);
    // Updated in any state, since clientLoadShow uses it to refuse early. A request with a name
    // means busy; an empty or invalid one means not busy.
    m_masterUploadBusy = valid && size > 2;
    const std::vector<std::uint8_t> value = valid ? std::vector<std::uint8_t>(data, data + size)
                                                  : std::vector<std::uint8_t>();
    const std::string name = UploadRequestName(value);
    if (m_owner.m_framework != nullptr) {
        Logf("CLIENT: master upload filename '%s'", name.empty() ? "[Empty]" : name.c_str());
    }
    if (State() != CLIENT_UPLOAD_PENDING || !valid) {
        return;
    }
    RecordC& record = m_records[1];
    if (size > 2) {
        record.lock.Lock("PropertyChanged (upload started)");
        // Compares the complete record, length and closing zero included. This works because the
        // master announces the very octets it received.
        const bool ours = record.request == value;
        if (!ours) {
            record.request = RequestRecord("");
        }
        record.lock.Unlock();
        if (ours) {
            SetState(CLIENT_UPLOAD_START, "upload granted");
            return;
        }
        // The state goes back to inactive before the listener hears of the refusal, so a new
        // clientLoadShow is not turned away for this old attempt.
        SetState(TRANSFER_INACTIVE, "another upload won");
        ClientRefuse("CLIENT: clientLoadShow failed, got wrong filename");
        return;
    }
    record.lock.Lock("PropertyChanged (no upload)");
    record.request = RequestRecord("");
    record.lock.Unlock();
}

// Handles a write that the master did not accept. A refused upload request marks the master as
// busy until the next announcement says otherwise.
void ShowTransferC::propertyFailed(int address)
{
    if (address == MultiConsoleC::CURRENT_REQUEST) {
        RequestRefused();
        return;
    }
    if (address != MultiConsoleC::UPLOAD_FILENAME || m_owner.isInControl()) {
        return;
    }
    m_masterUploadBusy = true;
    RecordC& record = m_records[1];
    record.lock.Lock("PropertyFailed (upload failed)");
    // Shows whether a request was still open. ClientCompleteTransfer empties the request, so a
    // late failure for the end marker is not reported as a refused upload.
    const bool had = record.request.size() > 2;
    record.request = RequestRecord("");
    record.lock.Unlock();
    if (had && State() == CLIENT_UPLOAD_PENDING) {
        SetState(TRANSFER_INACTIVE, "upload refused");
        ClientRefuse("CLIENT: clientLoadShow failed, master became busy");
    }
}

// Does one step of an upload per pass: the first opens the file and prepares the commands, later
// ones send packets until ClientTransferChunk returns true.
void ShowTransferC::ClientStep(MultiConsoleNotifyC* listener)
{
    const int state = State();
    if (state == CLIENT_UPLOAD_START) {
        if (ClientInitiateTransfer()) {
            SetState(CLIENT_UPLOAD_INPROGRESS, "upload sending");
            return;
        }
        SetState(TRANSFER_INACTIVE, "upload not started");
        // The end marker goes out even though nothing was sent, because the master has already
        // reserved its upload for this connection and gives it up on that marker.
        ClientCompleteTransfer();
        if (listener != nullptr) {
            listener->clientLoadFileResult(false);
        }
        return;
    }
    if (state == CLIENT_UPLOAD_INPROGRESS && ClientTransferChunk()) {
        SetState(TRANSFER_INACTIVE, "upload sent");
        ClientCompleteTransfer();
        if (listener != nullptr) {
            listener->clientLoadFileResult(true);
        }
    }
}

// Opens the file named in the request and builds the commands that travel ahead of its data. It
// returns false if the file cannot be opened; the caller then ends the upload.
bool ShowTransferC::ClientInitiateTransfer()
{
    RecordC& record = m_records[1];
    record.lock.Lock("ClientInitiateTransfer");
    const std::string name = UploadRequestName(record.request);
    record.lock.Unlock();
    // The lock is released for this call, and the size is read only afterwards, under a new lock,
    // when the file has been opened.
    if (!OpenForSending(record, name, "ClientInitiateTransfer")) {
        Log("CLIENT: clientLoadShow failed, bad show file");
        return false;
    }
    record.lock.Lock("ClientInitiateTransfer");
    const std::uint32_t size = record.size;
    const std::vector<std::uint8_t> filter = record.filter;
    const std::int32_t importType = record.importType;
    record.lock.Unlock();
    Logf("CLIENT: sending show [%d]...", static_cast<int>(size));
    std::vector<std::vector<std::uint8_t>> records;
    // The size leads because the master needs it at the end: it keeps the file only if the octets
    // it counted equal the announced size.
    records.push_back(WordCommand(MultiConsoleC::CMD_UPLOAD_SIZE, size));
    if (MultiConsoleNotifyC* listener = m_owner.Listener()) {
        const std::string path = listener->ShowFileRelativePath(name.c_str());
        // The length includes the closing zero, so a path of 9 characters is sent as 10 octets. An
        // empty path is sent as a command without data.
        records.push_back(path.empty() ? MultiConsoleC::makeCommand(MultiConsoleC::CMD_UPLOAD_FILENAME, 0, nullptr)
                                       : MultiConsoleC::makeCommand(
                                             MultiConsoleC::CMD_UPLOAD_FILENAME,
                                             static_cast<std::uint32_t>(path.size() + 1),
                                             reinterpret_cast<const std::uint8_t*>(path.c_str())));
    }
    records.push_back(MultiConsoleC::makeCommand(MultiConsoleC::CMD_UPLOAD_FILTER,
                                                 static_cast<std::uint32_t>(filter.size()), filter.data()));
    records.push_back(WordCommand(MultiConsoleC::CMD_UPLOAD_IMPORT_TYPE, static_cast<std::uint32_t>(importType)));
    SetCommands(record, records);
    StartCounting();
    return true;
}

// Sends this pass's share of the packets and returns true when the upload is over. A closed file
// or a missing framework also gives true, so that ClientStep does not stay in the sending state.
bool ShowTransferC::ClientTransferChunk()
{
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    RecordC& record = m_records[1];
    record.lock.Lock("ClientTransferChunk");
    const bool open = record.file != nullptr;
    record.lock.Unlock();
    if (!open || framework == nullptr) {
        return true;
    }
    const int master = m_owner.m_masterHandle.load();
    const int backlog = framework->Backedup(master, -1, false, -1);
    // A negative backlog is no measurement; the pacer then keeps the rate it had.
    if (backlog >= 0) {
        m_pacer.update(static_cast<std::uint32_t>(backlog));
    }
    return SendPackets(record, m_pacer.packetsPerTick() * UPLOAD_PACKETS_PER_UNIT, "ClientTransferChunk (packet)",
                       [framework, master](const std::uint8_t* packet, std::uint32_t length) {
                           framework->SetPropertyValue(master, CDMPAddress(MultiConsoleC::UPLOAD_DATA),
                                                       UPLOAD_TYPE_OCTETS, length, packet, 0);
                           framework->Commit();
                       });
}

// Tells the master that the upload is over and clears the record, both after sending and after a
// failed start.
void ShowTransferC::ClientCompleteTransfer()
{
    if (IBrenixACNFrameworkC* framework = m_owner.m_framework) {
        // One octet is too short for ValidUploadRequest, so the marker cannot be mistaken for a
        // new request. The master acts on who writes it, not on its value.
        const std::uint8_t marker = 0;
        framework->SetPropertyValue(m_owner.m_masterHandle.load(), CDMPAddress(MultiConsoleC::UPLOAD_FILENAME),
                                    UPLOAD_TYPE_OCTETS, 1, &marker, 0);
        framework->Commit();
        Logf("CLIENT: sent show, packets= %d checksum= %x", static_cast<int>(m_packetCount.load()), m_checksum.load());
    }
    RecordC& record = m_records[1];
    record.lock.Lock("ClientCompleteTransfer");
    // The status is chosen before CloseFile, since the open file is what tells a sent upload from
    // one that never had a file.
    record.status = record.file != nullptr ? SENT : ENDED_WITHOUT_FILE;
    CloseFile(record);
    record.request = RequestRecord("");
    record.lock.Unlock();
}

// ---- the master's side ----------------------------------------------------------------------------

void ShowTransferC::UploadFilename(int connection, std::uint32_t size, const std::uint8_t* data, bool& taken)
{
    taken = false;
    IBrenixACNFrameworkC* framework = m_owner.m_framework;
    if (!m_owner.isInControl()) {
        return;
    }
    const int owner = m_uploadConnection.load();
    RecordC& record = m_records[1];
    if (owner == -1) {
        if (!ValidUploadRequest(size, data) || size <= 2) {
            return;
        }
        const std::vector<std::uint8_t> request(data, data + size);
        const std::string asked = UploadRequestName(request);
        // The client's name is reduced to one usable in the archive, and the final path is built
        // from that result. An empty result refuses the upload before anything is reserved.
        const std::string base = SafeUploadName(asked);
        MultiConsoleNotifyC* listener = m_owner.Listener();
        if (base.empty() || listener == nullptr) {
            Log(base.empty() ? "MASTER: upload refused, the file name is not usable"
                             : "MASTER: upload refused, no show archive");
            return;
        }
        const std::string mapped = listener->ArchivePathOf(base.c_str());
        if (mapped.empty()) {
            Log("MASTER: upload refused, no show archive");
            return;
        }
        int expected = -1;
        // Two clients can both have seen -1 above; the compare and exchange lets one of them in.
        // It follows the checks, so a refusal has no reservation to undo.
        if (!m_uploadConnection.compare_exchange_strong(expected, connection)) {
            return;
        }
        record.lock.Lock("setProp (upload init)");
        record.request = request;
        record.mappedPath = mapped;
        record.status = IDLE;
        // Must be cleared for each upload, because UploadData takes no data while it is set.
        record.aborted = false;
        record.lock.Unlock();
        // Sends back the client's own octets, not the cleaned name, because the client compares
        // them with its request to learn that it won.
        framework->Trigger(m_owner.m_masterHandle.load(), -1, CDMPAddress(MultiConsoleC::UPLOAD_FILENAME),
                           UPLOAD_TYPE_OCTETS, size, data, 0);
        framework->Commit();
        taken = true;
        return;
    }
    if (connection != owner) {
        return;
    }
    const std::uint32_t announced = m_owner.transferInfo(1).size;
    record.lock.Lock("setProp (UPLOAD_FILENAME)");
    bool stored = false;
    if (record.file != nullptr) {
        // Flushing first brings out a write error that buffering had held back, while it can still
        // stop the file from being kept.
        const bool written = std::fflush(record.file) == 0;
        CloseFile(record);
        // The order matters: the rename runs only if the flush worked and the length is right, so
        // an incomplete upload does not replace a show of the same name.
        stored = written && record.fileOctets == announced &&
                 std::rename(record.partPath.c_str(), LocalPath(record.mappedPath).c_str()) == 0;
        if (!stored) {
            ::unlink(record.partPath.c_str());
        }
        record.partPath.clear();
    }
    // RECEIVED is what makes takeActions call UploadComplete; FAILED is reported as progress
    // without a load.
    record.status = stored ? RECEIVED : FAILED;
    const std::uint64_t got = record.fileOctets;
    record.request = RequestRecord("");
    record.lock.Unlock();
    // Given up after the record is settled, so that the next client's setup is not overwritten by
    // the end of this upload.
    m_uploadConnection = -1;
    if (!stored) {
        Logf("MASTER: uploaded show not stored (%llu of %u octets)", static_cast<unsigned long long>(got), announced);
    }
    const std::vector<std::uint8_t> empty = RequestRecord("");
    // Announces an empty request, so that the clients no longer see the master as busy.
    framework->Trigger(m_owner.m_masterHandle.load(), -1, CDMPAddress(MultiConsoleC::UPLOAD_FILENAME),
                       UPLOAD_TYPE_OCTETS, static_cast<std::uint32_t>(empty.size()), empty.data(), 0);
    framework->Commit();
    Logf("MASTER: received uploaded show completed, packets= %d checksum= %x", static_cast<int>(m_packetCount.load()),
         m_checksum.load());
    taken = true;
}

// Takes one packet from the upload's owner: leading command records first, then file data for a
// temporary file. It returns false once the packet is dealt with, even if that made the upload
// fail; the failure is kept in the record.
bool ShowTransferC::UploadData(int connection, std::uint32_t size, const std::uint8_t* data)
{
    // The test for -1 is needed because m_uploadConnection holds -1 when there is no upload, so an
    // unset connection would otherwise match.
    if (!m_owner.isInControl() || connection == -1 || connection != m_uploadConnection.load() || data == nullptr) {
        return true;
    }
    RecordC& record = m_records[1];
    record.lock.Lock("setProp (UPLOAD_DATA)");
    // The status cannot do this job: FAILED is not RECEIVING, so the next packet would open a
    // fresh file and go on in the middle of the show.
    if (record.aborted) {
        record.lock.Unlock();
        return true;
    }
    // The first packet of an upload resets the counters and creates the file; UploadFilename left
    // the status at IDLE for this.
    if (record.status != RECEIVING) {
        record.commands.clear();
        record.fileOctets = 0;
        record.done = 0;
        m_checksum = 0;
        m_packetCount = 0;
        // A temporary file beside the final one; the final name is taken
        // by rename at the end, which replaces a link there, never follows it.
        std::string part = LocalPath(record.mappedPath) + ".XXXXXX";
        // mkstemp replaces the XXXXXX in part with a unique ending, so the path is stored only
        // after the call. Being in the same directory lets the later rename stay within one file
        // system.
        const int fd = ::mkstemp(part.data());
        record.file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && record.file == nullptr) {
            ::close(fd);
        }
        record.partPath = record.file != nullptr ? part : std::string();
        if (record.file == nullptr && fd >= 0) {
            ::unlink(part.c_str());
        }
        record.status = RECEIVING;
    }
    const bool taken = record.commands.appendPiece(data, size);
    const bool complete = record.commands.complete();
    std::vector<std::vector<std::uint8_t>> records;
    if (!taken && complete && !record.commands.processed()) {
        records = TakeRecords(record);
    }
    record.lock.Unlock();
    // The lock is released while the commands run, so the file is tested again below;
    // connectionRemoved may have closed it meanwhile.
    RunRecords(records, connection);
    record.lock.Lock("setProp (UPLOAD_DATA)");
    if (!taken && (!complete || record.file == nullptr ||
                   std::fwrite(data, 1, size, record.file) != size)) {
        // Bad records or a failed write: the upload fails and keeps nothing.
        CloseFile(record);
        if (!record.partPath.empty()) {
            ::unlink(record.partPath.c_str());
            record.partPath.clear();
        }
        record.status = FAILED;
        // Stops the packets still under way. The upload stays reserved until its owner writes the
        // end marker or disconnects.
        record.aborted = true;
    } else if (!taken) {
        record.fileOctets += size;
    }
    record.done += size;
    record.lock.Unlock();
    m_packetCount.fetch_add(1);
    AddChecksum(m_checksum, data, size);
    return false;
}

// Hands the stored show to the listener, using the archive path chosen when the upload was
// accepted and the filter and import type that came with it. The path is copied under the lock and
// the listener is called without it.
void ShowTransferC::UploadComplete(MultiConsoleNotifyC* listener)
{
    const MultiConsoleC::TransferInfoC leaders = m_owner.transferInfo(1);
    RecordC& record = m_records[1];
    record.lock.Lock("takeActions (upload complete)");
    const std::string path = record.mappedPath;
    record.lock.Unlock();
    if (path.empty() || listener == nullptr) {
        return;
    }
    listener->LoadUploadedShow(path.c_str(),
                               leaders.hasFilter ? reinterpret_cast<const unsigned char*>(leaders.filter.data())
                                                 : nullptr,
                               leaders.hasFilter ? static_cast<int>(leaders.filter.size()) : 0, leaders.importType);
    Log("MASTER: load of show from client completed");
}

// Ends an upload whose client has gone, since no end marker will come from it. Other connections
// are ignored. The temporary file is deleted, so the archive keeps what it had.
void ShowTransferC::connectionRemoved(int handle)
{
    if (handle == -1 || m_uploadConnection.load() != handle) {
        return;
    }
    RecordC& record = m_records[1];
    record.lock.Lock("removeConnection");
    CloseFile(record);
    if (!record.partPath.empty()) {
        ::unlink(record.partPath.c_str());
        record.partPath.clear();
    }
    record.status = FAILED;
    record.request = RequestRecord("");
    record.lock.Unlock();
    // Frees the upload for the next client once the record is cleaned up; the empty announcement
    // below then tells the others that the master is no longer busy.
    m_uploadConnection = -1;
    Log("Client disconnected during file upload, aborting transfer!");
    if (IBrenixACNFrameworkC* framework = m_owner.m_framework) {
        const std::vector<std::uint8_t> empty = RequestRecord("");
        framework->Trigger(m_owner.m_masterHandle.load(), -1, CDMPAddress(MultiConsoleC::UPLOAD_FILENAME),
                           UPLOAD_TYPE_OCTETS, static_cast<std::uint32_t>(empty.size()), empty.data(), 0);
        framework->Commit();
    }
}
