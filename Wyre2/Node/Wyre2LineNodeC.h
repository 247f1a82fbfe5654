#pragma once
// The framework's view (INs2NodeC) of a Wyre2Node made by a Wyre2LineC.

#include "BrenixFramework/Output/INs2NodeC.h"
#include "Wyre2/Node/Wyre2Node.h"

#include <memory>

namespace Wyre2 {

class Wyre2LineC;

class Wyre2LineNodeC final : public INs2NodeC {
public:
    Wyre2LineNodeC(Wyre2LineC& line, std::unique_ptr<Wyre2Node> node);
    ~Wyre2LineNodeC() override;

    bool Start() override { return m_node->Start(); }
    void Stop() override { m_node->Stop(); }
    // False for a service the line did not make or one attached already.
    bool Attach(INs2ServiceC* service) override;
    void Detach(INs2ServiceC* service) override;
    void Poll() override { m_node->Poll(); }

private:
    Wyre2LineC& m_line;
    std::unique_ptr<Wyre2Node> m_node;
};

} // namespace Wyre2
