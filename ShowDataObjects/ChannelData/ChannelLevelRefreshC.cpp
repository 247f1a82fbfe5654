/*
 * Hands out one shared instance, built on first use, whose refresh methods change nothing.
 */
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"

ChannelLevelRefreshC& ChannelLevelRefreshC::Default()
{
    static ChannelLevelRefreshC plain;
    return plain;
}
