// Opening the files the program reads.
#include "input_file.h"
#include <sys/stat.h>
#include <cerrno>

// Checks the type on the open stream, so the file tested is the one returned.
FILE *open_input_file(const std::string &name) {
    FILE *f = std::fopen(name.c_str(), "r");
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        // Set last because fclose may change errno.
        errno = EISDIR;
        return nullptr;
    }
    return f;
}
