#pragma once
// What the user list hands every context it makes: the factory of the
// command lines, the factory of the executors and the random generator.
// A null factory gives the defaults (a DetachedCommandLineC, the stub
// executors); a null generator gives one the user list owns, seeded 1.
// The objects are not owned and must outlive the user list.

class ICommandLineFactoryC;
class IExecutorFactoryC;
class RandomSourceC;

struct ContextServicesC {
    ICommandLineFactoryC* commandLines = nullptr;
    IExecutorFactoryC* executors = nullptr;
    RandomSourceC* random = nullptr;
};
