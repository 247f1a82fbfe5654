// The libftdi1 backend as far as a machine without modules shows it: a
// missing library fails to load (the module manager's "could not load"
// path), the installed one loads and finds no module at an unused index, and
// calls on a handle that was never opened fail. The status names are the
// D2XX ones.

#include "Platform/Usb/LibFtdiBackend.h"

#include <gtest/gtest.h>

namespace {

using Platform::FtStatus;

TEST(LibFtdiBackend, MissingLibraryFailsToLoad)
{
    Platform::LibFtdiBackend::OptionsC options;
    options.libraryName = "libftdi-missing-on-purpose.so.9";
    Platform::LibFtdiBackend backend(options);
    EXPECT_FALSE(backend.Load());
    Platform::FtHandle handle = 0;
    EXPECT_NE(backend.Open(0, &handle), FtStatus::OK);
}

TEST(LibFtdiBackend, InstalledLibraryLoadsAndUnknownHandlesFail)
{
    Platform::LibFtdiBackend backend;
    if (!backend.Load())
        GTEST_SKIP() << "libftdi1 is not installed";
    Platform::FtHandle handle = 0;
    EXPECT_EQ(backend.Open(15, &handle), FtStatus::DEVICE_NOT_FOUND);
    std::uint32_t waiting = 0;
    EXPECT_EQ(backend.GetQueueStatus(42, &waiting), FtStatus::INVALID_HANDLE);
    EXPECT_EQ(backend.Close(42), FtStatus::INVALID_HANDLE);
    backend.Unload();
}

TEST(FtStatusName, D2xxNames)
{
    EXPECT_STREQ(Platform::FtStatusName(0), "OK");
    EXPECT_STREQ(Platform::FtStatusName(4), "IO_ERROR");
    EXPECT_STREQ(Platform::FtStatusName(16), "INVALID_ARGS");
    EXPECT_STREQ(Platform::FtStatusName(17), "UNKNOWN");
    EXPECT_STREQ(Platform::FtStatusName(18), "OTHER_ERROR");
    EXPECT_STREQ(Platform::FtStatusName(19), "UNKNOWN");
}

} // namespace
