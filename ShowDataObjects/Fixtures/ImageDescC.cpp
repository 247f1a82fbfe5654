/*
 * Tags the description as an image; Clear resets its own fields but leaves the base's key and
 * library mark.
 */
#include "ShowDataObjects/Fixtures/ImageDescC.h"

ImageDescC::ImageDescC() : GenericDescC(IMAGE_TYPE) {}

ImageDescC::~ImageDescC() = default;

void ImageDescC::Clear()
{
    m_subKind = 1;
    m_manufacturer.reset();
    m_series.reset();
    m_name.reset();
    m_sortText.reset();
    m_imageText.reset();
    m_number = 0;
    m_flag = 0;
}
