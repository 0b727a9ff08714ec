// What a plot keeps of the chart's texts: a readout while its series holds
// the same points, the rain total while it counts the same file read the
// same way; the rest goes or is worked out again.
#include "plot/DialogPlot.h"
#include "plot/DumpReader.h"
#include "plot/ZoomLadder.h"

CDialogPlot::TextsBasis CDialogPlot::TakeTextsBasis() const {
    TextsBasis b{};
    for (int series = 0; series <= 4; ++series) {
        b.present[series] = HoldBox(series).IsWindowEnabled();
        b.points[series] = m_seriesPoints[series];
    }
    b.rain = m_rainSource;
    b.readoutsShown = !m_chart.GetTextCaption(13).empty();
    return b;
}

void CDialogPlot::RenewTexts(const TextsBasis& before, bool shown) {
    // The total, its marks and a start not yet ended.
    if (!m_chkHoldRain.IsWindowEnabled() || !before.present[SERIES_RAIN] ||
        !(m_rainSource == before.rain)) {
        for (int text = 14; text <= 18; ++text)
            SetChartTextCaption(text, "");
        m_bStartSet = 0;
        m_chart.ClearSeries(SERIES_MARKER);
    }
    if (shown && !m_bFreshPlot && before.readoutsShown) {
        // The window and the cursor stay: the readouts from the new points.
        OnChartCursor(m_dCursorTime);
    } else {
        bool anyKept = false;
        for (int series = 0; series <= 4; ++series) {
            const bool kept = HoldBox(series).IsWindowEnabled() && before.present[series] &&
                              m_seriesPoints[series] == before.points[series];
            if (!kept)
                SetChartTextCaption(8 + series, "");
            else if (!m_chart.GetTextCaption(short(8 + series)).empty())
                anyKept = true;
        }
        // The cursor time goes with the last readout.
        if (!anyKept)
            SetChartTextCaption(13, "");
    }
    // The caption names the window shown.
    if (!shown)
        m_stcZoomLevel.SetWindowText("");
    else if (m_bFreshPlot)
        m_stcZoomLevel.SetWindowText(SpanCaption(m_dSpan));
}

void CDialogPlot::RenewReadouts() {
    if (!m_chart.GetTextCaption(13).empty())
        OnChartCursor(m_dCursorTime);
}

void CDialogPlot::ShowNote(bool show) {
    m_stcNote.SetWindowText(show ? kNoBucketSize : "");
    if (m_stcNote.IsWindowVisible() == show)
        return;
    m_stcNote.ShowWindow(show ? SW_SHOW : SW_HIDE);
    PlaceChart();
}
