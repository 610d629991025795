// Rewriting a file through a temporary one beside it, renamed over the
// target only once the new content is written and closed.
#include "replace_file.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The file a path names, through a symbolic link when it is one.
std::string resolved_target(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return path;
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

replacing_file::replacing_file(const std::string &path) : target_(resolved_target(path)) {
    struct stat st;
    mode_t mode;
    if (target_.empty()) {
        error_ = ENOENT;
        return;
    }
    if (stat(target_.c_str(), &st) == 0) {
        // rename() would replace a file the user may not write, and fail
        // only after the writing on a directory: refuse both at once.
        if (S_ISDIR(st.st_mode)) {
            error_ = EISDIR;
            return;
        }
        if (access(target_.c_str(), W_OK) != 0) {
            error_ = errno;
            return;
        }
        // A device, a pipe: written in place, there is nothing to replace.
        if (!S_ISREG(st.st_mode)) {
            file_ = std::fopen(target_.c_str(), "w");
            if (!file_) error_ = errno;
            moved_ = true;
            return;
        }
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = new_file_mode();
    } else {
        error_ = errno;   // a name too long, a path through a file, ...
        return;
    }
    std::size_t slash = target_.rfind('/');
    temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + "pqltemp.XXXXXX";
    int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        error_ = errno;
        temporary_.clear();
        return;
    }
    fchmod(fd, mode);
    file_ = fdopen(fd, "w");
    if (!file_) {
        error_ = errno;
        close(fd);
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

replacing_file::~replacing_file() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty() && !moved_ && !keep_) std::remove(temporary_.c_str());
}

int replacing_file::finish_writing() {
    int error = 0;
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) error = errno ? errno : EIO;
    if (!error && !moved_ && fsync(fileno(file_)) != 0 && errno != EINVAL) error = errno;
    if (std::fclose(file_) != 0 && !error) error = errno ? errno : EIO;
    file_ = nullptr;
    return error;
}

int replacing_file::move_into_place() {
    if (moved_) return 0;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
    moved_ = true;
    return 0;
}
