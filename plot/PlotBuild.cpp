// Plotting a dump file: the chart prepared for the file's kind, every point
// the reader delivers on its series, then the time window or a redraw.
#include <algorithm>
#include <cstring>

#include "framework/Files.h"
#include "plot/DialogPlot.h"
#include "plot/DumpReader.h"

namespace {

// Colour and line width of one chart series, indexed by series number and applied to every series
// on each read.
struct SeriesLook {
    COLORREF colour;
    short width;
};
// The first entry has width 1 and every other entry width 2; PrepareKind later sets the rain and
// marker widths to 1 again.
const SeriesLook kSeriesLook[kChartSeriesCount] = {
    {0x0000FF, 1}, {0xFF0000, 2}, {0x00C000, 2}, {0x808080, 2}, {0xFF00FF, 2}, {0xFF6432, 2},
};

// Used for three of the chart's time formats; the fourth shows only the year.
const char kTimeFormat[] = "%#d-%b-%Y";

// The first series a dump of `kind` brings.
int FirstSeriesOf(std::uint8_t kind) {
    // Every battery kind, battery with temperature included, maps to the internal battery; rain,
    // all and unknown kinds map to rain. The result picks the axis that autoscale rescales.
    switch (kind) {
    case PLOT_KIND_RIVER:
        return SERIES_RIVER;
    case PLOT_KIND_BATT:
    case PLOT_KIND_BATT_INT:
    case PLOT_KIND_BATT_TEMP:
        return SERIES_BV_INT;
    case PLOT_KIND_BATT_EXT:
        return SERIES_BV_EXT;
    case PLOT_KIND_TEMP:
        return SERIES_TEMP;
    default:
        return SERIES_RAIN;
    }
}

// Puts what the reader delivers on the page's chart.
class PlotSink : public DumpSink {
public:
    // The page must outlive the sink, which keeps only a reference to it.
    explicit PlotSink(CDialogPlot& page) : m_page(page) {}
    // The chart is prepared for the file's kind through PrepareKind, which also records the series
    // the file brings.
    void OnKind(std::uint8_t kind) override { m_page.PrepareKind(kind); }
    // The file's title goes to chart text 0.
    void OnTitle(const std::string& title) override { m_page.SetChartTextCaption(0, title); }
    // Every point goes on the chart; only series 0 to 4 feed the digest, which folds time then
    // value by xor and multiply, so it changes with each bit and with the order of points.
    void OnPoint(int series, double time, double value) override {
        m_page.m_chart.AddPoint(short(series), time, value);
        if (series >= 0 && series < 5)
            for (double d : {time, value}) {
                std::uint64_t bits;
                // The bits are copied rather than cast, so 0.0 and -0.0 give different digests.
                std::memcpy(&bits, &d, sizeof bits);
                m_points[series] = (m_points[series] ^ bits) * 0x100000001B3ull;
            }
    }
    // Only the last message is kept; a non-empty one makes ProcessPlotFile stop with it as the
    // shown text.
    void OnMessage(const std::string& message) override { m_message = message; }

    std::string m_message;
    // A digest of the points of each series 0 to 4.
    std::uint64_t m_points[5] = {0xCBF29CE484222325ull, 0xCBF29CE484222325ull,
                                 0xCBF29CE484222325ull, 0xCBF29CE484222325ull,
                                 0xCBF29CE484222325ull};

private:
    CDialogPlot& m_page;
};

} // namespace

// Indexes 0 to 4 give the rain, river, internal battery, external battery and temperature boxes;
// any index above 4 gives the temperature box and any below 0 the rain box.
CButton& CDialogPlot::HoldBox(int series) {
    CButton* const boxes[] = {&m_chkHoldRain, &m_chkHoldRiver, &m_chkHoldBvInt, &m_chkHoldBvExt,
                              &m_chkHoldTemp};
    return *boxes[std::clamp(series, 0, 4)];
}

const CButton& CDialogPlot::HoldBox(int series) const {
    return const_cast<CDialogPlot*>(this)->HoldBox(series);
}

// Only the message line changes; hiding the chart is up to the caller.
void CDialogPlot::ShowPlotMessage(const char* text) {
    m_stcMessage.SetWindowText(text);
    m_stcMessage.ShowWindow(SW_SHOW);
}

// The points are cleared first, then the series is made current, because SetSeriesVisible acts on
// the current series.
void CDialogPlot::HideSeries(int series) {
    m_chart.ClearSeries(short(series));
    m_chart.SetCurrentSeries(short(series));
    m_chart.SetSeriesVisible(false);
}

// Each enabled series sets its bit in m_broughtSeries, gets its hold box enabled and loses its old
// points; show makes a series current, passes steps to property 87 (2 for rain, 0 for the rest)
// and makes it visible.
void CDialogPlot::PrepareKind(std::uint8_t kind) {
    auto enable = [this](std::initializer_list<int> series) {
        for (int s : series) {
            m_broughtSeries |= 1u << s;
            HoldBox(s).EnableWindow(TRUE);
            m_chart.ClearSeries(short(s));
        }
    };
    auto show = [this](int series, std::int32_t steps) {
        m_chart.SetCurrentSeries(short(series));
        m_chart.SetProperty87(steps);
        m_chart.SetSeriesVisible(true);
    };
    // Also used for the temperature kind; every series it shows gets fill turned off.
    auto showBattery = [&](std::initializer_list<int> series) {
        enable(series);
        for (int s : series) {
            show(s, 0);
            m_chart.SetSeriesFill(false);
        }
    };
    switch (kind) {
    case PLOT_KIND_RAIN:
        // The marker is cleared and shown but not enabled, so it gets no bit and no hold box.
        enable({SERIES_RAIN});
        m_chart.ClearSeries(SERIES_MARKER);
        m_chart.SetCurrentSeries(SERIES_RAIN);
        m_chart.SetSeriesLineWidth(1);
        show(SERIES_RAIN, 2);
        m_chart.SetSeriesPoints(0);
        m_chart.SetSeriesFill(true);
        m_chart.SetCurrentSeries(SERIES_MARKER);
        m_chart.SetSeriesLineWidth(1);
        show(SERIES_MARKER, 0);
        break;
    case PLOT_KIND_RIVER:
        enable({SERIES_RIVER});
        show(SERIES_RIVER, 0);
        break;
    case PLOT_KIND_BATT:
        showBattery({SERIES_BV_INT, SERIES_BV_EXT});
        break;
    case PLOT_KIND_BATT_INT:
        showBattery({SERIES_BV_INT});
        break;
    case PLOT_KIND_BATT_EXT:
        showBattery({SERIES_BV_EXT});
        break;
    case PLOT_KIND_BATT_TEMP:
        showBattery({SERIES_BV_INT, SERIES_BV_EXT, SERIES_TEMP});
        break;
    case PLOT_KIND_TEMP:
        showBattery({SERIES_TEMP});
        break;
    // Series numbers 1 to 5 are shown with 0 steps after rain is shown with 2.
    case PLOT_KIND_ALL:
        enable({SERIES_RAIN, SERIES_RIVER, SERIES_BV_INT, SERIES_BV_EXT, SERIES_TEMP});
        m_chart.ClearSeries(SERIES_MARKER);
        show(SERIES_RAIN, 2);
        for (int s = 1; s <= 5; ++s)
            show(s, 0);
        break;
    // An unknown kind enables nothing, so the controls below follow only the boxes left enabled
    // from held series.
    default:
        break;
    }
    // The optional controls follow what is present.
    for (CWnd* control :
         {static_cast<CWnd*>(&m_cboCollectionPeriod), static_cast<CWnd*>(&m_stcCollectionPeriod),
          static_cast<CWnd*>(&m_chkAutoScale), static_cast<CWnd*>(&m_chkFill),
          static_cast<CWnd*>(&m_chkPoints)})
        control->ShowWindow(SW_HIDE);
    // Boxes still enabled from held series count here as well, not only those of this file's kind.
    if (m_chkHoldRain.IsWindowEnabled()) {
        m_cboCollectionPeriod.ShowWindow(SW_SHOW);
        m_stcCollectionPeriod.ShowWindow(SW_SHOW);
        m_chkAutoScale.ShowWindow(SW_SHOW);
    }
    if (m_chkHoldRiver.IsWindowEnabled() || m_chkHoldBvInt.IsWindowEnabled() ||
        m_chkHoldBvExt.IsWindowEnabled() || m_chkHoldTemp.IsWindowEnabled()) {
        m_chkFill.ShowWindow(SW_SHOW);
        m_chkPoints.ShowWindow(SW_SHOW);
    }
}

// A series is held over when its box is ticked and enabled and the current file did not bring it,
// so a file that brings a series replaces it.
bool CDialogPlot::IsHeldOver(int series) const {
    const CButton& box = HoldBox(series);
    return box.GetCheck() == BST_CHECKED && box.IsWindowEnabled() &&
           !(m_broughtSeries & (1u << series));
}

// Starts from the empty-range values and widens by the range stored for each held series; with
// none held the empty values are returned as they are.
void CDialogPlot::HeldRange(double* from, double* to) const {
    *from = kEmptyRangeStart;
    *to = kEmptyRangeEnd;
    for (int series = 0; series <= 4; ++series) {
        if (!IsHeldOver(series))
            continue;
        *from = std::min(*from, m_seriesRange[series].from);
        *to = std::max(*to, m_seriesRange[series].to);
    }
}

void CDialogPlot::ProcessPlotFile(const std::string& name) {
    CWaitCursor wait;
    // The snapshot is taken before anything changes, so RenewTexts can tell which readouts and
    // rain texts still match.
    const TextsBasis before = TakeTextsBasis();
    // Cleared so that only PrepareKind calls during this read set bits.
    m_broughtSeries = 0;
    m_strPlotFile = name;
    m_bPlotShown = false;
    ShowNote(false);
    m_chart.ShowWindow(SW_HIDE);
    ShowPlotMessage("Processing Plot Data!");
    for (int text = 19; text <= 22; ++text)
        SetChartTextCaption(text, "");

    // Series whose box is not ticked are dropped; the marker goes with rain.
    bool anyTicked = false;
    // A ticked box counts even if it is disabled; unticked boxes are disabled and their series
    // cleared and hidden.
    for (int series = 0; series <= 4; ++series) {
        CButton& box = HoldBox(series);
        if (box.GetCheck() == BST_CHECKED) {
            anyTicked = true;
            continue;
        }
        box.EnableWindow(FALSE);
        HideSeries(series);
        if (series == SERIES_RAIN)
            HideSeries(SERIES_MARKER);
    }

    m_chart.SetProperty88(1);
    m_chart.SetProperty97(false);
    m_chart.SetProperty96(true);
    m_chart.SetTimeFormat3(kTimeFormat);
    m_chart.SetTimeFormat1(kTimeFormat);
    m_chart.SetTimeFormat4(kTimeFormat);
    m_chart.SetTimeFormat2("%Y");
    // Colours and widths are applied to every series on each read.
    for (short series = 0; series < kChartSeriesCount; ++series) {
        m_chart.SetCurrentSeries(series);
        m_chart.SetSeriesColor(std::int32_t(kSeriesLook[series].colour));
        m_chart.SetSeriesLineWidth(kSeriesLook[series].width);
    }

    // A fresh plot clears the cursor and start flags and the marker; with no box ticked the time
    // range is reset, so only the new file sets it.
    if (m_bFreshPlot) {
        m_chart.SetProperty85(0);
        m_bCursorSet = 0;
        m_chart.SetProperty85(1);
        m_chart.ClearSeries(SERIES_MARKER);
        m_bStartSet = 0;
        if (!anyTicked) {
            m_dMinTime = kEmptyRangeStart;
            m_dMaxTime = kEmptyRangeEnd;
        }
    }

    // While the points go on, the chart is hidden and does not repaint.
    const std::string path = JoinPath(m_szDataFolder, name);
    // The reader gets the page's day-first setting and the selected collection period index.
    DumpReadOptions options;
    options.dayFirst = m_bDayFirst != 0;
    options.periodIndex = m_cboCollectionPeriod.GetCurSel();
    PlotSink sink(*this);
    // Reset before reading; it takes the file's increment only once the file has opened.
    m_dRainIncrement = 1.0;
    // The stamp is taken before the read, so a write landing during the read leaves it unequal to
    // a later one.
    const PlotFileStamp stamp = StampPlotFile(path);
    const DumpReadResult r = ReadDumpFile(path, options, sink);
    // Held series keep their old digests; only series this file brought take the new ones.
    for (int series = 0; series <= 4; ++series)
        if (m_broughtSeries & (1u << series))
            m_seriesPoints[series] = sink.m_points[series];
    // Ends with the chart hidden and the message line saying why.
    auto fail = [&](const char* message) {
        // The chart stays hidden, as it was hidden before the read, and RenewTexts runs with shown
        // false.
        ShowPlotMessage(message);
        RenewTexts(before, false);
    };
    // An unopened file leaves the plot kind and the rain source as they were.
    if (!r.opened) {
        fail("No Plot File Found!");
        return;
    }
    m_nPlotKind = r.kind;
    m_dRainIncrement = r.rainIncrement;
    // The period goes from seconds to days: 900 s gives 900 / 86400, about 0.0104. The
    // no-bucket-size flag is set only for a rain-only file without a title increment.
    if (r.kind == PLOT_KIND_RAIN || r.kind == PLOT_KIND_ALL) {
        m_tsCollectionPeriod = COleDateTimeSpan(double(r.periodSeconds) / 86400.0);
        m_strPlotPath = path;
        m_rainSource = {path, stamp, m_bDayFirst != 0,
                        r.kind == PLOT_KIND_RAIN && !r.titleIncrement};
    }
    const DumpSummary& s = r.summary;
    // The reader's message wins over the record checks, but only after the rain source has been
    // stored.
    if (!sink.m_message.empty()) {
        fail(sink.m_message.c_str());
        return;
    }
    if (!s.anyRecord) {
        fail("No Plot Data in File!");
        return;
    }

    if (m_bFreshPlot) {
        // A file without any valid time has no range to show.
        if (!s.hasTimeRange || s.latest - s.earliest >= 3650.0) {
            fail("Bad Plot Data!");
            return;
        }
        // A held series counts only while the new file does not replace it.
        HeldRange(&m_dMinTime, &m_dMaxTime);
        m_dMinTime = std::min(m_dMinTime, s.earliest);
        m_dMaxTime = std::max(m_dMaxTime, s.latest);
        // Each brought series records this file's range, for when it is held later.
        for (int series = 0; series <= 4; ++series)
            if (m_broughtSeries & (1u << series))
                m_seriesRange[series] = {s.earliest, s.latest};
        m_dSpan = m_dFullSpan = m_dMaxTime - m_dMinTime;
        m_chart.SetProperty21(0);
        SetUnitCaptions();
        ArrangeYAxes();
        PlaceUnitLabels();
        // Centred on the middle and 2% wider: times 100 to 110 give centre 105 and width 10.2.
        SetTimeWindow((m_dMinTime + m_dMaxTime) / 2.0, 1.02 * m_dSpan);
        m_chart.SetProperty21(3);
    } else {
        // A replot keeps the time window; with autoscale only the axis of the file's first series
        // is reset to the summary's low and high, padded by 0.5.
        if (m_chkAutoScale.GetCheck() == BST_CHECKED) {
            // The axis that carries the file's own first series.
            m_chart.SetCurrentYAxis(short(AxisOfSeries(FirstSeriesOf(r.kind))));
            m_chart.SetYAxisMin(s.low - 0.5);
            m_chart.SetYAxisDefaultMin(s.low - 0.5);
            m_chart.SetYAxisMax(s.high + 0.5);
            m_chart.SetYAxisDefaultMax(s.high + 0.5);
        }
        SetUnitCaptions();
        m_chart.Redraw();
        m_chart.Method137();
    }
    // Reached only on success; the note depends on rain being present and the stored source
    // lacking a bucket size.
    m_chart.ShowWindow(SW_SHOW);
    m_stcMessage.ShowWindow(SW_HIDE);
    m_bPlotShown = true;
    RenewTexts(before, true);
    ShowNote(m_chkHoldRain.IsWindowEnabled() && m_rainSource.noBucketSize);
}
