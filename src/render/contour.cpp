// The contour generator: the surface's grid is cut into triangles, each
// level is traced edge by edge through them, and the lines go through the
// chosen smoothing into pieces of at most 99 points.
#include "contour.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "settings/settings.h"
#include "base/interrupt.h"

// ---- chains ---------------------------------------------------------------

void contour_chain::append(double x, double y) {
    if (count_ == capacity_) {
        std::int64_t capacity = capacity_ ? capacity_ * 2 : 64;
        std::uint64_t bytes = static_cast<std::uint64_t>(capacity) * sizeof(cntr_struct);
        if (bytes > std::numeric_limits<std::uint32_t>::max())
            report_error_at_token("out of memory for contour cntr_struct", -1);
        auto *grown = static_cast<cntr_struct *>(checked_alloc(static_cast<std::uint32_t>(bytes), "contour cntr_struct"));
        if (count_) std::memcpy(grown, points_, static_cast<std::size_t>(count_) * sizeof(cntr_struct));
        free_block(points_);
        points_ = grown;
        capacity_ = capacity;
    }
    points_[count_++] = {x, y};
}

void contour_chain::clear() {
    free_block(points_);
    points_ = nullptr;
    count_ = capacity_ = 0;
}

// ---- the output of one contouring -----------------------------------------

contour_session::contour_session(int points, int interpolation, int order) {
    if (points < 1) points = 1;
    if (interpolation == CONTOUR_CUBIC_SPLINE) {
        hermite_.allocate(static_cast<std::int64_t>(points) + 1, "contour hermit table");
        contour_hermite_table(hermite_.get(), points);
    }
    interpolation_ = interpolation;
    points_ = points;
    degree_ = order - 1 < 0 ? 0 : order - 1;
}

contour_session::~contour_session() { contour_list_free(list_head_); }

void contour_session::set_level(double level) { current_level_ = level; }
contour_polyline *contour_session::head() const { return list_head_; }

contour_polyline *contour_session::release() {
    contour_polyline *list = list_head_;
    list_head_ = nullptr;
    return list;
}

void contour_flush_polyline(contour_session &s) {
    if (s.buffer_count_ == 0) return;
    record_ptr<contour_polyline> piece = make_record<contour_polyline>("quenlow_contour");
    piece->coords = static_cast<contour_point *>(
        alloc_block(static_cast<std::uint32_t>(s.buffer_count_ * sizeof(contour_point)), "contour coords"));
    for (int i = 0; i < s.buffer_count_; ++i) piece->coords[i] = {s.buffer_[i].x, s.buffer_[i].y, s.current_level_};
    piece->num_points = s.buffer_count_;
    piece->next = s.list_head_;
    s.list_head_ = piece.release();
    s.buffer_count_ = 0;
}

void contour_add_point(contour_session &s, double x, double y) {
    poll_interrupt();
    if (s.buffer_count_ == CONTOUR_PIECE_POINTS) {
        cntr_struct last = s.buffer_[CONTOUR_PIECE_POINTS - 1];
        contour_flush_polyline(s);
        s.buffer_[0] = last;
        s.buffer_count_ = 1;
    }
    s.buffer_[s.buffer_count_++] = {x, y};
}

void contour_emit(contour_session &session, contour_chain &chain, int kind) {
    switch (session.interpolation()) {
    case CONTOUR_CUBIC_SPLINE: contour_emit_cubic(session, chain, kind); break;
    case CONTOUR_BSPLINE: contour_emit_bspline(session, chain, kind); break;
    default:
        for (std::int64_t i = 0; i < chain.size(); ++i) contour_add_point(session, chain[i].x, chain[i].y);
        contour_flush_polyline(session);
        break;
    }
    contour_free_chain(chain);
}

// ---- the mesh ---------------------------------------------------------------

namespace {

// a is within a relative (or, near 0, absolute) 0.00001 of b.
bool contour_nearly_equal(double a, double b) {
    if (std::fabs(a) > 0.00001) return std::fabs((a - b) / a) < 0.00001;
    return std::fabs(a - b) < 0.00001;
}

bool crosses(double a, double b, double test) { return (a <= test && test <= b) || (b <= test && test <= a); }

// A sample with a height: not undefined, and not the logarithm of 0 that a
// log z axis stores for a value of 0 (-huge_sentinel, no height at all).
bool has_height(const plot_point &p) { return p.point_status != undefined_point && p.z != -huge_sentinel; }

// The mesh over the grid: rows r = 0 ... m - 1 are the first m iso-curves,
// point j of row r the vertex V(r, j). Each cell between rows r - 1 and r
// has two triangles, T1 with the corners V(r - 1, j), V(r - 1, j + 1),
// V(r, j + 1) and T2 with V(r, j), V(r - 1, j), V(r, j + 1).
//
// Nothing of the mesh but the heights and one byte an edge is stored: the
// vertices are the samples themselves, and an edge's ends and sides and a
// triangle's edges follow from their numbers. Edges are numbered in the
// order that decides where lines start: the last row, band m - 1, row m - 2,
// band m - 2, ..., band 1, row 0, a band being vertical 0, then diagonal j
// and vertical j + 1 for each j. Triangles are numbered 2 per cell, T1 then
// T2, cell by cell along each band.
//
// A triangle with a sample without a height (undefined, or the logarithm of
// 0) at a corner is not part of the mesh:
// an edge beside it is a boundary edge, and an edge with no triangle left
// on either side is never crossed.
class contour_mesh {
public:
    contour_mesh(int curve_count, iso_curve *curves);
    bool empty() const { return rows_ < 2 || columns_ < 2; }
    double z_min = 0, z_max = 0;
    void trace_level(contour_session &session, double test);

private:
    using index = std::int64_t;
    static constexpr index none = -1;
    // The bits of an edge's byte.
    static constexpr std::uint8_t ACTIVE = 1;   // the level crosses it and it is not used yet
    static constexpr std::uint8_t SIDE0 = 2;    // its poly[0] side is a triangle of the mesh
    static constexpr std::uint8_t SIDE1 = 4;    // its poly[1] side is

    // An edge from its number: its two vertices (in the order the crossing
    // is measured from) and the triangles on its two sides (none beyond the
    // grid).
    struct edge_info {
        index r0, j0, r1, j1;
        index side[2];
    };

    index block(index r) const { return (rows_ - 1 - r) * (3 * columns_ - 2); }
    index row_edge(index r, index j) const { return block(r) + j; }
    index vertical(index r, index j) const { return block(r) + columns_ - 1 + 2 * j; }
    index diagonal(index r, index j) const { return block(r) + columns_ + 2 * j; }
    // T1 (k 0) and T2 (k 1) of cell j in band r.
    index triangle(index r, index j, int k) const { return ((r - 1) * (columns_ - 1) + j) * 2 + k; }
    edge_info describe(index e) const;
    void triangle_edges(index t, index out[3]) const;
    bool defined(index r, index j) const { return has_height(rows_points_[r][j]); }
    bool triangle_defined(index r, index j, int k) const;
    double z(index r, index j) const { return heights_[r * columns_ + j]; }

    bool active(index e) const { return state_[e] & ACTIVE; }
    bool boundary(index e) const { return ((state_[e] & SIDE0) != 0) != ((state_[e] & SIDE1) != 0); }
    void use(index e) { state_[e] &= static_cast<std::uint8_t>(~ACTIVE); }
    // The triangle on the other side of edge e from triangle t.
    index across(index e, index t) const;
    bool crossing(index e, double test, cntr_struct &p) const;
    void mark(index e, double a, double b, double test);
    void follow(contour_session &session, index start, int kind, double test);

    index rows_ = 0, columns_ = 0, edge_count_ = 0;
    index active_count_ = 0;
    contour_array<const plot_point *> rows_points_;
    contour_array<double> heights_;
    contour_array<std::uint8_t> state_;
};

contour_mesh::contour_mesh(int curve_count, iso_curve *curves) {
    // Every row uses the same number of points: that of the shortest of the
    // rows, so that no row is read beyond its points.
    index columns = -1;
    for (iso_curve *c = curves; c && rows_ < curve_count; c = c->next, ++rows_)
        if (columns < 0 || c->current_points < columns) columns = c->current_points;
    columns_ = columns < 0 ? 0 : columns;
    if (empty()) return;

    rows_points_.allocate(rows_, "contour vertex");
    heights_.allocate(rows_ * columns_, "contour vertex");
    iso_curve *c = curves;
    for (index r = 0; r < rows_; ++r, c = c->next) rows_points_[r] = c->points;

    // The automatic levels come from the samples with a height only.
    z_min = HUGE_VAL;
    z_max = -HUGE_VAL;
    for (index r = 0; r < rows_; ++r) {
        poll_interrupt();
        for (index j = 0; j < columns_; ++j) {
            const plot_point &p = rows_points_[r][j];
            heights_[r * columns_ + j] = p.z;
            if (!has_height(p)) continue;
            if (p.z < z_min) z_min = p.z;
            if (p.z > z_max) z_max = p.z;
        }
    }
    if (z_min > z_max) z_min = z_max = 0;   // no z is a number

    edge_count_ = (rows_ - 1) * (3 * columns_ - 2) + columns_ - 1;
    state_.allocate(edge_count_, "contour edge");
    for (index e = 0; e < edge_count_; ++e) {
        if ((e & 0xffff) == 0) poll_interrupt();
        edge_info d = describe(e);
        std::uint8_t bits = 0;
        for (int k = 0; k < 2; ++k) {
            index t = d.side[k];
            if (t == none) continue;
            index cell = t >> 1;
            if (triangle_defined(cell / (columns_ - 1) + 1, cell % (columns_ - 1), static_cast<int>(t & 1)))
                bits |= k == 0 ? SIDE0 : SIDE1;
        }
        state_[e] = bits;
    }
}

contour_mesh::edge_info contour_mesh::describe(index e) const {
    const index per_block = 3 * columns_ - 2;
    const index r = rows_ - 1 - e / per_block, k = e % per_block;
    if (k < columns_ - 1) {   // row edge j of row r
        const index j = k;
        return {r, j, r, j + 1, {r + 1 < rows_ ? triangle(r + 1, j, 0) : none, r > 0 ? triangle(r, j, 1) : none}};
    }
    const index band = k - (columns_ - 1);
    if (band % 2 == 0) {   // vertical j of band r
        const index j = band / 2;
        return {r, j, r - 1, j, {j > 0 ? triangle(r, j - 1, 0) : none, j + 1 < columns_ ? triangle(r, j, 1) : none}};
    }
    const index j = band / 2;   // diagonal j of band r
    return {r - 1, j, r, j + 1, {triangle(r, j, 1), triangle(r, j, 0)}};
}

void contour_mesh::triangle_edges(index t, index out[3]) const {
    const index cell = t >> 1, r = cell / (columns_ - 1) + 1, j = cell % (columns_ - 1);
    if ((t & 1) == 0) {   // T1
        out[0] = diagonal(r, j);
        out[1] = row_edge(r - 1, j);
        out[2] = vertical(r, j + 1);
    } else {   // T2
        out[0] = vertical(r, j);
        out[1] = diagonal(r, j);
        out[2] = row_edge(r, j);
    }
}

bool contour_mesh::triangle_defined(index r, index j, int k) const {
    // Both triangles of a cell have the corners of its diagonal.
    if (!defined(r - 1, j) || !defined(r, j + 1)) return false;
    return k == 0 ? defined(r - 1, j + 1) : defined(r, j);
}

contour_mesh::index contour_mesh::across(index e, index t) const {
    edge_info d = describe(e);
    return d.side[0] == t ? d.side[1] : d.side[0];
}

// The point where the edge reaches the test value; false when it falls on
// (or next to) a vertex, or is not a finite point.
bool contour_mesh::crossing(index e, double test, cntr_struct &p) const {
    edge_info d = describe(e);
    const plot_point &v0 = rows_points_[d.r0][d.j0], &v1 = rows_points_[d.r1][d.j1];
    const double z0 = z(d.r0, d.j0), z1 = z(d.r1, d.j1);
    double t = (test - z0) / (z1 - z0);
    if (!std::isfinite(t) || contour_nearly_equal(t, 1.0) || contour_nearly_equal(t, 0.0)) return false;
    p.x = (1 - t) * v0.x + t * v1.x;
    p.y = (1 - t) * v0.y + t * v1.y;
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// An edge of the mesh between the heights a and b is active when the test
// value lies between them.
void contour_mesh::mark(index e, double a, double b, double test) {
    std::uint8_t bits = state_[e] & static_cast<std::uint8_t>(~ACTIVE);
    if ((bits & (SIDE0 | SIDE1)) && crosses(a, b, test)) {
        bits |= ACTIVE;
        ++active_count_;
    }
    state_[e] = bits;
}

// Open lines start on the boundary edges, in list order; then closed lines
// start on the inner edges. Edges never become active again within a level,
// so each search goes on from where the last one stopped. Every start edge
// is used up by its line, so the level always ends.
void contour_mesh::trace_level(contour_session &session, double test) {
    active_count_ = 0;
    for (index r = rows_ - 1; r >= 0; --r) {
        poll_interrupt();
        for (index j = 0; j + 1 < columns_; ++j) mark(row_edge(r, j), z(r, j), z(r, j + 1), test);
        if (r == 0) break;
        mark(vertical(r, 0), z(r, 0), z(r - 1, 0), test);
        for (index j = 0; j + 1 < columns_; ++j) {
            mark(diagonal(r, j), z(r - 1, j), z(r, j + 1), test);
            mark(vertical(r, j + 1), z(r, j + 1), z(r - 1, j + 1), test);
        }
    }
    index cursor = 0;
    bool boundary_phase = true;
    while (active_count_ > 0) {
        if (boundary_phase) {
            while (cursor < edge_count_ && !(active(cursor) && boundary(cursor))) ++cursor;
            if (cursor < edge_count_) {
                use(cursor);
                follow(session, cursor, CONTOUR_OPEN, test);
                continue;
            }
            boundary_phase = false;
            cursor = 0;
        }
        while (cursor < edge_count_ && !(active(cursor) && !boundary(cursor))) ++cursor;
        if (cursor == edge_count_) break;
        follow(session, cursor, CONTOUR_CLOSED, test);
    }
}

// Walks one line from its start edge through the triangles, taking in each
// the active edge other than the one it came by (the last such edge of the
// triangle), until it comes back to the start edge or reaches the boundary.
// A crossing on a vertex, or a triangle with no way on, drops the whole line;
// the edges it walked stay used.
void contour_mesh::follow(contour_session &session, index start, int kind, double test) {
    contour_chain chain;
    cntr_struct p;
    bool dropped = !crossing(start, test, p);
    if (!dropped) chain.append(p.x, p.y);
    const edge_info first = describe(start);
    index poly = kind == CONTOUR_OPEN && !(state_[start] & SIDE0) ? first.side[1] : first.side[0];
    index current = start;
    for (;;) {
        poll_interrupt();
        index edges[3];
        triangle_edges(poly, edges);
        index next = none;
        for (index e : edges)
            if (e != current && active(e)) next = e;
        if (next == none) {
            dropped = true;
            break;
        }
        use(next);
        --active_count_;
        if (!dropped) {
            if (crossing(next, test, p))
                chain.append(p.x, p.y);
            else
                dropped = true;
        }
        if (next == start || boundary(next)) break;
        poly = across(next, poly);
        current = next;
    }
    if (kind == CONTOUR_CLOSED && active(start)) {
        use(start);
        --active_count_;
    }
    if (!dropped) contour_emit(session, chain, kind);
}

}  // namespace

// ---- the levels ---------------------------------------------------------------

namespace {

// A level formed from a first level and a step misses 0 by rounding (x*y
// over [-10:10] gives 1.42e-14): one within a millionth of the step is 0.
// The sum itself goes on unchanged, so the other levels stay as formed.
double snap_to_zero(double level, double step) { return std::fabs(level) < std::fabs(step) * 1e-6 ? 0.0 : level; }

}  // namespace

contour_polyline *contour_surface(int iso_curve_count, iso_curve *iso_curves, int level_count, int points,
                                  int interpolation, int order, int level_mode, const double *level_values) {
    contour_session session(points, interpolation, order);
    contour_mesh mesh(iso_curve_count, iso_curves);
    // The discrete values are those the settings hold, however large the
    // count has become.
    if (level_mode == LEVELS_DISCRETE && level_count > MAX_DISCRETE_LEVELS) level_count = MAX_DISCRETE_LEVELS;
    if (mesh.empty() || level_count <= 0) return nullptr;

    double dz = (mesh.z_max - mesh.z_min) / (level_count + 1);
    double sum = mesh.z_min;
    for (int i = 0; i < level_count; ++i) {
        poll_interrupt();
        double level;
        switch (level_mode) {
        case LEVELS_INCREMENTAL: level = snap_to_zero(level_values[0] + i * level_values[1], level_values[1]); break;
        case LEVELS_DISCRETE: level = level_values[i]; break;
        default: level = snap_to_zero(sum += dz, dz); break;
        }
        session.set_level(level);
        contour_polyline *before = session.head();
        // Traced just beside the level, so that a sample at the level's own
        // height does not put the line through a vertex.
        mesh.trace_level(session, level + 0.00030106 * dz);
        if (contour_polyline *newest = session.head(); newest != before) {
            char label[13];
            std::snprintf(label, sizeof label, "%8.3g", level);
            newest->is_new_level = 1;
            newest->level_label = label;
        }
    }
    return session.release();
}
