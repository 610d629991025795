// Binary matrix files: z values over a grid of x and y, all IEEE single
// precision, least significant byte first. The first number is the column
// count N, then the N column x values, then rows of a y value and N z
// values to the end of the file.
#pragma once
#include <cstdio>
#include "base/plot_records.h"

// 1 when the stream holds binary data: judged from its first 512 bytes.
// The stream position is left where it was. An unseekable stream is taken
// as text.
int16 looks_binary(FILE *stream);

// A matrix read from a binary file, freed with the record.
struct binary_matrix {
    float **values = nullptr;          // values[r][c]: rows 0..rows-1, columns 0..columns-1
    float *row_values = nullptr;       // the y of each row
    float *column_values = nullptr;    // the x of each column
    int rows = 0, columns = 0;
    int row_capacity = 0;              // rows allocated in values and row_values

    binary_matrix() = default;
    binary_matrix(const binary_matrix &) = delete;
    binary_matrix &operator=(const binary_matrix &) = delete;
    ~binary_matrix();
};

// Reads the whole matrix from the stream's position on. Returns 1 on
// success, 0 when the file is not a matrix: a column count below 1, column
// values or a row cut short, no complete row, or more columns than the file
// could hold.
int16 read_binary_matrix(FILE *stream, binary_matrix &m);

// Fills the surface with one iso-curve per row of the matrix in the stream
// (columns and rows outside fixed x and y ranges left out), converting
// logarithmic axes and widening the ranges the frame autoscales. *last
// receives the last iso-curve made (null when none).
void read_binary_surface(plot_surface *surface, FILE *stream, iso_curve **last, const plot_frame &frame);

// Writes rows row_lo..row_hi, columns col_lo..col_hi of the matrix in the
// same format. row_values and column_values hold the y and x of those rows
// and columns (element lo first); when null, the indices stand for them.
// Returns 1, or 0 after a failed write.
int16 write_binary_matrix(FILE *stream, float *const *matrix, int row_lo, int row_hi, int col_lo, int col_hi,
                          const float *row_values, const float *column_values);

// Index-range vectors and matrices of floats. A vector for indices lo..hi
// holds hi - lo + 1 floats with element lo first: element i is v[i - lo].
// A matrix for rows rlo..rhi and columns clo..chi is a block of row
// handles, each a separate vector: element (r, c) is m[r - rlo][c - clo].
// The allocating routines report running out of memory in their own words
// and do not return then.
float *float_vector(int lo, int hi);
void free_float_vector(float *v, int lo, int hi);
float *extend_float_vector(float *v, int lo, int hi, int new_hi);
float *retract_float_vector(float *v, int lo, int hi, int new_hi);
float **float_matrix(int row_lo, int row_hi, int col_lo, int col_hi);
void free_float_matrix(float **m, int row_lo, int row_hi, int col_lo, int col_hi);
float **extend_float_matrix(float **m, int row_lo, int row_hi, int col_lo, int col_hi, int new_row_hi,
                            int new_col_hi);
float **retract_float_matrix(float **m, int row_lo, int row_hi, int col_lo, int col_hi, int new_row_hi,
                             int new_col_hi);
// Row handles over one contiguous block of (row_hi - row_lo + 1) x
// (col_hi - col_lo + 1) floats, row by row; release_matrix_view frees the
// handles only.
float **convert_matrix(float *block, int row_lo, int row_hi, int col_lo, int col_hi);
void release_matrix_view(float **view, int row_lo, int row_hi, int col_lo, int col_hi);
