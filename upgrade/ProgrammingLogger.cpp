// The logger types' road: password, program-mode stages and the new version.
#include "upgrade/ProgrammingSequence.h"

#include <algorithm>

#include "framework/Text.h"

namespace {

using Kind = UpgradeEffect::Kind;

// A reply's text lies between its first byte and its line end.
std::string ReplyText(const std::uint8_t* bytes, std::size_t count) {
    // Fewer than 3 bytes gives no text. Otherwise the first byte and the last two are dropped, so
    // a 21-byte reply gives 18 characters.
    if (count < 3)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes) + 1, count - 3);
}

// Only a reply that is exactly this one byte matches; a NAK followed by anything else does not.
bool IsOneByte(const std::uint8_t* bytes, std::size_t count, std::uint8_t value) {
    return count == 1 && bytes[0] == value;
}

} // namespace

void ProgrammingSequence::CheckPassword() {
    // Four printable ASCII characters: the logger's command holds four bytes.
    const bool printable = std::all_of(m_password.begin(), m_password.end(),
                                       [](char c) { return c >= 0x20 && c <= 0x7E; });
    // The size is counted in chars, and each must be printable ASCII. Otherwise outcome -1 warns
    // and releases the sequence.
    if (m_password.size() != 4 || !printable) {
        Status("Enter 4 char password");
        PasswordOutcome(-1);
        return;
    }
    // Whatever answers this CR, the LeadingCr case goes on to the version request.
    Send("\r");
    Read(Await::LeadingCr, 50, 200);
}

void ProgrammingSequence::PasswordOutcome(int result) {
    // Only outcomes 1 (password accepted, go to program mode) and 3 (already in program mode, go
    // to the records) keep the sequence running. Every other outcome warns and then releases.
    switch (result) {
    case 1:
        Show(StepLabel::Password, true);
        Arm(IDT_LOGGER_PROGRAM_MODE, 1000);
        return;
    case 3:
        Arm(IDT_START_RECORDS, 1000);
        return;
    case 2:
        Warn("Wrong Password - Note it is Case Sensitive. Change the password and try again");
        break;
    case 0:
        Warn("No Reply from Logger. Check cables, comm port and power");
        break;
    case -1:
        Warn("Enter the 4 character Password");
        break;
    default:
        Warn("Invalid response. Check Logger baud rate is set correctly");
        break;
    }
    Release();
}

void ProgrammingSequence::SendProgramModeRequest() {
    // The entry must be at least six bytes long: Ferrant replaces byte 1, and byte 5 carries the
    // device's program-mode type.
    std::string entry(reinterpret_cast<const char*>(kProgramModeEntry), kProgramModeEntryLength);
    if (m_device == DeviceType::Ferrant)
        entry[1] = char(kProgramModeEntryFerrant1);
    entry[5] = char(kProgramModeType(m_device));
    Send(std::move(entry));
}

void ProgrammingSequence::ReadNewVersion() {
    // The same Await::NewVersion handling is used for both requests; only its accepted reply
    // lengths differ for Ferrant.
    Send(m_device == DeviceType::Ferrant ? kFerrantVersionRequest : kVersionRequest);
    Read(Await::NewVersion, 50, 700);
}

void ProgrammingSequence::SkipToRecords() {
    Status("Already in Programming Mode");
    Arm(IDT_START_RECORDS, 1000);
}

void ProgrammingSequence::LoggerReply(Await what, const std::uint8_t* bytes, std::size_t n) {
    const bool px70 = m_device == DeviceType::Px70;
    // An empty reply to the old version, the password or the new version leads to one more read in
    // the matching Nak state. That read looks for a late NAK.
    switch (what) {
    case Await::LeadingCr:
        Send(kVersionRequest);
        Read(Await::OldVersion, 50, 700);
        break;
    case Await::OldVersion:
        // A reply of 21 bytes or more is taken as a version line. A lone NAK means the logger is
        // already in program mode, so the password is skipped.
        if (n >= 21) {
            Status("Version Read");
            Label(StepLabel::Version, "Previous Version : " + ReplyText(bytes, n));
            Show(StepLabel::Version, true);
        } else if (IsOneByte(bytes, n, kNak)) {
            Status("Already in program mode");
            PasswordOutcome(3);
            break;
        } else if (n == 0) {
            // Nothing came yet, so one more read is made; a NAK there still means program mode.
            Read(Await::OldVersionNak, 1, 2000);
            break;
        }
        // A version reply, and any other reply that is short but neither NAK nor empty, falls
        // through to the password. An unreadable old version does not stop the sequence.
        [[fallthrough]];
    case Await::OldVersionNak:
        // The NAK test applies only to the late read, because a NAK in OldVersion has already been
        // handled above.
        if (what == Await::OldVersionNak && IsOneByte(bytes, n, kNak)) {
            Status("Already in program mode");
            PasswordOutcome(3);
            break;
        }
        Send(kPasswordPrefix + m_password + "\r");
        Read(Await::Password, 50, 700);
        break;
    case Await::Password:
        // An accepted reply must be exactly 20 bytes, that is 17 text characters. An
        // incorrect-password reply must be 21 bytes, that is 18 characters.
        if (n == 20 && ReplyText(bytes, n) == kPasswordAccepted) {
            Status("Password Accepted");
            PasswordOutcome(1);
        } else if (n == 21 && ReplyText(bytes, n) == kPasswordIncorrect) {
            Status("Incorrect Password");
            PasswordOutcome(2);
        } else if (IsOneByte(bytes, n, kNak)) {
            Status("Already in program mode");
            PasswordOutcome(3);
        } else if (n == 0) {
            // On this second read, a NAK means program mode, and anything else, even silence, is
            // outcome 0.
            Read(Await::PasswordNak, 1, 2000);
        } else {
            Status("Invalid response");
            PasswordOutcome(-2);
        }
        break;
    case Await::PasswordNak:
        if (IsOneByte(bytes, n, kNak)) {
            Status("Already in program mode");
            PasswordOutcome(3);
        } else {
            Status("No response");
            PasswordOutcome(0);
        }
        break;
    case Await::ProgramMode:
        // At each stage a NAK means the logger is already in program mode, so the remaining stages
        // are skipped.
        if (IsOneByte(bytes, n, kEraseStarted)) {
            Status(px70 ? "Erasing Data Flash" : "Erasing Program Flash");
            Show(StepLabel::Erase, true);
            // PX70 goes Erase, Copy, Execute and then records; the other devices skip the copy
            // stage.
            Arm(px70 ? IDT_LOGGER_COPY_STAGE : IDT_LOGGER_EXECUTE_STAGE, 2000);
        } else if (IsOneByte(bytes, n, kNak)) {
            SkipToRecords();
        } else {
            Status(px70 ? "Erasing Data Flash -> Invalid programming response"
                        : "Erasing Program Flash -> Invalid programming response");
            Warn("Check the correct Device Type is selected !!!!\nIf Ok then turn Device Power "
                 "off and on - and try programming sequence again");
            Release();
        }
        break;
    case Await::CopyStage:
        if (IsOneByte(bytes, n, kCopyStarted)) {
            Status("Copying Program to Data Flash");
            Show(StepLabel::Copy, true);
            Arm(IDT_LOGGER_EXECUTE_STAGE, 1000);
        } else if (IsOneByte(bytes, n, kNak)) {
            SkipToRecords();
        } else {
            Status("Copying Program to Data Flash -> Invalid programming response");
            Warn("Turn Logger Power off and on - then try programming sequence again");
            Release();
        }
        break;
    case Await::ExecuteStage:
        if (IsOneByte(bytes, n, kExecuteStarted)) {
            Status(px70 ? "Executing from Data Flash" : "Executing Program Download");
            Show(StepLabel::Execute, true);
            Arm(IDT_START_RECORDS, 1000);
        } else if (IsOneByte(bytes, n, kNak)) {
            SkipToRecords();
        } else {
            Status("Executing from Data Flash -> Invalid programming response");
            Warn("Turn Logger Power off and on - then try Firmare Upgrade sequence again");
            Release();
        }
        break;
    case Await::NewVersion: {
        const bool ferrant = m_device == DeviceType::Ferrant;
        // A version line is 21 bytes or more. Ferrant may also answer with 6 to 8 bytes, so a
        // 7-byte reply shows 4 characters.
        if (n >= 21 || (ferrant && n >= 6 && n <= 8)) {
            Status("New Version : " + ReplyText(bytes, n));
        } else if (IsOneByte(bytes, n, kNak)) {
            Status("Error -> Still in program mode !!!");
        } else if (n == 0) {
            // The break skips Release, so the sequence waits for this last read.
            Read(Await::NewVersionNak, 1, 2000);
            break;
        } else {
            Status("Error -> Illegal response to Version Request !!!");
        }
        // Every other outcome of the new-version read ends the sequence, whether or not the
        // version came.
        Release();
        break;
    }
    case Await::NewVersionNak:
        // Either answer ends the sequence; the text only tells a NAK apart from anything else.
        Status(IsOneByte(bytes, n, kNak) ? "Error -> Still in program mode !!!"
                                         : "Error -> No Reply to Version Request !!!");
        Release();
        break;
    // A reply for any other awaited state is ignored here.
    default:
        break;
    }
}
