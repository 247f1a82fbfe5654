#pragma once
// The description of an image (a gobo or an effect glass): maker, number,
// series, name, sort text, the image text and a flag.

#include <cstdint>
#include <optional>
#include <string>

#include "ShowDataObjects/Fixtures/GenericDescC.h"

class ImageDescC : public GenericDescC {
public:
    ImageDescC();
    ImageDescC(const ImageDescC& other) = default;
    ImageDescC& operator=(const ImageDescC&) = delete;
    ~ImageDescC() override;

    // Sub-kind 1, all texts none, number 0, flag 0.
    void Clear();

    std::int32_t GetSubKind() const { return m_subKind; }
    void SetSubKind(std::int32_t subKind) { m_subKind = subKind; }
    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    std::uint8_t GetFlag() const { return m_flag; }
    // Stored as 1 when not zero.
    void SetFlag(int flag) { m_flag = flag != 0 ? 1 : 0; }

    const char* getManufacturer() const { return TextOf(m_manufacturer); }
    const char* GetSeries() const { return TextOf(m_series); }
    const char* GetName() const { return TextOf(m_name); }
    const char* GetSortText() const { return TextOf(m_sortText); }
    const char* GetText60() const { return TextOf(m_imageText); }
    void SetManufacturer(const char* text) { SetText(m_manufacturer, text); }
    void SetSeries(const char* text) { SetText(m_series, text); }
    void SetName(const char* text) { SetText(m_name, text); }
    void SetSortText(const char* text) { SetText(m_sortText, text); }
    void SetText60(const char* text) { SetText(m_imageText, text); }

private:
    std::int32_t m_subKind = 1;
    std::optional<std::string> m_manufacturer;
    std::int32_t m_number = 0;
    std::optional<std::string> m_series;
    std::optional<std::string> m_name;
    std::optional<std::string> m_sortText;
    std::optional<std::string> m_imageText;
    std::uint8_t m_flag = 0;
};
