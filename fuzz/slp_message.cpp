// Arbitrary datagrams through the SLP message decoder and the service
// agent that answers them. A parsed message packs again to the same bytes'
// meaning; an answer is itself a well-formed message no longer than the MTU.

#include "Platform/FakeClockC.h"
#include "Platform/Slp/SlpMessage.h"
#include "Platform/Slp/SlpServiceAgentC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SlpMessage message;
    if (ParseSlpMessage(data, size, message) == SlpParseResult::OK) {
        std::vector<uint8_t> again;
        if (!PackSlpMessage(message, again))
            __builtin_trap();
        SlpMessage reread;
        if (ParseSlpMessage(again.data(), again.size(), reread) != SlpParseResult::OK || !(reread == message))
            __builtin_trap();
    }

    FakeClockC clock;
    SlpServiceAgentC agent(clock);
    agent.Register("service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301", 120, "en", "ACN-DEFAULT",
                   "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=F),(count=3),key", true);
    std::vector<uint8_t> reply;
    const SlpAgentIdentity identity{"10.0.0.1", "ACN-DEFAULT", 1400};
    if (agent.Answer(data, size, identity, reply)) {
        SlpMessage answer;
        if (reply.size() > identity.mtu || ParseSlpMessage(reply.data(), reply.size(), answer) != SlpParseResult::OK)
            __builtin_trap();
    }
    return 0;
}
