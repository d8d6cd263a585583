// Little-endian integers in byte buffers: the order every file of the game (levels, settings,
// progress, saved matches) and every WAV file keeps them in, whatever the machine's own order.
#pragma once
#include <cstdint>

inline uint16_t Bytes_Le16(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }
inline uint32_t Bytes_Le32(const unsigned char* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
inline void Bytes_PutLe16(unsigned char* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
inline void Bytes_PutLe32(unsigned char* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}
