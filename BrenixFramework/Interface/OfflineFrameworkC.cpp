/*
 * Answers every framework operation with a fixed result and keeps no state: handles come back as 0
 * or -1, pointers as null.
 */
#include "BrenixFramework/Interface/OfflineFrameworkC.h"

int OfflineFrameworkC::createService(ServiceDefC)
{
    return 0;
}

int OfflineFrameworkC::destroyService(ServiceDefC, bool* removed)
{
    // The flag is optional; when passed it is written, so the caller does not read an unset value.
    if (removed != nullptr) {
        *removed = false;
    }
    return -1;
}

ServiceDefListC* OfflineFrameworkC::lockServiceList(int, const char*)
{
    return nullptr;
}

bool OfflineFrameworkC::getDefinition1(int, ServiceDefC&)
{
    return false;
}

bool OfflineFrameworkC::setServiceName(int, const char*)
{
    return true;
}

IMultiConsoleC* OfflineFrameworkC::getMultiConsole(int)
{
    return nullptr;
}

ShowControlClientC* OfflineFrameworkC::getShowControl(int)
{
    return nullptr;
}

int OfflineFrameworkC::getOtherService(int)
{
    return -1;
}

bool OfflineFrameworkC::isConnected(int)
{
    return false;
}
