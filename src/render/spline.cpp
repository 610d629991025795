// Smoothing of traced contour lines: a complete cubic spline through the
// crossing points, or a B-spline approximation guided by them, sampled at
// the session's number of points per step into the contour output buffer.
#include <cmath>
#include <stdexcept>
#include "contour.h"

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

// ---- cubic spline ---------------------------------------------------------------

void contour_hermite_table(contour_hermite_row *table, int points) {
    double step = 1.0 / points;
    double t = 0;
    for (int i = 0; i <= points; ++i, t += step) {
        double u = t - 1;
        table[i] = {(2 * t + 1) * u * u, (3 - 2 * t) * t * t, u * u * t, u * t * t};
    }
}

cntr_struct contour_end_tangent(int count, const cntr_struct *p) {
    if (count == 2) return {0.3 * (p[1].x - p[0].x), 0.3 * (p[1].y - p[0].y)};
    double d1x = p[1].x - p[0].x, d1y = p[1].y - p[0].y;
    double d2x = p[2].x - p[1].x, d2y = p[2].y - p[1].y;
    double l1 = length(d1x, d1y), l2 = length(d2x, d2y);
    // A step of no length has no direction and adds nothing.
    double u1x = l1 > 0 ? d1x / l1 : 0, u1y = l1 > 0 ? d1y / l1 : 0;
    double u2x = l2 > 0 ? 0.1 * d2x / l2 : 0, u2y = l2 > 0 ? 0.1 * d2y / l2 : 0;
    return {(u1x - u2x) * l1 * 0.1, (u1y - u2y) * l1 * 0.1};
}

int16 contour_solve_tridiagonal(contour_tridiagonal_row *m, double *r, double *solution, std::int64_t count) {
    for (std::int64_t i = 1; i < count; ++i) {
        double pivot = m[i - 1].diagonal;
        if (pivot == 0) return 0;
        double f = m[i].sub / pivot;
        m[i].sub -= f * pivot;
        m[i].diagonal -= f * m[i - 1].super;
        r[i] -= f * r[i - 1];
    }
    if (m[count - 1].diagonal == 0) return 0;
    solution[count - 1] = r[count - 1] / m[count - 1].diagonal;
    for (std::int64_t i = count - 2; i >= 0; --i) {
        if (m[i].diagonal == 0) return 0;
        solution[i] = (r[i] - m[i].super * solution[i + 1]) / m[i].diagonal;
    }
    return 1;
}

// The node tangents of the complete spline: both end derivatives fixed, the
// inner nodes from the continuity of the second derivative.
void contour_spline_tangents(double *tangent_x, double *tangent_y, const contour_chain &chain, std::int64_t n,
                             double t_start, double t_end, cntr_struct t0, cntr_struct t1) {
    std::int64_t m = n - 1;
    double h = (t_end - t_start) / m;
    contour_array<contour_tridiagonal_row> matrix(n, "contour tri_diag");
    contour_array<double> right(n, "contour tri_diag2");
    for (int axis = 0; axis < 2; ++axis) {
        auto coord = [&](std::int64_t i) { return axis == 0 ? chain[i].x : chain[i].y; };
        matrix[0] = {0, 1, 0};
        right[0] = axis == 0 ? t0.x : t0.y;
        matrix[m] = {0, 1, 0};
        right[m] = axis == 0 ? t1.x : t1.y;
        for (std::int64_t i = 1; i < m; ++i) {
            double sub = h, super = h;
            matrix[i] = {sub, (sub + h) * 2, super};
            right[i] = 3 * ((coord(i + 1) - coord(i)) / sub * super + (coord(i) - coord(i - 1)) / super * sub);
        }
        if (!contour_solve_tridiagonal(matrix.get(), right.get(), axis == 0 ? tangent_x : tangent_y, n))
            report_error_at_token(axis == 0 ? "Cannt interpolate X using complete splines"
                                            : "Cannt interpolate Y using complete splines",
                                  -1);
    }
}

namespace {

// A tangent longer than a third of the span's chord is cut to a third, so
// that the span cannot loop.
void limit_tangent(cntr_struct &m, double chord) {
    double len = length(m.x, m.y);
    if (3 * len > chord) {
        double f = chord / 3 / len;
        m.x *= f;
        m.y *= f;
    }
}

}  // namespace

void contour_hermite_piece(contour_session &session, cntr_struct p0, cntr_struct m0, cntr_struct p1, cntr_struct m1,
                           double step) {
    m0.x *= step;
    m0.y *= step;
    m1.x *= step;
    m1.y *= step;
    double chord = length(p1.x - p0.x, p1.y - p0.y);
    limit_tangent(m0, chord);
    limit_tangent(m1, chord);
    const contour_hermite_row *table = session.hermite();
    if (!table) throw std::logic_error("cubic contour smoothing without its table");
    int points = session.points();
    for (int i = 1; i <= points; ++i) {
        const contour_hermite_row &b = table[i];
        contour_add_point(session, b.h10 * m0.x + b.h11 * m1.x + b.h01 * p1.x + b.h00 * p0.x,
                          b.h10 * m0.y + b.h11 * m1.y + b.h01 * p1.y + b.h00 * p0.y);
    }
}

void contour_cubic_spline(contour_session &session, const contour_chain &chain, std::int64_t n, double t_start,
                          double t_end, cntr_struct t0, cntr_struct t1) {
    contour_array<double> tangent_x(n, "contour c_s_intr");
    contour_array<double> tangent_y(n, "contour c_s_intr");
    contour_spline_tangents(tangent_x.get(), tangent_y.get(), chain, n, t_start, t_end, t0, t1);
    double h = (t_end - t_start) / (n - 1);
    contour_add_point(session, chain[0].x, chain[0].y);
    for (std::int64_t i = 0; i + 1 < n; ++i)
        contour_hermite_piece(session, chain[i], {tangent_x[i], tangent_y[i]}, chain[i + 1],
                              {tangent_x[i + 1], tangent_y[i + 1]}, h);
}

void contour_emit_cubic(contour_session &session, const contour_chain &chain, int kind) {
    std::int64_t n = contour_count_chain(chain);
    if (n <= 1) return;
    cntr_struct t0, t1;
    if (n >= 3) {
        cntr_struct first[3] = {chain[0], chain[1], chain[2]};
        cntr_struct last[3] = {chain[n - 1], chain[n - 2], chain[n - 3]};
        t0 = contour_end_tangent(3, first);
        t1 = contour_end_tangent(3, last);
    } else {
        cntr_struct first[2] = {chain[0], chain[1]};
        cntr_struct last[2] = {chain[1], chain[0]};
        t0 = contour_end_tangent(2, first);
        t1 = contour_end_tangent(2, last);
    }
    t1 = {-t1.x, -t1.y};
    if (kind == CONTOUR_CLOSED) t0 = t1 = {(t0.x + t1.x) / 2, (t0.y + t1.y) / 2};
    contour_cubic_spline(session, chain, n, 0.0, 1.0, t0, t1);
    contour_flush_polyline(session);
}

// ---- B-spline -------------------------------------------------------------------

// Open lines: a clamped uniform knot vector, so that the curve begins and
// ends on the line's ends. Closed lines: uniform knots.
double contour_knot(int kind, std::int64_t n, int degree, std::int64_t i) {
    if (kind == CONTOUR_CLOSED) return static_cast<double>(i);
    if (i <= degree) return 0;
    if (i <= n) return static_cast<double>(i - degree);
    return static_cast<double>(n - degree);
}

cntr_struct contour_bspline_eval(double t, const contour_chain &chain, std::int64_t window, std::int64_t n,
                                 int degree, std::int64_t span, int kind, cntr_struct *work) {
    std::int64_t size = chain.size();
    for (int k = 0; k <= degree; ++k) work[k] = chain[(window + k) % size];
    // work[k] holds control point P[span - degree + k].
    std::int64_t first = span - degree;
    for (int r = 1; r <= degree; ++r) {
        for (std::int64_t i = span; i >= first + r; --i) {
            double a = contour_knot(kind, n, degree, i);
            double b = contour_knot(kind, n, degree, i + degree - r + 1);
            if (a == b) continue;
            cntr_struct &p = work[i - first];
            const cntr_struct &q = work[i - first - 1];
            p.x = (q.x * (b - t) + p.x * (t - a)) / (b - a);
            p.y = (q.y * (b - t) + p.y * (t - a)) / (b - a);
        }
    }
    return work[degree];
}

// A closed chain is read round in a circle: n grows by degree, so that the
// curve passes through its first points again and closes.
void contour_bspline_approx(contour_session &session, const contour_chain &chain, std::int64_t n, int degree,
                            int kind) {
    if (kind == CONTOUR_CLOSED) n += degree;
    int points = session.points();
    contour_array<cntr_struct> work(degree + 1, "contour b_spline");
    double t = contour_knot(kind, n, degree, degree);
    double t_end = contour_knot(kind, n, degree, n);
    double boundary = t + 1;
    double dt = 1.0 / points;
    std::int64_t span = degree, window = 0;
    std::int64_t total = (n - degree) * points;
    std::int64_t emitted = 0;
    while (t < t_end && emitted < total) {
        if (t >= boundary && span < n - 1) {
            ++window;
            ++span;
            boundary += 1;
        }
        cntr_struct p = contour_bspline_eval(t, chain, window, n, degree, span, kind, work.get());
        contour_add_point(session, p.x, p.y);
        ++emitted;
        t += dt;
    }
    // The end of the curve, in its last span; more than once only when
    // rounding in the steps above ended them early.
    while (emitted <= total) {
        cntr_struct p = contour_bspline_eval(t_end - 0.00001, chain, n - 1 - degree, n, degree, n - 1, kind, work.get());
        contour_add_point(session, p.x, p.y);
        ++emitted;
    }
}

void contour_emit_bspline(contour_session &session, const contour_chain &chain, int kind) {
    std::int64_t n = contour_count_chain(chain);
    if (n < 2) return;
    int degree = session.degree();
    if (degree > n - 1) degree = static_cast<int>(n - 1);
    contour_bspline_approx(session, chain, n, degree, kind);
    contour_flush_polyline(session);
}
