// Sparkvale's entry point. The game takes no command line.
#include "platform/platform.h"

int main() {
    Embed_RegisterAll();
    return 0;
}
