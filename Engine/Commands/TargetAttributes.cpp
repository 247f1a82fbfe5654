// Placeholder (replaced below).
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/ParsedCommandC.h"
std::int32_t TargetExecutorC::EditCueAttributes(const TObjectId&, ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::EditCueListAttributes(double, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditCueEffectEntry(const TObjectId&, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditSubmasterAttributes(double, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditTargetAttributes(CommandActionC&, bool) { return 0; }
