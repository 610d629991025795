// Binary matrix files: the binary test, the reader and writer, and the
// index-range float vectors and matrices they use.
#include "binary.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include "datafile3d.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "base/interrupt.h"

// ---------------------------------------------------------------------------
// Index-range vectors and matrices

namespace {

// Bytes for the elements lo..hi, or 0 when the range is empty or too large
// for one block.
std::uint32_t range_bytes(int lo, int hi, std::size_t element) {
    long long count = static_cast<long long>(hi) - lo + 1;
    if (count < 1) return 0;
    unsigned long long bytes = static_cast<unsigned long long>(count) * element;
    if (bytes > std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(bytes);
}

// A block for lo..hi without a label, so that a failure comes back here.
void *range_block(int lo, int hi, std::size_t element) {
    std::uint32_t bytes = range_bytes(lo, hi, element);
    return bytes ? alloc_block(bytes, nullptr) : nullptr;
}

void *resize_range_block(void *block, int lo, int hi, std::size_t element) {
    std::uint32_t bytes = range_bytes(lo, hi, element);
    return bytes ? resize_block(block, bytes) : nullptr;
}

[[noreturn]] void memory_failure(const char *message) { report_error_at_token(message, -1); }

}  // namespace

float *float_vector(int lo, int hi) {
    void *v = range_block(lo, hi, sizeof(float));
    if (!v) memory_failure("not enough memory to create vector");
    return static_cast<float *>(v);
}

void free_float_vector(float *v, int, int) { free_block(v); }

float *extend_float_vector(float *v, int lo, int, int new_hi) {
    void *p = resize_range_block(v, lo, new_hi, sizeof(float));
    if (!p) memory_failure("not enough memory to extend vector");
    return static_cast<float *>(p);
}

float *retract_float_vector(float *v, int lo, int, int new_hi) {
    void *p = resize_range_block(v, lo, new_hi, sizeof(float));
    if (!p) memory_failure("not enough memory to retract vector");
    return static_cast<float *>(p);
}

namespace {

// A block of handles to rows, and the rows, each a separate block for columns col_lo..col_hi,
// or null when any allocation fails (nothing then stays allocated).
float **new_rows_block(int rows, int col_lo, int col_hi) {
    auto **m = static_cast<float **>(range_block(0, rows - 1, sizeof(float *)));
    if (!m || !range_bytes(col_lo, col_hi, sizeof(float))) {
        free_block(m);
        return nullptr;
    }
    for (int r = 0; r < rows; ++r) {
        m[r] = static_cast<float *>(range_block(col_lo, col_hi, sizeof(float)));
        if (!m[r]) {
            for (int k = 0; k < r; ++k) free_block(m[k]);
            free_block(m);
            return nullptr;
        }
    }
    return m;
}

}  // namespace

float **float_matrix(int row_lo, int row_hi, int col_lo, int col_hi) {
    const long long rows = static_cast<long long>(row_hi) - row_lo + 1;
    float **m = rows >= 1 && rows <= std::numeric_limits<int>::max()
                    ? new_rows_block(static_cast<int>(rows), col_lo, col_hi)
                    : nullptr;
    if (!m) memory_failure("not enough memory to create matrix");
    return m;
}

void free_float_matrix(float **m, int row_lo, int row_hi, int, int) {
    if (!m) return;
    const int rows = row_hi - row_lo + 1;
    for (int r = 0; r < rows; ++r) free_block(m[r]);
    free_block(m);
}

// The rows of a matrix take a new column range in place; a row that cannot
// be resized leaves the others as they are, each still valid.
bool resize_rows(float **m, int rows, int col_lo, int new_col_hi) {
    for (int r = 0; r < rows; ++r) {
        void *row = resize_range_block(m[r], col_lo, new_col_hi, sizeof(float));
        if (!row) return false;
        m[r] = static_cast<float *>(row);
    }
    return true;
}

float **extend_float_matrix(float **m, int row_lo, int row_hi, int col_lo, int col_hi, int new_row_hi,
                            int new_col_hi) {
    // The matrix stays whole (the caller still owns it) until the growth
    // has fully succeeded: the new rows are made first, the block of row
    // handles is resized last.
    static const char *const failed = "not enough memory to extend matrix";
    const int old_rows = row_hi - row_lo + 1, new_rows = new_row_hi - row_lo + 1;
    if (new_col_hi != col_hi && !resize_rows(m, old_rows, col_lo, new_col_hi)) memory_failure(failed);
    if (new_rows <= old_rows) return m;
    float **added = new_rows_block(new_rows - old_rows, col_lo, new_col_hi);
    if (!added) memory_failure(failed);
    auto **grown = static_cast<float **>(resize_range_block(m, row_lo, new_row_hi, sizeof(float *)));
    if (!grown) {
        free_float_matrix(added, 0, new_rows - old_rows - 1, col_lo, new_col_hi);
        memory_failure(failed);
    }
    for (int r = old_rows; r < new_rows; ++r) grown[r] = added[r - old_rows];
    free_block(added);
    return grown;
}

float **retract_float_matrix(float **m, int row_lo, int row_hi, int col_lo, int col_hi, int new_row_hi,
                             int new_col_hi) {
    // Rows are freed and cut in place, the block of row handles is resized
    // last, so that a failure leaves a matrix that frees cleanly.
    static const char *const failed = "not enough memory to retract matrix";
    const int old_rows = row_hi - row_lo + 1, new_rows = new_row_hi - row_lo + 1;
    if (new_rows < 1 || new_rows > old_rows) memory_failure(failed);
    for (int r = new_rows; r < old_rows; ++r) {
        free_block(m[r]);
        m[r] = nullptr;
    }
    if (new_col_hi != col_hi && !resize_rows(m, new_rows, col_lo, new_col_hi)) memory_failure(failed);
    auto **kept = static_cast<float **>(resize_range_block(m, row_lo, new_row_hi, sizeof(float *)));
    if (!kept) memory_failure(failed);
    return kept;
}

float **convert_matrix(float *block, int row_lo, int row_hi, int col_lo, int col_hi) {
    auto **view = static_cast<float **>(range_block(row_lo, row_hi, sizeof(float *)));
    const std::uint32_t row_bytes = range_bytes(col_lo, col_hi, sizeof(float));
    if (!view || !row_bytes) {
        free_block(view);
        memory_failure("allocation failure in convert_matrix()");
    }
    const long long columns = row_bytes / sizeof(float);
    const int rows = row_hi - row_lo + 1;
    for (int r = 0; r < rows; ++r) view[r] = block + columns * r;
    return view;
}

void release_matrix_view(float **view, int, int, int, int) { free_block(view); }

binary_matrix::~binary_matrix() {
    free_float_matrix(values, 0, row_capacity - 1, 0, columns - 1);
    free_float_vector(row_values, 0, row_capacity - 1);
    free_float_vector(column_values, 0, columns - 1);
}

// ---------------------------------------------------------------------------
// Reading and writing numbers

namespace {

constexpr std::size_t FLOAT_BYTES = 4;

// Reads up to count little-endian floats into to; returns how many were
// read whole.
std::size_t read_floats(FILE *f, float *to, std::size_t count) {
    static_assert(sizeof(float) == FLOAT_BYTES && std::numeric_limits<float>::is_iec559);
    std::size_t got = std::fread(to, FLOAT_BYTES, count, f);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < got; ++i) {
            std::uint32_t b = std::bit_cast<std::uint32_t>(to[i]);
            b = (b >> 24) | ((b >> 8) & 0xff00u) | ((b << 8) & 0xff0000u) | (b << 24);
            to[i] = std::bit_cast<float>(b);
        }
    }
    return got;
}

bool write_float(FILE *f, float v) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    unsigned char bytes[FLOAT_BYTES] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                        static_cast<unsigned char>(bits >> 16),
                                        static_cast<unsigned char>(bits >> 24)};
    return std::fwrite(bytes, FLOAT_BYTES, 1, f) == 1;
}

// The bytes from the stream's position to its end, or -1 when the stream
// cannot tell.
long long bytes_left(FILE *f) {
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < 0) return -1;
    return end > here ? end - here : 0;
}

}  // namespace

int16 looks_binary(FILE *stream) {
    long here = std::ftell(stream);
    if (here < 0) {
        std::fputs("Notice: Assuming unseekable data is not binary\n", stderr);
        return 0;
    }
    unsigned char buf[512];
    std::rewind(stream);
    std::size_t n = std::fread(buf, 1, sizeof buf, stream);
    std::size_t odd = 0;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = buf[i];
        if (c == 0) {
            odd += n;
            break;
        }
        if (c >= 0x7f || (c < 0x20 && c != '\n' && c != '\r' && c != '\b' && c != '\t' && c != '\f' && c != 0x1b))
            ++odd;
    }
    std::fseek(stream, here, SEEK_SET);
    return n > 0 && 10 * odd > n;
}

int16 read_binary_matrix(FILE *stream, binary_matrix &m) {
    // Every size is checked against what the file holds before anything is
    // allocated for it, so that no file can ask for more memory than its
    // own size calls for.
    long long left = bytes_left(stream);
    float first;
    if (left < 0 || read_floats(stream, &first, 1) != 1) return 0;
    left -= FLOAT_BYTES;
    const long long most_columns = std::min<long long>(left / FLOAT_BYTES, std::numeric_limits<int>::max() - 1);
    // Compared as doubles, which hold both exactly: the count is at least
    // 1 and the file holds that many column values.
    if (!(first >= 1) || static_cast<double>(first) > static_cast<double>(most_columns)) return 0;
    const int n = static_cast<int>(first);

    m.column_values = float_vector(0, n - 1);
    m.columns = n;
    if (read_floats(stream, m.column_values, n) != static_cast<std::size_t>(n)) return 0;
    left -= FLOAT_BYTES * static_cast<long long>(n);

    const long long row_bytes = FLOAT_BYTES * (static_cast<long long>(n) + 1);
    long long whole_rows = left / row_bytes;
    if (whole_rows == 0) return 0;
    int capacity = static_cast<int>(std::min<long long>(100, whole_rows));
    m.row_values = float_vector(0, capacity - 1);
    m.values = float_matrix(0, capacity - 1, 0, n - 1);
    m.row_capacity = capacity;

    for (int r = 0;; ++r) {
        poll_interrupt();
        if (r == m.row_capacity) {
            whole_rows = left / row_bytes;
            if (whole_rows == 0) {
                // No room is needed: the file ends inside the next y (the
                // rows are complete) or inside the next row's z values.
                float y;
                if (read_floats(stream, &y, 1) == 1) return 0;
                break;
            }
            const int grow = static_cast<int>(std::min<long long>(50, whole_rows));
            const int old_hi = m.row_capacity - 1;
            m.values = extend_float_matrix(m.values, 0, old_hi, 0, n - 1, old_hi + grow, n - 1);
            m.row_capacity = old_hi + 1 + grow;
            m.row_values = extend_float_vector(m.row_values, 0, old_hi, old_hi + grow);
        }
        if (read_floats(stream, &m.row_values[r], 1) != 1) break;
        if (read_floats(stream, m.values[r], n) != static_cast<std::size_t>(n)) return 0;
        left -= row_bytes;
        m.rows = r + 1;
    }
    if (m.rows == 0) return 0;
    if (m.rows < m.row_capacity) {
        m.values = retract_float_matrix(m.values, 0, m.row_capacity - 1, 0, n - 1, m.rows - 1, n - 1);
        const int old_hi = m.row_capacity - 1;
        m.row_capacity = m.rows;
        m.row_values = retract_float_vector(m.row_values, 0, old_hi, m.rows - 1);
    }
    return 1;
}

int16 write_binary_matrix(FILE *stream, float *const *matrix, int row_lo, int row_hi, int col_lo, int col_hi,
                          const float *row_values, const float *column_values) {
    const int columns = col_hi - col_lo + 1;
    if (!write_float(stream, static_cast<float>(columns))) {
        std::fprintf(stderr, "fwrite 1 returned %d\n", 0);
        return 0;
    }
    for (int c = 0; c < columns; ++c)
        if (!write_float(stream, column_values ? column_values[c] : static_cast<float>(col_lo + c))) return 0;
    for (int r = 0; r <= row_hi - row_lo; ++r) {
        if (!write_float(stream, row_values ? row_values[r] : static_cast<float>(row_lo + r))) return 0;
        for (int c = 0; c < columns; ++c)
            if (!write_float(stream, matrix[r][c])) return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The surface

void read_binary_surface(plot_surface *surface, FILE *stream, iso_curve **last, const plot_frame &frame) {
    *last = nullptr;
    surface->plot_type = DATA3D;
    surface->is_grid = 1;
    binary_matrix m;
    if (!read_binary_matrix(stream, m)) report_error_at_token("Binary file read error: format unknown!", -1);

    // The columns in use and their x on the axis scale.
    std::unique_ptr<int[]> used(new int[m.columns]);
    std::unique_ptr<double[]> xs(new double[m.columns]);
    int used_count = 0;
    for (int c = 0; c < m.columns; ++c) {
        const double x = m.column_values[c];
        const double on_axis =
            surface_axis_value(x, x_axis, "X value must be above 0 for log scale!");
        if (frame.x_autoscale_now)
            widen_range(x, &x_axis.range_min, &x_axis.range_max);
        else if (!(x_axis.range_min <= x && x <= x_axis.range_max))
            continue;
        used[used_count] = c;
        xs[used_count++] = on_axis;
    }

    std::int32_t curves = 0;
    for (int r = 0; r < m.rows; ++r) {
        poll_interrupt();
        const double y = m.row_values[r];
        const double y_on_axis =
            surface_axis_value(y, y_axis, "Y value must be above 0 for log scale!");
        if (frame.y_autoscale_now)
            widen_range(y, &y_axis.range_min, &y_axis.range_max);
        else if (y < y_axis.range_min || y > y_axis.range_max)
            continue;
        // On the surface at once, so that it is freed with it whatever fails.
        iso_curve *c = iso_curve_alloc(used_count);
        c->next = surface->iso_curves;
        surface->iso_curves = c;
        *last = c;
        for (int k = 0; k < used_count; ++k) {
            const double z = m.values[r][used[k]];
            plot_point &p = c->points[k];
            p.point_status = in_range;
            p.x = xs[k];
            p.y = y_on_axis;
            p.z = surface_axis_value(z, z_axis, "Z value must be above 0 for log scale!");
            p.ylow = p.yhigh = 0;
            if (frame.z_autoscale_now) widen_range(z, &z_axis.range_min, &z_axis.range_max);
            c->current_points = k + 1;
        }
        surface->iso_curves_read = saturate_int16(++curves);
    }
}
