// Ambience and music: the background sound layers beside the effects. Their channels are
// allocated by Sound_LoadAll at start-up and kept for the whole run.
#pragma once
#include "platform/audio.h"

// Ambience channels: entry 1 is channel A, entry 2 channel B; entry 3 is allocated but unused and
// entry 0 stays empty.
inline Channel Ambient_Channels[4];

// Music channels: the current track plays on one while the previous one fades out on the other.
inline Channel Music_Channels[2];
