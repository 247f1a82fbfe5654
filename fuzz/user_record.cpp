// Loads arbitrary bytes as a user record (object type 23) into a user of a
// user list, as the journal replay does. A load either fails or leaves a
// valid user: still the list's user 1 with its context, and a user that
// stores, loads into a fresh user and stores again to the same bytes. The
// remembered targets, reset and a second load must hold up afterwards.
//
// Input: byte 0 picks the archive version (low two bits: 0, 1, 2, 5); the
// rest is the record.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Archive/TambFile.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "user_record", what);
}

std::vector<unsigned char> Store(UserC& user, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    user.Archive(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + size);
}

bool Load(UserC& user, const unsigned char* data, std::size_t size, std::int32_t version)
{
    TambFile reader;
    if (!reader.OpenMemoryForRead(data, static_cast<std::uint32_t>(size), false, &version))
        return false;
    const bool loaded = user.Archive(reader);
    Check(reader.GetPosition() <= size, "position past the data");
    return loaded;
}

void CheckValid(UserListC& users, UserC& user)
{
    Check(users.GetUser(1, false) == &user, "the user is not the list's user 1 any more");
    Check(user.GetNumber() == 1.0, "the record renumbered the user");
    Check(user.GetContext() != nullptr && user.GetScaler() != nullptr, "the user lost its context or scaler");
    Check(user.GetContext()->GetUserNumber() == 1, "the context belongs to another user");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("user");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 18)
        return 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    const std::int32_t version = VERSIONS[data[0] & 3];
    ++data;
    --size;

    UserListC users(nullptr, nullptr);
    UserC* user = users.GetUser(1, true);
    Check(user != nullptr, "user 1 not made");
    const bool loaded = Load(*user, data, size, version);
    CheckValid(users, *user);
    if (loaded) {
        const std::vector<unsigned char> first = Store(*user, version);
        UserListC again(nullptr, nullptr);
        UserC* copy = again.GetUser(1, true);
        Check(first.empty() || Load(*copy, first.data(), first.size(), version), "a stored user does not load");
        Check(Store(*copy, version) == first, "store, load and store gave other bytes");
    }

    for (std::int32_t type : {1, 3, 10})
        user->RevalidateLastTarget(type, 3.0);
    user->GetContext()->RefreshCurrentTarget(0);
    user->Reset();
    Load(*user, data, size, version);
    CheckValid(users, *user);
    return 0;
}
