#pragma once
// The magic sheet labels' text metrics from the toolkit's fonts: the
// text's advance width and the font's line height. Needs a GUI
// application. Stateless; GUI thread.

#include "Console/Core/IMagicSheetTextMetricsC.h"

class FontTextMetricsC : public IMagicSheetTextMetricsC {
public:
    static const FontTextMetricsC& Instance();
    QSize TextSize(const QString& text, const QString& family, int points) const override;
};
