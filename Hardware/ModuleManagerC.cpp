/*
 * Runs the life of the attached modules on one manager thread: discovery claims a slot for a
 * matching USB chip, handshake polling reads until the module is described, and the slot check
 * reports it, starts its thread, and later reports its removal and frees the slot. Commands go
 * from ProcessCommand through a ring to the command thread, which finds the slot by handle and
 * queues them there; events come back from the module threads through EventSendToBTI. Commands are
 * refused until start-up has built the ring and again after shutdown. In STEP no threads are
 * created and the caller drives the same steps.
 */
#include "Hardware/ModuleManagerC.h"

#include "Hardware/FirmwareManifestC.h"
#include "Hardware/FirmwareUpdateC.h"
#include "Hardware/TimedLockGuardC.h"

#include <chrono>
#include <cstdio>

using Platform::FtStatus;

namespace {

// Longest serial and description texts kept from the EEPROM; Discover cuts off the rest.
constexpr std::size_t USB_SERIAL_MAX = 19;
constexpr std::size_t USB_DESCRIPTION_MAX = 63;

} // namespace

ModuleManagerC::ModuleManagerC(ServicesC services) : m_services(std::move(services))
{
    // Later code uses the clock without a null check, so a default is filled in here.
    if (m_services.clock == nullptr)
        m_services.clock = &Platform::SystemClockC::Instance();
}

ModuleManagerC::~ModuleManagerC() { Stop(); }

// Returns 0 when the manager runs, and 1 when it was running already, could not start, or did not
// report in time.
int ModuleManagerC::Start()
{
    std::unique_lock<std::mutex> guard(m_startLock);
    if (m_running)
        return 1;
    if (m_managerThread.joinable())
        m_managerThread.join(); // a manager that ended on a missing library
    m_started = false;
    m_stop = false;
    m_firmwareStop = false;
    if (m_services.threads == ThreadsE::STEP) {
        m_running = StartUp();
        return m_running ? 0 : 1;
    }
    m_managerThread = std::thread([this] { ManagerThread(); });
    // The wait releases m_startLock while it sleeps. ManagerThread needs that lock to publish
    // m_running and m_started, so a plain sleep with the lock held would always run out.
    m_startedChanged.wait_for(guard, std::chrono::milliseconds(START_WAIT_MS), [this] { return m_started; });
    return m_started && m_running ? 0 : 1;
}

// The manager's start-up on its own thread (or the caller's in STEP); false
// when the library cannot be used, everything closed again.
bool ModuleManagerC::StartUp()
{
    m_log.Open();
    m_log.Format("\n%s v%s, %s, Starting ", LIBRARY_NAME, VERSION, DATE);
    m_log.Flush();
    if (m_services.backend == nullptr) {
        m_log.Line("Error: Could not create USB interface DLL");
        m_log.Close();
        return false;
    }
    if (!m_services.backend->Load()) {
        m_log.Line("Error: Could not load USB interface DLL");
        m_log.Close();
        return false;
    }
    // Tells ShutDown that there is a library to unload.
    m_libraryLoaded = true;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        m_slots[i] = std::make_unique<ModuleInfo>(i, &m_log);
        m_slots[i]->expectedVendorId = m_services.moduleVendorId;
        m_threads[i].reset();
        m_identified[i] = false;
    }
    // The ring and both indexes are in place before m_ringReady lets ProcessCommand write, and
    // before the command thread starts to read.
    m_ring = std::make_unique<std::array<HardwareEvent, RING_SIZE>>();
    m_head = 0;
    m_tail = 0;
    m_ringReady = true;
    // ShutDown leaves this flag set, so a restarted command thread would end at once without the
    // reset.
    m_commandStop = false;
    if (m_services.threads == ThreadsE::RUN)
        m_commandThread = std::thread([this] { CommandThread(); });
    return true;
}

void ModuleManagerC::ManagerThread()
{
    const bool ready = StartUp();
    {
        std::lock_guard<std::mutex> guard(m_startLock);
        m_running = ready;
        m_started = true;
    }
    m_startedChanged.notify_all();
    if (!ready)
        return;
    while (!m_stop) {
        Discover();
        m_log.Flush();
        if (!AnySlotInUse()) {
            // Nothing attached: no handshake to poll and no slot to check
            // until the next discovery, so the pass is slept in one piece
            // (a stop wakes it at once).
            if (!m_stop)
                m_stopWake.SleepFor(*m_services.clock, PASS_MS);
            continue;
        }
        // Discovery runs once per pass and the handshakes and slots many times, because a module's
        // reply is due much sooner than a new device. m_stop is tested before each round, so a
        // stop does not wait for the whole pass.
        for (int i = 0; i < POLLS_PER_PASS && !m_stop; ++i) {
            PollHandshakes();
            m_services.clock->Sleep(POLL_SLEEP_MS);
            CheckSlots();
        }
    }
    ShutDown();
}

// With threads, the manager thread runs ShutDown itself once it sees m_stop, and the join waits
// for that to finish. In STEP there is no such thread, so the caller runs it. Stopping a manager
// that is not running only collects a thread that has ended, and returns 0 too.
int ModuleManagerC::Stop()
{
    std::lock_guard<std::mutex> guard(m_startLock);
    if (!m_running) {
        if (m_managerThread.joinable())
            m_managerThread.join();
        return 0;
    }
    m_stop = true;
    m_stopWake.Raise();
    if (m_services.threads == ThreadsE::STEP)
        ShutDown();
    else if (m_managerThread.joinable())
        m_managerThread.join();
    m_running = false;
    return 0;
}

// Every thread is woken and joined before the ring, the slots and the
// library go; the ports are closed so that a restart opens them again.
void ModuleManagerC::ShutDown()
{
    // The update works on a reference to its slot and on the port lent by the module thread, so it
    // has to end while both still exist.
    m_firmwareStop = true;
    JoinFirmwareThread();
    m_commandStop = true;
    m_commandWake.Signal();
    if (m_commandThread.joinable())
        m_commandThread.join();
    // All module threads are told to stop before the first one is joined, so they wind down side
    // by side and the waits do not add up.
    for (auto& slot : m_slots) {
        if (!slot)
            continue;
        slot->stopRequested = true;
        slot->wake.Signal();
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        JoinModuleThread(i);
        // The port belongs to the module thread while that runs, so it is closed only after the
        // join.
        if (m_slots[i])
            m_slots[i]->port.CloseLink();
    }
    {
        // Under the write lock, a ProcessCommand call in progress finishes with the ring first,
        // and a later one finds m_ringReady false.
        TimedLockGuardC ring(m_commandWriteLock, Platform::OsMutexC::INFINITE_WAIT);
        m_ringReady = false;
        m_ring.reset();
    }
    for (auto& slot : m_slots)
        slot.reset();
    if (m_libraryLoaded)
        m_services.backend->Unload();
    m_libraryLoaded = false;
    m_log.Format("%s v%s, %s, Stopped", LIBRARY_NAME, VERSION, DATE);
    m_log.Close();
}

// Only waits; it does not ask the thread to stop. The caller must know that the thread is ending
// or has been told to, or this blocks the manager thread.
void ModuleManagerC::JoinModuleThread(int index)
{
    if (!m_slots[index])
        return;
    if (m_slots[index]->moduleThread.joinable())
        m_slots[index]->moduleThread.join();
}

// Looks at each device index and gives every matching chip a free slot. Each way out after a
// successful open closes the handle again; only a claimed slot keeps it, through its port.
void ModuleManagerC::Discover()
{
    Platform::FtdiBackend* backend = m_services.backend;
    for (int index = 0; index < DEVICE_INDEXES; ++index) {
        Platform::FtHandle handle = 0;
        if (backend->Open(index, &handle) != FtStatus::OK)
            continue;
        Platform::FtEepromC eeprom;
        const FtStatus status = backend->EeRead(handle, &eeprom);
        if (status != FtStatus::OK) {
            // A chip with an unprogrammed EEPROM is passed over quietly; other read errors are
            // printed.
            if (status != FtStatus::EEPROM_NOT_PROGRAMMED)
                std::printf("EE_Read() failed for device index %d, status code %u\n", index,
                            static_cast<unsigned>(status));
            backend->Close(handle);
            continue;
        }
        if (eeprom.vendorId != m_services.moduleVendorId) {
            backend->Close(handle);
            continue;
        }
        ModuleInfo* slot = nullptr;
        // The lowest free slot wins, and the handle follows from it. With indexes 0 and 2 taken,
        // the next module gets index 1 and so handle 2, even if another module had that handle
        // before.
        for (auto& candidate : m_slots)
            if (!candidate->inUse) {
                slot = candidate.get();
                break;
            }
        if (slot == nullptr) {
            m_log.Line("no module data structure available, unable to add module");
            backend->Close(handle);
            continue;
        }
        // An earlier thread of this slot runs on the object that the next line destroys, so it
        // must have ended first.
        JoinModuleThread(slot->index);
        m_threads[slot->index].reset();
        m_identified[slot->index] = false;
        slot->inUse = true;
        // Marks the arrival as still to be reported; CheckSlots does that once the description is
        // complete. The lines below clear what the slot's previous module left behind.
        slot->reportPending = true;
        slot->linkState = ModuleInfo::LINK_CONNECTED;
        slot->descriptionComplete = false;
        slot->firmwareUpdateRequested = false;
        slot->firmwareFileName.clear();
        slot->stopRequested = false;
        slot->moduleDescription.fill(0);
        slot->moduleType = 0;
        slot->deviceFileName.clear();
        slot->ClearCommands();
        slot->port.Attach(backend, handle, &m_log);
        backend->SetTimeouts(handle, ModulePort::PORT_TIMEOUT_MS, ModulePort::PORT_TIMEOUT_MS);
        // Drops bytes queued in either direction before the handshake, so that the first reply is
        // not mixed with old data.
        backend->Purge(handle, Platform::FT_PURGE_RX | Platform::FT_PURGE_TX);
        slot->usbVendorId = eeprom.vendorId;
        slot->usbProductId = eeprom.productId;
        slot->usbSerial = eeprom.serialNumber.substr(0, USB_SERIAL_MAX);
        slot->usbDescription = eeprom.description.substr(0, USB_DESCRIPTION_MAX);
        slot->locationCode = ModuleInfo::LOCATION_UNTIL_IDENTIFIED;
        slot->port.SetIdentity(slot->usbVendorId, slot->usbProductId, slot->locationCode);
        slot->LogFormat("info: Found USB device with Qel VID with PID 0x%04x, description '%s', s/n '%s' ",
                        slot->usbProductId, slot->usbDescription.c_str(), slot->usbSerial.c_str());
        slot->sendIdentRequest();
        // Taken in milliseconds; CheckSlots measures IDENT_TIMEOUT_MS from here.
        slot->identRequestTime = m_services.clock->Milliseconds();
    }
}

// Frees a slot whose arrival was not reported yet. Clearing reportPending means that no removal is
// reported either, so the receiver does not hear of a module it never knew.
void ModuleManagerC::DropHandshake(ModuleInfo& slot)
{
    slot.port.CloseLink();
    slot.linkState = ModuleInfo::LINK_DISCONNECTED;
    slot.inUse = false;
    slot.reportPending = false;
    slot.Log(std::string("removed ") + slot.moduleDescription.data());
}

bool ModuleManagerC::AnySlotInUse() const
{
    for (const auto& slot : m_slots)
        if (slot && slot->inUse)
            return true;
    return false;
}

void ModuleManagerC::PollHandshakes()
{
    for (auto& slot : m_slots) {
        // Once the description is complete the port passes to the module thread, so reading it
        // here as well would take bytes away from that thread.
        if (!slot || !slot->inUse || slot->linkState != ModuleInfo::LINK_CONNECTED || slot->descriptionComplete)
            continue;
        // The limit per slot keeps a module that sends without pause from holding up the
        // handshakes of the others.
        for (int i = 0; i < HANDSHAKE_BYTES_PER_POLL; ++i) {
            const int received = slot->port.ReceiveByte();
            if (received == ModulePort::LINK_LOST) {
                m_log.Format("'%s' removed from device list", slot->usbDescription.c_str());
                DropHandshake(*slot);
                break;
            }
            if (slot->port.PacketComplete()) {
                // The type has to be read first, because process_payload resets the receive
                // machine.
                if (slot->port.Receiver().Type() == ModuleFrame::MSG_IDENT_REPLY)
                    m_identified[slot->index] = true;
                slot->process_payload();
            }
            if (received == ModulePort::NOTHING_WAITING)
                break;
        }
    }
}

// Takes at most one step per slot and call, chosen from the flags. A pending report on a described
// slot means an arrival while the link is up and a removal when it is down. A described slot with
// no report due may start a firmware update, and one still without an identity reply may time out.
void ModuleManagerC::CheckSlots()
{
    const std::uint32_t now = m_services.clock->Milliseconds();
    for (auto& owned : m_slots) {
        if (!owned)
            continue;
        ModuleInfo& slot = *owned;
        if (!slot.inUse)
            continue;
        const bool connected = slot.linkState == ModuleInfo::LINK_CONNECTED;
        if (slot.reportPending && connected && slot.descriptionComplete) {
            // Cleared before the thread starts, because that thread changes the flags on a link
            // loss. Clearing it afterwards could wipe out the removal report.
            slot.reportPending = false;
            StartModuleThread(slot);
            slot.Log(std::string("discovered ") + slot.moduleDescription.data());
            // Sent even when StartModuleThread made no thread because the type is not supported or
            // not recognised.
            if (m_services.reportStatus)
                m_services.reportStatus(true, slot.moduleType, slot.deviceFileName, slot.locationCode, slot.usbSerial,
                                        slot.handle);
        } else if (slot.reportPending && !connected && slot.descriptionComplete) {
            slot.reportPending = false;
            JoinModuleThread(slot.index);
            if (m_services.reportStatus)
                m_services.reportStatus(false, slot.moduleType, slot.deviceFileName, slot.locationCode,
                                        slot.usbSerial, slot.handle);
            // Comes last, so the slot still holds the removed module's data while the report is
            // sent; after this Discover may claim it again.
            slot.inUse = false;
        } else if (slot.descriptionComplete && FirmwareRequested(slot)) {
            std::string path;
            std::string digest;
            {
                // The request is copied and cleared under the lock because RequestFirmwareUpdate
                // may write it from another thread. The lock is released before
                // StartFirmwareUpdate, which in STEP runs the whole update in place.
                std::lock_guard<std::mutex> guard(m_firmwareLock);
                slot.LogFormat("firmwareUpdate requested, filename: '%s'", slot.firmwareFileName.c_str());
                slot.firmwareUpdateRequested = false;
                path = slot.firmwareFileName;
                digest = slot.firmwareDigest;
            }
            StartFirmwareUpdate(slot, path, digest);
        } else if (slot.reportPending && connected && !slot.descriptionComplete && !m_identified[slot.index] &&
                   Platform::ElapsedMs(slot.identRequestTime, now) > IDENT_TIMEOUT_MS) {
            // Reached only while no identity reply has come; m_identified rules out this timeout
            // for a module that is still sending its description.
            slot.Log("timed out waiting for MSG_IDENT_REPLY");
            DropHandshake(slot);
        }
    }
}

void ModuleManagerC::StartModuleThread(ModuleInfo& slot)
{
    const ModuleTypes::TypeC& type = ModuleTypes::Lookup(slot.moduleType);
    switch (type.thread) {
    case ModuleTypes::ThreadKindE::NOT_SUPPORTED:
        slot.LogFormat("%s not supported", type.name);
        return;
    case ModuleTypes::ThreadKindE::UNRECOGNISED:
        slot.LogFormat("cannot create thread for unrecognized module type: %d", slot.moduleType);
        return;
    default:
        break;
    }
    const auto form = type.thread == ModuleTypes::ThreadKindE::MINIMAL ? ModuleThreadC::FormE::MINIMAL
                                                                       : ModuleThreadC::FormE::FULL;
    // Events from all module threads enter through this one callback, and EventSendToBTI lets them
    // pass one at a time.
    ModuleThreadC::ServicesC services{[this](const HardwareEvent& event) { EventSendToBTI(event); },
                                      m_services.clock, m_services.blocks};
    // A thread of the slot's earlier run may still be on its way out (a
    // module that restarts after a firmware update is found again on its
    // slot): it ends, and is joined, before the object it runs on goes.
    // Needs no lock: the slot's thread is only started and joined here, on
    // the manager thread.
    if (slot.moduleThread.joinable()) {
        slot.stopRequested = true;
        slot.wake.Signal();
        slot.moduleThread.join();
    }
    m_threads[slot.index] = std::make_unique<ModuleThreadC>(slot, form, services);
    // Reset only after the join above; otherwise the old thread might miss its stop, or the new
    // one would obey a stop meant for the old.
    slot.stopRequested = false;
    if (m_services.threads == ThreadsE::RUN) {
        // Both are set before the thread exists, so that whatever it does to them itself is not
        // overwritten from here.
        slot.moduleThreadRunning = true;
        slot.handOver.ThreadStarted();
        ModuleThreadC* thread = m_threads[slot.index].get();
        slot.moduleThread = std::thread([thread] { thread->Run(); });
    } else {
        m_threads[slot.index]->Start();
    }
    slot.LogFormat("created thread for %s", type.name);
}

// Logs a wait that did not simply obtain the lock; true when it was obtained
// cleanly (an abandoned lock is not used: what it guards may be half-changed).
bool ModuleManagerC::LockObtained(const TimedLockGuardC& guard, const char* function)
{
    switch (guard.Result()) {
    case Platform::OsMutexC::WAIT_ACQUIRED:
        return true;
    case Platform::OsMutexC::WAIT_ABANDONED:
        m_log.Format("%s WaitForSingleObject() returned WAIT_ABANDONED", function);
        return false;
    case Platform::OsMutexC::WAIT_TIMED_OUT:
        m_log.Format("%s WaitForSingleObject() returned WAIT_TIMEOUT", function);
        return false;
    default:
        m_log.Format("%s WaitForSingleObject() failed with error: %d", function, static_cast<int>(guard.Result()));
        return false;
    }
}

// Callable from several threads; returns 0 when the command was queued and 1 when it was dropped.
// Writers take turns through the lock and alone move m_head, while the command thread alone moves
// m_tail, so the reader needs no lock.
int ModuleManagerC::ProcessCommand(const HardwareEvent& command)
{
    TimedLockGuardC guard(m_commandWriteLock, LOCK_WAIT_MS);
    if (!LockObtained(guard, "ModuleManagerProcessCommand()"))
        return 1;
    if (!m_ringReady)
        return 1; // before start or after stop: nothing carries the command
    const std::uint32_t head = m_head.load();
    const std::uint32_t tail = m_tail.load();
    // One entry always stays free, so that equal indexes can only mean empty. If the size were 8,
    // tail 3 and head 2 would give (3 + 8 - 2) % 8 = 1: seven entries are waiting and the ring is
    // full. With both at 3 the result is 0.
    if ((tail + RING_SIZE - head) % RING_SIZE == 1) {
        m_log.Format("ModuleManagerProcessCommand() command queue full, dropped command %s",
                     HardwareEvent::EventKindName(command.eventKind));
        return 1;
    }
    (*m_ring)[head] = command;
    // Moves only after the entry is written, since the reader takes everything up to m_head. The
    // modulo wraps the index from the last entry back to 0.
    m_head = (head + 1) % RING_SIZE;
    m_commandWake.Signal();
    return 0;
}

void ModuleManagerC::DispatchCommands()
{
    // The ring's one reader; the writers never free the ring while it runs
    // (ShutDown joins this thread first).
    while (m_ringReady && m_tail.load() != m_head.load()) {
        const std::uint32_t tail = m_tail.load();
        const HardwareEvent entry = (*m_ring)[tail];
        ModuleInfo* target = nullptr;
        for (auto& slot : m_slots)
            if (slot && slot->inUse && slot->handle == entry.moduleHandle)
                target = slot.get();
        if (target == nullptr)
            m_log.Format("cmdMutexThread() module not found at location: %d, handle: %d", entry.location,
                         entry.moduleHandle);
        else
            target->PushCommand(entry);
        // Moves on for an unknown handle too, or the loop would stay on that entry for good. The
        // entry was copied out above, so a writer may reuse its place from here on.
        m_tail = (tail + 1) % RING_SIZE;
    }
}

void ModuleManagerC::CommandThread()
{
    while (!m_commandStop) {
        // The wait has a ceiling, so the ring is looked at from time to time even without a
        // signal.
        m_commandWake.Wait(ModuleThreadC::WAIT_CEILING_MS);
        // ShutDown signals the same wake-up, so the flag is tested again; commands still in the
        // ring at that point are discarded with it.
        if (m_commandStop)
            break;
        DispatchCommands();
    }
}

// An event is dropped, with a log line, when the lock is not obtained within LOCK_WAIT_MS, so a
// slow receiver cannot block a module thread at this lock for longer.
void ModuleManagerC::EventSendToBTI(const HardwareEvent& event)
{
    TimedLockGuardC guard(m_eventWriteLock, LOCK_WAIT_MS);
    if (!LockObtained(guard, "eventSendToBTI()"))
        return;
    if (m_services.forwardEvent)
        m_services.forwardEvent(event);
}

bool ModuleManagerC::FirmwareRequested(ModuleInfo& slot)
{
    std::lock_guard<std::mutex> guard(m_firmwareLock);
    return slot.firmwareUpdateRequested;
}

// Also counts a request that CheckSlots has not picked up yet, so one update at a time holds
// across all slots. It takes m_firmwareLock itself, so the caller must not hold it.
bool ModuleManagerC::FirmwareUpdateBusy()
{
    std::lock_guard<std::mutex> guard(m_firmwareLock);
    if (m_firmwareRunning)
        return true;
    for (auto& slot : m_slots)
        if (slot && slot->firmwareUpdateRequested)
            return true;
    return false;
}

// Only records the request: REQUESTED means that the manager thread will start the update in a
// later CheckSlots, not that it has run. The checks go from slot to busy state, manifest and
// operator, and a refusal leaves the slot's request fields untouched.
ModuleManagerC::FirmwareRequestE ModuleManagerC::RequestFirmwareUpdate(std::int32_t handle,
                                                                       const std::string& fileName,
                                                                       IFirmwareConfirmC& confirm)
{
    ModuleInfo* slot = nullptr;
    for (auto& candidate : m_slots)
        if (candidate && candidate->inUse && candidate->descriptionComplete && candidate->handle == handle)
            slot = candidate.get();
    if (slot == nullptr) {
        m_log.Format("firmware update refused: no described module has handle %d", handle);
        return FirmwareRequestE::NO_MODULE;
    }
    if (FirmwareUpdateBusy()) {
        slot->Log("firmware update refused: another update is requested or running");
        return FirmwareRequestE::BUSY;
    }
    FirmwareManifestC::ApprovalC approval;
    std::string reason;
    if (!FirmwareManifestC::Approve(fileName, slot->moduleType, &approval, &reason)) {
        slot->Log("firmware update refused: " + reason);
        return FirmwareRequestE::NOT_APPROVED;
    }
    IFirmwareConfirmC::RequestC request{handle, slot->moduleType, slot->moduleDescription.data(), fileName};
    // Asked without m_firmwareLock, because the answer may take long and CheckSlots needs that
    // lock for each described module.
    if (!confirm.Confirm(request)) {
        slot->LogFormat("firmware update refused: the operator did not confirm '%s'", fileName.c_str());
        return FirmwareRequestE::NOT_CONFIRMED;
    }
    std::lock_guard<std::mutex> guard(m_firmwareLock);
    // The module may have gone, or an update may have started, while the question was open, so
    // both are tested again under the lock.
    if (m_firmwareRunning || !slot->inUse || slot->handle != handle) {
        slot->Log("firmware update refused: the module changed while it was confirmed");
        return FirmwareRequestE::BUSY;
    }
    // The path and digest come from the approval, not from the caller's file name.
    slot->firmwareFileName = approval.path;
    slot->firmwareDigest = approval.digest;
    slot->firmwareUpdateRequested = true;
    return FirmwareRequestE::REQUESTED;
}

void ModuleManagerC::JoinFirmwareThread()
{
    if (m_firmwareThread.joinable())
        m_firmwareThread.join();
}

void ModuleManagerC::StartFirmwareUpdate(ModuleInfo& slot, const std::string& path, const std::string& digest)
{
    if (m_firmwareRunning) {
        slot.Log("firmware update refused: another update is running");
        return;
    }
    // A finished update leaves its std::thread joinable, and assigning a new thread over a
    // joinable one would terminate the program.
    JoinFirmwareThread();
    m_firmwareRunning = true;
    // The path and digest are captured by value, because the caller's strings are gone by the time
    // the thread uses them. The slot is captured by reference, which is why ShutDown joins this
    // thread before it frees the slots.
    auto update = [this, &slot, path, digest] {
        FirmwareUpdateC(slot, *m_services.clock, m_firmwareStop).Run(path, digest);
        m_firmwareRunning = false;
    };
    if (m_services.threads == ThreadsE::STEP) {
        update();
        return;
    }
    m_firmwareThread = std::thread(update);
    slot.Log("created firmwareUpdateThread");
}
