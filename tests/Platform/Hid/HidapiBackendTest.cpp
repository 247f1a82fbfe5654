// The hidapi back end on whatever this machine has: no receivers are
// expected here, so it only has to enumerate without fault and refuse a
// path that is no device.

#include "Platform/Hid/HidapiBackend.h"

#include <gtest/gtest.h>

TEST(HidapiBackend, EnumeratesAndRefusesAPathThatIsNoDevice)
{
    Platform::HidapiBackend backend;
    for (const Platform::HidDeviceInfo& info : backend.Enumerate())
        EXPECT_FALSE(info.path.empty());
    EXPECT_EQ(backend.Open("/nonexistent/hidraw99"), nullptr);
}
