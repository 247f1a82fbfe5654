// The cue rows of GridCueListC: one row per cue, and for a cue with parts
// a header row followed by one row per part; the cue that fades or stands on
// the cue list's fader is marked, the context's current cue followed.
#include "Console/Displays/Grids/GridCueListC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IPlaybackCuesC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kTexts = 9;
constexpr int kTextBlock = 4;
constexpr int kTextPartialBlock = 6;
constexpr int kTextAssert = 8;
constexpr int kTextPartialAssert = 10;
constexpr int kTextMarkReference = 11;
constexpr int kTextMark = 13;
constexpr int kTextDefault = 15;
constexpr int kTextMarking = 128;
constexpr int kEffectTexts = 10;
constexpr int kTextEffect = 76;
constexpr int kTextListWord = 1;
constexpr int kTextHang = 17;
constexpr int kTextFollow = 19;
constexpr int kTextHold = 21;
constexpr int kTextOff = 137;
constexpr int kCueListIndexType = 0x17;
constexpr int kPlaybackStatusType = 0x0a;
constexpr int kExpandType = 0x1c;
constexpr int kFullRate = 100;
constexpr double kNoCurve = -1.0;
constexpr int kWholeThousand = 1000;
constexpr int kShortText = 5;
constexpr int kMergedCellMargins = 14;
constexpr int kPlainCellMargins = 1;
constexpr int kMergedSubMargins = 12;
constexpr int kPlainSubMargins = 5;
constexpr int kMergedDelayMargins = 16;
constexpr int kDelayMargins = 17;
constexpr int kNumberBuffer = 64;
constexpr int kCommandBuffer = 256;

const QColor kRunning(199, 139, 7);
const QColor kFading(180, 0, 0);
const QColor kStartColour(205, 195, 210);
const QColor kDimTiming(80, 74, 94);
const QColor kYellow(255, 255, 0);

QString NumberText(double number)
{
    char buffer[kNumberBuffer] = {};
    FormatObjectNumber(buffer, sizeof buffer, number, true);
    return QString::fromLatin1(buffer);
}

// The part record of an entry without creating one: the part numbered p
// (p > 0), else the first part.
TargetPartC* FindPart(TargetC& cue, double part)
{
    const auto& parts = cue.GetParts().Objects();
    if (parts.empty())
        return nullptr;
    if (part > 0.0) {
        auto it = parts.find(part);
        return it != parts.end() ? static_cast<TargetPartC*>(it->second) : nullptr;
    }
    return static_cast<TargetPartC*>(parts.begin()->second);
}

bool HasParts(const TargetC& cue) { return cue.ArePartsEnabled() && cue.GetParts().Count() > 0; }

} // namespace

std::vector<GridCueListC::EntryC> GridCueListC::Entries(const CueListC& list)
{
    std::vector<EntryC> entries;
    entries.reserve(list.Count());
    CueListC::CueIterator it;
    for (TargetC* cue = list.FirstCueIt(it); cue != nullptr; cue = list.NextCueIt(it)) {
        entries.push_back({cue, -1.0});
        if (!HasParts(*cue))
            continue;
        for (const auto& [number, part] : cue->GetParts().Objects()) {
            (void)part;
            entries.push_back({cue, number});
        }
    }
    return entries;
}

int GridCueListC::HighContrastFont() const { return DisplayServicesC::HighContrast() ? FONT_CONTRAST : FONT_CELL; }

void GridCueListC::RefreshCues()
{
    DisplayC* parent = FindParentDisplay(this);
    if (parent == nullptr)
        return;
    IDisplayContextC& context = DisplayServicesC::Context();
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    const int workspaceMode = workspace.GetChannelDisplayMode();
    TObjectId current = m_Current;
    bool follow = true;
    std::vector<double> fading;
    double faderCurrent = -1.0;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshCues");
        const int kind = context.ContextKind();
        const bool grammar = context.IsKindFromList();
        const int parentType = parent->GetDisplayType();
        if (m_Current.IsUnset() && parentType == kCueListIndexType) {
            m_Current.list = FIRST_CUE_LIST;
            current.list = FIRST_CUE_LIST;
        }
        if (m_Mode == MODE_STRIP) {
            if (workspaceMode == WORKSPACE_LIVE)
                current = context.CurrentCue();
        } else if (m_Mode == MODE_FOLLOW_WORKSPACE) {
            if (workspaceMode == WORKSPACE_BLIND_CUE && kind == KIND_CUES && !grammar)
                current = context.CurrentCue();
        } else if (parentType == kPlaybackStatusType || parentType == kExpandType) {
            current = context.CurrentCue();
        } else if (parentType == kCueListIndexType) {
            if (kind == KIND_CUES && grammar)
                current = context.CurrentCue();
            else
                follow = false;
        }
        m_CueList = static_cast<int>(current.list);
        auto* playbacks = dynamic_cast<IPlaybackCuesC*>(&context);
        if (playbacks != nullptr && m_CueList >= FIRST_CUE_LIST && m_CueList <= LAST_CUE_LIST)
            playbacks->PlaybackCues(m_CueList, fading, faderCurrent);
        IShowDataC* show = context.Show();
        CueListsC* lists = show != nullptr ? show->GetCueLists() : nullptr;
        CueListC* list = lists != nullptr && m_CueList >= FIRST_CUE_LIST && m_CueList <= LAST_CUE_LIST
                             ? lists->FindOrCreate(m_CueList, false)
                             : nullptr;
        if (list == nullptr) {
            ClearRows(m_HeaderRows, m_DataRows);
            return;
        }
        const std::vector<EntryC> entries = Entries(*list);
        const auto indexOf = [&entries](const TObjectId& id) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const double part = entries[i].part;
                if (entries[i].cue->GetNumber() == id.number && (part == id.part || (part <= 0.0 && id.part <= 0.0)))
                    return static_cast<int>(i);
            }
            return -1;
        };
        int first = m_TopRow;
        if (m_Mode == MODE_FIXED) {
            const int index = current.IsUnset() ? -1 : indexOf(current);
            if (follow && m_Linked && index >= 0 && current != m_Current) {
                m_Current = current;
                DisplayServicesC::Context().SyncLinkedDisplays(parent, -1);
            }
        } else if (m_Mode == MODE_FOLLOW_WORKSPACE) {
            if (kind == KIND_CUES && follow && !current.IsUnset() && (current != m_Current || m_Relayout)) {
                const int index = indexOf(current);
                if (index >= 0 && (index < m_TopRow || index >= m_TopRow + m_VisibleRows))
                    m_TopRow = index;
                const int count = static_cast<int>(entries.size());
                if (m_TopRow + m_VisibleRows > count)
                    m_TopRow = count - m_VisibleRows;
                m_TopRow = std::max(m_TopRow, 0);
                m_Current = current;
            }
            first = m_TopRow;
        } else {
            first = current.IsUnset() ? -1 : indexOf(current);
        }
        // Only a new title touches the header row (its merged group titles
        // are drawn once with the table).
        const QString title = QStringLiteral("%1 %2").arg(GetText(kTexts, 1)).arg(m_CueList);
        QString shown;
        m_Grid.GetCellText(0, 0, shown);
        if (shown != title)
            m_Grid.SetCellText(0, 0, title);
        for (int k = 0; k < m_DataRows; ++k) {
            const int row = m_HeaderRows + k;
            const int index = first + k;
            const bool stripEnd = m_Mode == MODE_STRIP && k > 0;
            if (first < 0 || stripEnd || index >= static_cast<int>(entries.size())) {
                ClearRows(row, 1);
                continue;
            }
            FillCueRow(row, k, entries[static_cast<std::size_t>(index)], current, follow, fading, faderCurrent,
                       *list, *show);
        }
    }
}

void GridCueListC::FillCueRow(int row, int k, const EntryC& entry, const TObjectId& current, bool follow,
                              const std::vector<double>& fading, double faderCurrent, CueListC& list,
                              IShowDataC& show)
{
    TargetC& cue = *entry.cue;
    const double p = entry.part;
    const double number = cue.GetNumber();
    const bool hasParts = HasParts(cue);
    const bool oneRow = m_DataRows == 1;
    const bool isCurrent = number == current.number && (p == current.part || (p <= 0.0 && current.part <= 0.0));
    const bool timingRow = p > 0.0 || !hasParts;
    const bool cueRow = p <= 0.0 || m_Mode == MODE_STRIP || k == 0;

    QColor colour = kStartColour;
    int state = ROW_IDLE;
    QColor rowColour = Qt::transparent;
    QColor numberColour = Qt::white;
    if (m_ShowRunState && number == faderCurrent) {
        colour = kYellow;
        state = ROW_FADER_CURRENT;
        rowColour = oneRow ? QColor(Qt::white) : kRunning;
        numberColour = oneRow ? QColor(Qt::white) : QColor(Qt::black);
    } else if (m_ShowRunState && std::find(fading.begin(), fading.end(), number) != fading.end()) {
        colour = kFading;
        state = ROW_FADING;
        rowColour = oneRow ? QColor(Qt::white) : kFading;
    }
    if (follow && isCurrent) {
        colour = Qt::white;
        state |= ROW_CONTEXT_CURRENT;
    }
    if (!oneRow && k > 0 && p > 0.0)
        state |= ROW_PART_INDENT;
    m_Grid.SetRowData(row, state);
    m_Grid.SetRowTextColor(row, rowColour);
    m_Grid.SetCellTextColor(row, COL_CUE, numberColour);

    // Column 0: the cue number, or the part.
    const int contrast = HighContrastFont();
    QString text = NumberText(number);
    QString sub;
    bool suffixed = false;
    if (p > 0.0) {
        const QString partText = QStringLiteral("P%1").arg(static_cast<int>(p));
        if (!oneRow && k > 0) {
            sub = partText;
            text.clear();
        } else {
            text += QStringLiteral(" ") + partText;
            suffixed = true;
        }
    }
    int font = contrast;
    if (suffixed) {
        const int length = static_cast<int>(text.size());
        font = length <= 6 ? contrast : length <= 8 ? FONT_CELL : length <= 10 ? FONT_SMALL : FONT_TINY;
    } else if (number / OBJECT_NUMBER_SCALE + 0.5 >= kWholeThousand) {
        font = FONT_CELL;
    }
    m_Grid.SetCellText(row, COL_CUE, text);
    m_Grid.SetCellSubText(row, COL_CUE, sub);
    m_Grid.SetCellFont(row, COL_CUE, font);
    m_Grid.SetCellSubTextFont(row, COL_CUE, contrast);
    SetCellStyle(row, COL_CUE, state);

    // The cue list brings the cue's part summaries (the slots its entries
    // use, the longest times, partial blocks and asserts, pending marks) up
    // to date before anything of them is shown: a cue just recorded shows
    // its times and duration at once. It does so once per change dispatch.
    list.RefreshCueTimingSummary(number);

    // Timing columns.
    TargetPartC* part = FindPart(cue, p);
    if (p <= 0.0 && hasParts) {
        PartTimingC merged;
        cue.MergedPartTiming(merged);
        const QString duration = FormatTime(merged.GetLongest());
        m_Grid.SetCellText(row, COL_DURATION, duration);
        m_Grid.SetCellFont(row, COL_DURATION, duration.size() < kShortText ? FONT_CELL : FONT_11);
        if (m_Grid.IsCellMerged(row, COL_INT_UP))
            m_Grid.UnmergeCells(row, COL_INT_UP);
        for (int column = COL_INT_UP; column <= COL_BEAM; ++column) {
            m_Grid.SetCellText(row, column, QString());
            m_Grid.SetCellSubText(row, column, QString());
            SetCellStyle(row, column, STYLE_NONE);
            m_Grid.SetCellDecoration(row, column, -1);
        }
    } else if (part != nullptr) {
        FillTimingColumns(row, cue, p, colour);
    }

    // Flags.
    TargetPartC* base = part != nullptr ? FindPart(cue, -1.0) : nullptr;
    const int baseMode = base != nullptr ? base->GetMode() : 0;
    const bool blocked = cueRow && baseMode == TargetPartC::MODE_BLOCKED;
    QString block;
    if (blocked)
        block = GetText(kTexts, kTextBlock);
    else if (part != nullptr && part->HasRedundantMoves())
        block = GetText(kTexts, kTextPartialBlock);
    m_Grid.SetCellText(row, COL_BLOCK, block);
    QString assert;
    if (!blocked && cueRow && baseMode == TargetPartC::MODE_ASSERTED)
        assert = GetText(kTexts, kTextAssert);
    else if (part != nullptr && part->HasAsserts())
        assert = GetText(kTexts, kTextPartialAssert);
    m_Grid.SetCellText(row, COL_ASSERT, assert);
    m_Grid.SetCellText(row, COL_RATE,
                       timingRow && part != nullptr && part->GetRate() != kFullRate
                           ? QString::asprintf("%i", part->GetRate())
                           : QString());
    m_Grid.SetCellText(row, COL_CURVE,
                       timingRow && part != nullptr && part->GetValue() != kNoCurve ? NumberText(part->GetValue())
                                                                                   : QString());
    const char* label = part != nullptr ? cue.GetPartLabel(p) : nullptr;
    const QString labelText = QString::fromUtf8(label != nullptr ? label : "");
    m_Grid.SetCellText(row, COL_LABEL,
                       p > 0.0 ? QStringLiteral("           %1").arg(labelText) : labelText);
    m_Grid.SetCellText(row, COL_MARK, timingRow && part != nullptr ? MarkText(cue, *part, p, show) : QString());

    // The cue's own attributes.
    if (!cueRow) {
        for (int column : {COL_FOLLOW, COL_LINK, COL_LOOP, COL_HOLD, COL_ALL_FADE, COL_LINKS})
            m_Grid.SetCellText(row, column, QString());
        return;
    }
    QString followText;
    const TargetRefListC& references = std::as_const(cue).GetReferences();
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        if (reference->GetKind() != TargetRefC::KIND_FOLLOW_HANG)
            continue;
        followText = GetText(kTexts, reference->GetFlag() ? kTextHang : kTextFollow) + FormatTime(reference->GetValue());
        break;
    }
    m_Grid.SetCellText(row, COL_FOLLOW, followText);
    m_Grid.SetCellFont(row, COL_FOLLOW, followText.size() < kShortText ? FONT_CELL : FONT_11);
    const TObjectId& link = cue.GetLink();
    QString linkText;
    if (link.number != -1.0) {
        if (link.list != -1.0 && static_cast<int>(link.list) != m_CueList)
            linkText = QString::asprintf("%d/", static_cast<int>(link.list));
        linkText += NumberText(link.number);
    }
    m_Grid.SetCellText(row, COL_LINK, linkText);
    m_Grid.SetCellText(row, COL_LOOP, cue.GetLoopCount() >= 0 ? QString::asprintf("%i", cue.GetLoopCount()) : QString());
    m_Grid.SetCellText(row, COL_HOLD, cue.IsHold() ? GetText(kTexts, kTextHold) : QString());
    m_Grid.SetCellText(row, COL_ALL_FADE, cue.IsAllFade() ? QStringLiteral("*") : QString());
    m_Grid.SetCellText(row, COL_LINKS, ExternalLinks(cue, list));
}

QString GridCueListC::MarkText(TargetC& cue, const TargetPartC& part, double p, IShowDataC& show)
{
    const SystemSettingsC* settings = show.GetSystemSettings();
    const bool autoMark = settings != nullptr && settings->GetAutoMark();
    // Levels of the part marked into an earlier cue: a reference.
    if (!autoMark && cue.HasMarkedEntries(0, p))
        return part.IsMarked() ? QStringLiteral("+") : GetText(kTexts, kTextMarkReference);
    if (part.IsMarked())
        return GetText(kTexts, kTextMark);
    if (!autoMark && part.HasMarks())
        return GetText(kTexts, kTextMarking);
    if (autoMark && part.GetFlagA())
        return GetText(kTexts, kTextDefault);
    return QString();
}

QString GridCueListC::ExternalLinks(TargetC& cue, CueListC& list)
{
    QString links;
    IShowDataC* show = DisplayServicesC::Context().Show();
    const TargetRefListC& references = std::as_const(cue).GetReferences();
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        if (reference->GetKind() == TargetRefC::KIND_FOLLOW_HANG || reference->GetKind() == TargetRefC::KIND_NONE)
            continue;
        char buffer[kCommandBuffer] = {};
        FormatTargetCommandText(buffer, reference->GetSource(), reference->GetIdentity(), sizeof buffer, nullptr,
                                show);
        links += QString::fromUtf8(buffer);
        if (reference->GetKind() == TargetRefC::KIND_OFF)
            links += GetText(kTexts, kTextOff);
        const int time = reference->GetValue();
        if (time != 0 && time != TimingSlotC::NOT_SET)
            links += QStringLiteral(" %1 ").arg(GetText(kTexts, reference->GetFlag() ? kTextHang : kTextFollow)) +
                     FormatTime(time);
        links += QStringLiteral(" ");
    }
    // The effects that run from this cue on.
    TargetEffectListC effects;
    list.RunningEffects(cue.GetNumber(), effects, false);
    const auto& running = effects.Objects();
    if (!running.empty()) {
        links += GetText(kEffectTexts, kTextEffect) + NumberText(running.begin()->first);
        links += running.size() > 1 ? QStringLiteral("+ ") : QStringLiteral(" ");
    }
    // Cues of other lists that name this cue.
    const CueListReferenceListC& lists = list.GetListReferences();
    bool named = false;
    for (const auto& [key, reference] : lists.Objects()) {
        (void)key;
        const auto* entry = static_cast<const CueListReferenceC*>(reference);
        if (entry == nullptr || entry->GetIdentity().number != cue.GetNumber())
            continue;
        if (!named)
            links += QStringLiteral(" ") + GetText(kTexts, kTextListWord);
        named = true;
        links += QStringLiteral(" %1").arg(static_cast<int>(entry->GetIdentity().list));
    }
    return links.trimmed();
}

void GridCueListC::FillTimingColumns(int row, TargetC& cue, double part, const QColor& colour)
{
    TargetPartC* record = FindPart(cue, part);
    if (record == nullptr)
        return;
    const PartTimingC& timing = record->GetTiming();
    const QString duration = FormatTime(timing.GetLongest());
    m_Grid.SetCellText(row, COL_DURATION, duration);
    m_Grid.SetCellFont(row, COL_DURATION, duration.size() < kShortText ? FONT_CELL : FONT_11);
    const TimingSlotC* up = timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP);
    const TimingSlotC* down = timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN);
    const bool follows = down->IsTimeDefault() && down->IsDelayDefault() && down->GetTime() == up->GetTime() &&
                         down->GetDelay() == up->GetDelay();
    if (follows) {
        if (!m_Grid.IsCellMerged(row, COL_INT_UP))
            m_Grid.MergeCells(row, COL_INT_UP, row, COL_INT_DOWN);
        m_Grid.SetCellMargins(row, COL_INT_DOWN, kMergedCellMargins);
        m_Grid.SetCellSubTextMargins(row, COL_INT_UP, kMergedSubMargins);
        FillTimingCell(row, COL_INT_UP, *up, colour);
        m_Grid.SetCellText(row, COL_INT_DOWN, QString());
    } else {
        if (m_Grid.IsCellMerged(row, COL_INT_UP))
            m_Grid.UnmergeCells(row, COL_INT_UP);
        m_Grid.SetCellMargins(row, COL_INT_DOWN, kPlainCellMargins);
        m_Grid.SetCellSubTextMargins(row, COL_INT_UP, kPlainSubMargins);
        FillTimingCell(row, COL_INT_UP, *up, colour);
        FillTimingCell(row, COL_INT_DOWN, *down, colour);
    }
    FillTimingCell(row, COL_FOCUS, *timing.GetSlot(PartTimingC::SLOT_FOCUS), colour);
    FillTimingCell(row, COL_COLOR, *timing.GetSlot(PartTimingC::SLOT_COLOUR), colour);
    FillTimingCell(row, COL_BEAM, *timing.GetSlot(PartTimingC::SLOT_BEAM), colour);
}

void GridCueListC::FillTimingCell(int row, int column, const TimingSlotC& slot, QColor colour)
{
    const bool followsDefault = slot.IsTimeDefault() && slot.IsDelayDefault();
    const bool own = slot.IsUsed();
    if (own || followsDefault) {
        m_Grid.SetCellTextColor(row, column, Qt::transparent);
    } else {
        colour = kDimTiming;
        m_Grid.SetCellTextColor(row, column, colour);
    }
    m_Grid.SetCellDecoration(row, column, slot.HasDiscrete() ? ColorToFormat(colour) : -1);
    if (!own && followsDefault) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellSubText(row, column, QString());
        SetCellStyle(row, column, STYLE_NONE);
        return;
    }
    const bool merged = m_Grid.IsCellMerged(row, column);
    const bool delayed = slot.GetDelay() >= 1;
    if (delayed) {
        m_Grid.SetCellSubText(row, column, FormatTime(slot.GetDelay()));
        SetCellStyle(row, column, STYLE_TIME_DELAY);
        m_Grid.SetCellMargins(row, column, merged ? kMergedDelayMargins : kDelayMargins);
        m_Grid.SetCellAlignment(row, column, Qt::AlignCenter);
        m_Grid.SetCellSubTextAlignment(row, column, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_Grid.SetCellSubText(row, column, QString());
        SetCellStyle(row, column, STYLE_TIME);
        m_Grid.SetCellMargins(row, column, merged ? kMergedCellMargins : kPlainCellMargins);
        m_Grid.SetCellAlignment(row, column, Qt::AlignCenter);
        m_Grid.SetCellSubTextAlignment(row, column, Qt::AlignCenter);
    }
    const QString text = FormatTime(slot.GetTime());
    m_Grid.SetCellText(row, column, text);
    m_Grid.SetCellFont(row, column, text.size() <= (delayed ? 3 : 4) ? HighContrastFont() : FONT_11);
}
