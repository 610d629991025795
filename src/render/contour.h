// The contour generator: level lines of a gridded surface, traced over a
// mesh of triangles, left straight or smoothed by a cubic spline or a
// B-spline, and handed out in pieces of at most 99 points.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include "base/plot_records.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "expr/value.h"

// The newest piece of the contour lines of the surface given by its
// iso-curves, or null when no level crosses it. The pieces are newest
// first; the newest piece of each level has is_new_level 1 and the level as
// "%8.3g" in level_label. The caller owns the list (contour_list_free).
// interpolation: CONTOUR_LINEAR, _CUBIC_SPLINE, _BSPLINE; level_mode:
// LEVELS_AUTO, _INCREMENTAL, _DISCRETE (at most MAX_DISCRETE_LEVELS values
// are read in discrete mode).
contour_polyline *contour_surface(int iso_curve_count, iso_curve *iso_curves, int level_count, int points,
                                  int interpolation, int order, int level_mode, const double *level_values);

// Most points in one contour piece; consecutive pieces of a line share the
// point where they join.
inline constexpr int CONTOUR_PIECE_POINTS = 99;

// Kinds of traced lines.
inline constexpr int CONTOUR_OPEN = 1;     // from the grid's boundary to the boundary
inline constexpr int CONTOUR_CLOSED = 2;   // its last point repeats its first

// A working array from checked_alloc under a label, freed with its owner.
// A size beyond what the allocator can give is reported like any other
// shortage of memory.
template <class T>
class contour_array {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    contour_array() = default;
    contour_array(std::int64_t count, const char *label) { allocate(count, label); }
    contour_array(const contour_array &) = delete;
    contour_array &operator=(const contour_array &) = delete;
    ~contour_array() { reset(); }

    void allocate(std::int64_t count, const char *label) {
        reset();
        std::uint64_t bytes = static_cast<std::uint64_t>(count < 0 ? 0 : count) * sizeof(T);
        if (bytes > std::numeric_limits<std::uint32_t>::max())
            report_error_at_token(std::string("out of memory for ") + label, -1);
        items_ = static_cast<T *>(checked_alloc(static_cast<std::uint32_t>(bytes), label));
    }
    void reset() {
        free_block(items_);
        items_ = nullptr;
    }
    T *get() const { return items_; }
    T &operator[](std::int64_t i) const { return items_[i]; }

private:
    T *items_ = nullptr;
};

// A point of the x-y plane: a crossing of a traced line, or a tangent.
struct cntr_struct {
    double x, y;
};

// The crossing points of one traced line, in order.
class contour_chain {
public:
    contour_chain() = default;
    contour_chain(const contour_chain &) = delete;
    contour_chain &operator=(const contour_chain &) = delete;
    ~contour_chain() { clear(); }

    void append(double x, double y);   // "out of memory for contour cntr_struct" on failure
    void clear();
    std::int64_t size() const { return count_; }
    const cntr_struct &operator[](std::int64_t i) const { return points_[i]; }

private:
    cntr_struct *points_ = nullptr;
    std::int64_t count_ = 0, capacity_ = 0;
};

inline std::int64_t contour_count_chain(const contour_chain &chain) { return chain.size(); }
inline void contour_free_chain(contour_chain &chain) { chain.clear(); }

// Row i of the cubic Hermite basis at t = i / points (rows 0 ... points) of
// a session that smooths by cubic spline.
struct contour_hermite_row {
    double h00, h01, h10, h11;
};

// The output of one contouring: the smoothing parameters, the point buffer,
// the level being traced and the pieces made so far. The generator and the
// smoothing hand it down to contour_add_point, contour_flush_polyline and
// contour_emit. Pieces not taken with release() are freed when the session
// ends, so an abandoned command leaves nothing behind.
class contour_session {
public:
    // points below 1 smooth as 1 (the crossing points themselves for the
    // cubic spline, one point per knot span for the B-spline).
    contour_session(int points, int interpolation, int order);
    contour_session(const contour_session &) = delete;
    contour_session &operator=(const contour_session &) = delete;
    ~contour_session();

    void set_level(double level);            // the z of the points that follow
    contour_polyline *head() const;          // the newest piece, or null
    contour_polyline *release();             // the pieces made; the caller owns them

    int interpolation() const { return interpolation_; }
    int points() const { return points_; }
    int degree() const { return degree_; }
    // The Hermite table (points + 1 rows) when the session smooths by cubic
    // spline, else null.
    const contour_hermite_row *hermite() const { return hermite_.get(); }

private:
    friend void contour_add_point(contour_session &session, double x, double y);
    friend void contour_flush_polyline(contour_session &session);

    cntr_struct buffer_[CONTOUR_PIECE_POINTS + 1];
    int buffer_count_ = 0;
    double current_level_ = 0;
    contour_polyline *list_head_ = nullptr;
    int interpolation_ = 0;
    int points_ = 1;
    int degree_ = 1;
    contour_array<contour_hermite_row> hermite_;
};

// The output buffer: appends a point to the piece being filled, starting a
// new piece (beginning with the last point of the full one) after 99 points.
void contour_add_point(contour_session &session, double x, double y);
// Ends the piece being filled and pushes it on the session's list; nothing
// when the buffer is empty.
void contour_flush_polyline(contour_session &session);
// Hands one traced line to the linear output or the smoothing chosen for
// the session, then frees the chain.
void contour_emit(contour_session &session, contour_chain &chain, int kind);

// ---- smoothing ----------------------------------------------------------

// Fills a table of points + 1 rows.
void contour_hermite_table(contour_hermite_row *table, int points);

void contour_emit_cubic(contour_session &session, const contour_chain &chain, int kind);
// The tangent at the first of two or three points.
cntr_struct contour_end_tangent(int count, const cntr_struct *p);
void contour_cubic_spline(contour_session &session, const contour_chain &chain, std::int64_t n, double t_start,
                          double t_end, cntr_struct t0, cntr_struct t1);
void contour_spline_tangents(double *tangent_x, double *tangent_y, const contour_chain &chain, std::int64_t n,
                             double t_start, double t_end, cntr_struct t0, cntr_struct t1);
struct contour_tridiagonal_row {
    double sub, diagonal, super;
};
// Elimination without pivoting; the matrix and right side are overwritten.
// 1 solved, 0 on a zero pivot.
int16 contour_solve_tridiagonal(contour_tridiagonal_row *matrix, double *right, double *solution,
                                std::int64_t count);
// Emits the points of one span after its start point.
void contour_hermite_piece(contour_session &session, cntr_struct p0, cntr_struct m0, cntr_struct p1, cntr_struct m1,
                           double step);

void contour_emit_bspline(contour_session &session, const contour_chain &chain, int kind);
void contour_bspline_approx(contour_session &session, const contour_chain &chain, std::int64_t n, int degree,
                            int kind);
// One curve point by de Boor's algorithm; the control points are those of
// the chain from index window on (wrapping round a closed chain); work holds
// degree + 1 pairs.
cntr_struct contour_bspline_eval(double t, const contour_chain &chain, std::int64_t window, std::int64_t n,
                                 int degree, std::int64_t span, int kind, cntr_struct *work);
double contour_knot(int kind, std::int64_t n, int degree, std::int64_t i);
