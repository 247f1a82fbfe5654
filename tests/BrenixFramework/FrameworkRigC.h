#pragma once
// A framework over the fake ACN libraries (FrameworkFakes.h), with its own
// VEK_ROOT, a recording listener and counted memory for its interface
// records (failing as failing says: "interfaces" fails the records,
// "interface ids" the ids).

#include "FrameworkFakes.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include "BrenixFramework/BrenixFrameworkC.h"
#include "Platform/PrivateProfile.h"

#include <memory>
#include <memory_resource>
#include <new>

// Heap memory that counts what is outstanding and fails one allocation.
class CountedMemoryC : public std::pmr::memory_resource {
public:
    // The allocation (counted from 1) that throws; 0: none.
    int failAt = 0;
    std::size_t outstanding = 0;
    int allocations = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (++allocations == failAt)
            throw std::bad_alloc();
        outstanding += bytes;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override
    {
        outstanding -= bytes;
        std::pmr::new_delete_resource()->deallocate(pointer, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

class FrameworkRigC : public FrameworkFakesC {
public:
    static constexpr const char* CID_TEXT = "0102A3B4-0506-0708-090A-0B0C0D0E0F10";

    std::unique_ptr<BrenixFrameworkC> Make(IBrenixFrameworkC::IBrenixFrameworkNotifyC* to = nullptr)
    {
        interfaceMemory.failAt = failing == "interfaces" ? 1 : failing == "interface ids" ? 2 : 0;
        interfaceMemory.allocations = 0;
        return std::make_unique<BrenixFrameworkC>(to != nullptr ? to : &listener, CID_TEXT, true, Makers(),
                                                  &interfaceMemory);
    }
    // A framework started with ACN on (Wyre2 off, no streaming output unless asked).
    std::unique_ptr<BrenixFrameworkC> Started(bool streaming = false)
    {
        Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
        Platform::WritePrivateProfileString("ACN", "Streaming", streaming ? "1" : "0", "vek.ini");
        auto framework = Make();
        framework->Startup(nullptr, "Desk", IBrenixACNFrameworkC::StartupOptionsC{});
        return framework;
    }

    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    CountedMemoryC interfaceMemory;
};
