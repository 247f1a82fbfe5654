#pragma once
// The texts the CIA's about pages show, kept as plain records that each
// page fills in its refresh and compares with what is on screen. Every
// field starts as the empty text (the cue page's last one as a null text);
// copies copy every field. The About Channel page's records are
// ChannelAboutTexts and its lines ChannelAboutRow (ChannelAboutLineC).
// No lock: GUI thread only.

#include "Console/Displays/Base/ChannelAboutTexts.h"

#include <array>

#include <QString>

template <int N> struct AboutTextArrayC {
    static constexpr int TEXT_COUNT = N;
    AboutTextArrayC() { m_Texts.fill(QStringLiteral("")); }
    std::array<QString, N> m_Texts;
};

// The About Submaster page's texts.
struct SubAboutTextsC : AboutTextArrayC<14> {};

// The About Cue page's texts, then one the page sets only when it has it.
struct CueAboutTextsC : AboutTextArrayC<14> {
    QString m_Last;
};

// The About Effect page's texts.
struct EffectAboutTextsC : AboutTextArrayC<12> {};

// The About Palette page's texts.
struct PaletteAboutTextsC : AboutTextArrayC<8> {};

// The About Fixture page's texts.
struct FixtureAboutTextsC : AboutTextArrayC<11> {};
