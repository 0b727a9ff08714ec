// Names the program's own steps: a window timer by its page, id and what
// the step did (the Schedule's start-up slices by the rows they loaded), a
// painted widget by its page and control id.
#pragma once

#include <map>
#include <string>

#include "bench/DeliveryNamer.h"
#include "framework/WinTypes.h"

class CKestruneDlg;
class CWnd;

class ProgramSteps : public DeliveryNamer {
public:
    explicit ProgramSteps(CKestruneDlg& main);

    void Before(QObject* receiver, int type) override;
    std::string Name(const char* className, int type) override;
    std::string WidgetName(QWidget* widget) override;

private:
    std::string TimerStep(const CWnd* wnd, UINT id) const;
    std::string PageOf(const CWnd* wnd) const;

    CKestruneDlg& m_main;
    std::map<const CWnd*, std::string> m_pages;
    unsigned long long m_fired = 0;
    int m_rows = 0;
    int m_port = 0;
};
