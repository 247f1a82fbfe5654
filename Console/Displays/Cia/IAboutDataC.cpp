/*
 * One function-local static, built on the first call, serves every caller.
 */
#include "Console/Displays/Cia/IAboutDataC.h"

IAboutDataC& IAboutDataC::Plain()
{
    static IAboutDataC plain;
    return plain;
}
