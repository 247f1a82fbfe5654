/*
 * Holds one colour filter's texts, colour bytes and optional spectrum. The object owns its
 * spectrum alone: copying and SetSpectrum duplicate it, so the caller keeps its own.
 */
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"

ColorFilterDescC::ColorFilterDescC() : GenericDescC(COLOR_FILTER_TYPE) {}

ColorFilterDescC::ColorFilterDescC(const ColorFilterDescC& other)
    : GenericDescC(other),
      m_subKind(other.m_subKind),
      m_manufacturer(other.m_manufacturer),
      m_number(other.m_number),
      m_series(other.m_series),
      m_name(other.m_name),
      m_sortText(other.m_sortText),
      m_colorDefined(other.m_colorDefined),
      m_red(other.m_red),
      m_green(other.m_green),
      m_blue(other.m_blue)
{
    // A unique_ptr cannot be copied, so the samples are duplicated here; a null source leaves
    // none.
    SetSpectrum(other.m_spectrum.get());
}

ColorFilterDescC::~ColorFilterDescC() = default;

void ColorFilterDescC::Clear()
{
    m_subKind = 1;
    m_manufacturer.reset();
    m_series.reset();
    m_name.reset();
    m_sortText.reset();
    m_number = 0;
    m_colorDefined = m_red = m_green = m_blue = 0;
    m_spectrum.reset();
}

void ColorFilterDescC::SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_colorDefined = 1;
    m_red = red;
    m_green = green;
    m_blue = blue;
}

void ColorFilterDescC::SetSpectrum(const ColorSpectrum* spectrum)
{
    // Handing back the object's own spectrum, or null when there is none, changes nothing and
    // needs no copy.
    if (spectrum == m_spectrum.get())
        return;
    m_spectrum = spectrum != nullptr ? std::make_unique<ColorSpectrum>(*spectrum) : nullptr;
}
