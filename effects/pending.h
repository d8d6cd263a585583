// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once
