// Dense linear algebra on the small matrices of the fit: Gauss-Jordan
// elimination with full pivoting, LU decomposition with implicit partial
// pivoting and its substitution, and the inverse. Indices run from 0.
// Every failure, a lack of memory included, ends the fit through fit_error.
#pragma once
#include <vector>
#include "expr/value.h"

// A matrix is one vector per row, so that exchanging two rows exchanges
// their storage and copies nothing.
using double_vec = std::vector<double>;
using int_vec = std::vector<int16>;
using double_mat = std::vector<double_vec>;

// n values, all 0 (empty when n < 1).
double_vec double_vector(int n);
int_vec int_vector(int n);
// rows x cols values, all 0 (empty when rows < 1 or cols < 1).
double_mat double_matrix(int rows, int cols);
// Resizes keeping the contents; n < 1 empties the vector.
void resize_double_vector(double_vec &v, int n);
void resize_int_vector(int_vec &v, int n);

// a (n x n) becomes its inverse, b (n x m) the solutions of a x = b.
// "Singular matrix" when a pivot is missing or 0.
void gauss_jordan(double_mat &a, int n, double_mat &b, int m);

// a (n x n) becomes its LU decomposition (Crout's method), the row
// exchanges recorded in index; parity is +1 or -1 for an even or odd number
// of exchanges. "Singular matrix in LU-DECOMP" for a row of zeros; a pivot of
// 0 is replaced by 1e-30.
void lu_decompose(double_mat &a, int n, int_vec &index, double *parity);

// b becomes the solution of the system decomposed by lu_decompose for the
// right-hand side b.
void lu_back_substitute(const double_mat &a, int n, const int_vec &index, double_vec &b);

// inverse (n x n, made by the caller) becomes the inverse of a, which is
// left unchanged.
void invert_matrix(const double_mat &a, double_mat &inverse, int n);
