/*
 * Checks an Intel HEX text buffer one line at a time (layout, byte count, checksum, record type
 * and, for PX70, record order) and splits each record's binary bytes into frames of ':' plus up to
 * 22 bytes. On any fault, Refuse empties the output and stores the first fault with its line.
 * HexFaultText turns that HexCheck into a message, and IsLastHexFrame picks the frame after which
 * sending stops. HexFrameDump rebuilds a frame's diagnostics text from the file text through
 * textOffset, so it must be given the same buffer that ConvertHexFile converted.
 */
#include "upgrade/IntelHex.h"

#include <cstdio>

namespace {

// Gives -1 for a character that is not a hex digit, so a bad digit can be detected rather than
// silently read as zero.
int NibbleOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An empty range counts as blank, so the empty line between two line ends is skipped as well.
bool IsBlank(const char* text, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    }
    return true;
}

// Binary bytes of a frame after its ':'.
constexpr std::size_t kPieceBytes = kHexFrameBytes - 1;
// Record types 00 (data) to 05 (start linear address).
constexpr std::uint8_t kHexLastRecordType = 0x05;

// Always returns false, so a caller can write return Refuse(...). Frames are cleared so that a
// failed check never leaves part of a file behind.
bool Refuse(std::vector<HexFrame>* frames, HexCheck* check, HexFault fault, int line) {
    frames->clear();
    if (check != nullptr)
        *check = {fault, line};
    return false;
}

} // namespace

std::uint8_t HexPairToByte(char high, char low) {
    const int h = NibbleOf(high);
    const int l = NibbleOf(low);
    // Callers must test the digits first, because a bad digit reads as 0: 'G','5' gives 0x05.
    return std::uint8_t((h < 0 ? 0 : h) * 16 + (l < 0 ? 0 : l));
}

bool ConvertHexFile(const char* text, std::size_t length, bool px70, std::vector<HexFrame>* frames,
                    HexCheck* check) {
    frames->clear();
    if (check != nullptr)
        *check = {};
    if (text == nullptr || length > kHexFileLimit)
        return Refuse(frames, check, HexFault::TooLarge, 0);

    // The line of the first record that is not data: PX70 stops there.
    int otherRecordLine = 0;
    int line = 0;
    std::size_t pos = 0;
    while (pos < length) {
        std::size_t end = pos;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::size_t begin = pos;
        pos = end;
        // One CR, then one LF, is consumed, so CR LF ends a single line; "ab\r\ncd" gives "ab" and
        // then starts at 'c'.
        if (pos < length && text[pos] == '\r')
            ++pos;
        if (pos < length && text[pos] == '\n')
            ++pos;
        // Blank lines are counted too, so a fault's line number matches the file as it is seen in
        // an editor.
        ++line;
        if (IsBlank(text, begin, end))
            continue;

        // ':' and an even number of hex digits: count, address (2), type, data, checksum.
        const std::size_t digits = end - begin - 1;
        // A non-blank line has at least one character, so digits cannot wrap. The smallest record
        // is five bytes: ':00000001FF' has 10 digits, which gives total 5 and count 0.
        if (text[begin] != ':' || digits % 2 != 0 || digits / 2 < 5)
            return Refuse(frames, check, HexFault::NotARecord, line);
        const std::size_t total = digits / 2;
        unsigned sum = 0;
        bool hex = true;
        // Every digit is checked before any is converted, since a bad digit would read as 0 and
        // could still pass the checksum.
        for (std::size_t i = begin + 1; i < end; ++i)
            hex = hex && NibbleOf(text[i]) >= 0;
        if (!hex)
            return Refuse(frames, check, HexFault::NotARecord, line);
        // The sum includes the checksum byte itself. A good record's bytes add to a multiple of
        // 256: for ':00000001FF', 0x01 + 0xFF = 0x100.
        for (std::size_t k = 0; k < total; ++k)
            sum += HexPairToByte(text[begin + 1 + 2 * k], text[begin + 2 + 2 * k]);
        const std::size_t count = HexPairToByte(text[begin + 1], text[begin + 2]);
        // A count of 0x10 needs total 21, that is 42 digits: count, two address bytes, type, 16
        // data bytes and the checksum.
        if (count + 5 != total)
            return Refuse(frames, check, HexFault::NotARecord, line);
        if ((sum & 0xFF) != 0)
            return Refuse(frames, check, HexFault::BadChecksum, line);
        const std::uint8_t type = HexPairToByte(text[begin + 7], text[begin + 8]);
        if (type > kHexLastRecordType)
            return Refuse(frames, check, HexFault::UnknownType, line);
        // The fault is the record that ends the PX70's run too early.
        if (type == kHexRecordData && otherRecordLine != 0 && px70)
            return Refuse(frames, check, HexFault::DataAfterLast, otherRecordLine);
        // Only the first non-data line is kept, so a later data record reports that earlier line,
        // not its own. Without px70 the value is recorded but never refuses anything.
        if (type != kHexRecordData && otherRecordLine == 0)
            otherRecordLine = line;

        // A record yields one frame per 22 bytes. Total 21 gives one frame of length 22, while
        // total 37 gives frames of 22 and 15 binary bytes, each behind its own ':'.
        for (std::size_t first = 0; first < total; first += kPieceBytes) {
            HexFrame frame;
            frame.bytes[0] = ':';
            frame.firstPiece = first == 0;
            frame.recordType = type;
            // This points at the piece's first hex digit in the text; the second piece of a record
            // starts at begin+45. The file limit keeps the value well within 32 bits.
            frame.textOffset = std::uint32_t(begin + 1 + 2 * first);
            std::size_t n = 0;
            for (; n < kPieceBytes && first + n < total; ++n) {
                const std::size_t at = frame.textOffset + 2 * n;
                frame.bytes[1 + n] = HexPairToByte(text[at], text[at + 1]);
            }
            frame.length = std::uint8_t(1 + n);
            frames->push_back(frame);
        }
        // The end-of-file record is converted and kept as a frame, and everything after it is
        // never looked at.
        if (type == kHexRecordEndOfFile)
            return true;
    }
    // The text ran out without an end-of-file record, so the frames already built are dropped.
    return Refuse(frames, check, HexFault::NoEnd, 0);
}

std::string HexFaultText(const HexCheck& check) {
    char text[80];
    switch (check.fault) {
    case HexFault::None:
        return std::string();
    case HexFault::TooLarge:
        // Shifting the byte limit right by 20 gives whole MiB: 16.
        std::snprintf(text, sizeof text, "the file is larger than %zu MB", kHexFileLimit >> 20);
        break;
    case HexFault::NotARecord:
        std::snprintf(text, sizeof text, "line %d is not a record", check.line);
        break;
    case HexFault::BadChecksum:
        std::snprintf(text, sizeof text, "bad checksum on line %d", check.line);
        break;
    case HexFault::UnknownType:
        std::snprintf(text, sizeof text, "unknown record type on line %d", check.line);
        break;
    case HexFault::DataAfterLast:
        std::snprintf(text, sizeof text,
                      "line %d is a record the PX70 stops at, with data after it", check.line);
        break;
    case HexFault::NoEnd:
        return "no end record";
    }
    return text;
}

// Only the first piece carries the record type that matters here. With px70, ConvertHexFile
// refuses data after a non-data record, so the first non-data record follows every data record.
bool IsLastHexFrame(const HexFrame& frame, bool px70) {
    if (!frame.firstPiece)
        return false;
    return px70 ? frame.recordType != kHexRecordData : frame.recordType == kHexRecordEndOfFile;
}

std::string HexFrameDump(const HexFrame& frame, const char* text, std::size_t length) {
    // Continuation pieces get no ':' in the dump, although their frame bytes do begin with one.
    std::string dump = frame.firstPiece ? ":" : "";
    // Byte 0 is the ':', so byte k is read from the digit pair at textOffset + 2(k-1). The loop
    // stops early if the text given is shorter than the offset needs.
    for (int k = 1; k < frame.length; ++k) {
        const std::size_t at = frame.textOffset + 2 * std::size_t(k - 1);
        if (at + 1 >= length)
            break;
        dump += " 0x";
        dump += text[at];
        dump += text[at + 1];
    }
    return dump;
}
