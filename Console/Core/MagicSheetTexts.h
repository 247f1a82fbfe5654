/*
 * Holds shared strings as inline constants, so all sources that include them use one object and
 * one spelling. They fall into three groups that must not be mixed: words stored in the file,
 * default values, and row captions, which often differ from the file word only in case and spaces.
 */
#pragma once
// The names of the magic sheet file ("magicsheets.vek") and the fixed texts
// of the items' property rows, in one place for the reader, the writer and
// the items.

#include <QString>

namespace MagicSheetTexts {
// The values from here to SYMBOL belong to the file format: with a changed spelling, files already
// saved would no longer match.
inline const QString FILE_NAME = QStringLiteral("magicsheets.vek");
inline const QString ROOT = QStringLiteral("vekmagicsheets");
inline const QString VERSION = QStringLiteral("version");
inline const QString VERSION_VALUE = QStringLiteral("1.0");
inline const QString SHEET = QStringLiteral("MagicSheet");
inline const QString LABEL = QStringLiteral("Label");
inline const QString ACTIVE = QStringLiteral("Active");
inline const QString ITEM = QStringLiteral("MagicSheetItem");
inline const QString TYPE = QStringLiteral("Type");
inline const QString TYPE_LINE = QStringLiteral("Line");
inline const QString TYPE_BOX = QStringLiteral("Box");
// Spelled like LABEL and DEFAULT_LABEL but kept apart, since one is an item type, one a name in
// the file and one a default text.
inline const QString TYPE_LABEL = QStringLiteral("Label");
inline const QString TYPE_CHANNEL = QStringLiteral("Channel");
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
inline const QString WIDTH = QStringLiteral("Width");
inline const QString HEIGHT = QStringLiteral("Height");
inline const QString LABEL_TEXT = QStringLiteral("LabelText");
inline const QString FOREGROUND = QStringLiteral("ForegroundColor");
inline const QString BACKGROUND = QStringLiteral("BackgroundColor");
inline const QString FONT_FAMILY = QStringLiteral("FontFamily");
inline const QString FONT_HEIGHT = QStringLiteral("FontHeight");
inline const QString CHANNEL_NUMBER = QStringLiteral("ChannelNumber");
inline const QString SYMBOL = QStringLiteral("Symbol");
// The colour and font indexes the file keeps for compatibility: always
// these, never read.
inline const QString COLOR_INDEX_FOREGROUND = QStringLiteral("1");
inline const QString COLOR_INDEX_BACKGROUND = QStringLiteral("0");
inline const QString FONT_INDEX = QStringLiteral("0");

// MagicSheetSymbolC::MakeDefault names its style with this constant, so the two cannot drift
// apart.
inline const QString DEFAULT_SYMBOL = QStringLiteral("Default");
inline const QString DEFAULT_LABEL = QStringLiteral("Label");
inline const QString DEFAULT_FONT = QStringLiteral("Arial");

// Property rows.
inline const QString FOREGROUND_COLOR = QStringLiteral("foreground color");
// QString compares case-sensitively, so this caption never equals BACKGROUND, "BackgroundColor".
inline const QString BACKGROUND_COLOR = QStringLiteral("background color");
inline const QString NAME = QStringLiteral("name");
inline const QString FONT_FAMILY_ROW = QStringLiteral("font family");
inline const QString FONT_HEIGHT_ROW = QStringLiteral("font height");
inline const QString CHANNEL_NUMBER_ROW = QStringLiteral("channel number");
inline const QString SYMBOL_ROW = QStringLiteral("symbol");
} // namespace MagicSheetTexts
