#pragma once
// The framework of a console whose network never starts: it has its
// identity ([ACN] CID) and the listener, offers no service and gives every
// operation its not-started result. The console core's default when its
// application hands it no framework, and the base of test fakes.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"

class OfflineFrameworkC : public IBrenixACNFrameworkC {
public:
    OfflineFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText, bool createShowControlClients)
        : IBrenixACNFrameworkC(listener, cidText, createShowControlClients)
    {
    }

    // 0: no service.
    int createService(ServiceDefC definition) override;
    // -1: nothing to destroy.
    int destroyService(ServiceDefC definition, bool* removed = nullptr) override;
    // Null: there are no lists.
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override;
    bool getDefinition1(int component, ServiceDefC& definition) override;
    bool setServiceName(int component, const char* name) override;
    IMultiConsoleC* getMultiConsole(int serviceHandle) override;
    ShowControlClientC* getShowControl(int serviceHandle) override;
    int getOtherService(int serviceHandle) override;
    bool isConnected(int component) override;
};
