// Zoom, the time window and the cursor readouts.
#include "framework/OleDate.h"
#include "plot/DialogPlot.h"
#include "plot/DumpReader.h"
#include "plot/ZoomLadder.h"

namespace {
// FormatOleDate patterns: the cursor time goes to text object 13, the marked start to 14 and the
// marked end to 15.
const char kCursorFormat[] = "%I:%M:%S %p %#d-%b-%Y";
const char kStartFormat[] = "Start %I:%M:%S %p %#d-%b-%Y";
const char kEndFormat[] = "End  %I:%M:%S %p %#d-%b-%Y";
} // namespace

// The window comes from centre and m_dSpan through TimeWindowAround, and width is ignored. The
// first pass also sets the whole range, end first, and redraws; the second pass sets start, end,
// span and position again after that redraw.
void CDialogPlot::SetTimeWindow(double centre, double width) {
    (void)width; // the window follows m_dSpan
    const TimeWindow w = TimeWindowAround(centre, m_dSpan);
    for (int pass = 0; pass < 2; ++pass) {
        m_chart.SetWindowStart(w.start);
        m_chart.SetWindowEnd(w.end);
        m_chart.SetTimeSpan(w.span);
        m_chart.SetTimePosition(w.position);
        if (pass == 0) {
            m_chart.SetTimeRange(w.end, w.start);
            m_chart.Redraw();
        }
    }
}

// Returns the cursor time once a cursor event has set one, else the window's middle: a window from
// 100.0 to 102.0 gives 101.0.
double CDialogPlot::ZoomCentre() const {
    if (m_bCursorSet)
        return m_dCursorTime;
    return (m_chart.GetWindowStart() + m_chart.GetWindowEnd()) * 0.5;
}

void CDialogPlot::OnZoomIn() {
    const ZoomStep step = ZoomInStep(m_dSpan);
    m_dSpan = step.span;
    m_stcZoomLevel.SetWindowText(step.caption);
    SetTimeWindow(ZoomCentre(), 1.02 * m_dSpan);
}

void CDialogPlot::OnZoomOut() {
    const ZoomStep step = ZoomOutStep(m_dSpan, m_dFullSpan);
    m_dSpan = step.span;
    m_stcZoomLevel.SetWindowText(step.caption);
    // When ZoomOutStep flags zoomAll, the window centres on the middle of the data's time range
    // instead of the cursor.
    const double centre = step.zoomAll ? (m_dMinTime + m_dMaxTime) * 0.5 : ZoomCentre();
    SetTimeWindow(centre, 1.02 * m_dSpan);
}

void CDialogPlot::OnChartRangeChanged() {
    const double width = m_chart.GetWindowEnd() - m_chart.GetWindowStart();
    if (!WidthKeepsZoomCaption(width, m_dSpan))
        m_stcZoomLevel.SetWindowText("");
}

// Blanks readouts 8 to 12, then fills text 8 + series for each series 0 to 4 whose hold box is
// enabled. With a start marked, the marker series becomes a filled band at -0.2 from the start to
// this time.
void CDialogPlot::OnChartCursor(double time) {
    for (int text = 8; text <= 12; ++text)
        SetChartTextCaption(text, "");
    const bool metric = m_radMetric.GetCheck() == BST_CHECKED;
    for (int series = 0; series <= 4; ++series) {
        if (!HoldBox(series).IsWindowEnabled())
            continue;
        const double v = m_chart.GetValueAt(short(series), time);
        SetChartTextCaption(8 + series, FormatReadout(series, v, metric));
    }
    m_dCursorTime = time;
    SetChartTextCaption(13, FormatOleDate(time, kCursorFormat));
    m_bCursorSet = 1;
    if (m_bStartSet) {
        m_chart.ClearSeries(SERIES_MARKER);
        m_chart.AddPoint(SERIES_MARKER, m_dStartTime, -0.2);
        m_chart.AddPoint(SERIES_MARKER, time, -0.2);
        m_chart.SetCurrentSeries(SERIES_MARKER);
        m_chart.SetSeriesFill(true);
        SetChartTextCaption(15, FormatOleDate(time, kEndFormat));
    }
}

// A start is marked only for button 1 with shift 1, and only while the Rain box is enabled. It
// takes the last cursor time, so a cursor event must come first; the end captions are blanked and
// the marker restarts from the start point alone.
void CDialogPlot::OnChartMouseDown(short button, short shift, long x, long y) {
    (void)x;
    (void)y;
    // The right and middle buttons pan the chart; they mark nothing.
    if (!m_chkHoldRain.IsWindowEnabled() || shift != 1 || button != 1)
        return;
    m_dStartTime = m_dCursorTime;
    m_bStartSet = 1;
    SetChartTextCaption(14, FormatOleDate(m_dStartTime, kStartFormat));
    for (int text : {15, 17, 18, 16})
        SetChartTextCaption(text, "");
    m_chart.ClearSeries(SERIES_MARKER);
    m_chart.AddPoint(SERIES_MARKER, m_dStartTime, -0.2);
}
