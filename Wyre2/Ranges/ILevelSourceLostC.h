#pragma once
// What the level protocol engine does with a source that fell silent: the
// source table's ExpireSources hands each one over here, and the handler
// ends by removing it from the table (LevelSourceTable::RemoveSource).
// Called on the engine's thread, from inside ExpireSources.

namespace Wyre2 {

class LevelSource;

class ILevelSourceLostC {
public:
    virtual ~ILevelSourceLostC() = default;
    virtual void SourceLost(LevelSource& source) = 0;
};

} // namespace Wyre2
