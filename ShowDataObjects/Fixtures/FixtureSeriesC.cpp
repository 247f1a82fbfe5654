/*
 * Copies the given name, leaving it unset for null.
 */
#include "ShowDataObjects/Fixtures/FixtureSeriesC.h"

FixtureSeriesC::FixtureSeriesC(const char* name)
{
    if (name != nullptr)
        m_name = std::string(name);
}
