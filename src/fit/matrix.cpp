// Vectors, matrices and the linear algebra of the fit.
#include "matrix.h"
#include <cmath>
#include <new>
#include <utility>
#include "fit.h"

namespace {

// Solves linear systems and inverts matrices for the fit, in place and with row exchanges for
// numerical stability. gauss_jordan yields inverse and solutions in one run; the other way is
// lu_decompose once and then lu_back_substitute for each right-hand side, which is how
// invert_matrix builds its columns. The decomposed matrix and its index vector belong together and
// must be passed on unchanged. Storage comes from helpers that turn a failed allocation into
// fit_error.
[[noreturn]] void out_of_memory() { fit_error("Memory running low during fit"); }

template <class V>
void resize_or_fail(V &v, int n) {
    try {
        // A negative n would convert to a huge size, so it is mapped to 0 first. Elements added by
        // resize are 0, which the makers of new vectors and matrices rely on.
        v.resize(n < 1 ? 0 : static_cast<std::size_t>(n));
    } catch (const std::bad_alloc &) {
        out_of_memory();
    }
}

}  // namespace

double_vec double_vector(int n) {
    double_vec v;
    resize_or_fail(v, n);
    return v;
}

int_vec int_vector(int n) {
    int_vec v;
    resize_or_fail(v, n);
    return v;
}

double_mat double_matrix(int rows, int cols) {
    double_mat m;
    if (rows < 1 || cols < 1) return m;
    resize_or_fail(m, rows);
    for (double_vec &row : m) resize_or_fail(row, cols);
    return m;
}

void resize_double_vector(double_vec &v, int n) { resize_or_fail(v, n); }
void resize_int_vector(int_vec &v, int n) { resize_or_fail(v, n); }

void gauss_jordan(double_mat &a, int n, double_mat &b, int m) {
    int_vec pivot_used = int_vector(n);
    int_vec pass_row = int_vector(n), pass_col = int_vector(n);
    for (int pass = 0; pass < n; ++pass) {
        // The largest element in a row and a column not yet pivoted; of
        // equal ones the last in row-major order.
        double big = 0.0;
        int row = 0, col = 0;
        for (int j = 0; j < n; ++j) {
            if (pivot_used[j] == 1) continue;
            for (int k = 0; k < n; ++k) {
                if (pivot_used[k] == 0) {
                    // With ">=" even a 0 is taken as a candidate, so a matrix with nothing else
                    // left reaches the pivot test below with a column not yet used.
                    if (std::fabs(a[j][k]) >= big) {
                        big = std::fabs(a[j][k]);
                        row = j;
                        col = k;
                    }
                } else if (pivot_used[k] > 1) {
                    fit_error("Singular matrix");
                }
            }
        }
        ++pivot_used[col];
        // The exchange puts the pivot on the diagonal. From then on row and column share the
        // number col, which is why one pivot_used vector serves for both. b follows so that each
        // equation keeps its right-hand side.
        if (row != col) {
            std::swap(a[row], a[col]);
            std::swap(b[row], b[col]);
        }
        pass_row[pass] = static_cast<int16>(row);
        pass_col[pass] = static_cast<int16>(col);
        if (a[col][col] == 0.0) fit_error("Singular matrix");
        double inverse_pivot = 1.0 / a[col][col];
        // The 1 stands for the identity matrix's element, so the inverse grows in the place of a.
        // With n = 1, a = 4 and b = 8, the scaling leaves a = 0.25 and b = 2.
        a[col][col] = 1.0;
        for (int l = 0; l < n; ++l) a[col][l] *= inverse_pivot;
        for (int l = 0; l < m; ++l) b[col][l] *= inverse_pivot;
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            // The factor is saved before its element is cleared, because that place then takes up
            // the inverse's column.
            double factor = a[r][col];
            a[r][col] = 0.0;
            for (int l = 0; l < n; ++l) a[r][l] -= a[col][l] * factor;
            for (int l = 0; l < m; ++l) b[r][l] -= b[col][l] * factor;
        }
    }
    // Undo the row exchanges on the inverse by exchanging its columns.
    for (int pass = n - 1; pass >= 0; --pass) {
        // The last exchange is undone first. For rows (0, 2) and (4, 0) the first pass swaps rows
        // 1 and 0, giving the inverse rows (0.25, 0) and (0, 0.5); swapping the columns turns them
        // into (0, 0.25) and (0.5, 0).
        if (pass_row[pass] == pass_col[pass]) continue;
        for (int k = 0; k < n; ++k) std::swap(a[k][pass_row[pass]], a[k][pass_col[pass]]);
    }
}

void lu_decompose(double_mat &a, int n, int_vec &index, double *parity) {
    double_vec scale = double_vector(n);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            if (std::fabs(a[i][j]) > big) big = std::fabs(a[i][j]);
        if (big == 0.0) fit_error("Singular matrix in LU-DECOMP");
        // Pivots are compared relative to their row's largest element: in column 0 the row (1,
        // 1000) weighs 0.001 and the row (1, 1) weighs 1, so the second is chosen.
        scale[i] = 1.0 / big;
    }
    *parity = 1.0;
    for (int j = 0; j < n; ++j) {
        // Elements above the diagonal come first, from top to bottom, as each sum uses those
        // already finished in the same column.
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int pivot_row = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            double weight = scale[i] * std::fabs(sum);
            if (weight >= big) {
                big = weight;
                pivot_row = i;
            }
        }
        if (pivot_row != j) {
            std::swap(a[pivot_row], a[j]);
            *parity = -*parity;
            // Row j is finished and its scale is not read again, so only the row moved down needs
            // its own.
            scale[pivot_row] = scale[j];
        }
        // This records one exchange per step, not a permutation, so the exchanges must be replayed
        // in the same order.
        index[j] = static_cast<int16>(pivot_row);
        if (a[j][j] == 0.0) a[j][j] = 1e-30;
        if (j != n - 1)
            for (int i = j + 1; i < n; ++i) a[i][j] /= a[j][j];
    }
}

void lu_back_substitute(const double_mat &a, int n, const int_vec &index, double_vec &b) {
    int first_nonzero = -1;
    for (int i = 0; i < n; ++i) {
        // With index (1, 1) and b = (3, 5), the first step takes 5 and moves 3 to position 1,
        // where the second step finds it.
        int ip = index[i];
        double sum = b[ip];
        b[ip] = b[i];
        // Leading zeros of b contribute nothing, so the sums start at the first nonzero element.
        // This saves work on the unit vectors of invert_matrix.
        if (first_nonzero >= 0) {
            for (int j = first_nonzero; j < i; ++j) sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            first_nonzero = i;
        }
        b[i] = sum;
    }
    // The upper triangle is solved from the last row up, since each row needs the unknowns behind
    // it. Only here is there a division: the lower triangle's diagonal is 1 and is not stored.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

void invert_matrix(const double_mat &a, double_mat &inverse, int n) {
    double_mat lu = double_matrix(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) lu[i][j] = a[i][j];
    int_vec index = int_vector(n);
    double parity;
    lu_decompose(lu, n, index, &parity);
    double_vec column = double_vector(n);
    for (int j = 0; j < n; ++j) {
        // The column is filled anew each time because the substitution overwrites it with the
        // solution.
        for (int i = 0; i < n; ++i) column[i] = 0.0;
        column[j] = 1.0;
        lu_back_substitute(lu, n, index, column);
        for (int i = 0; i < n; ++i) inverse[i][j] = column[i];
    }
}
