/*
 * Answers every create call with null, whatever the arguments. Wyre2NodeC::Start fails at the null
 * from CreateNode, so it never gets to ask for the two services.
 */
#include "BrenixFramework/Output/Wyre2LineFactoryC.h"

#include "BrenixFramework/Output/INodeStatusServiceC.h"
#include "BrenixFramework/Output/INs2NodeC.h"
#include "BrenixFramework/Output/IServiceOutputLevelsC.h"

std::unique_ptr<INs2NodeC> Wyre2LineFactoryC::CreateNode(uint16_t, const VersionInfoC&)
{
    return nullptr;
}

std::unique_ptr<INodeStatusServiceC> Wyre2LineFactoryC::CreateNodeStatus(int, uint16_t)
{
    return nullptr;
}

std::unique_ptr<IServiceOutputLevelsC> Wyre2LineFactoryC::CreateOutputLevels(int)
{
    return nullptr;
}
