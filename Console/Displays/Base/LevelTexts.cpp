/*
 * Turns one parameter level entry into what a display shows for it: a text, a text colour, and a
 * state code with its colour in a cell row. The text comes from the level's source when that has a
 * name, otherwise from a symbol or the number, while the colours come from the entry's source and
 * mark codes and its display value. AdjustLevelStateColor merges two colours into one by rank.
 * ComputeLevelStateColor writes into the caller's row, and its accumulating pass reads back what
 * earlier entries left there, so a row's first entry needs another pass or a row that starts
 * clean.
 */
#include "Console/Displays/Base/LevelTexts.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/ChannelData/LevelSourceName.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "Text/TimeText.h"

#include <array>
#include <cmath>

namespace {

constexpr int INTENSITY = 1;
// The negative times are markers, not durations. FormatLevelTimes sorts them out before a first
// time reaches TimeText.
constexpr int NO_TIME = -1;
constexpr int REMOTE_TIME = -2;
constexpr int MANUAL_TIME = -3;
constexpr double NO_NUMBER = -1.0;
constexpr double FULL = 100.0;
constexpr int TEXT_SIZE = 80;
// Display modes the level text treats apart.
constexpr int MODE_CUE = 1;
constexpr int MODE_LIVE_STATE = 6;
// Source codes (the level's state in its fade).
constexpr int SOURCE_ASSERTED = 1;
constexpr int SOURCE_BLUE = 2;
constexpr int SOURCE_GREEN = 3;
constexpr int SOURCE_BLOCKED = 4;
constexpr int SOURCE_MARKED = 5;
constexpr int SOURCE_WHITE_A = 7;
constexpr int SOURCE_GREY = 8;
constexpr int SOURCE_MARK_CUE = 9;
constexpr int SOURCE_UNDERLINED = 10;
constexpr int SOURCE_MARKED_PART = 11;
// Mark codes: the change kind of the live source.
constexpr int MARK_PLAYBACK = 7;
constexpr int MARK_SUBMASTER = 8;
constexpr int MARK_SUBMASTER_B = 33;
constexpr int MARK_PARK = 14;
constexpr int MARK_SCALED_PARK = 22;
constexpr int MARK_MANUAL = 23;
// First codes of a display value.
constexpr int FIRST_BLOCKED = 4;
constexpr int FIRST_MARKED = 6;
constexpr int FIRST_B = 7;
constexpr int FIRST_FILTERED = 8;
// Second codes of a display value.
constexpr int SECOND_I = 4;
constexpr int SECOND_R = 5;
constexpr int SECOND_TIMED = 6;
constexpr int SECOND_C = 7;

int FirstTime(const ParamLevelC& entry) { return entry.GetTime(); }
int SecondTime(const ParamLevelC& entry) { return entry.GetDelay(); }
int SourceCode(const ParamLevelC& entry) { return entry.GetState(); }
// Value B counts as a mark code for kinds 4 and 6 alone. Other kinds give 0, which
// GetObjectStateColor treats like playback, so their source code picks the colour.
int MarkCode(const ParamLevelC& entry)
{
    const int kind = entry.GetKind();
    return kind == 4 || kind == 6 ? entry.GetValueB() : 0;
}
int FirstCode(const DisplayLevelC& value) { return value.GetValueC(); }
int SecondCode(const DisplayLevelC& value) { return value.GetValueD(); }

QString TimeText(int ms)
{
    // Zero-filled, so the buffer reads as an empty string even if nothing is written to it.
    std::array<char, TEXT_SIZE> buffer{};
    FormatTimeText(buffer.data(), ms, TEXT_SIZE, false);
    return QString::fromUtf8(buffer.data());
}

// Accepts both shades whatever the contrast setting is now, so a colour made before the setting
// changed still counts as magenta.
bool IsMagenta(const QColor& colour)
{
    return colour == QColor(110, 40, 100) || colour == QColor(190, 60, 175);
}

} // namespace

namespace LevelColour {
QColor White() { return {255, 255, 255}; }
QColor Grey() { return {80, 74, 94}; }
QColor Red() { return {180, 0, 0}; }
QColor LightRed() { return {255, 130, 130}; }
QColor Blue() { return {10, 130, 255}; }
QColor LightBlue() { return {130, 180, 255}; }
QColor Green() { return {110, 210, 28}; }
QColor MutedGreen() { return {120, 175, 100}; }
QColor Magenta() { return DisplayServicesC::HighContrast() ? QColor(190, 60, 175) : QColor(110, 40, 100); }
QColor Yellow() { return {255, 255, 0}; }
QColor PaleYellow() { return {220, 220, 140}; }
QColor Amber() { return {199, 139, 7}; }
QColor Lilac() { return {165, 155, 170}; }
QColor Greyed() { return {125, 115, 130}; }
QColor Black() { return {0, 0, 0}; }
} // namespace LevelColour

QString FormatLevelTimes(const ParamLevelC* entry)
{
    if (entry == nullptr)
        return {};
    const int first = FirstTime(*entry);
    const int second = SecondTime(*entry);
    QString text;
    // A manual or remote time hides the delay: first -3 with second 2000 gives just "Man".
    if (first == MANUAL_TIME) {
        text = QStringLiteral("Man");
    } else if (first == REMOTE_TIME) {
        text = QStringLiteral("Rem");
    } else if (first == NO_TIME && second == NO_TIME) {
        text = QStringLiteral("- -");
    } else {
        // At least one side is present here, because the case with both missing was taken above. A
        // time without a delay reads "-/" and the time; a delay without a time ends in "/-".
        text = second == NO_TIME ? QStringLiteral("-/") : QStringLiteral("%1/").arg(TimeText(second));
        text += first == NO_TIME ? QStringLiteral("-") : TimeText(first);
    }
    // Follows whichever form was chosen, so "Man L" and "- - L" are possible too.
    if (entry->GetFlag())
        text += QStringLiteral(" L");
    return text;
}

QString ShortTargetName(const TObjectId& identity, int sourceKind, IShowDataC* show)
{
    const SourceNameStyle style = DisplayServicesC::ShowRefString() ? SourceNameStyle::Label : SourceNameStyle::ShortName;
    // Calls the four-argument overload, so this is not a recursion.
    return QString::fromStdString(ShortTargetName(identity, sourceKind, show, style));
}

// Works in stages: look for a source name, fall back to a symbol or number, then put the effect in
// front or in its place. The stages share level and text, so their order matters.
QString FormatLevelText(IShowDataC* show, const ParamLevelC* entry, const LevelTextOptionsC& options, bool* dimmable)
{
    if (entry == nullptr)
        return {};
    if (options.timesOnly)
        return FormatLevelTimes(entry);
    // A null entry and timesOnly have returned by now and leave dimmable untouched, so the caller
    // must give it a starting value.
    if (dimmable != nullptr)
        *dimmable = true;
    const double reference = entry->GetEffect();
    // Only -1.0 means no reference. A reference of 0.0 is a real one and shows as "Stop" further
    // down.
    const bool hasReference = reference != NO_NUMBER;
    double level = entry->GetCurrentLevel();
    QString text;
    // With an effect reference and without ownSource, the name lookup is skipped and the level
    // itself is shown.
    if (!hasReference || options.ownSource) {
        const LevelDataC* data = entry->GetLevelData();
        // Declared outside the branch below because data may point to it until the name has been
        // built.
        LevelDataC refreshed;
        if (options.mode == MODE_CUE && data != nullptr) {
            // A cue's level follows its palettes and presets first.
            refreshed.CopyFrom(data);
            RefreshChannelEntry(entry, &refreshed, show);
            data = &refreshed;
        }
        // Follows the reference one step. If the source holds this parameter, its level data
        // supplies the name and, outside the live mode, the level as well; if not, the entry's own
        // data stays in use.
        if (!options.ownSource && data != nullptr && show != nullptr && data->GetRefKind() != LevelDataC::REF_PLAIN) {
            const ParamLevelC* source =
                show->FindTargetChannelLevel(data->GetRefKind(), data->GetSource(), *entry, false, true);
            if (source != nullptr && source->GetLevelData() != nullptr) {
                data = source->GetLevelData();
                if (options.mode != MODE_LIVE_STATE)
                    level = data->GetLevel();
            }
        }
        if (data != nullptr)
            text = ShortTargetName(data->GetSource(), data->GetRefKind(), show);
    }
    const bool named = !text.isEmpty();
    // The first match wins, and the intensity symbols come before plusOnly. Intensity at 100 gives
    // "FL" even with plusOnly, while at 55 it gives "+" with plusOnly and the number without.
    // Other parameters never show "MK", "-" or "FL" from this chain.
    if (!named) {
        const int code = SourceCode(*entry);
        const bool intensity = entry->GetParamNumber() == INTENSITY;
        if (intensity && (code == SOURCE_MARKED || code == SOURCE_MARK_CUE)) {
            text = QStringLiteral("MK");
        } else if (intensity && code == SOURCE_ASSERTED && level == 0.0) {
            text = QStringLiteral("-");
        } else if (intensity && level == FULL) {
            text = QStringLiteral("FL");
        } else if (options.plusOnly) {
            text = QStringLiteral("+");
        } else {
            std::array<char, TEXT_SIZE> buffer{};
            const bool decimals = !options.ownSource && !hasReference;
            FormatLevelNumber(buffer.data(), buffer.size(), level, decimals);
            text = QString::fromUtf8(buffer.data());
        }
    }
    if (named && dimmable != nullptr) {
        const DisplayLevelC* display = entry->GetDisplay();
        if (display != nullptr && display->GetFlag())
            *dimmable = false;
    }
    // Without withLevel the effect replaces the text built so far. With it, reference 0.0 and the
    // text "FL" give "Stop FL".
    if (options.ownSource && hasReference) {
        QString effect;
        if (reference == 0.0) {
            effect = QStringLiteral("Stop");
        } else {
            std::array<char, TEXT_SIZE> buffer{};
            FormatObjectNumber(buffer.data(), buffer.size(), reference, true);
            effect = QStringLiteral("E") + QString::fromUtf8(buffer.data());
        }
        // The two-argument form of arg fills both places in one pass, so a "%1" inside a source
        // label is not taken for a placeholder.
        text = options.withLevel ? QStringLiteral("%1 %2").arg(effect, text) : effect;
    }
    return text;
}

// The checks run from strongest to weakest: no level, restrict, forceReference, filtered, mark
// code, source code. Moving one changes which colour wins.
QColor GetObjectStateColor(const ParamLevelC* entry, const ObjectColourOptionsC& options)
{
    if (entry == nullptr)
        return LevelColour::White();
    if (!entry->GetLevelFlag())
        return LevelColour::Grey();
    int c = SourceCode(*entry);
    // Blocked is folded into asserted, and anything not asserted or marked turns grey at once.
    // That happens before forceReference is looked at, so source code 2 stays grey even with
    // forceReference set.
    if (options.restrict) {
        if (c == SOURCE_BLOCKED)
            c = SOURCE_ASSERTED;
        else if (c != SOURCE_ASSERTED && c != SOURCE_MARKED && c != SOURCE_MARKED_PART)
            return LevelColour::Grey();
    }
    const DisplayLevelC* r = entry->GetDisplay();
    // Comes before the filtered test, so a filtered value still gets the reference colour.
    if (options.forceReference)
        return r != nullptr && SecondCode(*r) == SECOND_TIMED ? LevelColour::Red() : LevelColour::Blue();
    if (r != nullptr && FirstCode(*r) == FIRST_FILTERED)
        return LevelColour::Grey();
    const bool strong = options.strong;
    // Only mark codes 0 and playback go on to the source code. A submaster level is yellow
    // whatever its source code is. An unlisted mark code gives grey, an unlisted source code
    // black.
    switch (MarkCode(*entry)) {
    case 0:
    case MARK_PLAYBACK:
        switch (c) {
        case 0:
        case SOURCE_WHITE_A:
        case SOURCE_UNDERLINED:
            return LevelColour::White();
        case SOURCE_ASSERTED:
        case SOURCE_BLOCKED:
            return LevelColour::Magenta();
        case SOURCE_BLUE:
            return strong ? LevelColour::Blue() : LevelColour::LightBlue();
        case SOURCE_GREEN:
        case SOURCE_MARK_CUE:
        case SOURCE_MARKED_PART:
            return strong ? LevelColour::Green() : LevelColour::MutedGreen();
        // Here strong changes the hue and not just the shade: the full colour matches an asserted
        // level, the pale one matches the green group.
        case SOURCE_MARKED:
            return strong ? LevelColour::Magenta() : LevelColour::MutedGreen();
        case SOURCE_GREY:
            return LevelColour::Grey();
        default:
            return LevelColour::Black();
        }
    case MARK_SUBMASTER:
    case MARK_SUBMASTER_B:
        return strong ? LevelColour::Yellow() : LevelColour::PaleYellow();
    case MARK_PARK:
        return LevelColour::White();
    case MARK_SCALED_PARK:
        return LevelColour::Yellow();
    case MARK_MANUAL:
        return strong ? LevelColour::Red() : LevelColour::LightRed();
    default:
        return LevelColour::Grey();
    }
}

QColor AdjustLevelStateColor(const QColor& first, const QColor& second)
{
    // The array order is the rank, highest first, and the arguments can be swapped without
    // changing the result. White with Blue gives White, and Red with LightRed gives LightRed.
    const QColor order[] = {
        LevelColour::LightRed(),   LevelColour::Red(),   LevelColour::Amber(), LevelColour::White(),
        LevelColour::LightBlue(),  LevelColour::Blue(),  LevelColour::MutedGreen(), LevelColour::Green(),
    };
    for (const QColor& colour : order) {
        if (second == colour || first == colour)
            return colour;
    }
    // Magenta ranks below the greens and above the colours that follow. It is tested apart because
    // it has two shades, and the result is the shade of the current setting.
    if (IsMagenta(first) || IsMagenta(second))
        return LevelColour::Magenta();
    for (const QColor& colour : {LevelColour::Greyed(), LevelColour::PaleYellow(), LevelColour::Yellow(),
                                 LevelColour::Grey()}) {
        if (second == colour || first == colour)
            return colour;
    }
    // An invalid QColor matches no entry either, so it loses to any listed colour and two of them
    // end here.
    return LevelColour::Black();
}

LevelStatePassC LevelStatePassFor(const void* cue, bool tracked, bool accumulate)
{
    // Accumulate outranks the tracked flag, so later entries of a tracked row are merged and not
    // dimmed.
    if (accumulate)
        return LevelStatePassC::Accumulate;
    return cue != nullptr && tracked ? LevelStatePassC::Dimmed : LevelStatePassC::Fresh;
}

void ComputeLevelStateColor(const ParamLevelC* entry, const DisplayLevelC* r, LevelStatePassC pass, CellRowC* row)
{
    if (row == nullptr)
        return;
    // The row's state colour keeps its old value here, as it does wherever NONE is written. It has
    // no meaning while the state is NONE.
    if (entry == nullptr) {
        row->state = LevelState::NONE;
        return;
    }
    const double rate = entry->GetMark();
    const int c = SourceCode(*entry);
    // -1 stands for a missing display value and matches none of the codes tested below.
    const int first = r != nullptr ? FirstCode(*r) : -1;
    const int second = r != nullptr ? SecondCode(*r) : -1;
    // Either sign is enough: a rate on the entry or first code 6 on its display value.
    const bool marked = rate != NO_NUMBER || first == FIRST_MARKED;
    auto set = [row](int state, const QColor& colour) {
        row->state = state;
        row->stateColour = colour;
    };
    if (pass == LevelStatePassC::Dimmed) {
        // Any state left in the row is dropped, even for an asserted level; only the text colour
        // depends on the source code.
        row->state = LevelState::NONE;
        if (c != SOURCE_ASSERTED && c != SOURCE_BLOCKED && c != SOURCE_MARKED && c != SOURCE_MARKED_PART)
            row->textColour = LevelColour::Greyed();
        return;
    }
    // The first match wins. First code 6 with second code 6 gives a red M, but with second code 5
    // it gives R, because R is tested before the mark.
    if (pass == LevelStatePassC::Fresh) {
        if (first == FIRST_FILTERED)
            set(LevelState::N, LevelColour::Lilac());
        else if (first == FIRST_BLOCKED)
            set(LevelState::A, LevelColour::Red());
        else if (first == FIRST_B)
            set(LevelState::B, LevelColour::Red());
        else if (second == SECOND_R)
            set(LevelState::R, LevelColour::Red());
        else if (marked)
            set(LevelState::M, second == SECOND_TIMED ? LevelColour::Red() : LevelColour::Blue());
        else if (c == SOURCE_BLOCKED)
            set(LevelState::A, LevelColour::Blue());
        else if (second == SECOND_I)
            set(LevelState::I, LevelColour::Yellow());
        else if (second == SECOND_C)
            set(LevelState::C, LevelColour::Yellow());
        else
            row->state = LevelState::NONE;
        return;
    }
    // Accumulating: a state the row already carries counts as found.
    auto has = [row](int state, const QColor& colour) { return row->state == state && row->stateColour == colour; };
    // Each step accepts this entry's code or the same state and colour already in the row, so the
    // higher rank survives: a red A stays when the new entry has second code 5, but gives way to a
    // filtered one. The ranks differ from the fresh pass: a timed M comes before B and R, and a
    // blocked source before a blue M. An entry with source code 4 and a rate thus gives M when
    // fresh and a blue A here, so the two chains cannot share one order.
    if (first == FIRST_FILTERED || has(LevelState::N, LevelColour::Lilac()))
        set(LevelState::N, LevelColour::Lilac());
    else if (first == FIRST_BLOCKED || has(LevelState::A, LevelColour::Red()))
        set(LevelState::A, LevelColour::Red());
    else if ((r != nullptr && marked && second == SECOND_TIMED) || has(LevelState::M, LevelColour::Red()))
        set(LevelState::M, LevelColour::Red());
    else if (first == FIRST_B || has(LevelState::B, LevelColour::Red()))
        set(LevelState::B, LevelColour::Red());
    else if (second == SECOND_R || has(LevelState::R, LevelColour::Red()))
        set(LevelState::R, LevelColour::Red());
    else if (c == SOURCE_BLOCKED || has(LevelState::A, LevelColour::Blue()))
        set(LevelState::A, LevelColour::Blue());
    else if (marked || has(LevelState::M, LevelColour::Blue()))
        set(LevelState::M, LevelColour::Blue());
    else if (second == SECOND_I || has(LevelState::I, LevelColour::Yellow()))
        set(LevelState::I, LevelColour::Yellow());
    else if (second == SECOND_C || has(LevelState::C, LevelColour::Yellow()))
        set(LevelState::C, LevelColour::Yellow());
    else
        row->state = LevelState::NONE;
}

QString GetStateLetter(int code)
{
    // NONE and the unused code 6 reach the default and show no letter.
    switch (code) {
    case LevelState::A:
        return QStringLiteral("A");
    case LevelState::B:
        return QStringLiteral("B");
    case LevelState::M:
        return QStringLiteral("M");
    case LevelState::I:
        return QStringLiteral("I");
    case LevelState::R:
        return QStringLiteral("R");
    case LevelState::C:
        return QStringLiteral("C");
    case LevelState::N:
        return QStringLiteral("N");
    default:
        return {};
    }
}
