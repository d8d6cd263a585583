#include "tools/levels/design.h"
int Prove_Levels(const std::string&, int, int, int) { return 1; }
