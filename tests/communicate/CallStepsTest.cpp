/*
 * Tests CallSteps, the step functions of a call session. Each function takes a CallProgress and
 * changes its state, counters and flags. It returns the effects the session must carry out, and
 * the tests read these back as one line through Describe. The cases follow a call in order:
 * picking up and reading the modem's reply, the three commands and how long each waits for output,
 * the end of the session, the user's hang-up, timer dispatch, the end by signal, and how a tracked
 * dump event is handed back from CCaptureConverter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "communicate/CallSteps.h"
#include "communicate/CaptureConverter.h"

namespace {

using Kind = SessionEffect::Kind;

// The effects as one line, e.g. "Result1 Cr Status:Connected ! Arm10011/1500".
std::string Describe(const CallSteps::Effects& effects) {
    // Indexed by int(e.kind), so this list must keep the order of SessionEffect::Kind. A kind
    // added out of order would print under the wrong name.
    static const char* const names[] = {
        "Result",     "Data",      "Occupy",    "Dial:",     "Cr",      "Status:",
        "ClearReply", "CloseDump", "Close",     "HandBack",  "Open",    "Send",
        "Track",      "BlankFile", "BlankDate", "Hangup",    "Release", "Arm",
        "TakeLine",   "Run",       "StopSteps", "StopTimers"};
    std::string out;
    for (const SessionEffect& e : effects) {
        out += (out.empty() ? "" : " ") + std::string(names[int(e.kind)]) + e.text;
        // The chain adds only one detail to each effect: the result, then the data flag, then any
        // non-zero command. An Arm's timer and delay print only when its command is 0.
        // "Arm10011/1500" means timer 10011, armed for 1500 ms.
        if (e.kind == Kind::Result)
            out += e.result;
        else if (e.kind == Kind::DataReceived)
            out += e.received ? '1' : '0';
        else if (e.command != 0)
            out += std::to_string(e.command);
        else if (e.kind == Kind::Arm)
            out += std::to_string(e.timer) + "/" + std::to_string(e.ms);
    }
    return out;
}

TEST(CallStepsTest, PickUpAndTheModemsReply) {
    struct Case {
        const char* name;
        SessionState state;
        int rx;
        int secondsLeft;
        // A null reply makes the case call WaitConnect. A non-null reply makes it call CheckReply
        // on that text.
        const char* reply; // null: the wait tick, else the reply check
        SessionState next;
        bool collect; // the poll still collects the reply
        const char* effects;
    };
    const Case cases[] = {
        {"bytes seen", SessionState::Waiting, 3, 20, nullptr, SessionState::Checking, true,
         "Arm10010/500"},
        {"still waiting", SessionState::Waiting, 0, 1, nullptr, SessionState::Waiting, true,
         "Status:Waiting for connection... Arm10009/1000"},
        {"no answer", SessionState::Waiting, 0, 0, nullptr, SessionState::Waiting, false,
         "Status:Hangup... Result4 Hangup"},
        {"connect", SessionState::Checking, 24, 30, "ATDT555\r\r\nCoNnEcT 9600\r\n",
         SessionState::Checking, false, "Result1 Cr Status:Connected ! Arm10011/1500"},
        {"busy", SessionState::Checking, 6, 30, "BUSY\r\n", SessionState::Ending, false,
         "Result5 Arm10017/100"},
        {"echo alone", SessionState::Checking, 8, 30, "ATDT555\r", SessionState::Waiting, true,
         "ClearReply Status:Waiting for connection... Arm10009/1000"},
    };
    // Every case starts with m_bCollectReply set, so its expected value shows whether the step
    // stopped collecting the reply.
    for (const Case& c : cases) {
        CallProgress p;
        p.m_nSessionState = c.state;
        p.m_nRxCount = c.rx;
        p.m_nConnectSecondsLeft = c.secondsLeft;
        p.m_bCollectReply = true;
        char reply[100] = {};
        // The buffer is zeroed and holds 100 bytes, so copying at most 89 always leaves it
        // terminated.
        if (c.reply)
            std::strncpy(reply, c.reply, 89);
        const auto effects = c.reply ? CallSteps::CheckReply(p, reply) : CallSteps::WaitConnect(p);
        EXPECT_EQ(Describe(effects), c.effects) << c.name;
        EXPECT_EQ(p.m_nSessionState, c.next) << c.name;
        // Only the "connect" case may mark the session connected. Its reply is matched in mixed
        // case ("CoNnEcT"), and the echoed ATDT555 in front of it is skipped.
        EXPECT_EQ(p.m_bSessionConnected, std::strcmp(c.name, "connect") == 0) << c.name;
        EXPECT_EQ(p.m_bCollectReply, c.collect) << c.name;
    }

    CallProgress p;
    // Without a port, PickUp reports result 8 and leaves the session at None. With a port,
    // "Direct" needs no dialling and goes straight to Checking as connected.
    EXPECT_EQ(Describe(CallSteps::PickUp(p, "Direct", false)), "Result8 Data0 Status:No Comm Port");
    EXPECT_EQ(p.m_nSessionState, SessionState::None);
    EXPECT_EQ(Describe(CallSteps::PickUp(p, "Direct", true)),
              "Result9 Occupy Cr Status:Connected ! Arm10011/1500 CloseDump");
    EXPECT_EQ(p.m_nSessionState, SessionState::Checking);
    p = {};
    // A number is dialled instead, and the session waits in Dialling.
    EXPECT_EQ(Describe(CallSteps::PickUp(p, "555", true)), "Dial:555 Status:Dialing... CloseDump");
    EXPECT_EQ(p.m_nSessionState, SessionState::Dialling);
    EXPECT_EQ(Describe(CallSteps::DialSent(p)), "Arm10009/2000 ClearReply");
    // DialSent gives the connection 40 seconds and arms the first wait at 2000 ms.
    EXPECT_EQ(p.m_nConnectSecondsLeft, 40);
}

TEST(CallStepsTest, CommandsTheirBudgetsAndTheEnd) {
    struct Step {
        int k;
        const char* command;
        char tracked;
        SessionState next;
        const char* effects;
    };
    const Step steps[] = {
        {1, "", '0', SessionState::Command1Done, "Status:Command1... Open1 Arm10013/200"},
        {2, "ST^M", '1', SessionState::Command2,
         "Close HandBack1 Status:Command2... Open2 Send2 Arm10014/2000"},
        {3, "DUR/5^M", '3', SessionState::Command3,
         "Close HandBack2 Status:Command3... Open3 Send3 Arm10016/2000 Track3"},
        // An incremental dump that is not the tracked one skips nothing and
        // leaves the stored event alone, whatever comes after it.
        {2, "DUR/5^M", '3', SessionState::Command2,
         "Close HandBack1 Status:Command2... Open2 Send2 Arm10014/2000"},
        {1, "DURV/5^M", '2', SessionState::Command1,
         "Status:Command1... Open1 Send1 Arm10012/2000"},
        {3, "", '3', SessionState::Ending, "Close HandBack2 Status:Command3... Open3 Arm10017/100"},
    };
    // The session-data flag is set before each step and is expected cleared only when command 1
    // starts. Commands 2 and 3 keep what came before.
    for (const Step& s : steps) {
        CallProgress p;
        p.m_bSessionData = true;
        EXPECT_EQ(Describe(CallSteps::Command(p, s.k, s.command, s.tracked)), s.effects)
            << s.k << s.command;
        EXPECT_EQ(p.m_nSessionState, s.next);
        EXPECT_EQ(p.m_bSessionData, s.k != 1);
    }

    // Bytes by watch tick; a command ends 2 + b s after it started without
    // output, b + 1 ticks after its last tick with output. A dump pausing
    // six seconds after its first lines is waited for.
    struct Watch {
        const char* command;
        std::vector<int> rx;
        int endsAfterMs;
    };
    const Watch watches[] = {
        {"ST^M", {}, 5000},          {"DUR/5^M", {}, 27000},
        {"ST^M", {10}, 6000},        {"ST^M", {0, 10}, 7000},
        {"DUALL^M", {0, 10}, 11000}, {"DUR/5^M", {50}, 10000},
        {"DUR/5^M", {10}, 28000},    {"DUALL^M", {60, 0, 0, 0, 0, 0, 0, 10}, 17000},
    };
    for (const Watch& w : watches) {
        CallProgress p;
        p.m_nSessionState = SessionState::Command1Done;
        CallSteps::Command(p, 2, w.command, '0');
        // The 2000 starts the count because Command's first Arm waits 2000 ms before the first
        // watch tick.
        int ms = 2000;
        for (std::size_t tick = 0; p.m_nSessionState == SessionState::Command2 && ms < 60000;
             ++tick) {
            p.m_nRxCount = tick < w.rx.size() ? w.rx[tick] : 0;
            const auto effects = CallSteps::WatchCommand(p, 2);
            // The first effect of each tick that keeps the command running is its re-arm, and its
            // delay is added up. With "ST^M" and no output, three 1000 ms ticks follow the 2000,
            // so it ends at 5000.
            if (p.m_nSessionState == SessionState::Command2)
                ms += effects.at(0).ms;
        }
        EXPECT_EQ(ms, w.endsAfterMs) << w.command << " " << w.rx.size();
        EXPECT_EQ(p.m_nSessionState, SessionState::Command2Done);
        EXPECT_EQ(p.m_bSessionData, !w.rx.empty()) << w.command;
    }

    CallProgress p;
    p.m_nSessionState = SessionState::Ending;
    p.m_bSessionConnected = p.m_bSessionData = p.m_bDirectLink = true;
    // A direct link ends by releasing the line and returns to None. A modem link instead issues
    // Hangup and stays in Ending until HungUp.
    EXPECT_EQ(Describe(CallSteps::End(p)),
              "Close HandBack3 BlankFile Data1 BlankDate Status:Hangup... Release");
    EXPECT_EQ(p.m_nSessionState, SessionState::None);
    p.m_nSessionState = SessionState::Ending;
    p.m_bDirectLink = false;
    EXPECT_EQ(Describe(CallSteps::End(p)),
              "Close HandBack3 BlankFile Data1 BlankDate Status:Hangup... Hangup");
    EXPECT_EQ(p.m_nSessionState, SessionState::Ending);

    // The user's Hangup hands back the command running or just finished.
    p.m_nSessionState = SessionState::Command2Done;
    p.m_bSessionConnected = true;
    // The first Hangup hands back command 2, which had just finished, and moves to Hangup. A
    // second Hangup has nothing to hand back and leaves the data flag alone.
    EXPECT_EQ(Describe(CallSteps::Hangup(p)), "StopSteps HandBack2 Data1 BlankFile Close");
    EXPECT_EQ(p.m_nSessionState, SessionState::Hangup);
    EXPECT_EQ(Describe(CallSteps::Hangup(p)), "StopSteps BlankFile Close");
    // IsDue pairs each wait timer with the one command state it serves.
    EXPECT_FALSE(CallSteps::IsDue(SessionState::Hangup, IDT_WAITCMD2));
    EXPECT_TRUE(CallSteps::IsDue(SessionState::Command2, IDT_WAITCMD2));
    EXPECT_FALSE(CallSteps::IsDue(SessionState::Command2, IDT_WAITCMD3));
}

TEST(CallStepsTest, TimersTheHangUpAndTheSignal) {
    // A timer runs its step only at the step it belongs to.
    struct Timer {
        SessionState state;
        unsigned id;
        int rx;
        const char* reply;
        const char* effects;
        SessionState next;
    };
    const Timer timers[] = {
        {SessionState::Checking, IDT_COMMAND1, 0, "", "TakeLine Run1", SessionState::Checking},
        {SessionState::Command1Done, IDT_COMMAND2, 0, "", "Run2", SessionState::Command1Done},
        {SessionState::Command2Done, IDT_COMMAND3, 0, "", "Run3", SessionState::Command2Done},
        {SessionState::Command1Done, IDT_COMMAND3, 0, "", "", SessionState::Command1Done},
        {SessionState::Hangup, IDT_COMMAND2, 0, "", "", SessionState::Hangup},
        {SessionState::Command2, IDT_WAITCMD2, 5, "", "Arm10014/1000", SessionState::Command2},
        {SessionState::Command2, IDT_WAITCMD3, 5, "", "", SessionState::Command2},
        {SessionState::Command3, IDT_WAITCMD3, 0, "", "Arm10017/100", SessionState::Ending},
        {SessionState::Waiting, IDT_WAITCONNECT, 4, "", "Arm10010/500", SessionState::Checking},
        {SessionState::Checking, IDT_CHECKREPLY, 6, "BUSY\r\n", "Result5 Arm10017/100",
         SessionState::Ending},
        {SessionState::Waiting, IDT_CHECKREPLY, 6, "BUSY\r\n", "", SessionState::Waiting},
        {SessionState::Ending, IDT_ENDSESSION, 0, "",
         "Close HandBack3 BlankFile Data0 BlankDate Status:Hangup... Hangup", SessionState::Ending},
        {SessionState::Checking, 10001, 0, "", "", SessionState::Checking},
    };
    // Due runs a timer's step only in the state that timer belongs to. In any other state it
    // returns no effects and leaves the state unchanged.
    for (const Timer& t : timers) {
        CallProgress p;
        p.m_nSessionState = t.state;
        p.m_nRxCount = t.rx;
        char reply[100] = {};
        std::strncpy(reply, t.reply, 89);
        EXPECT_EQ(Describe(CallSteps::Due(p, t.id, reply)), t.effects) << t.id;
        EXPECT_EQ(p.m_nSessionState, t.next) << t.id;
        // 10001 is the one id in the table that IsCallTimer rejects, and Due does nothing with it.
        EXPECT_EQ(CallSteps::IsCallTimer(t.id), t.id != 10001) << t.id;
    }

    // The program ends by a signal: only a direct link's call stops here.
    struct Signal {
        bool direct;
        SessionState state;
        const char* effects;
        SessionState next;
    };
    const Signal signals[] = {
        {true, SessionState::Command2, "StopTimers Close", SessionState::None},
        {true, SessionState::None, "", SessionState::None},
        {false, SessionState::Command2, "", SessionState::Command2},
    };
    // Only a direct link with an active session stops timers and closes on a signal. An idle
    // direct link, or a modem call, is left as it is.
    for (const Signal& g : signals) {
        CallProgress p;
        p.m_bDirectLink = g.direct;
        p.m_nSessionState = g.state;
        EXPECT_EQ(Describe(CallSteps::EndBySignal(p)), g.effects) << g.direct;
        EXPECT_EQ(p.m_nSessionState, g.next) << g.direct;
    }

    CallProgress p;
    p.m_nSessionState = SessionState::Hangup;
    p.m_nConnectSecondsLeft = 1;
    // Two ticks from 1 second left stop at 0, so the countdown does not go below zero.
    CallSteps::Tick(p);
    CallSteps::Tick(p);
    EXPECT_EQ(p.m_nConnectSecondsLeft, 0);
    // HungUp finishes the Hangup state and returns the session to None.
    CallSteps::HungUp(p);
    EXPECT_EQ(p.m_nSessionState, SessionState::None);
}

TEST(CallStepsTest, TheTrackedCommandHandsBackItsDumpEvent) {
    struct Case {
        const char* name;
        char tracked;
        int k;
        bool skipping;    // records before the stored event still being skipped
        // Repeats are optional and print as "-" when absent, so "12:00:00 01/02/24 - 0.000000"
        // means the event was handed back with no repeat count.
        const char* back; // "event repeats total"; "" nothing handed back
    };
    const Case cases[] = {
        {"another command", '2', 1, false, ""},
        {"none tracked", '0', 2, true, ""},
        {"still skipping", '2', 2, true, "12:00:00 01/02/24 7 12.5"},
        {"past the event", '2', 2, false, "12:00:00 01/02/24 - 0.000000"},
    };
    // Each case starts a fresh converter for a call that tracks command `tracked` from the given
    // event.
    for (const Case& c : cases) {
        CCaptureConverter capture;
        capture.BeginCall(c.tracked, "12:00:00 01/02/24");
        capture.BeginTracking();
        if (c.skipping)
            capture.BeginSkipping(7, "12.5");
        // Only command k equal to the tracked command hands anything back. A tracked value of '0'
        // means none is tracked, so nothing comes back even while records are being skipped.
        const std::optional<DumpEventBack> back = CallSteps::HandBack(c.k, capture, 7);
        std::string text;
        if (back)
            text = back->event + " " +
                   (back->repeats ? std::to_string(int(*back->repeats)) : std::string("-")) + " " +
                   back->total;
        EXPECT_EQ(text, c.back) << c.name;
    }
}

} // namespace
