/*
 * Hands out shared fonts from a fixed table, creating each on its first request. GetFont turns
 * size and codes into one slot number, then looks up and fills that slot under the FontManager
 * lock. The singleton holder is built with the same named lock.
 */
#include "Console/Displays/Base/FontCache.h"

#include "Common/AssertHandler.h"
#include "Common/NamedLocks.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/SingletonHolder.h"

#include <algorithm>

namespace {

SingletonHolder<FontCache>& FontHolder()
{
    static SingletonHolder<FontCache> holder(NamedLock::FontManager);
    return holder;
}

constexpr QFont::Weight WEIGHTS[FontCache::WEIGHT_CODES] = {QFont::Light, QFont::Normal, QFont::DemiBold,
                                                            QFont::Bold};
constexpr int STRETCHES[FontCache::STRETCH_CODES] = {QFont::Condensed, QFont::Unstretched, QFont::Expanded};
constexpr const char* FAMILIES[FontCache::FAMILY_CODES] = {"Arial", "Courier New"};

} // namespace

FontCache* FontCache::Instance() { return FontHolder().Instance(); }

void FontCache::Shutdown()
{
    ScopedTrackedLockC guard(&GetNamedLock(NamedLock::FontManager), "Shutdown");
    FontHolder().Shutdown();
}

FontCache* FontCache::Existing() { return FontHolder().Existing(); }

// Out-of-range codes take the nearest end: -1 gives Light, 7 gives Bold.
QFont::Weight FontCache::WeightOf(int weightCode) { return WEIGHTS[std::clamp(weightCode, 0, WEIGHT_CODES - 1)]; }

int FontCache::StretchOf(int stretchCode) { return STRETCHES[std::clamp(stretchCode, 0, STRETCH_CODES - 1)]; }

// Unlike the clamped lookups, every code but 1 falls back to the first family.
const char* FontCache::FamilyOf(int familyCode) { return FAMILIES[familyCode == 1 ? 1 : 0]; }

QFont* FontCache::GetFont(int size, int weightCode, int familyCode, int stretchCode)
{
    // The table has exactly these slots: a code outside its range has none.
    if (!VEK_ASSERT_TEXT(weightCode >= 0 && weightCode < WEIGHT_CODES && familyCode >= 0 &&
                             familyCode < FAMILY_CODES && stretchCode >= 0 && stretchCode < STRETCH_CODES,
                         "weight>=0 && weight<4 && family>=0 && family<2 && stretch>=0 && stretch<3"))
        return nullptr;
    // Clamping keeps the slot inside the table; sizes 100 and 250 share a font.
    const int pointSize = std::clamp(size, MIN_SIZE, MAX_SIZE);
    // Mixed-radix index with stretch varying fastest: size 12, weight 1, family 0, stretch 1 gives
    // ((11*4+1)*2+0)*3+1 = 271. The largest is 2399, the last of 2400 slots.
    const int slot =
        ((((pointSize - 1) * WEIGHT_CODES + weightCode) * FAMILY_CODES + familyCode) * STRETCH_CODES) + stretchCode;

    ScopedTrackedLockC guard(&GetNamedLock(NamedLock::FontManager), "GetFont");
    std::unique_ptr<QFont>& font = m_fonts[static_cast<std::size_t>(slot)];
    if (font == nullptr) {
        font = std::make_unique<QFont>(QString::fromLatin1(FamilyOf(familyCode)), pointSize, WeightOf(weightCode));
        font->setStretch(StretchOf(stretchCode));
    }
    // The cache keeps ownership, so callers must not delete the font, and changing it affects
    // every user of that slot. The lock ends here and does not cover later use.
    return font.get();
}
