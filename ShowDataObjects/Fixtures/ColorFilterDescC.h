#pragma once
// The description of a colour filter (gel): maker, number, series, name,
// sort text, its colour as red, green, blue (or undefined) and an optional
// measured spectrum.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ShowDataObjects/Fixtures/ColorTypes.h"
#include "ShowDataObjects/Fixtures/GenericDescC.h"

class ColorFilterDescC : public GenericDescC {
public:
    ColorFilterDescC();
    // A deep copy (texts and spectrum duplicated).
    ColorFilterDescC(const ColorFilterDescC& other);
    ColorFilterDescC& operator=(const ColorFilterDescC&) = delete;
    ~ColorFilterDescC() override;

    // Sub-kind 1, all texts none, number 0, colour undefined (0, 0, 0, 0),
    // no spectrum.
    void Clear();

    std::int32_t GetSubKind() const { return m_subKind; }
    void SetSubKind(std::int32_t subKind) { m_subKind = subKind; }
    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }

    const char* getManufacturer() const { return TextOf(m_manufacturer); }
    const char* GetSeries() const { return TextOf(m_series); }
    const char* GetName() const { return TextOf(m_name); }
    const char* GetSortText() const { return TextOf(m_sortText); }
    void SetManufacturer(const char* text) { SetText(m_manufacturer, text); }
    void SetSeries(const char* text) { SetText(m_series, text); }
    void SetName(const char* text) { SetText(m_name, text); }
    void SetSortText(const char* text) { SetText(m_sortText, text); }

    // Defined flag 1 and the three bytes.
    void SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t IsColorDefined() const { return m_colorDefined; }
    std::uint8_t GetRed() const { return m_red; }
    std::uint8_t GetGreen() const { return m_green; }
    std::uint8_t GetBlue() const { return m_blue; }

    const ColorSpectrum* GetSpectrum() const { return m_spectrum.get(); }
    // Deletes the old spectrum and keeps a copy, or none.
    void SetSpectrum(const ColorSpectrum* spectrum);

private:
    std::int32_t m_subKind = 1;
    std::optional<std::string> m_manufacturer;
    std::int32_t m_number = 0;
    std::optional<std::string> m_series;
    std::optional<std::string> m_name;
    std::optional<std::string> m_sortText;
    std::uint8_t m_colorDefined = 0;
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
    std::unique_ptr<ColorSpectrum> m_spectrum;
};
