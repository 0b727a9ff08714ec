// The View Plot page on a large dump (one written by dumpreader --generate).
//
//   dumpplot FILE   times the page plotting it (offscreen: read, every point
//                   on the chart, first paint) against the reader alone
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPainter>

#include "app/KestruneDlg.h"
#include "bench/DumpBench.h"
#include "framework/Application.h"
#include "plot/DialogPlot.h"
#include "plot/DumpReader.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceShell.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Times the reader alone, then the page reading and plotting the same file and rendering its chart
// once into a 1600 by 900 image, and prints both rates in MB/s with their ratio.
int PlotPage(const char* path, int argc, char** argv) {
    const long size = FileSize(path);
    if (size < 0) {
        std::perror(path);
        return 1;
    }
    const double mb = double(size) / 1e6;
    const std::string file = path;
    // "data/run.dmp" gives folder "data" and name "run.dmp"; a bare "run.dmp" gives folder ".".
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);

    // A scratch data folder and no serial ports: only the plot page works here.
    char scratch[] = "/tmp/dumpreader-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    // Set before FrameworkApplication is built, since Qt picks its platform plugin when the
    // application object is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("APPDATA", scratch, 1);
    setenv("TRELVORAN_PORTS", scratch, 1);
    FrameworkApplication app(argc, argv);
    RegisterProgramResources();
    CKestruneDlg main;
    main.Create(IDD_KESTRUNE_DIALOG, nullptr);
    CDialogPlot& page = *main.GetPlotPage();
    page.m_szDataFolder = folder;
    page.m_bDayFirst = 1;
    // The page's period choice and the reader's periodIndex are both 4, so both read the file the
    // same way.
    page.m_cboCollectionPeriod.SetCurSel(4);

    DumpReadOptions options;
    options.periodIndex = 4;
    // An untimed first read loads the file into the cache, so neither timed read pays for the
    // disk.
    CountSink warm;
    ReadDumpFile(path, options, warm);
    const auto t0 = Clock::now();
    CountSink sink;
    ReadDumpFile(path, options, sink);
    const double reader = Seconds(t0, Clock::now());

    // t1 spans both the page's processing and the render, so plot minus process is the painting
    // alone.
    const auto t1 = Clock::now();
    page.m_bFreshPlot = 1;
    page.ProcessPlotFile(name);
    const double process = Seconds(t1, Clock::now());
    QImage image(1600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    page.m_chart.Chart()->Render(painter, QRectF(0, 0, 1600, 900));
    painter.end();
    const double plot = Seconds(t1, Clock::now());
    std::printf("reader  %8.1f MB/s (%ld points)\n", mb / reader, sink.points);
    std::printf("page    %8.1f MB/s (read, points, first paint)\n", mb / plot);
    std::printf("ratio   %8.3f (page / reader time; %.3f s of it painting)\n", plot / reader,
                plot - process);
    // When the page hid its chart and shows its message instead, the message is printed to explain
    // the numbers.
    if (!page.m_chart.IsWindowVisible() && page.m_stcMessage.IsWindowVisible())
        std::printf("message %s\n", page.m_stcMessage.GetWindowText().c_str());
    std::filesystem::remove_all(scratch);
    return 0;
}

} // namespace

// A wrong argument count exits with 2, apart from the 1 of a failed run.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dumpplot FILE\n");
        return 2;
    }
    return PlotPage(argv[1], argc, argv);
}
