// The node status machine on arbitrary statuses: each goes through the
// record update and the found and lost logic, with expiry steps between.
// Afterwards every report must have been consistent (a node is lost only
// while found, found again only after a loss or as an update), the online
// count must match the online records and the records must stay within
// their cap.
//
// Input: a sequence of items [u8 control][u8 length][length bytes]. Control
// bits 0 to 4: the clock advances by that many times 250 ms before the
// item; bit 5: an expiry step after it; bit 6: bytes 0 and 2 are set to the
// protocol id and major version; bit 7: the length field is set to the
// item's length.

#include "Wyre2/Node/NodeStatus2.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Transport/XPortHeader.h"

#include "Platform/FakeClockC.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace Wyre2;

namespace {

class CheckedMachineC : public NodeStatus2 {
public:
    CheckedMachineC(Platform::IClockC& clock) : NodeStatus2("Fuzz", 0, 0x1302, clock, nullptr, Options()) {}
    ~CheckedMachineC() override { Stop(); }

    std::map<RecordKey, bool> online;

protected:
    void NodeFound(const NodeStatusRecord& record) override
    {
        bool& state = online[RecordKey{record.fields.mac, record.applicationId}];
        if (state && !record.update)
            std::abort();  // found twice without a loss
        if (!state && record.update)
            std::abort();  // an update of a node not found
        state = true;
    }
    void NodeLost(const NodeStatusRecord& record) override
    {
        bool& state = online[RecordKey{record.fields.mac, record.applicationId}];
        if (!state)
            std::abort();  // lost while not found
        state = false;
    }

private:
    static NodeStatusOptionsC Options()
    {
        NodeStatusOptionsC options;
        options.workThread = NodeStatusWorkThread::NONE;
        options.localMac = [](uint8_t* buffer, size_t) {
            std::memset(buffer, 0x02, 6);
            return size_t(6);
        };
        return options;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::FakeClockC clock(1000);
    CheckedMachineC machine(clock);
    machine.AnnounceStep();
    size_t position = 0;
    std::vector<uint8_t> item;
    while (position + 2 <= size) {
        const uint8_t control = data[position];
        const size_t length = std::min<size_t>(data[position + 1], size - position - 2);
        item.assign(data + position + 2, data + position + 2 + length);
        position += 2 + length;
        clock.Advance((control & 0x1F) * 250u);
        if ((control & 0x40) != 0 && item.size() >= XPORT_HEADER_SIZE) {
            XPortSetProtocolId(item.data(), PROTOCOL_NODE_STATUS);
            XPortSetMajor(item.data(), NODE_STATUS_DESCRIPTOR.major);
        }
        if ((control & 0x80) != 0 && item.size() >= XPORT_HEADER_SIZE)
            XPortSetLength(item.data(), uint32_t(item.size()));
        machine.ProcessStatus(item.data(), item.size());
        if ((control & 0x20) != 0)
            machine.ExpiryStep();
    }
    int32_t online = 0;
    for (const auto& [key, state] : machine.online) {
        const auto record = machine.Remote(key.first, key.second);
        if (record.has_value() && record->online != state)
            std::abort();
        online += state ? 1 : 0;
    }
    if (machine.OnlineCount() != online || machine.RemoteCount() > NodeStatus2::MAX_REMOTE_RECORDS)
        std::abort();
    return 0;
}
