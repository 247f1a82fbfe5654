#pragma once
// The older network line's factory on this platform. Linux has no driver for
// that line: every create gives null, so the node's start fails and the
// framework runs without it. Keeps no state; any thread.

#include "BrenixFramework/Output/IWyre2LineFactoryC.h"

class Wyre2LineFactoryC : public IWyre2LineFactoryC {
public:
    std::unique_ptr<INs2NodeC> CreateNode(uint16_t nodeType, const VersionInfoC& version) override;
    std::unique_ptr<INodeStatusServiceC> CreateNodeStatus(int flags, uint16_t identifier) override;
    std::unique_ptr<IServiceOutputLevelsC> CreateOutputLevels(int kind) override;
};
