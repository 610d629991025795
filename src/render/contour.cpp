// The contour generator: the surface's grid is cut into triangles, each
// level is traced edge by edge through them, and the lines go through the
// chosen smoothing into pieces of at most 99 points.
#include "contour.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include "command/settings.h"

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

namespace {

struct contour_state {
    bool open = false;
    cntr_struct buffer[CONTOUR_PIECE_POINTS + 1];
    int buffer_count = 0;
    double current_level = 0;
    contour_polyline *list_head = nullptr;
    int interpolation = CONTOUR_LINEAR;
    int points = 1;
    int degree = 1;
    contour_array<contour_hermite_row> hermite;
};

contour_state state;

contour_state &open_state() {
    if (!state.open) throw std::logic_error("contour output used without a session");
    return state;
}

}  // namespace

contour_session::contour_session(int points, int interpolation, int order) {
    if (state.open) throw std::logic_error("contour sessions do not nest");
    if (points < 1) points = 1;
    if (interpolation == CONTOUR_CUBIC_SPLINE) {
        state.hermite.allocate(static_cast<std::int64_t>(points) + 1, "contour hermit table");
        contour_hermite_table(state.hermite.get(), points);
    }
    state.open = true;
    state.buffer_count = 0;
    state.current_level = 0;
    state.list_head = nullptr;
    state.interpolation = interpolation;
    state.points = points;
    state.degree = order - 1 < 0 ? 0 : order - 1;
}

contour_session::~contour_session() {
    contour_list_free(state.list_head);
    state.list_head = nullptr;
    state.hermite.reset();
    state.buffer_count = 0;
    state.open = false;
}

void contour_session::set_level(double level) { state.current_level = level; }
contour_polyline *contour_session::head() const { return state.list_head; }

contour_polyline *contour_session::release() {
    contour_polyline *list = state.list_head;
    state.list_head = nullptr;
    return list;
}

int contour_session_points() { return open_state().points; }
int contour_session_degree() { return open_state().degree; }
const contour_hermite_row *contour_session_hermite() { return open_state().hermite.get(); }

void contour_flush_polyline() {
    contour_state &s = open_state();
    if (s.buffer_count == 0) return;
    record_ptr<contour_polyline> piece = make_record<contour_polyline>("quenlow_contour");
    piece->coords = static_cast<contour_point *>(
        alloc_block(static_cast<std::uint32_t>(s.buffer_count * sizeof(contour_point)), "contour coords"));
    for (int i = 0; i < s.buffer_count; ++i) piece->coords[i] = {s.buffer[i].x, s.buffer[i].y, s.current_level};
    piece->num_points = s.buffer_count;
    piece->next = s.list_head;
    s.list_head = piece.release();
    s.buffer_count = 0;
}

void contour_add_point(double x, double y) {
    contour_state &s = open_state();
    poll_interrupt();
    if (s.buffer_count == CONTOUR_PIECE_POINTS) {
        cntr_struct last = s.buffer[CONTOUR_PIECE_POINTS - 1];
        contour_flush_polyline();
        s.buffer[0] = last;
        s.buffer_count = 1;
    }
    s.buffer[s.buffer_count++] = {x, y};
}

void contour_emit(contour_chain &chain, int kind) {
    switch (open_state().interpolation) {
    case CONTOUR_CUBIC_SPLINE: contour_emit_cubic(chain, kind); break;
    case CONTOUR_BSPLINE: contour_emit_bspline(chain, kind); break;
    default:
        for (std::int64_t i = 0; i < chain.size(); ++i) contour_add_point(chain[i].x, chain[i].y);
        contour_flush_polyline();
        break;
    }
    contour_free_chain(chain);
}

// ---- the mesh ---------------------------------------------------------------

namespace {

struct contour_vertex {
    double x, y, z;
};

struct contour_poly;

struct contour_edge {
    contour_poly *poly[2];         // the triangles on its two sides; null where there is none
    contour_vertex *vertex[2];
    int16 active;                  // 1: the level crosses it and it is not used yet; else 2
    int16 boundary;                // 1: one side has no triangle
};

struct contour_poly {
    contour_edge *edge[3];
};

// a is within a relative (or, near 0, absolute) 0.00001 of b.
bool contour_nearly_equal(double a, double b) {
    if (std::fabs(a) > 0.00001) return std::fabs((a - b) / a) < 0.00001;
    return std::fabs(a - b) < 0.00001;
}

// The point where the edge reaches the test value; false when it falls on
// (or next to) a vertex, or is not a finite point.
bool contour_edge_crossing(const contour_edge &e, double test, cntr_struct &p) {
    const contour_vertex &v0 = *e.vertex[0], &v1 = *e.vertex[1];
    double t = (test - v0.z) / (v1.z - v0.z);
    if (!std::isfinite(t) || contour_nearly_equal(t, 1.0) || contour_nearly_equal(t, 0.0)) return false;
    p.x = (1 - t) * v0.x + t * v1.x;
    p.y = (1 - t) * v0.y + t * v1.y;
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool crosses(const contour_edge &e, double test) {
    double a = e.vertex[0]->z, b = e.vertex[1]->z;
    return (a <= test && test <= b) || (b <= test && test <= a);
}

// Rows r = 0 ... m - 1 are the first m iso-curves, point j of row r the
// vertex V(r, j). Each cell between rows r - 1 and r has two triangles.
// The edge array is the edge list in the order that decides where lines
// start: the last row, band m - 1, row m - 2, band m - 2, ..., band 1, row 0;
// a band is vertical 0, then diagonal j and vertical j + 1 for each j.
class contour_mesh {
public:
    contour_mesh(int curve_count, iso_curve *curves);
    bool empty() const { return rows_ < 2 || columns_ < 2; }
    double z_min = 0, z_max = 0;
    void trace_level(double test);

private:
    std::int64_t vertex_index(std::int64_t r, std::int64_t j) const { return r * columns_ + j; }
    std::int64_t block(std::int64_t r) const { return (rows_ - 1 - r) * (3 * columns_ - 2); }
    std::int64_t row_edge(std::int64_t r, std::int64_t j) const { return block(r) + j; }
    std::int64_t vertical(std::int64_t r, std::int64_t j) const { return block(r) + columns_ - 1 + 2 * j; }
    std::int64_t diagonal(std::int64_t r, std::int64_t j) const { return block(r) + columns_ + 2 * j; }
    // T1 (k 0) and T2 (k 1) of cell j in band r.
    std::int64_t triangle(std::int64_t r, std::int64_t j, int k) const {
        return ((r - 1) * (columns_ - 1) + j) * 2 + k;
    }
    void set_edge(std::int64_t e, std::int64_t v0, std::int64_t v1, std::int64_t side0, std::int64_t side1);
    void follow(contour_edge *start, int kind, double test);

    std::int64_t rows_ = 0, columns_ = 0, edge_count_ = 0;
    std::int64_t active_count_ = 0;
    contour_array<contour_vertex> vertices_;
    contour_array<contour_edge> edges_;
    contour_array<contour_poly> polys_;
};

contour_mesh::contour_mesh(int curve_count, iso_curve *curves) {
    // Every row uses the same number of points: that of the shortest of the
    // rows, so that no row is read beyond its points.
    std::int64_t columns = -1;
    for (iso_curve *c = curves; c && rows_ < curve_count; c = c->next, ++rows_)
        if (columns < 0 || c->current_points < columns) columns = c->current_points;
    columns_ = columns < 0 ? 0 : columns;
    if (empty()) return;

    vertices_.allocate(rows_ * columns_, "contour vertex");
    z_min = HUGE_VAL;
    z_max = -HUGE_VAL;
    iso_curve *c = curves;
    for (std::int64_t r = 0; r < rows_; ++r, c = c->next) {
        poll_interrupt();
        for (std::int64_t j = 0; j < columns_; ++j) {
            const plot_point &p = c->points[j];
            vertices_[vertex_index(r, j)] = {p.x, p.y, p.z};
            if (p.z < z_min) z_min = p.z;
            if (p.z > z_max) z_max = p.z;
        }
    }
    if (z_min > z_max) z_min = z_max = 0;   // no z is a number

    edge_count_ = (rows_ - 1) * (3 * columns_ - 2) + columns_ - 1;
    edges_.allocate(edge_count_, "contour edge");
    polys_.allocate((rows_ - 1) * (columns_ - 1) * 2, "contour poly");
    const std::int64_t none = -1;
    for (std::int64_t r = 0; r < rows_; ++r) {
        poll_interrupt();
        for (std::int64_t j = 0; j + 1 < columns_; ++j)
            set_edge(row_edge(r, j), vertex_index(r, j), vertex_index(r, j + 1),
                     r + 1 < rows_ ? triangle(r + 1, j, 0) : none, r > 0 ? triangle(r, j, 1) : none);
        if (r == 0) continue;
        for (std::int64_t j = 0; j < columns_; ++j) {
            set_edge(vertical(r, j), vertex_index(r, j), vertex_index(r - 1, j), j > 0 ? triangle(r, j - 1, 0) : none,
                     j + 1 < columns_ ? triangle(r, j, 1) : none);
            if (j + 1 == columns_) break;
            set_edge(diagonal(r, j), vertex_index(r - 1, j), vertex_index(r, j + 1), triangle(r, j, 1),
                     triangle(r, j, 0));
            contour_poly &t1 = polys_[triangle(r, j, 0)];
            t1.edge[0] = &edges_[diagonal(r, j)];
            t1.edge[1] = &edges_[row_edge(r - 1, j)];
            t1.edge[2] = &edges_[vertical(r, j + 1)];
            contour_poly &t2 = polys_[triangle(r, j, 1)];
            t2.edge[0] = &edges_[vertical(r, j)];
            t2.edge[1] = &edges_[diagonal(r, j)];
            t2.edge[2] = &edges_[row_edge(r, j)];
        }
    }
}

void contour_mesh::set_edge(std::int64_t e, std::int64_t v0, std::int64_t v1, std::int64_t side0,
                            std::int64_t side1) {
    contour_edge &edge = edges_[e];
    edge.vertex[0] = &vertices_[v0];
    edge.vertex[1] = &vertices_[v1];
    edge.poly[0] = side0 < 0 ? nullptr : &polys_[side0];
    edge.poly[1] = side1 < 0 ? nullptr : &polys_[side1];
    edge.boundary = side0 < 0 || side1 < 0;
    edge.active = 2;
}

// Open lines start on the boundary edges, in list order; then closed lines
// start on the inner edges. Edges never become active again within a level,
// so each search goes on from where the last one stopped. Every start edge
// is used up by its line, so the level always ends.
void contour_mesh::trace_level(double test) {
    active_count_ = 0;
    for (std::int64_t i = 0; i < edge_count_; ++i) {
        if ((i & 0xffff) == 0) poll_interrupt();
        contour_edge &e = edges_[i];
        e.active = crosses(e, test) ? 1 : 2;
        if (e.active == 1) ++active_count_;
    }
    std::int64_t cursor = 0;
    bool boundary_phase = true;
    while (active_count_ > 0) {
        if (boundary_phase) {
            while (cursor < edge_count_ && !(edges_[cursor].active == 1 && edges_[cursor].boundary)) ++cursor;
            if (cursor < edge_count_) {
                edges_[cursor].active = 2;
                follow(&edges_[cursor], CONTOUR_OPEN, test);
                continue;
            }
            boundary_phase = false;
            cursor = 0;
        }
        while (cursor < edge_count_ && !(edges_[cursor].active == 1 && !edges_[cursor].boundary)) ++cursor;
        if (cursor == edge_count_) break;
        follow(&edges_[cursor], CONTOUR_CLOSED, test);
    }
}

// Walks one line from its start edge through the triangles, taking in each
// the active edge other than the one it came by (the last such edge of the
// triangle), until it comes back to the start edge or reaches the boundary.
// A crossing on a vertex, or a triangle with no way on, drops the whole line;
// the edges it walked stay used.
void contour_mesh::follow(contour_edge *start, int kind, double test) {
    contour_chain chain;
    cntr_struct p;
    bool dropped = !contour_edge_crossing(*start, test, p);
    if (!dropped) chain.append(p.x, p.y);
    contour_poly *poly = kind == CONTOUR_OPEN && !start->poly[0] ? start->poly[1] : start->poly[0];
    contour_edge *current = start;
    for (;;) {
        poll_interrupt();
        contour_edge *next = nullptr;
        for (contour_edge *e : poly->edge)
            if (e != current && e->active == 1) next = e;
        if (!next) {
            dropped = true;
            break;
        }
        next->active = 2;
        --active_count_;
        if (!dropped) {
            if (contour_edge_crossing(*next, test, p))
                chain.append(p.x, p.y);
            else
                dropped = true;
        }
        if (next == start || next->boundary) break;
        poly = next->poly[0] == poly ? next->poly[1] : next->poly[0];
        current = next;
    }
    if (kind == CONTOUR_CLOSED && start->active == 1) {
        start->active = 2;
        --active_count_;
    }
    if (!dropped) contour_emit(chain, kind);
}

}  // namespace

// ---- the levels ---------------------------------------------------------------

contour_polyline *contour_surface(int iso_curve_count, iso_curve *iso_curves, int level_count, int points,
                                  int interpolation, int order, int level_mode, const double *level_values) {
    contour_session session(points, interpolation, order);
    contour_mesh mesh(iso_curve_count, iso_curves);
    // The discrete values are those the settings hold, however large the
    // count has become.
    if (level_mode == LEVELS_DISCRETE && level_count > MAX_DISCRETE_LEVELS) level_count = MAX_DISCRETE_LEVELS;
    if (mesh.empty() || level_count <= 0) return nullptr;

    double dz = (mesh.z_max - mesh.z_min) / (level_count + 1);
    double level = mesh.z_min;
    for (int i = 0; i < level_count; ++i) {
        poll_interrupt();
        switch (level_mode) {
        case LEVELS_INCREMENTAL: level = level_values[0] + i * level_values[1]; break;
        case LEVELS_DISCRETE: level = level_values[i]; break;
        default: level += dz; break;
        }
        session.set_level(level);
        contour_polyline *before = session.head();
        // Traced just beside the level, so that a sample at the level's own
        // height does not put the line through a vertex.
        mesh.trace_level(level + 0.00030106 * dz);
        if (contour_polyline *newest = session.head(); newest != before) {
            char label[13];
            std::snprintf(label, sizeof label, "%8.3g", level);
            newest->is_new_level = 1;
            newest->level_label = label;
        }
    }
    return session.release();
}
