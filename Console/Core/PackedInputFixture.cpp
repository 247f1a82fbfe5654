// The fixture-description blob of PackedInputProcessor: a user description
// created or removed on one console reaches the fixture library of the
// others.
//
//   whole (id1 1):    int32 description type (1 fixture, 4 wheel), int32
//                     sub-kind (a fixture's own; 0 for a wheel), then the
//                     description's memory archive (version 5)
//   identity (id1 0): the 16 bytes of its UUID
//
// A received description is loaded into an object of its own first; the
// library changes only once that load succeeded. While the library
// changes, the wrapper's fixture relay is off, so the change is not sent
// back.

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PackedInputProcessor.h"
#include "Console/Core/PayloadReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

#include <memory>

namespace {
constexpr std::int32_t FIXTURE_ARCHIVE_VERSION = 5;

// An empty fixture description of the sub-kind's class.
std::unique_ptr<FixtureDescC> EmptyFixture(std::int32_t subKind)
{
    if (subKind == 1) {
        return std::make_unique<SubKind1FixtureDescC>();
    }
    if (subKind == 2) {
        return std::make_unique<SubKind2FixtureDescC>();
    }
    return std::make_unique<FixtureDescC>();
}

// A copy of the fixture in the class of its sub-kind (storing needs an
// object of its own: Serialize is not const).
std::unique_ptr<FixtureDescC> CopyFixture(const FixtureDescC& fixture)
{
    if (fixture.GetSubKind() == 1) {
        return std::make_unique<SubKind1FixtureDescC>(fixture);
    }
    if (fixture.GetSubKind() == 2) {
        return std::make_unique<SubKind2FixtureDescC>(fixture);
    }
    return std::make_unique<FixtureDescC>(fixture);
}

// The fixture relay is off while a received description changes the
// library; a relay already off stays off.
class FixtureRelayPauseC {
public:
    explicit FixtureRelayPauseC(ContextWrapperC& wrapper)
        : m_wrapper(wrapper), m_old(wrapper.SuppressFixtureRelay(true))
    {
    }
    ~FixtureRelayPauseC() { m_wrapper.SuppressFixtureRelay(m_old); }
    FixtureRelayPauseC(const FixtureRelayPauseC&) = delete;
    FixtureRelayPauseC& operator=(const FixtureRelayPauseC&) = delete;

private:
    ContextWrapperC& m_wrapper;
    bool m_old;
};
} // namespace

bool PackedInputProcessor::WriteFixture(GenericDescC* description, bool whole, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor WriteFixture");
    out.clear();
    if (description == nullptr) {
        return false;
    }
    PayloadWriterC writer;
    if (!whole) {
        writer.Bytes(description->GetKey().Bytes(), UUID_SIZE);
        out = writer.Result();
        return true;
    }
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    TambFile archive;
    archive.OpenMemoryForWrite(false, &FIXTURE_ARCHIVE_VERSION);
    std::int32_t subKind = 0;
    bool stored = false;
    if (description->getType() == GenericDescC::FIXTURE_TYPE) {
        const auto& fixture = static_cast<const FixtureDescC&>(*description);
        subKind = fixture.GetSubKind();
        stored = CopyFixture(fixture)->Serialize(archive);
    } else if (description->getType() == GenericDescC::WHEEL_TYPE) {
        WheelDescC copy(static_cast<const WheelDescC&>(*description));
        stored = copy.Serialize(archive, show != nullptr ? show->GetFixtureLibrary() : nullptr);
    }
    std::uint32_t size = 0;
    const unsigned char* bytes = archive.GetMemoryData(size);
    if (!stored || archive.HasError() || bytes == nullptr || size == 0) {
        return false;
    }
    writer.I32(description->getType());
    writer.I32(subKind);
    writer.Bytes(bytes, static_cast<int>(size));
    out = writer.Result();
    return true;
}

bool PackedInputProcessor::ReadFixture(bool whole, const std::uint8_t* data, int size)
{
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    if (!VEK_ASSERT_TEXT(library != nullptr, "sd")) {
        return false;
    }
    PayloadReaderC in(data, size);
    if (!whole) {
        const std::uint8_t* bytes = in.Take(UUID_SIZE);
        if (bytes == nullptr) {
            return false;
        }
        const CUUID key(bytes);
        GenericDescC* found = library->FindByUuid(&key);
        if (found == nullptr || found->IsLibrary()) {
            return true;
        }
        FixtureRelayPauseC pause(m_wrapper);
        return library->RemoveUserDesc(found);
    }

    const std::int32_t type = in.I32();
    const std::int32_t subKind = in.I32();
    const int archiveSize = in.Remaining();
    const std::uint8_t* archiveBytes = in.Take(archiveSize);
    if (!in.Ok() || archiveSize <= 0) {
        return false;
    }
    TambFile archive;
    if (!archive.OpenMemoryForRead(archiveBytes, static_cast<std::uint32_t>(archiveSize), false,
                                   &FIXTURE_ARCHIVE_VERSION)) {
        return false;
    }
    std::unique_ptr<GenericDescC> received;
    if (type == GenericDescC::FIXTURE_TYPE) {
        std::unique_ptr<FixtureDescC> fixture = EmptyFixture(subKind);
        if (!fixture->Serialize(archive) || archive.HasError()) {
            return false;
        }
        // The colour table stays with the library file's description of the
        // same key, as when a show is loaded.
        const auto libraryNode = library->LibraryDescs().find(fixture->GetKey());
        if (libraryNode != library->LibraryDescs().end() &&
            libraryNode->second->getType() == GenericDescC::FIXTURE_TYPE) {
            fixture->SetColorTable(static_cast<const FixtureDescC&>(*libraryNode->second).GetColorTable());
        }
        received = std::move(fixture);
    } else if (type == GenericDescC::WHEEL_TYPE) {
        auto wheel = std::make_unique<WheelDescC>();
        if (!wheel->Serialize(archive, library) || archive.HasError()) {
            return false;
        }
        received = std::move(wheel);
    } else {
        return false;
    }
    received->SetLibrary(false);

    FixtureRelayPauseC pause(m_wrapper);
    const CUUID key = received->GetKey();
    if (GenericDescC* existing = library->FindByUuid(&key); existing != nullptr && !existing->IsLibrary()) {
        VEK_ASSERT_TEXT(library->RemoveUserDesc(existing), "fixtures.erase(desc) && \"Could not remove desc!\"");
    }
    return library->AddDesc(*received);
}
