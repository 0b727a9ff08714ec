/*
 * Starts the framework and resources, runs the application once and returns its exit status as the
 * process's.
 */
#include "app/KestruneApp.h"
#include "framework/Application.h"
#include "resources/ProgramResources.h"

int main(int argc, char** argv) {
    FrameworkApplication app(argc, argv);
    RegisterProgramResources();
    CKestruneApp theApp;
    theApp.InitInstance();
    return theApp.GetExitCode();
}
