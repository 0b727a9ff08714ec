/*
 * Finds and checks dump files with POSIX calls. ListPlotFiles keeps the FindFiles matches that are
 * regular files and sorts them ignoring case; CanReadPlotFile tests that a path opens for reading.
 * StampPlotFile records device, inode, size and change time, so a caller can compare two stamps to
 * tell whether a file changed without reading it.
 */
#include "plot/PlotFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Files.h"

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only ASCII A to Z are folded; a prefix sorts first, so "du1" comes before "DU10".
int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : (unsigned char)a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : (unsigned char)b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::vector<std::string> ListPlotFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FindFiles(folder, "Du*.plt"))
        if (IsRegularFile(JoinPath(folder, name)))
            names.push_back(name);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNoCase(a, b) < 0;
    });
    return names;
}

bool CanReadPlotFile(const std::string& path) {
    if (!IsRegularFile(path))
        return false;
    // Opening is the whole test; the file is closed unread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

PlotFileStamp StampPlotFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // The later of the modification and status-change times.
    auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    // A write in place moves the modification time, a replace the inode.
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
            std::max(ns(st.st_mtim), ns(st.st_ctim))};
}
