// Feeds what peers choose to the framework as a DMP device: a run of
// operations read from the input (subscribe, unsubscribe, connection
// reports, triggers, discovery events with raw records, range-type
// questions, reads and writes), each with subscriber, interface, address
// and values from the input, on a framework started over fake ACN
// libraries with one local service. After each operation the subscription
// list stays within its bounds and every listed name within its record's
// two fields.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "tests/BrenixFramework/FrameworkFakes.h"

#include "Platform/PrivateProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Builds fakes, a framework and one service for each input, then decodes up to 512 steps through
// InputC, each calling into the framework or its callbacks. CheckBounds reads the two lists under
// their locks after every step, so a broken bound is reported at the step that caused it. Shutdown
// closes the run, also for an empty input.
constexpr const char* TARGET = "framework_device";

// Reads the input from the front; zeros once it is used up.
class InputC {
public:
    InputC(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // The first byte is the highest: 01 02 03 04 give 0x01020304, and an input that ends after 01
    // 02 gives 0x01020000.
    std::uint32_t Word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    // Writes the whole target even when the input runs out, so no byte of it stays unset.
    void Fill(void* target, std::size_t size)
    {
        auto* bytes = static_cast<std::uint8_t*>(target);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = Byte();
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void CheckBounds(BrenixFrameworkC& framework)
{
    framework.SubscriptionLock().Lock("fuzz");
    if (SubscriptionListC* list = framework.Subscriptions(); list != nullptr) {
        FuzzSupport::FuzzCheck(list->Size() <= SubscriptionListC::MAX_ENTRIES, TARGET, "list beyond its bound");
        // Counting for each entry's own subscriber covers everyone in the list without knowing
        // their numbers.
        for (const SubscriptionC& e : list->Entries())
            FuzzSupport::FuzzCheck(list->CountOf(e.m_Subscriber) <= SubscriptionListC::MAX_PER_SUBSCRIBER, TARGET,
                                   "subscriber beyond its bound");
    }
    framework.SubscriptionLock().Unlock();
    // The list stays locked while its names are read; the same method, called with
    // UNLOCK_SERVICE_LIST, gives it back.
    ServiceDefListC* others = framework.lockServiceList(ServiceDefC::KIND_OTHER, "fuzz");
    for (const ServiceDefC* d : *others)
        FuzzSupport::FuzzCheck(d->getName() == nullptr || std::strlen(d->getName()) <= 2 * DISCOVERY_TEXT_SIZE + 1,
                               TARGET, "name longer than its record");
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "fuzz");
}

} // namespace

// libFuzzer calls this once before the first input, so both settings are written before a
// framework starts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot(TARGET);
    Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
    Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared before the framework and therefore destroyed after it.
    FrameworkFakesC fakes;
    fakes.interfaceAddresses = {0x0A000001, 0x0A010001};
    BrenixFrameworkC framework(nullptr, "0102A3B4-0506-0708-090A-0B0C0D0E0F10", true, fakes.Makers());
    if (!framework.Startup(nullptr, "Desk", {}))
        FuzzSupport::Fail(TARGET, "no start over the fakes");
    ServiceDefC service;
    service.m_Kind = ServiceDefC::KIND_OTHER;
    service.m_CID = CID::NewCID();
    const int owners[2] = {framework.getOtherService(framework.createService(service)),
                           framework.getLocalComponent()};

    InputC input(data, size);
    // The cap bounds the time of a long input. A last step cut short still runs, with zeros for
    // its missing bytes.
    for (int step = 0; step < 512 && !input.Empty(); ++step) {
        // One byte makes several choices: bit 7 the owner, bit 6 a variant in cases 3 and 4, the
        // remainder by 9 the operation. 0xC9 is 201, remainder 3: a trigger from the local
        // component with -1 as subscriber.
        const std::uint8_t op = input.Byte();
        const int subscriber = input.Byte() % 16;
        const int owner = owners[op >> 7];
        // Interfaces 0 and 1 are known, 2 is not.
        const CSessionID session(subscriber, input.Byte() % 3, 1, input.Byte());
        // Read for every operation, even those that ignore it, so each step starts with the same
        // 11 bytes.
        const CDMPAddress address(input.Word(), input.Byte(), input.Byte() % 8, false, false, input.Byte() % 4);
        switch (op % 9) {
        case 0:
            framework.SubscribeRequest(session, owner, address);
            break;
        case 1:
            framework.UnsubscribeRequest(session, owner, address);
            break;
        case 2:
            for (const SessionDefC& record : framework.Sessions())
                if (record.m_Type == SessionDefC::SESSION_EVENT)
                    framework.ConnectSucceeded(subscriber, record.m_Session);
            break;
        case 3: {
            std::uint8_t values[64];
            // At most 63, so the values fit the buffer; 0 gives a trigger without data.
            const std::uint32_t length = input.Byte() % sizeof values;
            input.Fill(values, length);
            framework.Trigger(owner, (op & 0x40) != 0 ? -1 : subscriber, address, input.Byte() % 14, length, values,
                              0);
            break;
        }
        case 4: {
            DmpDiscoveryRecord record;
            input.Fill(&record.dcid, sizeof record.dcid);
            // Either 8 bytes or the whole field. A full field may hold no terminating zero, which
            // is what the name length check in CheckBounds is there for.
            input.Fill(record.fctn, input.Byte() % 2 == 0 ? 8 : sizeof record.fctn);
            input.Fill(record.uacn, input.Byte() % 2 == 0 ? 8 : sizeof record.uacn);
            CID cid;
            input.Fill(&cid, sizeof cid);
            // The record's bytes are consumed even when null is passed, so bit 6 does not shift
            // the rest of the input.
            framework.updateServiceLists(input.Byte() % 5, subscriber, cid, (op & 0x40) != 0 ? &record : nullptr,
                                         nullptr);
            break;
        }
        case 5: {
            std::uint32_t type = 0;
            std::uint32_t count = input.Word();
            framework.Callbacks().GetRangeType(owner, address, type, count);
            break;
        }
        case 6:
            framework.GetPropertyRequest(session, owner, address);
            break;
        case 7: {
            // Braces evaluate from left to right, so the bytes keep their input order.
            const std::uint8_t values[4] = {input.Byte(), input.Byte(), input.Byte(), input.Byte()};
            framework.Callbacks().OnEvent(session, subscriber, address, sizeof values, values);
            break;
        }
        default:
            framework.Commit();
            break;
        }
        CheckBounds(framework);
    }
    framework.Shutdown(nullptr);
    return 0;
}
