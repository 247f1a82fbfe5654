// The network-namespace and child-process helpers of the ACN tests, built
// into this test executable too (its CMakeLists.txt is shared by the line's
// libraries and lists no extra sources).
#include "../../Acn/ChildProcessC.cpp"
#include "../../Acn/NetNamespaceC.cpp"
