// Takes arbitrary bytes as a blob payload from another console: the first
// byte picks the receiving console (bit 0: a master in control, else a
// client) and the first id (bit 1: 1, else 0; a fixture description whole
// or by its identity), the second the blob type (0 to 7), the rest is the
// payload given to PackedInputProcessor::Read. A payload that is read as a
// remote directory must read back the same after a round trip. Each input
// ends with the message log's dispatch of a main-loop pass.

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PackedInputProcessor.h"
#include "Console/Core/RemoteDirRecord.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "fuzz/support/FuzzConsole.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("packed_input_read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    ContextWrapperC& wrapper = FuzzSupport::FuzzConsole((data[0] & 1) != 0);
    const int type = data[1] & 7;
    const std::uint8_t* payload = data + 2;
    const int length = static_cast<int>(size - 2);
    const int id1 = (data[0] & 2) != 0 ? 1 : 0;
    wrapper.GetPackedInput().Read(type, id1, 0, payload, length);

    bool request = false;
    auto record = RemoteDirRecord::FromBytes(payload, length, request);
    if (record != nullptr) {
        const std::string again = record->ToBytes(request);
        bool requestAgain = !request;
        auto back = RemoteDirRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(again.data()),
                                               static_cast<int>(again.size()), requestAgain);
        FuzzSupport::FuzzCheck(back != nullptr && requestAgain == request && back->ToBytes(request) == again,
                               "packed_input_read", "a remote directory record does not round-trip");
    }
    // Each input starts from the library file's descriptions alone.
    {
        ScopedTrackedLockC context(wrapper.GetLock(), "packed_input_read");
        const bool relay = wrapper.SuppressFixtureRelay(true);
        wrapper.GetShowDocument()->GetFixtureLibrary()->RemoveAllUserDescs();
        wrapper.SuppressFixtureRelay(relay);
    }
    FuzzSupport::EndPass(wrapper);
    RemoteDirList& list = wrapper.GetRemoteDirList();
    ScopedTrackedLockC guard(list.GetLock(), "RefreshRemoteDirs");
    list.Clear();
    return 0;
}
