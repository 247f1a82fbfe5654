#pragma once
// The application's shared fonts (lock "FontManager"): one QFont per size
// (1..100), weight code (0..3), family code (0 Arial, 1 Courier New) and
// stretch code (0..2), made on first use and owned by the cache until it is
// destroyed. Any thread; the table is guarded by the class's creation lock
// "FontManager" ("GetFont"), which Shutdown also holds ("Shutdown").

#include <QFont>

#include <array>
#include <memory>

class FontCache {
public:
    static constexpr int MIN_SIZE = 1;
    static constexpr int MAX_SIZE = 100;
    static constexpr int WEIGHT_CODES = 4;
    static constexpr int FAMILY_CODES = 2;
    static constexpr int STRETCH_CODES = 3;

    static FontCache* Instance();
    static void Shutdown();
    static FontCache* Existing();

    // The shared font; the size is clamped to 1..100. A code outside its
    // range asserts and gives null (the cache has no slot for it).
    QFont* GetFont(int size, int weightCode, int familyCode, int stretchCode);

    // Qt's weight of a weight code (Light, Normal, DemiBold, Bold), its
    // stretch (75, 100, 125) and its family.
    static QFont::Weight WeightOf(int weightCode);
    static int StretchOf(int stretchCode);
    static const char* FamilyOf(int familyCode);

private:
    template <class T> friend class SingletonHolder;
    FontCache() = default;

    static constexpr int SLOTS = MAX_SIZE * WEIGHT_CODES * FAMILY_CODES * STRETCH_CODES;
    std::array<std::unique_ptr<QFont>, SLOTS> m_fonts;
};
