// The USB bus watch that spares discovery a fresh listing while nothing was
// plugged in: a listing that found nothing is skipped until the bus folder
// changes, and a machine without the folder is skipped too until it appears.

#include "Platform/Usb/UsbBusWatchC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Support/TempVekRoot.h"

namespace {

namespace fs = std::filesystem;

TEST(UsbBusWatch, AnEmptyListingIsSkippedUntilTheBusChanges)
{
    TempVekRoot root;
    const fs::path folder = fs::path(root.Path()) / "devices";
    struct StepS {
        const char* what;
        void (*change)(const fs::path&);
        bool unchangedBeforeListing;
    };
    // Each step changes the bus (or not), asks, and then notes an empty
    // listing when the watch said to list.
    const StepS steps[] = {
        {"first ask lists", [](const fs::path&) {}, false},
        {"nothing changed (no folder)", [](const fs::path&) {}, true},
        {"the folder appears", [](const fs::path& f) { fs::create_directories(f); }, false},
        {"nothing changed (empty folder)", [](const fs::path&) {}, true},
        {"a device comes", [](const fs::path& f) { std::ofstream(f / "1-1"); }, false},
        {"nothing changed (one device)", [](const fs::path&) {}, true},
        {"the device goes", [](const fs::path& f) { fs::remove(f / "1-1"); }, false},
        {"the folder goes", [](const fs::path& f) { fs::remove_all(f); }, false},
        {"nothing changed (no folder again)", [](const fs::path&) {}, true},
    };
    Platform::UsbBusWatchC watch(folder.string());
    for (const StepS& step : steps) {
        step.change(folder);
        const bool unchanged = watch.UnchangedSinceEmptyListing();
        EXPECT_EQ(unchanged, step.unchangedBeforeListing) << step.what;
        if (!unchanged)
            watch.NoteEmptyListing();
    }
}

TEST(UsbBusWatch, AListingThatFoundAChipListsAgainNextTime)
{
    TempVekRoot root;
    Platform::UsbBusWatchC watch((fs::path(root.Path()) / "devices").string());
    EXPECT_FALSE(watch.UnchangedSinceEmptyListing());
    watch.NoteEmptyListing();
    EXPECT_TRUE(watch.UnchangedSinceEmptyListing());
    watch.Forget();
    EXPECT_FALSE(watch.UnchangedSinceEmptyListing());
}

} // namespace
