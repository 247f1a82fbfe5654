// Checking a translation's value markers against its source text.
#include "Text/FormatSignatureC.h"

#include <gtest/gtest.h>

namespace {

// Tells whether two texts have equal signatures. Wording plays no part, so "Plain" and "Einfach"
// are the same here.
bool Same(const char16_t* source, const char16_t* translation)
{
    return FormatSignatureC::Of(QStringView(source)) == FormatSignatureC::Of(QStringView(translation));
}

TEST(FormatSignature, RecordsConversionsMarkersAndStrays)
{
    // The doubled percent sign is literal and is not recorded. "%L1" counts as marker 1, and the
    // markers come out sorted although %2 stands first. Only the sign at the end is a stray.
    const FormatSignatureC s = FormatSignatureC::Of(u"%-5.2f%% of %s: %2, %L1 and %i; 100%");
    EXPECT_EQ(s.Conversions(), (std::vector<QString>{"%-5.2f", "%s", "%i"}));
    EXPECT_EQ(s.ArgumentMarkers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.StrayPercents(), 1);

    // Length prefixes and the star belong to the recorded conversion, and markers may have two
    // digits. The two strays are "%0", which is no marker, and the lone sign at the end.
    const FormatSignatureC t = FormatSignatureC::Of(u"%*d %lld %I64u %hhx %12 %99 %0 %");
    EXPECT_EQ(t.Conversions(), (std::vector<QString>{"%*d", "%lld", "%I64u", "%hhx"}));
    EXPECT_EQ(t.ArgumentMarkers(), (std::vector<int>{12, 99}));
    EXPECT_EQ(t.StrayPercents(), 2);
}

TEST(FormatSignature, TranslationMustCarryTheSourceMarkers)
{
    struct Case {
        const char16_t* source;
        const char16_t* translation;
        bool same;
    };
    // Conversions must agree in number and letter. Markers may change places but not their count,
    // so "%1 %1" does not match "%1". A stray percent sign is accepted when the source has one as
    // well, as in "+%".
    const Case cases[] = {
        {u"Module Removed Location:%i", u"Modul entfernt, Ort:%i", true},
        {u"Module Connected Type:%i Location:%i", u"Typ:%i", false},          // one missing
        {u"Module Connected Type:%i Location:%i", u"%s %s", false},           // other type
        {u"Module Removed Location:%i", u"Ort:%d", false},                    // other letter
        {u"Location:%i", u"Ort:%i%n", false},                                 // writes memory
        {u"Location:%i", u"Ort: % d", false},                                 // a stray that converts
        {u"Slider %1 between 1 and %2.", u"%2 .. %1", true},                  // reordered markers
        {u"Slider %1 between 1 and %2.", u"Regler %1", false},                // marker dropped
        {u"Event Log: %1", u"Ereignis: %1 %1", false},                        // marker doubled
        {u"OK", u"OK 100%%", true},                                           // a literal percent
        {u"OK", u"OK 100%", false},                                           // a stray percent
        {u"+%", u"+%", true},
        {u"Plain", u"Einfach", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Same(c.source, c.translation), c.same)
            << QString::fromUtf16(c.source).toStdString() << " / " << QString::fromUtf16(c.translation).toStdString();
}

} // namespace
