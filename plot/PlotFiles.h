// The dump files the View Plot page lists. No Qt in here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names of the regular files in `folder` matching "Du*.plt" without regard
// to case, sorted as a sorted list box sorts (without regard to case).
std::vector<std::string> ListPlotFiles(const std::string& folder);
// True when `path` names a regular file that can be opened for reading.
bool CanReadPlotFile(const std::string& path);

// What tells one state of a file from another without reading it: which
// file the path names, its size and when it was last changed. Zero when
// there is none.
struct PlotFileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t changed = 0; // nanoseconds
    bool operator==(const PlotFileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && changed == o.changed;
    }
};
PlotFileStamp StampPlotFile(const std::string& path);
