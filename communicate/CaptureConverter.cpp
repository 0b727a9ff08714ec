/*
 * Assembles received bytes into lines of at most kLineSize characters, hands each complete line to
 * the writer of its form, and writes through CaptureOutput, with Write stopping at the first
 * failure. For a tracked dump command, the Raw writer checks each record against the stored dump
 * event. BeginCall loads that event, and BeginSkipping loads the repeat count and the stored
 * total. While skipping, records at the event's hour and minute are left out until the count of
 * exact repeats is used up or a later record appears. Each record that passes the check becomes
 * the new stored event, and the total text is formatted and read back with to_chars and
 * from_chars, independent of the process locale.
 */
#include "communicate/CaptureConverter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// to_chars never uses the process locale. A failure, such as a value too long for the 64 bytes,
// gives "0".
std::string FormatFixed(double value, int decimals) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(text, result.ptr);
}

void FormatTotalText(double total, char* out) {
    std::string text;
    // Uses the most decimals that still fit 14 characters: 12345678.25 takes 15 characters with
    // six decimals and 14 with five, so it is written as 12345678.25000. The sign counts toward
    // the 14. Any value with 15 or more integer digits falls through to the exponent form below.
    if (std::fabs(total) < 1e20)
        for (int decimals = 6; decimals >= 0; --decimals)
            if ((text = FormatFixed(total, decimals)).size() <= 14)
                break;
    if (text.empty() || text.size() > 14) {
        // Past 14 integer digits (or not a number): the exponent form.
        char buffer[32];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, total, std::chars_format::scientific, 6);
        // Six digits after the point keep values such as 1.234568e+14 within 14 characters; the
        // resize below cuts anything longer.
        text = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0");
    }
    if (text.size() > 14)
        text.resize(14);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
}

double ReadTotalText(const char* text) {
    double value = 0.0;
    // At most 14 characters are read, the size of the stored total text. Blanks and a leading '+'
    // are skipped because from_chars refuses them. from_chars stops at the first character it
    // cannot use, so "12.5x" reads as 12.5.
    const char* end = text + strnlen(text, 14);
    while (text < end && *text == ' ')
        ++text;
    if (text < end && *text == '+')
        ++text;
    if (std::from_chars(text, end, value).ec != std::errc())
        return 0.0;
    return value;
}

// --- Building lines ---------------------------------------------------------

template <class Handle>
void CCaptureConverter::BuildLines(const char* bytes, int count, Handle handle) {
    // The failure flag is reset for each batch, so every call tries writing again after an earlier
    // failure.
    m_bWriteFailed = false;
    // A line end outside the buffer restarts the line empty.
    if (m_pLineEnd < m_szLine || m_pLineEnd >= m_szLine + kLineSize) {
        m_pLineEnd = m_szLine;
        m_nRawWritten = 0;
    }
    for (int i = 0; i < count; ++i) {
        *m_pLineEnd++ = bytes[i];
        const int length = int(m_pLineEnd - m_szLine);
        // A full buffer without LF is handled as one line.
        if (bytes[i] != '\n' && length < kLineSize)
            continue;
        // m_nLength must be set before the handler runs, since At and every position helper bound
        // their reads by it.
        m_nLength = length;
        handle(length);
        // After each line, the buffer and the raw-written count start over, so the next line's
        // partial flushes count from 0.
        m_pLineEnd = m_szLine;
        m_nRawWritten = 0;
    }
}

bool CCaptureConverter::CaptureRawLines(const char* bytes, int count) {
    BuildLines(bytes, count, [this](int length) { RawLine(length); });
    return !m_bWriteFailed;
}

bool CCaptureConverter::CaptureFormattedLines(CaptureKind kind, const char* bytes, int count) {
    BuildLines(bytes, count, [this, kind](int length) { FormattedLine(kind, length); });
    return !m_bWriteFailed;
}

bool CCaptureConverter::FlushRawPart() {
    const int length = int(m_pLineEnd - m_szLine);
    // Nothing new since the last flush means nothing is written. While skipping, the part waits so
    // that a skipped record never reaches the file.
    if (length <= m_nRawWritten || (m_bTracking && m_bSkipping))
        return true;
    const int from = m_nRawWritten;
    // The count advances before the write, so a failed part is not retried when the line ends.
    m_nRawWritten = length;
    // Clears an earlier failure so that this part is attempted.
    m_bWriteFailed = false;
    return Write(m_szLine + from, std::size_t(length - from));
}

void CCaptureConverter::StartCapture(CaptureKind kind) {
    m_pLineEnd = m_szLine;
    m_nRawWritten = 0;
    if (kind == CaptureKind::Tideda)
        m_bPending0800 = 0;
}

bool CCaptureConverter::Write(const char* bytes, std::size_t count) {
    // After one failure every write fails until BuildLines or FlushRawPart clears the flag; a
    // missing output also counts as a failure.
    if (m_bWriteFailed || !m_pOutput)
        return false;
    if (!m_pOutput->WriteCapture(bytes, count))
        m_bWriteFailed = true;
    return !m_bWriteFailed;
}

// --- Positions in the current line ------------------------------------------

int CCaptureConverter::At(int pos) const {
    // -1 never equals a character compared as unsigned char, so every shape test fails outside the
    // line.
    if (pos < 0 || pos >= m_nLength)
        return -1;
    return (unsigned char)m_szLine[pos];
}

bool CCaptureConverter::EndText(int endPos, const char* text) const {
    const int n = int(std::strlen(text));
    // The text runs toward the line end: for "abc\r\n" (length 5), EndText(4, "bc") finds 'b' at
    // position 1 and 'c' at position 2.
    for (int k = 0; k < n; ++k)
        if (!IsEnd(endPos - k, text[k]))
            return false;
    return true;
}

int CCaptureConverter::DigitEnd(int endPos) const {
    const int c = AtEnd(endPos);
    if (c < 0 || c == ' ')
        return 0;
    // Any other character is taken as a digit without a check.
    return c - '0';
}

long CCaptureConverter::NumberEnd(int first, int last) const {
    long value = 0;
    // For "x 42\r\n" (length 6), NumberEnd(5, 3) reads ' ', '4' and '2' and gives 42.
    for (int e = first; e >= last; --e)
        value = value * 10 + DigitEnd(e);
    return value;
}

int CCaptureConverter::ReadInt(int pos) const {
    while (At(pos) == ' ' || At(pos) == '\t')
        ++pos;
    bool negative = false;
    if (At(pos) == '-' || At(pos) == '+')
        negative = At(pos++) == '-';
    int value = 0;
    // At most nine digits are read, so the value stays within int; no digit at all gives 0.
    for (int digits = 0; digits < 9 && At(pos) >= '0' && At(pos) <= '9'; ++digits)
        value = value * 10 + (At(pos++) - '0');
    return negative ? -value : value;
}

bool CCaptureConverter::HourIsEightOrLater() const {
    // True from "08" onward: a first digit above '0' means 10 or more, otherwise the second digit
    // must be '8' or '9'.
    return At(0) > '0' || At(1) >= '8';
}

// --- Tracked dump command ----------------------------------------------------

void CCaptureConverter::BeginCall(char dumpEventCommand, const char* lastDumpEvent) {
    m_cDumpEventCommand = dumpEventCommand;
    // What lies past the event's NUL stays as it was.
    const std::size_t n = lastDumpEvent ? strnlen(lastDumpEvent, sizeof m_szDumpEvent - 1) : 0;
    if (n > 0)
        std::memcpy(m_szDumpEvent, lastDumpEvent, n);
    m_szDumpEvent[n] = '\0';
    // The call's totals and counts start from 0; the tracking and skipping flags are left to
    // StopTracking and BeginTracking.
    m_dStoredTotal = 0.0;
    m_dTotal = 0.0;
    m_nSkipCount = 0;
    m_nEventRepeats = 0;
}

void CCaptureConverter::ClearTrackedCommand() {
    m_cDumpEventCommand = 0;
    StopTracking();
}

void CCaptureConverter::StopTracking() {
    m_bTracking = 0;
    m_bSkipping = 0;
}

void CCaptureConverter::BeginTracking() {
    m_bTracking = 1;
    m_dTotal = 0.0;
}

void CCaptureConverter::BeginSkipping(unsigned char repeats, const char* totalText) {
    m_bSkipping = 1;
    m_nSkipCount = repeats;
    // At most 14 characters are kept, the size the total text is formatted to.
    const std::size_t n = totalText ? strnlen(totalText, sizeof m_szTotalText - 1) : 0;
    if (n > 0)
        std::memcpy(m_szTotalText, totalText, n);
    m_szTotalText[n] = '\0';
    // The bookmark is read from the event BeginCall stored, so BeginCall must run first.
    m_dStoredTotal = ReadTotalText(m_szTotalText);
    ReadBookmark();
}

std::string CCaptureConverter::TotalText() const {
    char text[15];
    // 15 bytes hold the 14 characters and the NUL that FormatTotalText writes.
    FormatTotalText(m_dTotal, text);
    return text;
}

// --- Record check -------------------------------------------------------------

void CCaptureConverter::EndSkipping() {
    if (!m_bSkipping)
        return;
    m_bSkipping = 0;
    // The running total restarts from the stored one; clearing the flag first makes this happen
    // once per skip.
    m_dTotal = m_dStoredTotal;
}

void CCaptureConverter::ReadBookmark() {
    auto number = [this](int pos) {
        // Non-digits count as 0, so "12:30:05 ..." gives 12, 30 and 5.
        const char* p = m_szDumpEvent + pos;
        return (p[0] >= '0' && p[0] <= '9' ? p[0] - '0' : 0) * 10 +
               (p[1] >= '0' && p[1] <= '9' ? p[1] - '0' : 0);
    };
    m_nBookmarkHour = number(0);
    m_nBookmarkMinute = number(3);
    m_nBookmarkSecond = number(6);
}

bool CCaptureConverter::SkipsRecordAt(int timeCol) {
    // A record at another hour or minute is not skipped, and the caller then ends skipping.
    if (ReadInt(timeCol) != m_nBookmarkHour || ReadInt(timeCol + 3) != m_nBookmarkMinute)
        return false;
    // Records at the event's minute but another second are skipped without being counted.
    if (ReadInt(timeCol + 6) == m_nBookmarkSecond) {
        // An exact repeat of the stored event: it counts as one more.
        if (m_nSkipCount > 0)
            --m_nSkipCount;
        if (m_nEventRepeats < 255)
            ++m_nEventRepeats;
        // Once the last expected repeat is skipped, the stored total takes over, and RawLine ends
        // skipping before the next line.
        if (m_nSkipCount == 0)
            m_dTotal = m_dStoredTotal;
    }
    return true;
}

bool CCaptureConverter::CheckTimeRecord(int n) {
    if (!m_bTracking)
        return false;
    // Keeps n within the 17 characters that are compared and stored; m never runs past the line's
    // text.
    n = std::clamp(n, 0, 17);
    // Only what the line holds before its line end is copied or compared.
    int m = 0;
    while (m < n && IsTextAt(m))
        ++m;

    auto store = [&] {
        std::memcpy(m_szDumpEvent, m_szLine, std::size_t(m));
        // For an 8-character record the terminator goes at 17, so the date part already stored
        // stays after the new time.
        m_szDumpEvent[n == 17 ? m : 17] = '\0';
        m_nEventRepeats = 1;
    };

    if (m_bSkipping) {
        if (SkipsRecordAt(0))
            return false;
        EndSkipping();
        store();
        return true;
    }

    // If the line matches the first m characters of the stored event, it is another record at that
    // time: it is written and counted, with the count capped at 255.
    if (std::memcmp(m_szLine, m_szDumpEvent, std::size_t(m)) == 0 && m > 0) {
        if (m_nEventRepeats < 255)
            ++m_nEventRepeats;
        return true;
    }
    store();
    // Only a dated record with slashes at positions 11 and 14 shows its date, taken from positions
    // 9 to 16.
    if (n == 17 && Is(11, '/') && Is(14, '/')) {
        std::string date;
        for (int pos = 9; pos <= 16 && IsTextAt(pos); ++pos)
            date += char(At(pos));
        if (m_pOutput)
            m_pOutput->ShowDumpDate("Dump Date: " + date);
    }
    return true;
}

bool CCaptureConverter::CheckCsvRecord() {
    if (!m_bTracking)
        return false;
    // c,DD/MM/YY,HH:MM:SS,value: the time at 11-18, the date at 2-9.
    char stamp[17];
    for (int k = 0; k < 8; ++k) {
        // At gives -1 outside the line, and max turns that into NUL bytes in the stamp.
        stamp[k] = char(std::max(At(11 + k), 0));
        stamp[9 + k] = char(std::max(At(2 + k), 0));
    }
    stamp[8] = ' ';

    auto store = [&] {
        std::memcpy(m_szDumpEvent, stamp, sizeof stamp);
        m_szDumpEvent[17] = '\0';
        m_nEventRepeats = 1;
    };

    if (m_bSkipping) {
        if (SkipsRecordAt(11))
            return false;
        EndSkipping();
        store();
        return true;
    }

    // Both halves are compared, but not the blank at position 8.
    if (std::memcmp(stamp, m_szDumpEvent, 8) == 0 &&
        std::memcmp(stamp + 9, m_szDumpEvent + 9, 8) == 0) {
        if (m_nEventRepeats < 255)
            ++m_nEventRepeats;
        return true;
    }
    store();
    if (m_pOutput)
        m_pOutput->ShowDumpDate("Dump Date: " + std::string(stamp + 9, 8));
    return true;
}

// --- Raw ------------------------------------------------------------------------

void CCaptureConverter::RawLine(int length) {
    bool checked = false;
    if (m_bTracking) {
        // When the skip count is used up, skipping ends before this line is checked. With 2
        // repeats stored, the third record at the exact time is checked as an ordinary record and
        // written.
        if (m_nSkipCount == 0)
            EndSkipping();
        // A 10-byte line with colons is HH:MM:SS plus CR LF. For "12:00:00 1.23" followed by CR
        // LF, the point sits at end position 5, or 6 with three decimals; with LF only, each is
        // one position less.
        if (length == 10 && HasTimeColons())
            checked = CheckTimeRecord(8);
        else if (HasTimeColons() && Is(8, ' ') && Is(11, '/') && Is(14, '/'))
            checked = CheckTimeRecord(17);
        else if (HasTimeColons() && Is(8, ' ') && (IsEnd(4, '.') || IsEnd(5, '.') || IsEnd(6, '.')))
            checked = CheckTimeRecord(8);
        else if (Is(1, ',') && Is(4, '/') && Is(7, '/') && Is(10, ',') && Is(13, ':') &&
                 Is(16, ':') && Is(19, ','))
            checked = CheckCsvRecord();
    }
    // A lone LF is written even while skipping. While skipping, a line of no known shape is not
    // written, since nothing sets checked.
    const bool loneLf = length == 1 && m_szLine[0] == '\n';
    // A part written before (the line was never being skipped) is not written again.
    if ((!m_bTracking || !m_bSkipping || loneLf || checked) && length > m_nRawWritten)
        Write(m_szLine + m_nRawWritten, std::size_t(length - m_nRawWritten));
}
