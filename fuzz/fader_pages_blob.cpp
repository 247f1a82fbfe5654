// Applies arbitrary bytes as a fader pages blob from another console. Every
// entry must stay a terminated text within its buffer; a blob that fails
// before its first entry must change nothing; whatever was applied must pack
// and unpack again to the same pages.

#include "fuzz/support/FuzzEnvironment.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "fader_pages_blob", what);
}

bool SamePages(const FaderPagesC& a, const FaderPagesC& b)
{
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
            if (!a.GetFader(page, index)->SameAs(*b.GetFader(page, index)))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("pages");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // A copy of exactly the input's length, so that a read past the blob is
    // caught.
    std::unique_ptr<std::uint8_t[]> blob(new std::uint8_t[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(blob.get(), data, size);

    FaderPagesC pages;
    pages.LoadDefaults(0);
    static FaderPagesC* const defaults = [] {
        auto* pages = new FaderPagesC(); // lives for the whole run
        pages->LoadDefaults(0);
        return pages;
    }();
    const bool applied = pages.Unpack(size == 0 ? nullptr : blob.get(), static_cast<std::uint32_t>(size));

    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
            const FaderConfigC* entry = pages.GetFader(page, index);
            Check(strnlen(entry->GetTypeName(), FADER_TEXT_LENGTH) < FADER_TEXT_LENGTH, "type name not terminated");
            Check(strnlen(entry->GetTargetText(), FADER_TEXT_LENGTH) < FADER_TEXT_LENGTH, "target not terminated");
            entry->GetKey();
            entry->GetTargetKind();
        }
    }
    if (size < 8)
        Check(!applied && SamePages(pages, *defaults), "a blob without a header changed the pages");

    std::uint32_t packedSize = 0;
    std::unique_ptr<unsigned char[]> packed = pages.Pack(packedSize);
    Check(packed != nullptr, "pack failed");
    FaderPagesC again;
    Check(again.Unpack(packed.get(), packedSize), "own blob did not unpack");
    Check(SamePages(pages, again), "pack and unpack changed the pages");
    pages.DispatchChanges();
    return 0;
}
