// The start-up and a silent line, timed delivery by delivery: the program
// with COM1 open and nothing arriving, a bare window with an empty 1 ms
// timer as the control, and the two run alternately.
#pragma once

#include "bench/TimedApplication.h"
#include "framework/Application.h"

class CKestruneDlg;

using ProgramApplication = TimedApplication<FrameworkApplication>;

// The main window's start-up, then `seconds` with COM1 open.
int RunSilent(ProgramApplication& app, CKestruneDlg& main, double seconds);
// A bare window with an empty 1 ms timer, timed the same way for as long.
int RunControl(int argc, char** argv, double seconds);
// `runs` pairs of processes, the control first, and a table of both.
int RunAlternating(double seconds, int runs, double calmMs);
