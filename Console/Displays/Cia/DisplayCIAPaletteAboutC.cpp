/*
 * Collects and paints a summary of one preset or palette: its number, label, move count and the
 * places that refer to it. DoRefresh builds a fresh text record under the show lock through Fill,
 * compares it with the kept one and asks for a repaint only on a difference. Fill finds the
 * object's own levels with FindLevels, then scans the levels of cues, and for a palette those of
 * presets, with RefersToTarget. Painting reads just the kept texts, so it needs no lock. The kind
 * decides the lookup, the reference kind searched for, the title and the rows.
 */
#include "Console/Displays/Cia/DisplayCIAPaletteAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/AboutTexts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>

namespace {
constexpr int PALETTE_REFRESH_DIVIDER = 4;
constexpr int PALETTE_TITLE_POINTS = 14;
constexpr int PALETTE_ROW_POINTS = 10;
constexpr int PALETTE_FIRST_ROW_Y = 40;
constexpr int PALETTE_ROW_STEP = 20;
// The first two texts, cues and presets, get a box that follows the widget's width; the later ones
// get a fixed width.
constexpr int PALETTE_WIDE_ROWS = 2;
// The title word of each kind.
const std::array<const char*, 5> PALETTE_KIND_WORDS = {"Preset", "Color", "Intensity", "Focus", "Beam"};

// All three parts are compared exactly, so the same number in another list or part is a different
// object.
bool SameIdentity(const TObjectId& a, const TObjectId& b)
{
    return a.number == b.number && a.list == b.list && a.part == b.part;
}
} // namespace

DisplayCIAPaletteAboutC::DisplayCIAPaletteAboutC(QWidget* parent)
    : DisplayC(parent)
    , DataObserverC(PALETTE_REFRESH_DIVIDER)
    , m_TitleFont(QStringLiteral("Arial"), PALETTE_TITLE_POINTS, QFont::Normal)
    , m_RowFont(QStringLiteral("Arial"), PALETTE_ROW_POINTS, QFont::Normal)
{
    // Any change in the show can alter the counts, so the page listens to everything and lets
    // DoRefresh filter out passes that change no text.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->RegisterForEverything(this);
}

DisplayCIAPaletteAboutC::~DisplayCIAPaletteAboutC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString DisplayCIAPaletteAboutC::Title() const
{
    if (m_Kind < KIND_PRESET || m_Kind > KIND_BEAM)
        return {};
    QString word = QString::fromLatin1(PALETTE_KIND_WORDS[static_cast<std::size_t>(m_Kind)]);
    if (IsPalette())
        word += QStringLiteral(" Palette");
    // The two-argument form of arg() replaces both markers in one pass, so a label that itself
    // contains "%1" is not expanded. With number text "5" and label "Red", kind 1 gives "Color
    // Palette 5   Red".
    return word + QStringLiteral(" %1   %2").arg(m_Texts.m_Texts[TEXT_NUMBER], m_Texts.m_Texts[TEXT_LABEL]);
}

std::vector<std::pair<int, int>> DisplayCIAPaletteAboutC::Rows() const
{
    std::vector<std::pair<int, int>> rows;
    if (m_Kind < KIND_PRESET || m_Kind > KIND_BEAM)
        return rows;
    // A text's y depends on its index and not on how many rows come before it. A palette starts at
    // index 2 with y = 40; a preset starts at index 4 with y = 40 + 2 * 20 = 80, leaving the first
    // two places blank. Both end with index 7 at y = 140.
    for (int index = IsPalette() ? TEXT_CUES : TEXT_MOVES; index <= TEXT_CUE_LISTS; ++index)
        rows.emplace_back(PALETTE_FIRST_ROW_Y + (index - TEXT_CUES) * PALETTE_ROW_STEP, index);
    return rows;
}

const ChannelLevelListC* DisplayCIAPaletteAboutC::FindLevels(IShowDataC& show, QString& label) const
{
    if (m_Kind == KIND_PRESET) {
        // A preset is looked up by its number alone, while a palette needs the whole identity.
        const PresetC* preset = show.FindPreset(m_Target.number, false);
        if (preset == nullptr)
            return nullptr;
        label = QString::fromUtf8(preset->GetLabel());
        return &preset->GetLevels();
    }
    const PaletteC* palette = show.FindPalette(m_Target, false);
    if (palette == nullptr)
        return nullptr;
    label = QString::fromUtf8(palette->GetLabel());
    return &palette->GetLevels();
}

bool DisplayCIAPaletteAboutC::RefersToTarget(const ChannelLevelListC& levels, int refKind) const
{
    // Entries without level data are skipped. The reference kind must match as well as the
    // identity, since a preset and a palette may carry equal numbers.
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        const LevelDataC* data = entry->GetLevelData();
        if (data != nullptr && data->GetRefKind() == refKind && SameIdentity(data->GetSource(), m_Target))
            return true;
    }
    return false;
}

void DisplayCIAPaletteAboutC::Fill(IShowDataC& show, PaletteAboutTextsC& texts) const
{
    QString label;
    const ChannelLevelListC* own = FindLevels(show, label);
    // For an object that is not in the show the record stays empty, so texts from an earlier
    // target disappear at the next refresh.
    if (own == nullptr)
        return;
    texts.m_Texts[TEXT_NUMBER] = AboutTexts::ObjectNumber(m_Target.number);
    texts.m_Texts[TEXT_LABEL] = label;

    const int refKind = IsPalette() ? LevelDataC::REF_PALETTE : LevelDataC::REF_PRESET;
    int cues = 0;
    int cueLists = 0;
    double countedList = -1.0;
    QString first;
    QString last;
    AboutTexts::ForEachCue(show, [&](double list, TargetC& cue) {
        if (!RefersToTarget(cue.GetLevels(), refKind))
            return;
        ++cues;
        // This counts changes of list from one referring cue to the next, which relies on the cues
        // arriving grouped by list. Referring cues in lists 1, 1 and 3 give a count of 2.
        if (list != countedList) {
            countedList = list;
            ++cueLists;
        }
        // Each referring cue overwrites the last text, while the first keeps its initial value, so
        // both follow the visiting order.
        last = QStringLiteral("%1/%2").arg(static_cast<int>(list)).arg(AboutTexts::ObjectNumber(cue.GetNumber()));
        if (first.isEmpty())
            first = last;
    });

    if (IsPalette()) {
        int presets = 0;
        if (PresetListC* list = show.GetPresetList())
            for (const auto& [number, preset] : list->Objects()) {
                (void)number;
                if (preset != nullptr &&
                    RefersToTarget(static_cast<const PresetC*>(preset)->GetLevels(), LevelDataC::REF_PALETTE))
                    ++presets;
            }
        texts.m_Texts[TEXT_CUES] = QStringLiteral("Num Of Cues: %1").arg(cues);
        texts.m_Texts[TEXT_PRESETS] = QStringLiteral("Num of Presets: %1").arg(presets);
    }
    texts.m_Texts[TEXT_MOVES] = QStringLiteral("Num of Moves: %1").arg(own->Count());
    texts.m_Texts[TEXT_FIRST_CUE] = QStringLiteral("First Cue: ") + (first.isEmpty() ? QStringLiteral("/") : first);
    texts.m_Texts[TEXT_LAST_CUE] = QStringLiteral("Last Cue: ") + (last.isEmpty() ? QStringLiteral("/") : last);
    texts.m_Texts[TEXT_CUE_LISTS] = QStringLiteral("Num of Cue Lists: %1").arg(cueLists);
}

void DisplayCIAPaletteAboutC::DoRefresh()
{
    // A hidden page skips the scan of the show and keeps its old texts until a refresh finds it
    // visible.
    if (!isVisible())
        return;
    PaletteAboutTextsC texts;
    if (m_Kind >= KIND_PRESET && m_Kind <= KIND_BEAM) {
        IDisplayContextC& context = DisplayServicesC::Context();
        // The guard lives just for this block: the show is read under the lock, and the comparison
        // and repaint request happen after its release.
        ScopedTrackedLockC guard(context.Lock(), "DisplayCIAPaletteAboutC DoRefresh");
        if (IShowDataC* show = context.Show())
            Fill(*show, texts);
    }
    if (texts.m_Texts == m_Texts.m_Texts)
        return;
    m_Texts = texts;
    ++m_RepaintCount;
    update();
}

void DisplayCIAPaletteAboutC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        // Only the exposed area is filled, and the same area is copied at the end, so the unfilled
        // rest of the pixmap never reaches the screen.
        painter.fillRect(event->rect(), AboutPaint::BACKGROUND);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QString title = Title();
        if (!title.isEmpty()) {
            painter.setPen(AboutPaint::PEN);
            painter.setFont(m_TitleFont);
            AboutPaint::DrawLine(painter, AboutPaint::TitleRect(width()), title);
            painter.setFont(m_RowFont);
            for (const auto& [y, index] : Rows()) {
                const bool wide = index < TEXT_CUES + PALETTE_WIDE_ROWS;
                const QRect box = wide ? QRect(AboutPaint::ROW_X, y, width() - AboutPaint::TITLE_RIGHT_MARGIN,
                                               AboutPaint::FIRST_ROW_HEIGHT)
                                       : QRect(AboutPaint::ROW_X, y, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT);
                AboutPaint::DrawLine(painter, box, m_Texts.m_Texts[static_cast<std::size_t>(index)]);
            }
        }
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
