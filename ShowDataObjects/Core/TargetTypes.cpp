/*
 * Answers three yes-or-no questions about target type codes from fixed lists; an unlisted code
 * counts as numbered, but neither as objectless nor as patch.
 */
#include "ShowDataObjects/Core/TargetTypes.h"

bool IsNumberedTargetType(int targetType)
{
    switch (targetType) {
    case 2:
    case 13:
    case 24:
    case 27:
    case 37:
        return false;
    default:
        return true;
    }
}

bool IsObjectlessTargetType(int targetType)
{
    switch (targetType) {
    case 6:
    case 14:
    case 19:
    case 20:
    case 24:
        return true;
    default:
        return false;
    }
}

bool IsPatchTargetType(int targetType)
{
    return targetType == 19 || targetType == 24;
}
