// Opening the files the program reads: command files, data files and the
// fit's parameter files.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

// Opens a file for reading; null with errno set when it cannot be read. A
// directory opens on this system but holds no lines: it is refused with
// EISDIR, so that it is reported as a missing file is instead of reading as
// an empty one.
FILE *open_input_file(const std::string &name);

// A file open for reading, closed when its owner goes out of scope.
struct input_file_closer {
    void operator()(FILE *f) const { std::fclose(f); }
};
using input_file_owner = std::unique_ptr<FILE, input_file_closer>;
