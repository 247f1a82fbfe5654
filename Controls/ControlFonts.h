#pragma once

#include <QFont>
#include <QString>

// The one place where the font families the screens name become faces this
// system has. Debian has neither "Arial" nor "Microsoft Sans Serif": both
// become Liberation Sans, which has Arial's metrics (letting fontconfig pick
// a fallback for the second would give other widths and break text fits);
// "Courier New" becomes Liberation Mono. Other names pass unchanged.
QString StandInFontFamily(const QString& family);

// A font of the stand-in family, the point size and weight, unstretched.
QFont ControlFont(const QString& family, int points, QFont::Weight weight = QFont::Normal);
