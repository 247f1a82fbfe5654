#pragma once
// The 30 pages of fader assignments of a show (show object type 15) or of a
// snapshot's private copy.
//
// A change set with deferred dispatch and change code 17: every change of an
// entry arrives as the number -1.0 ("the fader pages changed") and reaches
// the observers when the set dispatches; the owner chain above hears of it
// at once. The pages are not numbered objects, so Find answers nothing.
//
// The multi-console link moves all pages as one blob (Pack / Unpack; all
// integers 32-bit little-endian):
//   0  int32 page count (30 when packed)
//   4  int32 entries per page (10 when packed)
//   8  page after page, entry after entry: the target text and its NUL,
//      then the type name and its NUL
//
// No lock: callers hold the context lock.

#include <array>
#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Objects/FaderPageC.h"
#include "ShowDataObjects/Objects/FaderPageLimits.h"

class TambFile;

class FaderPagesC : public ChangeSetC {
public:
    static constexpr int CHANGE_CODE = 17;

    // Thirty pages of "none" / "0" entries; the defaults are not applied.
    FaderPagesC();
    ~FaderPagesC() override;

    ChangeNotifierC* Find(double number) override;
    int GetChangeCode() const override { return CHANGE_CODE; }

    FaderPageC* GetPage(int page);
    const FaderPageC* GetPage(int page) const;
    // Null when the page is outside 0..29 or the index outside 0..9.
    FaderConfigC* GetFader(int page, int index);
    const FaderConfigC* GetFader(int page, int index) const;
    // FaderPageC::Set; ignored when the page is outside 0..29.
    void SetFader(int page, int index, const char* type, const char* target);
    // Every page takes the entries of the same page of the other.
    void Assign(const FaderPagesC& other);

    // True for playback 0 (kind 7, number 0), which is always on the pages;
    // otherwise true when some entry has that target kind and its key equals
    // the number (pages and entries visited in order).
    bool IsTargetOnPages(int kind, double number) const;

    // True when another entry of any page (not the one at page, index
    // itself) holds byte for byte the same type name and target text; false
    // for a position outside the pages.
    bool HasMatchingEntry(int page, int index) const;

    // All pages in the blob format above, in a new buffer that the caller
    // owns; size receives its length. Null when the buffer cannot be had.
    std::unique_ptr<unsigned char[]> Pack(std::uint32_t& size) const;
    // Applies a blob. False, with nothing changed, for a null or empty
    // buffer, a header shorter than 8 bytes or a negative count. Each entry's
    // two texts must end within the size: at the first that does not, the
    // result is false and the entries applied before it stay applied. Pages
    // beyond 30 and entries beyond 10 are read and dropped.
    bool Unpack(const void* buffer, std::uint32_t size);

    // Every entry of the pages from firstPage (0 when negative) to 29 takes
    // its default assignment; nothing when firstPage is 30 or more.
    void LoadDefaults(int firstPage);

    // One object of version 0: a page count (30 when storing), then the
    // pages. Loading first gives every page from the stored count on its
    // defaults, then loads the first min(count, 30) pages; stored pages
    // beyond 30 are read and dropped.
    void Serialize(TambFile& archive);

private:
    std::array<std::unique_ptr<FaderPageC>, NUM_OF_SLIDER_PAGES> m_pages;
};
