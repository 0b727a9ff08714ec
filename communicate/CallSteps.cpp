/*
 * Turns each event of a scheduled call into changes to the shared CallProgress and an ordered list
 * of SessionEffect values for the caller to carry out, so no step touches the line, files or
 * timers itself. A call runs PickUp, then DialSent for a modem, then Due for each armed timer. Due
 * leads through WaitConnect and CheckReply until the modem answers, a RunCommand effect whose text
 * comes back through Command, WatchCommand once a second, Finish arming the next command, and End.
 * Every timer first passes IsDue against m_nSessionState, so a timer armed for a step the call has
 * left does nothing. Hangup, HungUp and EndBySignal end the call outside the timer chain, and
 * HandBack reads what the tracked command left in the capture converter.
 */
#include "communicate/CallSteps.h"

#include <algorithm>
#include <iterator>

#include "communicate/CallSession.h"
#include "communicate/CaptureConverter.h"
#include "shell/CallResults.h"

namespace {

using Kind = SessionEffect::Kind;
using Effects = CallSteps::Effects;

// Designated initialisers leave every other field at its default, so only the named fields carry
// meaning for each kind.
SessionEffect Effect(Kind kind) {
    return {.kind = kind};
}

SessionEffect Status(std::string text) {
    return {.kind = Kind::Status, .text = std::move(text)};
}

SessionEffect Result(char result) {
    return {.kind = Kind::Result, .result = result};
}

SessionEffect DataReceived(bool received) {
    return {.kind = Kind::DataReceived, .received = received};
}

SessionEffect OfCommand(Kind kind, int k) {
    return {.kind = kind, .command = k};
}

SessionEffect Arm(unsigned timer, int ms) {
    return {.kind = Kind::Arm, .timer = timer, .ms = ms};
}

SessionState Running(int k) {
    // The command states sit two apart from Command1: k = 2 gives 4 + 2 = 6, Command2, and k = 3
    // gives 8, Command3.
    return SessionState(int(SessionState::Command1) + 2 * (k - 1));
}

unsigned WatchTimer(int k) {
    // Watch timers also sit two apart: k = 3 gives IDT_WAITCMD1 + 4, which is IDT_WAITCMD3.
    return IDT_WAITCMD1 + unsigned(2 * (k - 1));
}

// Command 1 to 3 whose start (IDT_COMMANDk) or watch (IDT_WAITCMDk) is `id`.
int CommandOfTimer(unsigned id) {
    // Integer division pairs each start timer with its watch timer: IDT_COMMAND2 and IDT_WAITCMD2
    // lie 2 and 3 past IDT_COMMAND1, and both give 2. Only ids from IDT_COMMAND1 to IDT_WAITCMD3
    // give a command from 1 to 3.
    return int(id - IDT_COMMAND1) / 2 + 1;
}

// Connected: command 1 follows after the logger has had its CR.
void Connected(CallProgress& p, Effects& out) {
    // Marks the call as connected so that a later Hangup publishes what came. The state is left as
    // it is, so callers set Checking first, the only state in which IDT_COMMAND1 is due.
    p.m_bSessionConnected = true;
    p.m_nRxCount = 0;
    out.push_back(Effect(Kind::SendCr));
    out.push_back(Status("Connected !"));
    out.push_back(Arm(IDT_COMMAND1, 1500));
}

// Command k is over: the next one, or the end step after command 3.
void Finish(CallProgress& p, int k, Effects& out) {
    // Each Done state is the one IsDue requires for the next start timer. Any k other than 1 or 2
    // takes the last branch, as command 3 does.
    if (k == 1) {
        p.m_nSessionState = SessionState::Command1Done;
        out.push_back(Arm(IDT_COMMAND2, 200));
    } else if (k == 2) {
        p.m_nSessionState = SessionState::Command2Done;
        out.push_back(Arm(IDT_COMMAND3, 200));
    } else {
        p.m_nSessionState = SessionState::Ending;
        out.push_back(Arm(IDT_ENDSESSION, 100));
    }
}

} // namespace

bool CallSteps::IsCallTimer(unsigned id) {
    // Checks only membership in kCallTimers, whatever step the call is at; IsDue decides whether
    // the timer acts now.
    return std::find(std::begin(kCallTimers), std::end(kCallTimers), id) != std::end(kCallTimers);
}

bool CallSteps::IsDue(SessionState state, unsigned id) {
    // Each timer is due in exactly one state. IDT_CHECKREPLY and IDT_COMMAND1 share Checking,
    // because a direct link and an OK reply both arm IDT_COMMAND1 without leaving that state.
    switch (id) {
    case IDT_WAITCONNECT:
        return state == SessionState::Waiting;
    case IDT_CHECKREPLY:
    case IDT_COMMAND1:
        return state == SessionState::Checking;
    case IDT_COMMAND2:
        return state == SessionState::Command1Done;
    case IDT_COMMAND3:
        return state == SessionState::Command2Done;
    case IDT_WAITCMD1:
    case IDT_WAITCMD2:
    case IDT_WAITCMD3:
        return state == Running(CommandOfTimer(id));
    case IDT_ENDSESSION:
        return state == SessionState::Ending;
    default:
        return false;
    }
}

int CallSteps::CommandOf(SessionState state) {
    // A Done state still names its command, because that command is handed back only when the next
    // one starts. Ending, like every state outside the commands, gives 0.
    switch (state) {
    case SessionState::Command1:
    case SessionState::Command1Done:
        return 1;
    case SessionState::Command2:
    case SessionState::Command2Done:
        return 2;
    case SessionState::Command3:
        return 3;
    default:
        return 0;
    }
}

CallSteps::Effects CallSteps::PickUp(CallProgress& p, const char* phone, bool portOpen) {
    Effects out;
    // Nothing of the previous call may be handed back as this site's.
    p.m_bSessionData = false;
    p.m_bSessionConnected = false;
    // phone must point to at least one character. A number starting with 'D' is a direct link; any
    // other number is dialled.
    p.m_bDirectLink = phone[0] == 'D';
    if (p.m_bDirectLink && !portOpen) {
        // No line to the logger: the call fails at once, nothing is sent or captured.
        out.push_back(Result(STATUS_MODEM_ERROR));
        out.push_back(DataReceived(false));
        out.push_back(Status("No Comm Port"));
        return out;
    }
    if (p.m_bDirectLink) {
        out.push_back(Result(STATUS_DIRECT));
        out.push_back(Effect(Kind::Occupy));
        // Checking must be set before Connected runs, as Connected leaves the state alone and
        // IDT_COMMAND1 is due only at Checking.
        p.m_nSessionState = SessionState::Checking;
        Connected(p, out);
    } else {
        p.m_nSessionState = SessionState::Dialling;
        out.push_back({.kind = Kind::Dial, .text = phone});
        out.push_back(Status("Dialing..."));
    }
    // Both branches close an open dump file after the call's first effects; the failing direct
    // link returned earlier without this.
    out.push_back(Effect(Kind::CloseDump));
    return out;
}

CallSteps::Effects CallSteps::DialSent(CallProgress& p) {
    p.m_nSessionState = SessionState::Waiting;
    // Tick takes one second off this each second, and the first look comes 2 s after the dial, so
    // WaitConnect gives up about 40 seconds after the dial.
    p.m_nConnectSecondsLeft = 40;
    p.m_nRxCount = 0;
    p.m_bCollectReply = true;
    return {Arm(IDT_WAITCONNECT, 2000), Effect(Kind::ClearReply)};
}

CallSteps::Effects CallSteps::Due(CallProgress& p, unsigned id, const char* reply) {
    // A stale timer gets an empty list.
    if (!IsDue(p.m_nSessionState, id))
        return {};
    switch (id) {
    case IDT_WAITCONNECT:
        return WaitConnect(p);
    case IDT_CHECKREPLY:
        return CheckReply(p, reply);
    case IDT_COMMAND1:
        // Only command 1 takes over the call line and the dump event first; commands 2 and 3 run
        // on the same line.
        return {Effect(Kind::TakeCallLine), OfCommand(Kind::RunCommand, 1)};
    case IDT_COMMAND2:
    case IDT_COMMAND3:
        return {OfCommand(Kind::RunCommand, CommandOfTimer(id))};
    case IDT_ENDSESSION:
        return End(p);
    default:
        // Only the watch timers reach this branch, since IsDue returns false for every id not
        // named in its switch.
        return WatchCommand(p, CommandOfTimer(id));
    }
}

CallSteps::Effects CallSteps::WaitConnect(CallProgress& p) {
    // Any byte since the last look counts as the modem's reply, which CheckReply reads 500 ms
    // later.
    if (p.m_nRxCount != 0) {
        p.m_nSessionState = SessionState::Checking;
        return {Arm(IDT_CHECKREPLY, 500)};
    }
    // The countdown runs down only through Tick. No timer is armed here and the state stays
    // Waiting.
    if (p.m_nConnectSecondsLeft == 0) {
        // No answer: hung up without the end step.
        p.m_bCollectReply = false;
        return {Status("Hangup..."), Result(STATUS_NO_ANSWER), Effect(Kind::Hangup)};
    }
    return {Status("Waiting for connection..."), Arm(IDT_WAITCONNECT, 1000)};
}

CallSteps::Effects CallSteps::CheckReply(CallProgress& p, const char* reply) {
    p.m_bCollectReply = false;
    // ScanModemReply gives STATUS_OK, another non-zero result, or 0 for a reply not yet
    // recognised; each leads to one branch below.
    const char result = ScanModemReply(reply, p.m_nRxCount);
    Effects out;
    if (result == STATUS_OK) {
        out.push_back(Result(STATUS_OK));
        Connected(p, out);
    } else if (result != 0) {
        // A failed reply still runs the end step after 100 ms, so the capture is closed and the
        // line hung up there.
        out.push_back(Result(result));
        p.m_nSessionState = SessionState::Ending;
        out.push_back(Arm(IDT_ENDSESSION, 100));
    } else {
        // Collected afresh: no comparison reads what came before.
        p.m_bCollectReply = true;
        p.m_nRxCount = 0;
        // m_nConnectSecondsLeft is not reloaded, so the 40 seconds from DialSent keep running
        // across these retries.
        p.m_nSessionState = SessionState::Waiting;
        out = {Effect(Kind::ClearReply), Status("Waiting for connection..."),
               Arm(IDT_WAITCONNECT, 1000)};
    }
    return out;
}

CallSteps::Effects CallSteps::Command(CallProgress& p, int k, const char* command,
                                      char trackedCommand) {
    Effects out;
    // Command k closes the previous capture and hands back command k - 1 first. Command 1 instead
    // clears m_bSessionData, since nothing of this call has been watched yet.
    if (k >= 2) {
        out.push_back(Effect(Kind::CloseCapture));
        out.push_back(OfCommand(Kind::HandBack, k - 1));
    } else {
        p.m_bSessionData = false;
    }
    out.push_back(Status("Command" + std::to_string(k) + "..."));
    out.push_back(OfCommand(Kind::OpenCapture, k));
    // An empty command text sends nothing and moves straight on; its capture file stays open for
    // the next command or End to close.
    if (command[0] == '\0') {
        Finish(p, k, out);
        return out;
    }
    p.m_nSessionState = Running(k);
    out.push_back(OfCommand(Kind::SendCommand, k));
    // The first watch comes 2 s after sending. With 3 quiet seconds, a command that never answers
    // finishes at the watch about 5 s after it goes out; with the dump budget of 25 this becomes
    // about 27 s.
    out.push_back(Arm(WatchTimer(k), 2000));
    p.m_nRxCount = 0;
    p.m_nCmdSecondsLeft = 3;
    p.m_bQuietSecondSeen = false;
    // IsIncrementalDumpCommand gets the address of m_bDumpWord, which WatchCommand reads for its
    // reload value.
    if (!IsIncrementalDumpCommand(command, &p.m_bDumpWord))
        return out;
    // The logger gets 25 quiet seconds to start its dump.
    p.m_nCmdSecondsLeft = 25;
    // trackedCommand is a digit: with '2', only k = 2 adds TrackDump.
    if (trackedCommand == '0' + k)
        out.push_back(OfCommand(Kind::TrackDump, k));
    return out;
}

CallSteps::Effects CallSteps::WatchCommand(CallProgress& p, int k) {
    Effects out;
    // With a dump word, 10 bytes at the first watch keep the budget of 25. Either 41 bytes, or any
    // bytes after a quiet second, reload it to 7.
    if (p.m_nRxCount != 0) {
        // Output reloads the budget once a quiet second has passed or
        // plenty came; before that a dump keeps its starting budget.
        if (p.m_bQuietSecondSeen || p.m_nRxCount > 40)
            p.m_nCmdSecondsLeft = p.m_bDumpWord ? 7 : 3;
        // Counting restarts for each second, and any output marks the call as having delivered
        // data.
        p.m_nRxCount = 0;
        p.m_bSessionData = true;
        out.push_back(Arm(WatchTimer(k), 1000));
    } else if (p.m_nCmdSecondsLeft > 0) {
        // Each quiet second uses one unit of the budget; once it reaches 0, the next quiet watch
        // finishes the command.
        --p.m_nCmdSecondsLeft;
        p.m_bQuietSecondSeen = true;
        out.push_back(Arm(WatchTimer(k), 1000));
    } else {
        Finish(p, k, out);
    }
    return out;
}

CallSteps::Effects CallSteps::End(CallProgress& p) {
    // End always hands back command 3; HandBack gives something only when command 3 is the tracked
    // one.
    Effects out = {Effect(Kind::CloseCapture), OfCommand(Kind::HandBack, 3)};
    p.m_bSessionConnected = false;
    out.push_back(Effect(Kind::BlankCaptureLabel));
    out.push_back(DataReceived(p.m_bSessionData));
    out.push_back(Effect(Kind::BlankDumpDate));
    out.push_back(Status("Hangup..."));
    // A modem call leaves its state for the hang-up to change. A direct link, with no line to hang
    // up, ends here with None and Release.
    if (!p.m_bDirectLink) {
        // The hang-up's "ATH" ends the call.
        out.push_back(Effect(Kind::Hangup));
        return out;
    }
    p.m_nSessionState = SessionState::None;
    out.push_back(Effect(Kind::Release));
    return out;
}

void CallSteps::Tick(CallProgress& p) {
    // The countdown stops at 0, which WaitConnect reads as time up.
    if (p.m_nConnectSecondsLeft != 0)
        --p.m_nConnectSecondsLeft;
}

CallSteps::Effects CallSteps::Hangup(CallProgress& p) {
    // StopSteps comes first so that no armed step runs after the Hangup.
    Effects out = {Effect(Kind::StopSteps)};
    p.m_bCollectReply = false;
    // Only a connected call hands back its command and reports whether data came.
    if (p.m_bSessionConnected) {
        p.m_bSessionConnected = false;
        // Commands before the one running (or just finished) were handed
        // back when their successor started.
        if (const int k = CommandOf(p.m_nSessionState))
            out.push_back(OfCommand(Kind::HandBack, k));
        out.push_back(DataReceived(p.m_bSessionData));
    }
    // No timer is due in the Hangup state, so every leftover timer is ignored until HungUp sets
    // None.
    p.m_nSessionState = SessionState::Hangup;
    out.push_back(Effect(Kind::BlankCaptureLabel));
    out.push_back(Effect(Kind::CloseCapture));
    return out;
}

void CallSteps::HungUp(CallProgress& p) {
    p.m_nSessionState = SessionState::None;
}

CallSteps::Effects CallSteps::EndBySignal(CallProgress& p) {
    // A modem call, or a direct link with no call running, gets an empty list.
    if (!p.m_bDirectLink || p.m_nSessionState == SessionState::None)
        return {};
    p.m_nSessionState = SessionState::None;
    return {Effect(Kind::StopTimers), Effect(Kind::CloseCapture)};
}

std::optional<DumpEventBack> CallSteps::HandBack(int k, const CCaptureConverter& capture,
                                                 unsigned char storedRepeats) {
    // Returns nothing unless command k is the tracked one; for example, k = 2 needs
    // DumpEventCommand() to be '2'.
    if (capture.DumpEventCommand() != '0' + k)
        return std::nullopt;
    DumpEventBack back{.event = capture.DumpEvent()};
    if (capture.IsSkipping()) {
        // Nothing past the stored event came: what was stored stands.
        back.repeats = storedRepeats;
        back.total = capture.StoredTotalText();
    } else {
        // Zero repeats leaves the optional empty, which tells the caller to keep the stored count.
        if (capture.EventRepeats() != 0)
            back.repeats = capture.EventRepeats();
        back.total = capture.TotalText();
    }
    return back;
}
