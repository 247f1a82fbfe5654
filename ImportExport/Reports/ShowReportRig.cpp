// The rig sections of the report: the patched fixture personalities and
// the patch table, each one heading and one table on tab stops.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int RIG_TEXT_MANUFACTURER = 8;
constexpr int RIG_TEXT_MODEL = 9;
constexpr int RIG_TEXT_CHANNEL = 11;
constexpr int RIG_TEXT_ADDRESS = 12;
constexpr int RIG_TEXT_FIXTURE_TYPE = 13;
constexpr int RIG_TEXT_LABEL = 14;
// The catalogue's "Unknown", read by its raw index.
constexpr int RIG_CATALOGUE_UNKNOWN = 15;
// The width of this sample is the gap between the widest manufacturer name and the model column.
constexpr const char* MODEL_GAP_SAMPLE = "w";
// Four digits set the room for the channel numbers: WritePatchSection right-aligns each number so
// that one as wide as this sample starts at x 0.
constexpr const char* CHANNEL_SAMPLE = "9999";
// Room for an entry's address text.
constexpr std::size_t ADDRESS_TEXT_SIZE = 80;

} // namespace

// Walks m_personalities twice with the same patched test: the first walk finds the widest
// manufacturer, the second writes the rows. The tab stop has to be known before the first row, so
// the two tests must stay alike. With no patched personality it returns before the heading.
void ShowReportC::WritePersonalitiesSection()
{
    double manufacturerWidth = ReportTextWidth(RIG_TEXT_MANUFACTURER);
    bool anyPatched = false;
    for (const PersonalityEntryC& personality : m_personalities) {
        if (!personality.patched)
            continue;
        anyPatched = true;
        manufacturerWidth = std::max(manufacturerWidth, m_output->TextWidth(personality.description->getManufacturer()));
    }
    if (!anyPatched)
        return;
    BeginSection(SectionHeading(SECTION_PERSONALITIES), SECTION_PERSONALITIES);
    // The PDF run puts the model column on a whole unit.
    const double modelColumn = manufacturerWidth + m_output->TextWidth(MODEL_GAP_SAMPLE);
    // A computed column of 83.6 becomes 83 in the PDF run and stays 83.6 in the printed run.
    m_output->SetTabStops(m_run == RUN_PDF ? std::floor(modelColumn) : modelColumn, 0, 0, 0, 0);
    m_output->NewLine();
    WriteReportText(RIG_TEXT_MANUFACTURER);
    m_output->NextTab();
    WriteReportText(RIG_TEXT_MODEL);
    for (const PersonalityEntryC& personality : m_personalities) {
        if (!personality.patched)
            continue;
        m_output->NewLine();
        m_output->WriteText(ShownLibraryName(personality.description->getManufacturer()));
        m_output->NextTab();
        m_output->WriteText(ShownLibraryName(personality.description->getModel()));
    }
    m_output->NewLineIfRoom();
}

// Measures the address and type columns in one walk of the patch, then writes the rows in a second
// walk. Both walks get their texts from the same two lambdas, so the widths fit what is written.
// Without a patch there is no heading; when the selection leaves the patch out, the heading and
// column titles still appear but both loops stop at once.
void ShowReportC::WritePatchSection()
{
    const PatchCollectionC* patch = m_show->GetPatch();
    if (patch == nullptr)
        return;
    // The model name of the entry's personality as a reader sees it (with
    // blanks), none when the library lacks it.
    const auto modelOf = [&](const PatchDefC& entry) -> std::optional<std::string> {
        // The position counts from 1, so 1 means m_personalities[0] and a value below 1 means that
        // no personality was found.
        const int found = FindPersonality(entry.GetFixtureType());
        const char* model =
            found >= 1 ? m_personalities[static_cast<std::size_t>(found) - 1].description->getModel() : nullptr;
        return model != nullptr ? std::optional<std::string>(ShownLibraryName(model)) : std::nullopt;
    };
    // Returns a string because the buffer is gone once the lambda ends.
    const auto addressOf = [](const PatchDefC& entry) {
        char buffer[ADDRESS_TEXT_SIZE];
        entry.FormatAddress(buffer, sizeof buffer, false);
        return std::string(buffer);
    };
    const bool included = m_selection.Includes(ReportSelectionC::KIND_PATCH);
    // The PDF run names a type the library lacks "Unknown"; the printed run
    // leaves its column empty.
    const bool namesUnknown = m_run == RUN_PDF;

    const double channelColumn = m_output->TextWidth(CHANNEL_SAMPLE) + m_unitWidth;
    double addressWidth = ReportTextWidth(RIG_TEXT_ADDRESS);
    double typeWidth = ReportTextWidth(RIG_TEXT_FIXTURE_TYPE);
    for (const auto& [channel, entry] : patch->ByChannel()) {
        if (!included)
            break;
        // The measuring mirrors the writing below: "Unknown" widens the column only in the run
        // that prints it.
        addressWidth = std::max(addressWidth, m_output->TextWidth(addressOf(*entry)));
        const std::optional<std::string> model = modelOf(*entry);
        if (model)
            typeWidth = std::max(typeWidth, m_output->TextWidth(*model));
        else if (namesUnknown)
            typeWidth = std::max(typeWidth, CatalogueTextWidth(RIG_CATALOGUE_UNKNOWN));
    }
    // Each stop is where the next column begins, one unit after the widest text before it. With a
    // unit of 10, a channel sample of 40, addresses of 60 and types of 100, the address starts at
    // 50, the type at 120 and the label at 230.
    const double addressStop = channelColumn + m_unitWidth + addressWidth;
    const double typeStop = addressStop + m_unitWidth + typeWidth;

    BeginSection(SectionHeading(SECTION_PATCH), SECTION_PATCH);
    m_output->NewLine();
    WriteReportText(RIG_TEXT_CHANNEL);
    m_output->SetTabStops(channelColumn, addressStop, typeStop, 0, 0);
    for (const int id : {RIG_TEXT_ADDRESS, RIG_TEXT_FIXTURE_TYPE, RIG_TEXT_LABEL}) {
        m_output->NextTab();
        WriteReportText(id);
    }
    for (const auto& [channel, entry] : patch->ByChannel()) {
        if (!included)
            break;
        m_output->NewLine();
        char number[16];
        std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(entry->GetChannel()));
        // Right-aligns the number so that it ends one unit before the address column. With that
        // column at 50 and a unit of 10, a number 10 wide starts at 30 and ends at 40.
        m_output->SetX(channelColumn - (m_output->TextWidth(number) + m_unitWidth));
        m_output->WriteText(number);
        m_output->NextTab();
        m_output->WriteText(addressOf(*entry));
        // The tab is taken even when no model follows; otherwise the label would land in the type
        // column.
        m_output->NextTab();
        if (const std::optional<std::string> model = modelOf(*entry))
            m_output->WriteText(*model);
        else if (namesUnknown)
            WriteCatalogueText(RIG_CATALOGUE_UNKNOWN);
        // The label is the last column, so a null or empty one can skip its tab without shifting
        // anything.
        const char* label = entry->GetLabel();
        if (label != nullptr && label[0] != '\0') {
            m_output->NextTab();
            m_output->WriteText(label);
        }
    }
    m_output->NewLineIfRoom();
}
