/*
 * Text helpers for a call session. One finds a dump word followed by '/' in a command, ignoring
 * letter case. One expands ^ codes in a capture file name template into two-digit parts of the
 * local time. One tells whether a template is a full path, and one scans a modem reply for known
 * result words.
 */
#include "communicate/CallSession.h"

#include <cstring>

#include "communicate/CommandEscapes.h"
#include "shell/CallResults.h"

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// `word` begins at `p` (which holds at least strlen(word) characters), in
// any letter case.
bool BeginsWith(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if (Lower(*p) != Lower(*word))
            return false;
    return true;
}

} // namespace

bool IsIncrementalDumpCommand(const char* text, bool* dumpWord) {
    *dumpWord = false;
    const std::size_t length = std::strlen(text);
    if (length < 6)
        return false;
    for (std::size_t start = 0; start <= length - 6; ++start) {
        const char* p = text + start;
        for (int k = 0; k < kDumpKindCount; ++k) {
            const char* word = DumpKindAt(k).word;
            if (!BeginsWith(p, word))
                continue;
            *dumpWord = true;
            // The word and its slash lie within the text: the start is at
            // least six characters before its end.
            if (p[std::strlen(word)] == '/')
                return true;
        }
    }
    return false;
}

std::string ExpandCaptureName(const char* templ, const LocalTime& now) {
    std::string name;
    // Keeps the last two digits and drops the sign: a year of 2025 gives "25", and -5 gives "05".
    auto two = [&name](int value) {
        value %= 100;
        if (value < 0)
            value = -value;
        name += char('0' + value / 10);
        name += char('0' + value % 10);
    };
    // At 14:05, "cap^H^M.txt" gives "cap1405.txt". An unknown code such as "^x", and a trailing
    // '^', are copied as they are. A step adds at most two characters, so stopping below 97 keeps
    // the name within 98.
    for (const char* p = templ; *p && name.size() < 97; ++p) {
        if (*p != '^' || p[1] == '\0') {
            name += *p;
            continue;
        }
        switch (p[1]) {
        case 'H':
            two(now.hour);
            break;
        case 'M':
            two(now.minute);
            break;
        case 'S':
            two(now.second);
            break;
        case 'D':
            two(now.day);
            break;
        case 'm':
            two(now.month);
            break;
        case 'Y':
            two(now.year);
            break;
        default:
            name += p[0];
            name += p[1];
            break;
        }
        ++p;
    }
    if (name.size() > 98)
        name.resize(98);
    return name;
}

bool IsFullCapturePath(const char* templ) {
    // True when the template starts with '/' or holds a ':' anywhere.
    return templ[0] == '/' || std::strchr(templ, ':') != nullptr;
}

char ScanModemReply(const char* reply, int rxCount) {
    static const struct {
        const char* text;
        char result;
    } kReplies[] = {{"connect", STATUS_OK},
                    {"busy", STATUS_BUSY},
                    {"no carrier", STATUS_NO_CARRIER},
                    {"no dialtone", STATUS_NO_DIALTONE}};
    // Offsets 0 to rxCount-5 are scanned; for example, rxCount 10 scans offsets 0 to 5. Fewer than
    // 4 bytes still scans offsets 0 and 1.
    int limit = rxCount - 4;
    if (limit < 0)
        limit = 2;
    if (limit > 90)
        limit = 90;
    // Offsets below 90 and words of at most 11 characters stay within the
    // 100 bytes.
    for (int offset = 0; offset < limit; ++offset)
        for (const auto& r : kReplies)
            if (BeginsWith(reply + offset, r.text))
                return r.result;
    // 0 means that no known reply was found.
    return 0;
}
