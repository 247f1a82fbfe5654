#pragma once
// The console application's small shared helpers: the displays' time
// formats (FormatTimeText lives in Text), the font accessor, a percent
// scaling and a number-to-text helper. No state of their own; GUI thread (GetAppFont: any thread).

#include "Text/TimeText.h"

#include <QFont>
#include <QString>

#include <string>

// A duration of ms >= 0: "s.t" below a minute (500 gives "0.5"), else
// "m:ss" with the seconds rounded up when a tenth is left (61100 gives
// "1:02"); a round-up to 60 carries into the minutes (119500 gives "2:00").
QString FormatTimeQString(int ms);

// The shared font of FontCache (owned by the cache, never freed by the
// caller): size clamped to 1..100; weight codes 0..3 give Light, Normal,
// DemiBold, Bold; family 0 Arial, 1 Courier New; stretch 0..2 gives 75, 100,
// 125. A code outside its range asserts and gives null.
QFont* GetAppFont(int size, int weightCode, int familyCode, int stretchCode);

// value / (percent x 0.01), truncated toward zero; -1 or a factor of 0
// leaves the value as it is.
int ScaleByPercent(int value, int percent);

// The number with up to three decimals, trailing zeros and a bare point cut
// ("1.5", "12", "0.125").
std::string DoubleToStdString(double value);
