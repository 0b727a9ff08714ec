/*
 * Formats one reply byte for diagnostics: control bytes and DEL with their ASCII name, bytes above
 * 0x7F as hex alone, printable bytes as the character and hex. Each ends in a space, so bytes can
 * be joined.
 */
#include "upgrade/ReplyText.h"

#include "framework/Text.h"

std::string ReplyByteText(std::uint8_t byte) {
    static const char* const kControlNames[32] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (byte < 0x20)
        return Format("(%s) 0x%02X ", kControlNames[byte], unsigned(byte));
    if (byte == 0x7F)
        return "(DEL) 0x7F ";
    if (byte > 0x7F)
        return Format("0x%02X ", unsigned(byte));
    return Format("(%c) 0x%02X ", char(byte), unsigned(byte));
}
