#pragma once
// LinkedNamespaces for tests whose stacks speak SLP: the SLP properties
// are read afresh and the multicast timeouts shortened (a derived fixture
// may choose its own before SetUp runs).

#include "LinkedNamespaces.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"

class SlpLinkedNamespaces : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Platform::SlpProperties::Reload();
        SLPSetProperty("net.slp.multicastTimeouts", multicastTimeouts);
    }

    const char* multicastTimeouts = "250,350,450";
};
