/*
 * Provides one shared instance, built on the first Default() call.
 */
#include "ShowDataObjects/ChannelLevelRefreshC.h"

ChannelLevelRefreshC& ChannelLevelRefreshC::Default()
{
    static ChannelLevelRefreshC plain;
    return plain;
}
