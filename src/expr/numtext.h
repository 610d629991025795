// Number texts for output in bulk: the bytes printf writes for "%d" and
// "%g", without printf's cost (std::to_chars gives the same digits, also for
// infinities, NaNs and negative zeros).
#pragma once
#include <charconv>
#include <cstdio>
#include <cstring>

// Room that one number's text needs at out.
constexpr int NUMBER_TEXT_ROOM = 32;

// "%d" of v at out; returns the end of the text.
inline char *put_int_text(char *out, long v) { return std::to_chars(out, out + NUMBER_TEXT_ROOM, v).ptr; }

// "%g" of v at out; returns the end of the text.
char *put_g_text(char *out, double v);

inline char *put_text(char *out, const char *s) {
    const std::size_t n = std::strlen(s);
    std::memcpy(out, s, n);
    return out + n;
}

// "%d" of x, the separator, "%d" of y.
inline char *put_pair_text(char *out, long x, char separator, long y) {
    out = put_int_text(out, x);
    *out++ = separator;
    return put_int_text(out, y);
}

// lead, the pair, tail on the stream, as fprintf with "%s%d<sep>%d%s".
inline void write_pair_text(FILE *stream, const char *lead, long x, char separator, long y, const char *tail) {
    char text[4 * NUMBER_TEXT_ROOM];
    char *end = put_text(put_pair_text(put_text(text, lead), x, separator, y), tail);
    std::fwrite(text, 1, static_cast<std::size_t>(end - text), stream);
}

// Lines gathered in a buffer and written to a stream in large pieces.
class text_output {
public:
    explicit text_output(FILE *stream) : stream_(stream) {}
    ~text_output() { flush(); }
    text_output(const text_output &) = delete;
    text_output &operator=(const text_output &) = delete;

    // Room for at least `room` more bytes at the returned place; commit()
    // the end of what was written there.
    char *reserve(int room) {
        if (end_ + room > buffer_ + sizeof buffer_) flush();
        return end_;
    }
    void commit(char *end) { end_ = end; }
    void flush() {
        if (end_ != buffer_) std::fwrite(buffer_, 1, static_cast<std::size_t>(end_ - buffer_), stream_);
        end_ = buffer_;
    }

private:
    FILE *stream_;
    char buffer_[16384];
    char *end_ = buffer_;
};
