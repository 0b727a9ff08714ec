/*
 * Forwards each CStrip setter and getter to the ChartModel of the StripChart widget that
 * CreateCustomWidget makes, and turns the widget's listener callbacks into CHN_* notifications to
 * the parent with an NMCHART payload. M() picks the widget's model, or one static scratch model
 * while no widget exists, so calls made before creation land in the scratch model. Series, axis
 * and text setters act on the element last chosen with SetCurrentSeries, SetCurrentYAxis or
 * SetCurrentText, so the select call must come first. Most setters end with Changed(); the
 * selectors, AddPoint and the default-range setters do not.
 */
#include "plot/Strip.h"

namespace {

// The widget's model, or a scratch one while the control does not exist, so
// that no call ever fails.
ChartModel& Scratch() {
    // A single model shared by every CStrip that has no widget; nothing in this file copies its
    // values into a widget's model once one exists.
    static ChartModel model;
    return model;
}

} // namespace

QWidget* CStrip::CreateCustomWidget(QWidget* parent) {
    auto* chart = new StripChart(parent);
    chart->SetListener(this);
    return chart;
}

StripChart* CStrip::Chart() const {
    return dynamic_cast<StripChart*>(GetWidget());
}

// Looks the widget up on every call, so the same CStrip moves from the scratch model to the
// widget's model as soon as the widget exists.
ChartModel& CStrip::M() const {
    StripChart* chart = Chart();
    return chart ? chart->Model() : Scratch();
}

// Without a widget nobody is told; the scratch model just keeps the value.
void CStrip::Changed() {
    if (StripChart* chart = Chart())
        chart->Changed();
}

void CStrip::SetProperty5(double value) {
    M().plotBottom = value;
    Changed();
}

void CStrip::SetProperty8(double value) {
    M().plotRight = value;
    Changed();
}

void CStrip::SetSeriesCount(short count) {
    M().SetSeriesCount(count);
    Changed();
}

void CStrip::SetCurrentSeries(short series) {
    M().currentSeries = series;
}

// Keeps the low 24 bits, so 0x01FF0000 is stored as 0xFF0000. An index with no series changes
// nothing but still calls Changed.
void CStrip::SetSeriesColor(std::int32_t color) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->color = std::uint32_t(color) & 0xFFFFFF;
    Changed();
}

void CStrip::SetSeriesPoints(std::int32_t points) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->points = points != 0;
    Changed();
}

void CStrip::SetProperty21(std::int32_t value) {
    // 0 sets repaintSuspended, and any other value clears it.
    M().repaintSuspended = value == 0;
    Changed();
}

void CStrip::SetTimeSpan(double days) {
    // Moves only the start: with the end at 10.0, a span of 2.5 days gives a start of 7.5.
    M().windowStart = M().windowEnd - days;
    Changed();
}

void CStrip::SetSeriesLineWidth(short width) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->lineWidth = width;
    Changed();
}

// Keeps the width and slides the window so it ends here: 7.5 to 10.0 with an end of 12.0 becomes
// 9.5 to 12.0.
void CStrip::SetTimePosition(double end) {
    const double width = M().windowEnd - M().windowStart;
    M().windowEnd = end;
    M().windowStart = end - width;
    Changed();
}

void CStrip::SetYAxisCount(short count) {
    M().SetAxisCount(count);
    Changed();
}

void CStrip::SetCurrentYAxis(short axis) {
    M().currentAxis = axis;
}

void CStrip::SetYAxisMin(double value) {
    if (ChartAxis* a = M().Axis(M().currentAxis))
        a->min = value;
    Changed();
}

void CStrip::SetYAxisMax(double value) {
    if (ChartAxis* a = M().Axis(M().currentAxis))
        a->max = value;
    Changed();
}

void CStrip::SetSeriesYAxis(short axis) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->yAxis = axis;
    Changed();
}

void CStrip::SetYAxisGap(double gap) {
    M().axisGap = gap;
    Changed();
}

void CStrip::SetTextCaption(const std::string& caption) {
    if (ChartText* t = M().Text(M().currentText))
        t->caption = caption;
    Changed();
}

std::string CStrip::GetTextCaption(short text) const {
    const ChartText* t = M().Text(text);
    return t ? t->caption : std::string();
}

void CStrip::SetTextColor(std::int32_t color) {
    if (ChartText* t = M().Text(M().currentText))
        t->color = std::uint32_t(color) & 0xFFFFFF;
    Changed();
}

void CStrip::SetCurrentText(short text) {
    M().currentText = text;
}

void CStrip::SetTextObjectCount(short count) {
    M().SetTextCount(count);
    Changed();
}

void CStrip::SetTextX(double x) {
    if (ChartText* t = M().Text(M().currentText))
        t->x = x;
    Changed();
}

void CStrip::SetTextY(double y) {
    if (ChartText* t = M().Text(M().currentText))
        t->y = y;
    Changed();
}

// Unlike SetYAxisMin and SetYAxisMax, the two default setters do not call Changed, so the widget
// is not told.
void CStrip::SetYAxisDefaultMax(double value) {
    if (ChartAxis* a = M().Axis(M().currentAxis))
        a->defaultMax = value;
}

void CStrip::SetYAxisDefaultMin(double value) {
    if (ChartAxis* a = M().Axis(M().currentAxis))
        a->defaultMin = value;
}

void CStrip::SetSeriesPointSize(double size) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->pointSize = size;
    Changed();
}

void CStrip::SetSeriesVisible(bool visible) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->visible = visible;
    Changed();
}

// With a widget, the widget itself turns the cursor on or off; without one, only the scratch
// model's flag is set.
void CStrip::SetProperty85(std::int32_t value) {
    if (StripChart* c = Chart())
        c->EnableCursor(value != 0);
    else
        Scratch().cursorEnabled = value != 0;
}

double CStrip::GetCursorTime() const {
    return M().CursorTime();
}

void CStrip::SetProperty87(std::int32_t value) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->mode = value;
    Changed();
}

// Our chart has nothing this setting changes.
void CStrip::SetProperty88(std::int32_t) {}

void CStrip::SetTimeFormat1(const std::string& format) {
    M().timeFormat[0] = format;
    Changed();
}

void CStrip::SetTimeFormat2(const std::string& format) {
    M().timeFormat[1] = format;
    Changed();
}

void CStrip::SetTimeFormat3(const std::string& format) {
    M().timeFormat[2] = format;
    Changed();
}

void CStrip::SetTimeFormat4(const std::string& format) {
    M().timeFormat[3] = format;
    Changed();
}

void CStrip::SetProperty96(bool value) {
    M().grid = value;
    Changed();
}

// Our chart has nothing this setting changes.
void CStrip::SetProperty97(bool) {}

double CStrip::GetWindowEnd() const {
    return M().windowEnd;
}

void CStrip::SetWindowEnd(double end) {
    M().windowEnd = end;
    Changed();
}

double CStrip::GetWindowStart() const {
    return M().windowStart;
}

void CStrip::SetWindowStart(double start) {
    M().windowStart = start;
    Changed();
}

void CStrip::SetTextAlign(std::int32_t align) {
    if (ChartText* t = M().Text(M().currentText))
        t->align = align;
    Changed();
}

void CStrip::SetSeriesFill(bool fill) {
    if (ChartSeriesStyle* s = M().Style(M().currentSeries))
        s->fill = fill;
    Changed();
}

void CStrip::AddPoint(short series, double time, double value) {
    M().AddPoint(series, time, value);
}

void CStrip::ClearSeries(short series) {
    M().ClearSeries(series);
    Changed();
}

void CStrip::ShowProperties() {
    if (StripChart* c = Chart())
        MessageBox(c->PropertiesSummary().c_str(), "Properties", MB_ICONINFORMATION);
}

void CStrip::Redraw() {
    if (StripChart* c = Chart())
        c->Redraw();
}

void CStrip::Method137() {
    if (StripChart* c = Chart())
        c->Redraw();
}

// Paints only when both a widget and a painter exist; otherwise it does nothing.
void CStrip::PrintChart(QPainter* dc, double left, double top, double width, double height) {
    if (StripChart* c = Chart(); c && dc)
        c->Print(*dc, left, top, width, height);
}

// Takes the end before the start. Both are stored before one Changed, so the widget never sees
// only one of them updated.
void CStrip::SetTimeRange(double end, double start) {
    M().windowEnd = end;
    M().windowStart = start;
    Changed();
}

double CStrip::GetValueAtCursor(short series) const {
    return GetValueAt(series, M().CursorTime());
}

double CStrip::GetValueAt(short series, double time) const {
    return M().ValueAt(series, time);
}

double CStrip::GetSeriesMax(short series) const {
    return M().SeriesMax(series);
}

double CStrip::GetSeriesMin(short series) const {
    return M().SeriesMin(series);
}

// Only the time field of the NMCHART is filled for CHN_CURSOR.
void CStrip::OnChartCursor(double time) {
    NMCHART n;
    n.time = time;
    NotifyParent(CHN_CURSOR, n);
}

// A range change carries no data; the NMCHART goes out as default-constructed.
void CStrip::OnChartRangeChanged() {
    NMCHART n;
    NotifyParent(CHN_RANGECHANGED, n);
}

// Button, shift and position are copied unchanged; the down and up handlers differ only in the
// notification code.
void CStrip::OnChartMouseDown(short button, short shift, int x, int y) {
    NMCHART n;
    n.button = button;
    n.shift = shift;
    n.x = x;
    n.y = y;
    NotifyParent(CHN_MOUSEDOWN, n);
}

void CStrip::OnChartMouseUp(short button, short shift, int x, int y) {
    NMCHART n;
    n.button = button;
    n.shift = shift;
    n.x = x;
    n.y = y;
    NotifyParent(CHN_MOUSEUP, n);
}
