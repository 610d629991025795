// The fit's linear algebra: Gauss-Jordan, LU decomposition, substitution
// and inversion on small matrices.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "fit/matrix.h"
#include "expr/scanner.h"

namespace {

// Builds the matrix one inner list per row. Row lengths are not compared, so the caller must write
// a rectangular matrix.
double_mat make(std::initializer_list<std::initializer_list<double>> rows) {
    double_mat m;
    for (auto r : rows) m.emplace_back(r);
    return m;
}

// The message of the fit error a call ended with, "" when it returned.
template <class F>
std::string fit_failure(F body) {
    // The capture has to start before the body runs, because the message is written to stderr
    // before the exception arrives. Exceptions of other types pass through.
    testing::internal::CaptureStderr();
    try {
        body();
    } catch (const command_abort &) {
        return testing::internal::GetCapturedStderr();
    }
    // The capture must be ended on this path too, as googletest allows only one at a time. Text
    // written without an abort is dropped.
    testing::internal::GetCapturedStderr();
    return "";
}

// The row counts are asserted first because want is indexed by the size of got. Rows of want must
// be at least as long as those of got.
void expect_near(const double_mat &got, const double_mat &want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t j = 0; j < got[i].size(); ++j)
            EXPECT_NEAR(got[i][j], want[i][j], tolerance) << "element " << i << "," << j;
}

// Zero and negative lengths give empty vectors, and a zero in either dimension gives a matrix
// without rows. Growing a vector keeps its values and fills up with 0.
TEST(MatrixTest, AllocationSizes) {
    EXPECT_EQ(double_vector(3).size(), 3u);
    EXPECT_TRUE(double_vector(0).empty());
    EXPECT_TRUE(int_vector(-1).empty());
    double_mat m = double_matrix(2, 3);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].size(), 3u);
    EXPECT_TRUE(double_matrix(0, 3).empty());
    EXPECT_TRUE(double_matrix(3, 0).empty());
    double_vec v = {1, 2};
    resize_double_vector(v, 3);
    EXPECT_EQ(v, (double_vec{1, 2, 0}));
    resize_double_vector(v, 0);
    EXPECT_TRUE(v.empty());
}

// The call replaces a by its inverse, 1/2, and b by the solution, 4/2. Both are exact in binary,
// so no tolerance is needed.
TEST(MatrixTest, GaussJordanOneByOne) {
    double_mat a = make({{2.0}}), b = make({{4.0}});
    gauss_jordan(a, 1, b, 1);
    EXPECT_EQ(a[0][0], 0.5);
    EXPECT_EQ(b[0][0], 2.0);
}

TEST(MatrixTest, GaussJordanInvertsAndSolvesWithPivoting) {
    // The first pivot is off the diagonal, so rows are exchanged and the
    // inverse's columns put back.
    double_mat a = make({{0, 2, 1}, {1, 1, 0}, {3, 0, 1}});
    // The elimination overwrites a with the inverse, so the product below needs a copy of the
    // input.
    double_mat original = a;
    double_mat b = make({{5, 1}, {3, 0}, {4, 0}});   // x = (1, 2, 1) for the first column
    gauss_jordan(a, 3, b, 2);
    double_mat product = double_matrix(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) product[i][j] += original[i][k] * a[k][j];
    expect_near(product, make({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1e-12);
    EXPECT_NEAR(b[0][0], 1.0, 1e-12);
    EXPECT_NEAR(b[1][0], 2.0, 1e-12);
    EXPECT_NEAR(b[2][0], 1.0, 1e-12);
    // The second column solves for e_1: the first column of the inverse.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i][1], a[i][0], 1e-12);
}

TEST(MatrixTest, SingularMatrices) {
    // The matrix is taken by value because the elimination works in place.
    auto gauss = [](double_mat a) {
        double_mat b = make({{1}, {1}});
        gauss_jordan(a, 2, b, 1);
    };
    auto lu = [](double_mat a) {
        int_vec index = int_vector(2);
        double parity;
        lu_decompose(a, 2, index, &parity);
    };
    EXPECT_EQ(fit_failure([&] { gauss(make({{1, 2}, {0, 0}})); }), "         Singular matrix\n\n");
    EXPECT_EQ(fit_failure([&] { gauss(make({{1, 2}, {1, 2}})); }), "         Singular matrix\n\n");
    EXPECT_EQ(fit_failure([&] { lu(make({{1, 2}, {0, 0}})); }), "         Singular matrix in LU-DECOMP\n\n");
    // Two equal rows pass the decomposition with a tiny pivot.
    EXPECT_EQ(fit_failure([&] { lu(make({{1, 2}, {1, 2}})); }), "");
}

TEST(MatrixTest, LuDecomposeAndSubstitute) {
    // Afterwards a holds both factors: U on and above the diagonal, L below it. The ones on L's
    // diagonal are not stored.
    double_mat a = make({{1, 1, 1}, {4, 3, -1}, {3, 5, 3}});
    double_mat original = a;
    int_vec index = int_vector(3);
    double parity = 0;
    lu_decompose(a, 3, index, &parity);
    EXPECT_TRUE(parity == 1.0 || parity == -1.0);
    // Rebuild P A = L U from the factors and the recorded exchanges.
    double_mat permuted = original;
    // index[j] names the row exchanged with row j at step j. It is not a finished permutation, so
    // the exchanges must be replayed in ascending order.
    for (int j = 0; j < 3; ++j) std::swap(permuted[j], permuted[index[j]]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            // L has nothing right of its diagonal and U nothing below, so terms past min(i, j)
            // vanish. At k == i the implied 1 of L is used, because a[i][i] belongs to U.
            for (int k = 0; k <= std::min(i, j); ++k) sum += (k == i ? 1.0 : a[i][k]) * a[k][j];
            EXPECT_NEAR(sum, permuted[i][j], 1e-12) << i << "," << j;
        }
    double_vec b = {1, 6, 4};   // x = (1, 0.5, -0.5)
    // The right side is passed in its original row order; index carries the exchanges. The
    // solution replaces b.
    lu_back_substitute(a, 3, index, b);
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(b[1], 0.5, 1e-12);
    EXPECT_NEAR(b[2], -0.5, 1e-12);
}

TEST(MatrixTest, InvertLeavesInputUnchanged) {
    double_mat a = make({{4, 7}, {2, 6}});
    double_mat copy = a;
    double_mat inverse = double_matrix(2, 2);
    // The determinant is 4*6 - 7*2 = 10, so the inverse is (6, -7; -2, 4) divided by 10. The input
    // is compared exactly, as it must not be touched at all.
    invert_matrix(a, inverse, 2);
    EXPECT_EQ(a, copy);
    expect_near(inverse, make({{0.6, -0.7}, {-0.2, 0.4}}), 1e-12);
}

// Elimination leaves 2 - 2 = 0 as the second pivot, and a tiny value takes its place. The result
// is huge elements and no error, so a caller cannot count on an abort for every singular matrix.
TEST(MatrixTest, InverseOfEqualRowsIsHuge) {
    double_mat a = make({{1, 2}, {1, 2}});
    double_mat inverse = double_matrix(2, 2);
    invert_matrix(a, inverse, 2);
    EXPECT_GT(std::fabs(inverse[1][1]), 1e20);
}

}  // namespace
