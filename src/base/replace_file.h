// Rewriting a file without ever leaving it cut short (save, update).
#pragma once
#include <cstdio>
#include <string>

// The new content goes to a uniquely named temporary file in the directory
// of the file it replaces; move_into_place() then renames it over the old
// file, which replaces it in one step. Until then, and after any failure,
// the old file is as it was; the temporary file is removed unless it was
// moved or kept. A file that is a symbolic link is replaced at the file the
// link names, and the new file gets the permissions of the old one (of a
// new file, those the umask allows). A device or a pipe is written in
// place.
class replacing_file {
public:
    explicit replacing_file(const std::string &path);
    ~replacing_file();
    replacing_file(const replacing_file &) = delete;
    replacing_file &operator=(const replacing_file &) = delete;

    // The stream to write; null when no temporary file could be made (the
    // target is a directory or not writable, or its directory refuses a new
    // file), with the reason in error().
    FILE *stream() const { return file_; }
    int error() const { return error_; }
    const std::string &temporary_name() const { return temporary_; }

    // Flushes the content to the disk and closes the stream: 0, or the
    // system's error number of the failed write.
    int finish_writing();
    // Renames the finished temporary file over the target: 0, or the error
    // number.
    int move_into_place();
    // Leaves the temporary file in place (it holds the only copy of the new
    // content when the rename failed).
    void keep() { keep_ = true; }

private:
    std::string target_;
    std::string temporary_;
    FILE *file_ = nullptr;
    int error_ = 0;
    bool keep_ = false;
    bool moved_ = false;
};
