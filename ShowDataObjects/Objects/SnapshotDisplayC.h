#pragma once
// One display recorded in a snapshot: where it was, which display it was,
// whether it was the shown tab of its area, and the display's own values
// (six integers, nine flags, a text, column texts with their widths). Which
// display type fills which value is the workspace's business; this object
// stores and copies them unchanged. A plain value; no lock.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TambFile;

class SnapshotDisplayC {
public:
    static constexpr int VALUE_COUNT = 6;
    static constexpr int FLAG_COUNT = 9;

    // As Reset leaves it.
    SnapshotDisplayC();

    // All integers 0, not current, the nine flags true, the text and both
    // lists empty.
    void Reset();

    // One object of version 0: area, display type, display number (ints);
    // current (bool); the six values (ints); the nine flags (bools); the text
    // (string); the column texts (one object: a count, then each text); the
    // widths (one object: a count, then each int). Loading rebuilds both
    // lists.
    void Serialize(TambFile& archive);

    std::int32_t area = 0;
    std::int32_t displayType = 0;
    std::int32_t displayNumber = 0;
    bool current = false;
    std::array<std::int32_t, VALUE_COUNT> values{};
    std::vector<std::string> columnTexts;
    std::vector<std::int32_t> columnWidths;
    std::array<bool, FLAG_COUNT> flags{};
    std::string text;
};
