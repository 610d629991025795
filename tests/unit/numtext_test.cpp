// Number texts: byte for byte what printf writes.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include "expr/numtext.h"

namespace {

std::string g_text(double v) {
    char buf[NUMBER_TEXT_ROOM];
    return std::string(buf, put_g_text(buf, v));
}

std::string printf_g(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

TEST(NumberText, GAsPrintfWritesIt) {
    // Halfway points and carries at six digits, the fixed/exponent switch,
    // the ends of the double range, non-finite values, zeros of both signs.
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 999999.5, 9999995, 999999.4999999, 99999.95, 0.0001,
                              0.00009999995, 0.000099999949, 123456.5, 123457.5, 1e-5, 1e5, 1e6, 999999,
                              1000000.5, 2.5e-5, 1e100, 1e-100, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 1e-310,
                              1e21, 1e22, 1e23, 1e-17, 1.5e-18, HUGE_VAL, -HUGE_VAL, NAN, -NAN, -1.70141e38,
                              -1.7014117331926443e38, 0.544021, 9.79798, 3.14159265, 1.0000005, 1.0000015};
    for (double v : special) EXPECT_EQ(g_text(v), printf_g(v)) << v;
    std::mt19937_64 gen(5);
    std::uniform_int_distribution<int> six(100000, 999999), exponent(-24, 28);
    int failures = 0;
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        std::uint64_t u = gen();
        double any;
        std::memcpy(&any, &u, sizeof any);
        // Exact halfway points of six digits: d.ddddd5 times a power of ten.
        const double halfway = (six(gen) + 0.5) * std::pow(10.0, exponent(gen));
        const double plotted = -100.0 + (gen() % 20000001) * 1e-5;
        for (double v : {any, halfway, std::nextafter(halfway, 0.0), plotted, plotted * 1e-7, std::ldexp(plotted, 60)})
            if (g_text(v) != printf_g(v)) {
                ++failures;
                ADD_FAILURE() << "%g of " << v << ": " << g_text(v) << " vs " << printf_g(v);
            }
    }
}

TEST(NumberText, IntAsPrintfWritesIt) {
    for (long v : {0L, 1L, -1L, 32767L, -32768L, 2147483647L, -2147483648L}) {
        char buf[NUMBER_TEXT_ROOM], expected[32];
        std::snprintf(expected, sizeof expected, "%ld", v);
        EXPECT_EQ(std::string(buf, put_int_text(buf, v)), expected);
    }
}

}  // namespace
