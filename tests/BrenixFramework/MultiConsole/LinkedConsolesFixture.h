/*
 * Carries property traffic between several MultiConsoleC objects as closures in the fixture's
 * queue. A client's write runs the master's setProp, and a refusal returns as PropertyFailed; a
 * client's read runs getProp and returns as PropertyChanged; an event from the master becomes
 * PropertyChanged on the clients. Join has to come first, because the other methods index the
 * consoles it creates. After that, Pass or RunUntilIdle alternates takeActions with delivery. The
 * closures hold plain pointers to the consoles, so they may run only while those objects live.
 */
#pragma once
// A master and its clients joined in one process: each console has its own
// fake framework, whose writes, reads, events and subscriptions become calls
// on the other consoles' objects. Nothing arrives at once: every message
// waits in one queue until the test pumps it, as a network would deliver it
// later. The master's transport backlog comes from a script.

#include "FakeMultiConsoleFrameworkC.h"
#include "RecordingMultiConsoleListenerC.h"
#include "Support/TempVekRoot.h"

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The console side: files in the console's own folder, the archive beside
// them; records what the transfers hand over.
class TransferListenerC : public RecordingMultiConsoleListenerC {
public:
    struct LoadC {
        std::string path;
        bool newShow;
        std::string filter;
        int importType;
        std::string showFileName;
    };

    explicit TransferListenerC(const std::filesystem::path& folder)
        : source((folder / "transfer_src.zod").string()), destination((folder / "transfer_dst.zod").string()),
          archive(folder / "archive")
    {
        std::filesystem::create_directories(archive);
    }
    bool WriteTransferFile() override
    {
        // Only counts the request; no file is written to the source path here. The end of the save
        // is reported separately, through the master's saveResult.
        ++saves;
        return saveRefused;
    }
    const char* TransferSourceFile() const override { return source.c_str(); }
    const char* TransferDestinationFile() const override { return destination.c_str(); }
    std::string ShowFileRelativePath(const char* name) override
    {
        // Null asks for the current show. A given name loses its folders, so "shows/Gala.zod"
        // becomes "Gala.zod".
        return name == nullptr ? showName : std::filesystem::path(name).filename().string();
    }
    bool loadFile(const char* path, bool newShow, const unsigned char* filter, int filterSize, int importType,
                  const char* showFileName) override
    {
        // The filter is copied by its size and not as C text, so zero octets inside it survive.
        loads.push_back({path, newShow, filter != nullptr ? std::string(reinterpret_cast<const char*>(filter),
                                                                         static_cast<std::size_t>(filterSize))
                                                          : std::string(),
                         importType, showFileName != nullptr ? showFileName : "<none>"});
        // The load was just added, so the size is its own number: with failingLoad at 1 the first
        // load fails. No load has number 0, so 0 lets them all succeed.
        return loads.size() != failingLoad;
    }
    void clientLoadFileResult(bool ok) override { uploadResults.push_back(ok); }
    std::string ArchivePathOf(const char* name) override { return (archive / name).string(); }
    bool LoadUploadedShow(const char* path, const unsigned char* filter, int filterSize, int importType) override
    {
        // Goes into the same list as loadFile and so uses up a number for failingLoad, though this
        // call does not look at that field.
        loads.push_back({path, false,
                         filter != nullptr ? std::string(reinterpret_cast<const char*>(filter),
                                                         static_cast<std::size_t>(filterSize))
                                           : std::string(),
                         importType, ""});
        return false;
    }
    int ShowRequested() override
    {
        ++confirmations;
        return 0;
    }
    void SynchronizationEnded(bool ok) override { syncEnds.push_back(ok); }

    std::string source;
    std::string destination;
    std::filesystem::path archive;
    std::string showName = "Spring Gala.zod";
    bool saveRefused = false;
    // The load that fails (1: the first; 0: none).
    std::size_t failingLoad = 0;
    int saves = 0;
    int confirmations = 0;
    std::vector<LoadC> loads;
    std::vector<bool> uploadResults;
    std::vector<bool> syncEnds;
};

// The framework keeps a reference to the fixture, and the fixture holds frameworks. The methods
// that look into the fixture are therefore defined below it, where its type is complete.
class LinkedConsolesFixture;

// Index 0 is the master and the others are clients; the overrides choose their direction by it.
// Each of the four calls the base first, so the tables of the fake stay usable.
class LinkedFrameworkC : public FakeMultiConsoleFrameworkC {
public:
    LinkedFrameworkC(LinkedConsolesFixture& link, int index) : m_link(link), m_index(index) {}
    bool Trigger(int owner, int target, const CDMPAddress& address, int type, std::uint32_t length,
                 const std::uint8_t* data, int flag) override;
    int SetPropertyValue(int component, const CDMPAddress& address, int type, std::uint32_t length,
                         const std::uint8_t* data, int flags) override;
    int GetPropertyValue(int component, const CDMPAddress& address) override;
    bool Notification(int component, int reserved, const CDMPAddress& address, bool subscribe) override;
    int Backedup(int, int, bool, int) override
    {
        // Each call uses up one scripted value, and an empty script means no backlog: {3, 1}
        // answers 3, 1, 0, 0. The base's backlog field plays no part here.
        if (backlogs.empty()) {
            return 0;
        }
        const int value = backlogs.front();
        backlogs.pop_front();
        return value;
    }
    bool isConnected(int) override { return true; }

    std::deque<int> backlogs;
    // Counted on the client's framework when the master's refusal is delivered, not when the write
    // is made.
    int refusedWrites = 0;

private:
    LinkedConsolesFixture& m_link;
    int m_index;
};

class LinkedConsolesFixture : public ::testing::Test {
public:
    // The handle under which every client knows the master; values and events from it arrive with
    // this as their source.
    static constexpr int MASTER_COMPONENT = 20;
    static constexpr const char* MASTER_CID = "AAAAAAAA-0000-0000-0000-000000000001";
    // The handle under which the master knows console i (i >= 1).
    static int HandleOf(int index) { return 30 + index; }

    // Members are destroyed in reverse order, so the object goes before the listener and the
    // framework whose pointers it was given.
    struct ConsoleC {
        std::unique_ptr<LinkedFrameworkC> framework;
        std::unique_ptr<TransferListenerC> listener;
        std::unique_ptr<MultiConsoleC> object;
    };

    // Console 0 is the master; the others are clients. A client whose
    // command queue is off syncs as soon as it hears its master is active;
    // syncOnJoin false keeps the queues on, so that the test asks.
    void Join(int clients, bool syncOnJoin = false)
    {
        for (int i = 0; i <= clients; ++i) {
            // The transfer files have fixed names, so each console needs a folder of its own to
            // keep sender and receiver apart.
            const std::filesystem::path folder = std::filesystem::path(root.Path()) / ("console" + std::to_string(i));
            std::filesystem::create_directories(folder);
            ConsoleC console;
            console.framework = std::make_unique<LinkedFrameworkC>(*this, i);
            console.listener = std::make_unique<TransferListenerC>(folder);
            // The parts live on the heap, so the pointers passed on here stay valid when the
            // console is moved into the vector and when the vector grows.
            console.object = std::make_unique<MultiConsoleC>(console.framework.get());
            console.object->setListener(console.listener.get());
            console.listener->queueEnabled = i != 0 && !syncOnJoin;
            consoles.push_back(std::move(console));
        }
        // False is the good answer from changeMode. A failed assertion leaves only Join, and the
        // calling test goes on.
        ASSERT_FALSE(Master().changeMode(true, false, nullptr, false));
        for (int i = 1; i <= clients; ++i) {
            LinkedFrameworkC& framework = *consoles[static_cast<std::size_t>(i)].framework;
            auto* entry = new ServiceDefC();
            entry->m_ComponentHandle = MASTER_COMPONENT;
            entry->m_CID = CID::CIDFromText(MASTER_CID);
            entry->m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
            // The client's list and handles know the master before changeMode names it by CID.
            framework.multiConsoles.push_back(entry);
            framework.handles[CID::CIDFromText(MASTER_CID)] = MASTER_COMPONENT;
            const CID master = CID::CIDFromText(MASTER_CID);
            ASSERT_FALSE(Object(i).changeMode(false, false, &master, false));
            // The index supplies the last digit of the CID text, so this works for one to nine
            // clients.
            consoles[0].framework->AddPeer(HandleOf(i), CID::CIDFromText(("BBBBBBBB-0000-0000-0000-00000000000" +
                                                                          std::to_string(i))
                                                                             .c_str()));
            Master().addConnection(1, HandleOf(i));
            Object(i).setTalking(true);
        }
        // Delivers what joining has queued, so a test starts with an empty queue.
        Pump();
    }
    void TearDown() override
    {
        // Every listener is detached before the first object goes, so no console is called back
        // during the teardown.
        for (ConsoleC& console : consoles) {
            console.object->setListener(nullptr);
        }
        for (ConsoleC& console : consoles) {
            // The objects are destroyed here, while all frameworks and the queue still exist. Left
            // to the members' own destruction, the queue would go first, and a framework call from
            // a dying object could post into it.
            console.object.reset();
        }
    }

    MultiConsoleC& Master() { return *consoles[0].object; }
    MultiConsoleC& Object(int index) { return *consoles[static_cast<std::size_t>(index)].object; }
    LinkedFrameworkC& Framework(int index) { return *consoles[static_cast<std::size_t>(index)].framework; }
    TransferListenerC& Listener(int index) { return *consoles[static_cast<std::size_t>(index)].listener; }

    void Post(std::function<void()> message) { queue.push_back(std::move(message)); }
    void Pump()
    {
        // Messages may post further ones, and these are delivered in the same call. It returns
        // only when nothing is left.
        while (!queue.empty()) {
            std::function<void()> message = std::move(queue.front());
            // The message is moved out and removed before it runs, because running it may add to
            // the queue.
            queue.pop_front();
            message();
        }
    }
    // One main-loop pass on every console, then delivery.
    void Pass()
    {
        // Every console acts before anything is delivered, so none sees what another sent in the
        // same pass.
        for (ConsoleC& console : consoles) {
            console.object->takeActions();
        }
        Pump();
    }
    // Passes until the master and every client rest (state 0), at most
    // limit passes.
    void RunUntilIdle(int limit = 5000)
    {
        // Reaching the limit ends the loop without a failure, so a test checks the outcome itself.
        for (int i = 0; i < limit; ++i) {
            // Plays the part of the console that finishes saving, without which the master would
            // stay in this state. A test that wants to answer for itself turns autoSave off.
            if (autoSave && Master().transferState() == ShowTransferC::MASTER_CUR_SAVING) {
                Master().saveResult(true);
            }
            Pass();
            bool idle = true;
            for (ConsoleC& console : consoles) {
                idle = idle && console.object->transferState() == 0;
            }
            if (idle) {
                // The pass that hands over what the last messages finished.
                Pass();
                return;
            }
        }
    }
    // The transfer states a console went through, from its log.
    std::vector<int> States(int index) const
    {
        // The log holds only changes, so the state before the first one is put in by hand.
        std::vector<int> states{0};
        for (const std::string& line : consoles[static_cast<std::size_t>(index)].framework->logs) {
            const std::string prefix = "Transfer State: ";
            if (line.rfind(prefix, 0) != 0) {
                continue;
            }
            const std::size_t arrow = line.find(" -> ");
            // Takes the word after the arrow, whose text is four characters long: "Transfer State:
            // A -> B c" gives "B". If no space follows, the length is cut at the end of the line.
            const std::string name = line.substr(arrow + 4, line.find(' ', arrow + 4) - arrow - 4);
            // Turns the name back into its number by trying the states 0 to 17; a name that
            // matches none adds nothing.
            for (int state = 0; state < 18; ++state) {
                if (name == ShowTransferC::StateName(state)) {
                    states.push_back(state);
                }
            }
        }
        return states;
    }
    bool Logged(int index, const std::string& text) const
    {
        return consoles[static_cast<std::size_t>(index)].framework->HasLog(text);
    }
    std::string LogStartingWith(int index, const std::string& prefix) const
    {
        // Gives the first matching line, or an empty string when there is none.
        for (const std::string& line : consoles[static_cast<std::size_t>(index)].framework->logs) {
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        return {};
    }

    // The numbers after "packets=" of a log line.
    static std::string Counts(const std::string& line)
    {
        const std::size_t at = line.find("packets=");
        // The result starts with "packets=" itself. What stands before it is dropped, so two lines
        // can be compared by their counts alone.
        return at == std::string::npos ? std::string("missing") : line.substr(at);
    }
    // The packets a sender puts on the wire: the record buffer's pieces, then the
    // file in packets of 1350 octets.
    static std::vector<std::vector<std::uint8_t>> Packets(const std::vector<std::vector<std::uint8_t>>& records,
                                                   const std::string& file)
    {
        CommandRecordBufferC buffer;
        for (const auto& record : records) {
            buffer.appendRecord(record.data(), static_cast<std::uint32_t>(record.size()));
        }
        std::vector<std::vector<std::uint8_t>> packets;
        std::uint32_t length = MultiConsoleC::PACKET_SIZE;
        while (const std::uint8_t* piece = buffer.nextPiece(length)) {
            packets.emplace_back(piece, piece + length);
            // nextPiece has put the piece's real size here, so the limit is restored before the
            // next call.
            length = MultiConsoleC::PACKET_SIZE;
        }
        // The file starts in a packet of its own and does not fill up the last piece of the
        // buffer. With 3000 octets it gives 1350, 1350 and 300; an empty file gives none.
        for (std::size_t at = 0; at < file.size(); at += MultiConsoleC::PACKET_SIZE) {
            const std::string part = file.substr(at, MultiConsoleC::PACKET_SIZE);
            packets.emplace_back(part.begin(), part.end());
        }
        return packets;
    }
    static std::string Pattern(std::size_t size, unsigned seed)
    {
        std::string bytes(size, '\0');
        unsigned value = seed;
        for (char& c : bytes) {
            // Unsigned arithmetic wraps by definition, so a seed gives the same octets on each
            // run. The octet comes from bits 16 to 23, as the lowest bits of such a generator
            // repeat after a few steps.
            value = value * 1103515245u + 12345u;
            c = static_cast<char>(value >> 16);
        }
        return bytes;
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps line ends as they are, and truncation removes the rest of a longer old
        // file. The folder must exist already.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Declared before the consoles, so it is destroyed after them and their folders outlast them.
    TempVekRoot root;
    bool autoSave = true;
    // Per address, how many of the next reads by a client go unanswered
    // (the answer lost on the way); its events are lost until then too.
    std::map<std::uint32_t, int> lostReads;
    std::vector<ConsoleC> consoles;
    std::deque<std::function<void()>> queue;
};

inline bool LinkedFrameworkC::Trigger(int owner, int target, const CDMPAddress& address, int type,
                                      std::uint32_t length, const std::uint8_t* data, int flag)
{
    FakeMultiConsoleFrameworkC::Trigger(owner, target, address, type, length, data, flag);
    // Only the master's events travel; a client's event is recorded and goes no further.
    if (m_index != 0) {
        return false;
    }
    // While reads of this address are still to be lost, its events are dropped too. Otherwise an
    // event would bring the client the value whose loss is being tested.
    if (m_link.lostReads.count(address.address) > 0) {
        return false;
    }
    // Copied because delivery comes later, when the caller's buffer may be gone.
    const std::vector<std::uint8_t> value(data, data + length);
    // Each client gets the event, whatever the target says.
    for (std::size_t i = 1; i < m_link.consoles.size(); ++i) {
        MultiConsoleC* peer = m_link.consoles[i].object.get();
        m_link.Post([peer, address, value]() {
            peer->PropertyChanged(LinkedConsolesFixture::MASTER_COMPONENT, static_cast<int>(address.address),
                                  static_cast<std::uint32_t>(value.size()), value.data());
        });
    }
    return false;
}

inline int LinkedFrameworkC::SetPropertyValue(int component, const CDMPAddress& address, int type,
                                              std::uint32_t length, const std::uint8_t* data, int flags)
{
    FakeMultiConsoleFrameworkC::SetPropertyValue(component, address, type, length, data, flags);
    if (m_index == 0) {
        return 0;
    }
    const std::vector<std::uint8_t> value(data, data + length);
    MultiConsoleC* master = m_link.consoles[0].object.get();
    MultiConsoleC* self = m_link.consoles[static_cast<std::size_t>(m_index)].object.get();
    const int handle = LinkedConsolesFixture::HandleOf(m_index);
    // True from setProp means refused. The failure goes back as a message of its own, behind
    // whatever is already waiting.
    m_link.Post([this, master, self, handle, address, value]() {
        if (master->setProp(handle, static_cast<int>(address.address), static_cast<std::uint32_t>(value.size()),
                            value.data())) {
            ++refusedWrites;
            m_link.Post([self, address]() { self->PropertyFailed(static_cast<int>(address.address)); });
        }
    });
    // The write is accepted at once; whether the master takes it shows only when the queue is
    // pumped.
    return 0;
}

inline int LinkedFrameworkC::GetPropertyValue(int component, const CDMPAddress& address)
{
    FakeMultiConsoleFrameworkC::GetPropertyValue(component, address);
    if (m_index == 0) {
        return 0;
    }
    const auto lost = m_link.lostReads.find(address.address);
    if (lost != m_link.lostReads.end()) {
        // With a count of 2 the first two reads get no answer, the second removes the entry and
        // the third is answered. An entry therefore has to start at one or more.
        if (--lost->second == 0) {
            m_link.lostReads.erase(lost);
        }
        return 0;
    }
    MultiConsoleC* master = m_link.consoles[0].object.get();
    MultiConsoleC* self = m_link.consoles[static_cast<std::size_t>(m_index)].object.get();
    const int handle = LinkedConsolesFixture::HandleOf(m_index);
    // The value is fetched when the request is delivered, so the client gets what the master holds
    // then and not what it held at the time of the call.
    m_link.Post([this, master, self, handle, address]() {
        std::uint32_t length = 0;
        auto value = master->getProp(handle, static_cast<int>(address.address), length);
        // Null from getProp makes an empty copy, whatever the length says, and the client still
        // gets its answer with a size of zero.
        const std::vector<std::uint8_t> copy(value.get(), value.get() + (value ? length : 0));
        m_link.Post([self, address, copy]() {
            self->PropertyChanged(LinkedConsolesFixture::MASTER_COMPONENT, static_cast<int>(address.address),
                                  static_cast<std::uint32_t>(copy.size()), copy.data());
        });
    });
    return 0;
}

inline bool LinkedFrameworkC::Notification(int component, int reserved, const CDMPAddress& address, bool subscribe)
{
    FakeMultiConsoleFrameworkC::Notification(component, reserved, address, subscribe);
    MultiConsoleC* self = m_link.consoles[static_cast<std::size_t>(m_index)].object.get();
    // Subscribing and unsubscribing are both confirmed as successful, to the console that asked.
    // The result comes through the queue, after this call has returned.
    m_link.Post([self, address]() { self->subscriptionResult(true, static_cast<int>(address.address)); });
    return true;
}
