// Packed DMP blocks crossing real SDT sessions, from the DMP library on A
// (which leads a DMP session that B has joined and connected to) to B's
// protocol handler: in memory, on two SDT libraries linked by fake sockets;
// and on the wire, two stacks with real sockets in network namespaces,
// where a capture decoded by tshark's ACN dissector must show the blocks as
// DMP (skipped without tshark or namespaces; a failure in CI).

#include "Acn/CSocketLib.h"
#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "DmpSamples.h"
#include "DmpWireRig.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"
#include "../Sdt/SdtStackPairC.h"
#include "Support/Network/TsharkDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The addresses of a block, in order.
std::vector<uint32_t> Addresses(const std::vector<uint8_t>& block)
{
    std::vector<uint32_t> addresses;
    CDMPBlockReader reader(block.data(), block.size());
    while (reader.Next()) {
        CDMPAddress address;
        while (reader.ReadAddress(address)) {
            addresses.push_back(address.address);
            reader.Skip(reader.Remaining());
        }
    }
    return addresses;
}

// Packs the samples in the session's leader packer; gives the block.
std::vector<uint8_t> PackSamples(CDMPLibrary& dmp, const CSessionID& session, int32_t member)
{
    dmp.AddLeaderSession(session);
    dmp.AddMember(session, member);
    std::vector<uint8_t> block;
    dmp.WithEngine([&](CDMPEngine& engine) {
        CDMPMember* packer = engine.FindSession(session)->LeaderPacker();
        DmpSamples::Pack(*packer, member);
        block.resize(packer->BlockLength());
    });
    return block;
}

} // namespace

TEST(DmpOverSdt, PackedBlocksReachTheMemberWhole)
{
    SdtStackPairC pair;
    ASSERT_TRUE(pair.Start());
    const CSessionID session = pair.Connected(SDT_PROTOCOL_DMP);
    ASSERT_TRUE(session.Valid());
    FakeDmpDiscoveryC discovery;
    CDMPLibrary dmp(pair.clock);
    ASSERT_TRUE(dmp.Start(&pair.a.log, nullptr, &discovery, &pair.a.sdt, 0, -1));

    const std::vector<uint8_t> packed = PackSamples(dmp, session, pair.a.peer);
    ASSERT_EQ(dmp.Flush(session, session.Leader()), 0);
    pair.Pump();

    ASSERT_EQ(pair.b.handler.packets.size(), 1u);
    ASSERT_EQ(pair.b.handler.packets[0].size(), 1u);
    const CollectingHandlerC::Entry& entry = pair.b.handler.packets[0][0];
    EXPECT_EQ(entry.session.Number(), session.Number());
    EXPECT_EQ(entry.data.size(), packed.size());
    EXPECT_EQ(Addresses(entry.data), DmpSamples::ADDRESSES);
    dmp.Shutdown();
}

namespace {

// The lines of a tshark capture, trimmed.
std::vector<std::string> CaptureLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
    }
    return lines;
}

} // namespace

TEST_F(DmpOverSdtWire, PackedBlocksOnTheWireDecodeAsDmp)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    const std::string capture = root.Path() + "/dmp.txt";
    ChildProcessC tshark;
    const std::string why = StartCapture(tshark, "udp", capture);
    ASSERT_TRUE(why.empty()) << why;

    StartStack(stackA, a, CID_A, ADDRESS_A, CID_B, ADDRESS_B);
    StartStack(stackB, b, CID_B, ADDRESS_B, CID_A, ADDRESS_A);
    ASSERT_FALSE(HasFatalFailure());
    const CSessionID session = ConnectedSession();
    ASSERT_TRUE(session.Valid());

    FakeDmpDiscoveryC discovery;
    CDMPLibrary dmp;
    ASSERT_TRUE(dmp.Start(&stackA.log, nullptr, &discovery, &stackA.sdt, 0, -1));
    const std::vector<uint8_t> packed = PackSamples(dmp, session, stackA.peer);
    ASSERT_EQ(dmp.Flush(session, session.Leader()), 0);
    ASSERT_TRUE(Drive([&] { return !stackB.handler.Packets().empty(); }));
    const CollectingHandlerC::Entry entry = stackB.handler.Packets().at(0).at(0);
    EXPECT_EQ(entry.data.size(), packed.size());
    EXPECT_EQ(Addresses(entry.data), DmpSamples::ADDRESSES);
    dmp.Shutdown();

    // The capture shows the last value once it has caught up.
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> lines = CaptureLines(capture);
        return std::find(lines.begin(), lines.end(), "Addr 0x03EA -> 0506") != lines.end();
    }));
    tshark.Stop();
    TsharkDecoder::ExpectLinesInOrder(CaptureLines(capture), DmpSamples::TsharkLines());
}
