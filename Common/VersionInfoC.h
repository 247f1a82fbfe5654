#pragma once
// The version of one of the program's internal libraries: six numeric parts
// (limits 99, 9, 99, 9, 9, 999), a release date, a notice and a name.

#include <cstdint>
#include <string>

class VersionInfoC {
public:
    enum SetResultE { SET_OK = 0, SET_NO_MEMORY = 3, SET_CLAMPED = 6 };
    enum FormatResultE { FORMAT_OK = 0, FORMAT_BAD_COUNT = 1 };
    static constexpr int PART_COUNT = 6;
    static constexpr uint16_t PART_LIMITS[PART_COUNT] = {99, 9, 99, 9, 9, 999};

    // All parts 0, no texts.
    VersionInfoC();
    virtual ~VersionInfoC();
    VersionInfoC(const VersionInfoC&) = delete;
    VersionInfoC& operator=(const VersionInfoC&) = delete;

    // Replaces everything; a null text stays null. SET_NO_MEMORY (all texts
    // freed) when a copy cannot be made; SET_CLAMPED when a part was above
    // its limit and was stored as the limit; else SET_OK.
    int Set(uint16_t part1, uint16_t part2, uint16_t part3, uint16_t part4, uint16_t part5, uint16_t part6,
            const char* date, const char* notice, const char* name);

    // Part 1 as "%u", then parts 2..count each as ".%1u" into text.
    // FORMAT_BAD_COUNT (text untouched) when count is outside 1..6.
    int Format(int count, std::string& text) const;

    uint16_t Part(int index) const { return (index >= 0 && index < PART_COUNT) ? m_parts[index] : 0; }
    const char* Date() const { return m_date; }
    const char* Notice() const { return m_notice; }
    const char* Name() const { return m_name; }

private:
    void FreeTexts();

    uint16_t m_parts[PART_COUNT];
    char* m_date;
    char* m_notice;
    char* m_name;
};
