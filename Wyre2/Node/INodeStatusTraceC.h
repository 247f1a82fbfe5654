#pragma once
// Where the node status machine writes its trace lines (started, stopped,
// the work thread's life, the spoofing election). The console gives none.
// Called from the caller's thread or the machine's work thread; an
// implementation must not call back into the machine.

namespace Wyre2 {

enum class NodeStatusTraceLevel { INFO, ERROR };

class INodeStatusTraceC {
public:
    virtual ~INodeStatusTraceC() = default;
    virtual void Trace(NodeStatusTraceLevel level, const char* file, int line, const char* text) = 0;
};

} // namespace Wyre2
