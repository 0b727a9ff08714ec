// Y axes, unit captions and resizing.
#include <QFontMetricsF>
#include <algorithm>
#include <limits>

#include "plot/DialogPlot.h"
#include "plot/DumpReader.h"
#include "plot/ZoomLadder.h"
#include "stripchart/ChartLayout.h"

namespace {
// The values run 0 to 3 and are added to 19 to pick a chart text, so texts 19, 20, 21 and 22 hold
// the unit captions of rain, river, battery and temperature.
enum Quantity { kRain, kRiver, kBattery, kTemperature };
// The widest start text, and a gap of two blanks before the bracket.
const char kWidestMark[] = "Start 00:00:00 PM 30-May-2000  ";
} // namespace

// A quantity counts as present while its hold box is enabled; battery needs only one of its two
// boxes, and any other number gives false.
bool CDialogPlot::IsQuantityPresent(int quantity) const {
    switch (quantity) {
    case kRain:
        return m_chkHoldRain.IsWindowEnabled();
    case kRiver:
        return m_chkHoldRiver.IsWindowEnabled();
    case kBattery:
        return m_chkHoldBvInt.IsWindowEnabled() || m_chkHoldBvExt.IsWindowEnabled();
    case kTemperature:
        return m_chkHoldTemp.IsWindowEnabled();
    default:
        return false;
    }
}

// Current and default limits get the same range, so both agree after every arrangement.
void CDialogPlot::ScaleYAxis(int axis, double lo, double hi) {
    m_chart.SetCurrentYAxis(short(axis));
    m_chart.SetYAxisMin(lo);
    m_chart.SetYAxisMax(hi);
    m_chart.SetYAxisDefaultMin(lo);
    m_chart.SetYAxisDefaultMax(hi);
}

// The series must be made current first, because SetSeriesYAxis acts on the current series.
void CDialogPlot::AssignSeriesAxis(int series, int axis) {
    m_chart.SetCurrentSeries(short(series));
    m_chart.SetSeriesYAxis(short(axis));
}

// Each series number below `below` whose hold box at that index is disabled gets one point at
// (time, value); HoldBox clamps the index to 0..4.
void CDialogPlot::AddPlaceholders(int below, double time, double value) {
    for (int series = 0; series < below; ++series)
        if (!HoldBox(series).IsWindowEnabled())
            m_chart.AddPoint(short(series), time, value);
}

// The axis index is how many present quantities come before this series' group, in the order
// battery, temperature, river, rain. Example: battery absent, temperature and river present,
// series river gives group 2, and one present quantity before it, so axis 1, the same axis
// ArrangeYAxes gives river.
int CDialogPlot::AxisOfSeries(int series) const {
    if (m_chkPlotSeparately.GetCheck() != BST_CHECKED)
        return 0;
    // Separate axes are taken by battery, temperature, river, rain in turn.
    const bool present[4] = {IsQuantityPresent(kBattery), IsQuantityPresent(kTemperature),
                             IsQuantityPresent(kRiver), IsQuantityPresent(kRain)};
    // Any series other than battery, temperature or river, the marker included, falls into the
    // rain group.
    const int group = series == SERIES_BV_INT || series == SERIES_BV_EXT ? 0
                      : series == SERIES_TEMP                            ? 1
                      : series == SERIES_RIVER                           ? 2
                                                                         : 3;
    return int(std::count(present, present + group, true));
}

// Shared mode puts every series on axis 0, scaled to cover all present series; separate mode adds
// one axis per present group in the order battery, temperature, river, rain, and rain with its
// marker takes the last.
void CDialogPlot::ArrangeYAxes() {
    const bool rain = m_chkHoldRain.IsWindowEnabled(), river = m_chkHoldRiver.IsWindowEnabled();
    const bool bvInt = m_chkHoldBvInt.IsWindowEnabled(), bvExt = m_chkHoldBvExt.IsWindowEnabled();
    const bool temp = m_chkHoldTemp.IsWindowEnabled();
    const double t0 = m_dMinTime;
    if (m_chkPlotSeparately.GetCheck() != BST_CHECKED) {
        // Both limits start at zero, so zero is always inside the shared range. Example: river
        // from -2 to 10 and temperature up to 30 give lo -2, hi 30, and an axis from -2.5 to 30.5.
        double lo = 0.0, hi = 0.0;
        m_chart.SetYAxisCount(1);
        for (int series = 0; series < kChartSeriesCount; ++series)
            AssignSeriesAxis(series, 0);
        // Rain and the batteries only raise the top; river and temperature can also lower the
        // bottom.
        if (rain)
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_RAIN));
        if (river) {
            lo = std::min(lo, m_chart.GetSeriesMin(SERIES_RIVER));
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_RIVER));
            // The placeholders take lo as it stands at this step, so a later temperature minimum
            // does not move them.
            AddPlaceholders(SERIES_RIVER, t0, lo);
        }
        if (bvInt) {
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_BV_INT));
            AddPlaceholders(SERIES_BV_INT, t0, lo);
        }
        if (bvExt) {
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_BV_EXT));
            AddPlaceholders(SERIES_BV_EXT, t0, lo);
        }
        if (temp) {
            lo = std::min(lo, m_chart.GetSeriesMin(SERIES_TEMP));
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_TEMP));
            AddPlaceholders(SERIES_TEMP, t0, lo);
        }
        ScaleYAxis(0, lo - 0.5, hi + 0.5);
        return;
    }
    // n counts the axes handed out so far; each group takes index n - 1 after raising it.
    int n = 0;
    if (bvInt || bvExt) {
        n = 1;
        m_chart.SetYAxisCount(1);
        double hi = 0.0;
        if (bvInt) {
            AssignSeriesAxis(SERIES_BV_INT, 0);
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_BV_INT));
        }
        if (bvExt) {
            AssignSeriesAxis(SERIES_BV_EXT, 0);
            hi = std::max(hi, m_chart.GetSeriesMax(SERIES_BV_EXT));
        }
        // The battery axis always starts at -0.5, whatever the voltages.
        ScaleYAxis(0, -0.5, hi + 0.5);
        // Placeholders here sit at value 0, matching the battery axis' fixed bottom.
        AddPlaceholders(SERIES_BV_INT, t0, 0.0);
    }
    if (temp) {
        ++n;
        m_chart.SetYAxisCount(short(n));
        AssignSeriesAxis(SERIES_TEMP, n - 1);
        // Clamping to 0 keeps zero on this axis; e.g. temperatures 5 to 20 give an axis from -0.5
        // to 20.5.
        const double lo = std::min(0.0, m_chart.GetSeriesMin(SERIES_TEMP));
        const double hi = std::max(0.0, m_chart.GetSeriesMax(SERIES_TEMP));
        ScaleYAxis(n - 1, lo - 0.5, hi + 0.5);
        AddPlaceholders(SERIES_TEMP, t0, lo);
    }
    if (river) {
        ++n;
        m_chart.SetYAxisCount(short(n));
        AssignSeriesAxis(SERIES_RIVER, n - 1);
        const double lo = std::min(0.0, m_chart.GetSeriesMin(SERIES_RIVER));
        const double hi = std::max(0.0, m_chart.GetSeriesMax(SERIES_RIVER));
        ScaleYAxis(n - 1, lo - 0.5, hi + 0.5);
        AddPlaceholders(SERIES_RIVER, t0, lo);
    }
    if (rain) {
        // Rain does not raise n: it is the last group, so it takes index n and the count becomes n
        // + 1.
        m_chart.SetYAxisCount(short(n + 1));
        AssignSeriesAxis(SERIES_MARKER, n);
        AssignSeriesAxis(SERIES_RAIN, n);
        // The rain axis starts lower than the others, at -0.9.
        ScaleYAxis(n, -0.9, std::max(0.0, m_chart.GetSeriesMax(SERIES_RAIN)) + 0.5);
    }
    m_chart.SetYAxisGap(0.05);
}

// With separate axes and a quantity count other than one, labels are stacked in axis order from
// 0.08, stepping 0.9 / n; with n 3 they land at 0.08, 0.38 and 0.68. A count of zero places
// nothing and never reaches the division. Otherwise labels sit from 0.06, 0.02 apart, in the order
// rain, river, battery, temperature.
void CDialogPlot::PlaceUnitLabels() {
    int n = 0;
    for (int q = kRain; q <= kTemperature; ++q)
        n += IsQuantityPresent(q) ? 1 : 0;
    if (n != 1 && m_chkPlotSeparately.GetCheck() == BST_CHECKED) {
        double y = 0.08;
        for (int q : {kBattery, kTemperature, kRiver, kRain}) {
            if (!IsQuantityPresent(q))
                continue;
            PlaceChartText(19 + q, 0.02, y);
            y += 0.9 / n;
        }
        return;
    }
    double y = 0.06;
    for (int q : {kRain, kRiver, kBattery, kTemperature}) {
        if (!IsQuantityPresent(q))
            continue;
        PlaceChartText(19 + q, 0.02, y);
        y += 0.02;
    }
}

// Only present quantities get a caption; ProcessPlotFile empties texts 19 to 22 before each read,
// so absent ones stay blank.
void CDialogPlot::SetUnitCaptions() {
    const bool metric = m_radMetric.GetCheck() == BST_CHECKED;
    for (int q : {kRain, kRiver, kBattery, kTemperature})
        if (IsQuantityPresent(q))
            SetChartTextCaption(19 + q, UnitCaption(q, metric));
}

void CDialogPlot::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Before the chart exists only the base handler runs, and the page size is not stored.
    if (!m_chart.IsCreated())
        return;
    // Redraw is off while the chart and texts move, then the whole page is invalidated once.
    SetRedraw(FALSE);
    // PlaceChart and ShowNote read these stored sizes.
    m_cxPage = cx;
    m_cyPage = cy;
    PlaceChart();
    // Start and End end before the bracket, measured in the largest font a
    // chart this wide can take (a page printed from it looks the same).
    const double width = std::max(cx - 20, 1);
    const QFontMetricsF fm(ChartFont(width, std::numeric_limits<double>::infinity()));
    // The widest start text's advance, as a fraction of the chart width, is turned into the x
    // where texts 14 and 15 begin.
    const double x = MarkTextX(cx, fm.horizontalAdvance(kWidestMark) / width);
    for (short text : {14, 15}) {
        m_chart.SetCurrentText(text);
        m_chart.SetTextX(x);
    }
    SetRedraw(TRUE);
    Invalidate(TRUE);
}

// Nothing moves until the chart exists and a size has been stored. Example: page 600 by 500 with a
// 20-high note gives the note at (10, 70), width 580, and the chart at (10, 90), width 580 and
// height 405.
void CDialogPlot::PlaceChart() {
    if (!m_chart.IsCreated() || m_cxPage <= 0)
        return;
    // The note, while shown, takes a line off the chart's top.
    const int width = std::max(m_cxPage - 20, 0);
    int top = 70;
    if (m_stcNote.IsWindowVisible()) {
        const int height = m_stcNote.GetRectInParent().Height();
        m_stcNote.SetWindowPos(10, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        top += height;
    }
    m_chart.SetWindowPos(10, top, width, std::max(m_cyPage - 5 - top, 0),
                         SWP_NOZORDER | SWP_NOACTIVATE);
}
