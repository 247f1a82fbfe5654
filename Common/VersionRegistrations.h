#pragma once
// The version records of the program's internal libraries. Each function
// fills the given record; the caller logs it with the matching text below
// and the six-part version (VersionInfoC::Format(6, ...)); the fixture
// library code's record is logged with its three-part version as
// "Fixture Library %s (code)".

#include "Common/VersionInfoC.h"

// The notice text every record carries.
extern const char* const LIBRARY_VERSION_NOTICE;

constexpr const char* TAMB_COMMON_VERSION_LOG = "Tamb Common Library %s";
constexpr const char* NETWORK_COMMON_VERSION_LOG = "Network Common Library %s";
constexpr const char* NETWORK_IPCFG_VERSION_LOG = "Network IP Config Library %s";
constexpr const char* ACN_VERSION_LOG = "ACN Library %s";
constexpr const char* FIXTURE_LIBRARY_VERSION_LOG = "Fixture Library %s (code)";

// Each returns the result of VersionInfoC::Set.
int RegisterTambCommonVersion(VersionInfoC& info);
int RegisterNetworkCommonVersion(VersionInfoC& info);
int RegisterNetworkIpCfgVersion(VersionInfoC& info);
int RegisterAcnVersion(VersionInfoC& info);
int RegisterFixtureLibraryVersion(VersionInfoC& info);
