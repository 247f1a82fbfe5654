/*
 * Hands out shared read-only targets and object ids, each built on its first call and kept until
 * exit, so callers may hold the references.
 */
#include "ShowDataObjects/TargetConstants.h"

#include "ShowDataObjects/TargetC.h"
#include "ShowDataObjects/TObjectId.h"

const TargetC& EmptyTarget()
{
    static const TargetC empty;
    return empty;
}

const TObjectId& UnsetObjectId()
{
    static const TObjectId unset;
    return unset;
}

const TObjectId& BaseTargetId()
{
    static const TObjectId base(BASE_TARGET_CUE, -1.0, -1.0);
    return base;
}
