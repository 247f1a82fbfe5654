/*
 * Resets and archives one display record of a snapshot. Storing and loading share one field order:
 * the fixed fields first, then the column texts and the column widths, each in a nested archive
 * object with its own count. Loading replaces both lists, checks each count against the data and
 * stops at the first element that cannot be read, so the two lists can end up with different
 * lengths.
 */
#include "ShowDataObjects/Objects/SnapshotDisplayC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Objects/SnapshotArchive.h"

namespace {
constexpr unsigned char SNAPSHOT_DISPLAY_VERSION = 0;
constexpr unsigned char SNAPSHOT_LIST_VERSION = 0;
// The least a stored column text or width takes (its count, or the value).
constexpr std::uint32_t MIN_TEXT_BYTES = 4;
constexpr std::uint32_t MIN_WIDTH_BYTES = 8;
} // namespace

// Built through Reset so that a new record and a reset one hold the same values.
SnapshotDisplayC::SnapshotDisplayC()
{
    Reset();
}

void SnapshotDisplayC::Reset()
{
    area = 0;
    displayType = 0;
    displayNumber = 0;
    current = false;
    values.fill(0);
    // The flags start set, unlike current, so code that wants one off has to clear it.
    flags.fill(true);
    text.clear();
    columnTexts.clear();
    columnWidths.clear();
}

void SnapshotDisplayC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SNAPSHOT_DISPLAY_VERSION, "SnapshotDisplayC");
    if (!scope.Began())
        return;
    archive.SerializeInt(area).SerializeInt(displayType).SerializeInt(displayNumber).SerializeBool(current);
    for (std::int32_t& value : values)
        archive.SerializeInt(value);
    for (bool& flag : flags)
        archive.SerializeBool(flag);
    // A stored empty text leaves the field as it was. SerializeDisplays loads into a new record,
    // whose text is already empty, so the result is still empty.
    SerializeStdString(archive, text);

    {
        // The surrounding block ends this scope before the widths object is opened, which keeps
        // the two objects side by side instead of nested.
        ArchiveObjectScope texts(archive, SNAPSHOT_LIST_VERSION, "SnapshotDisplayC texts");
        if (texts.Began()) {
            std::uint32_t count = static_cast<std::uint32_t>(columnTexts.size());
            archive.SerializeUInt(count);
            if (archive.IsStoring()) {
                for (std::string& column : columnTexts)
                    SerializeStdString(archive, column);
            } else {
                columnTexts.clear();
                if (ArchiveCountFits(archive, count, MIN_TEXT_BYTES, "SnapshotDisplayC: column text count beyond the data")) {
                    for (std::uint32_t i = 0; i < count; ++i) {
                        std::string column;
                        // An empty column has to keep its place, so the loop ends on the return
                        // value and not on empty text: eight stored empty texts load as eight
                        // entries.
                        if (!LoadStdString(archive, column))
                            break;
                        columnTexts.push_back(std::move(column));
                    }
                }
            }
        }
    }
    {
        ArchiveObjectScope widths(archive, SNAPSHOT_LIST_VERSION, "SnapshotDisplayC widths");
        if (widths.Began()) {
            std::uint32_t count = static_cast<std::uint32_t>(columnWidths.size());
            archive.SerializeUInt(count);
            if (archive.IsStoring()) {
                for (std::int32_t& width : columnWidths)
                    archive.SerializeInt(width);
            } else {
                columnWidths.clear();
                if (ArchiveCountFits(archive, count, MIN_WIDTH_BYTES, "SnapshotDisplayC: width count beyond the data")) {
                    for (std::uint32_t i = 0; i < count; ++i) {
                        std::int32_t width = 0;
                        // A width of 0 is a valid value, so the position, not the width, shows
                        // whether anything was read.
                        const std::uint32_t before = archive.GetPosition();
                        archive.SerializeInt(width);
                        if (archive.GetPosition() == before)
                            break;
                        columnWidths.push_back(width);
                    }
                }
            }
        }
    }
}
