/*
 * Fills a caller's record with the fixed version, date, notice and name of one library per
 * function. The values go straight to VersionInfoC::Set, whose limits hold for them: a last part
 * above 999 would be stored as 999 and reported as SET_CLAMPED.
 */
#include "Common/VersionRegistrations.h"

const char* const LIBRARY_VERSION_NOTICE = "Part of the console software. All rights reserved.";

int RegisterTambCommonVersion(VersionInfoC& info)
{
    return info.Set(1, 0, 0, 9, 0, 9, "15.Mar.2007", LIBRARY_VERSION_NOTICE, "Tamb_Common");
}

int RegisterNetworkCommonVersion(VersionInfoC& info)
{
    return info.Set(1, 0, 0, 9, 0, 44, "22.May.2007", LIBRARY_VERSION_NOTICE, "Network_Common");
}

int RegisterNetworkIpCfgVersion(VersionInfoC& info)
{
    return info.Set(1, 0, 0, 9, 0, 38, "15.Mar.2007", LIBRARY_VERSION_NOTICE, "Network_IPCfg");
}

int RegisterAcnVersion(VersionInfoC& info)
{
    return info.Set(1, 0, 0, 9, 0, 79, "27.Jun.2007", LIBRARY_VERSION_NOTICE, "ACN");
}

int RegisterFixtureLibraryVersion(VersionInfoC& info)
{
    // Format(3, ...) makes "3.3.0" of this record.
    return info.Set(3, 3, 0, 9, 0, 19, "7.Aug.2007", LIBRARY_VERSION_NOTICE, "TolvaneLibrary");
}
