#pragma once
// A path held as drive, directory, file name and extension, joined on demand; the parts have
// the widths of the Windows path splitter (drive 2, others 255 characters). A file path; the
// track's drive line is VykTrack::Path (both names are the system's own).

#include <string>

namespace VykFile {

class Path {
public:
    static constexpr std::size_t kMaxDrive = 2;
    static constexpr std::size_t kMaxPart = 255;
    static constexpr std::size_t kMaxPath = 259;

    Path() = default;

    // A null argument empties everything.
    void setPath(const char* full);
    void setPath(const std::string& full) { setPath(full.c_str()); }
    const std::string& getPath();

    void setDrive(const std::string& text);
    void setDirectory(const std::string& text);
    void setFileName(const std::string& text);
    void setExtension(const std::string& text);
    // Appends a component with one '\' between; refused when it would not fit.
    void appendDirectory(const std::string& sub);
    // Cuts the directory's last component and returns it ("" when the directory has < 2 chars).
    std::string popDirectory();

    void clear();
    bool isEmpty() const;

    const std::string& getDrive() const { return _drive; }
    const std::string& getDirectory() const { return _directory; }
    const std::string& getFileName() const { return _fileName; }
    const std::string& getExtension() const { return _extension; }

private:
    std::string _fullPath;  // cache; empty when a part changed since the last join
    std::string _drive;
    std::string _directory;
    std::string _fileName;
    std::string _extension;
};

} // namespace VykFile
