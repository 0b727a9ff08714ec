// How the diagnostics view shows a byte the logger answered. Plain C++.
#pragma once

#include <cstdint>
#include <string>

// "(c) 0xNN " for a printable byte, "(ACK) 0x06 " for a control byte with
// an ASCII name, "0xNN " alone for any other: never a glyph the font lacks.
std::string ReplyByteText(std::uint8_t byte);
