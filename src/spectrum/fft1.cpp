#include "spectrum/fft1.h"

#include "core/Pi.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Twiddle factors for every span up to this size are computed once; the angle of span s is exactly
// -2*PI/s whatever n is (it is only ever doubled from -PI/n), so one table serves every n.
constexpr int TableSpan = 1024;

struct Twiddles {
    // Entries for span s start at TableSpan - s: s/2 values each, spans TableSpan, TableSpan/2, ..., 2.
    std::vector<double> cosines;
    std::vector<double> sines;

    Twiddles() : cosines(TableSpan), sines(TableSpan) {
        double theta = -PI / TableSpan;
        for (int span = TableSpan; span >= 2; span /= 2) {
            theta = 2.0 * theta;
            for (int j = 0; j < span / 2; ++j) {
                cosines[TableSpan - span + j] = std::cos(j * theta);
                sines[TableSpan - span + j] = std::sin(j * theta);
            }
        }
    }
};

const Twiddles& SharedTwiddles() {
    static const Twiddles twiddles;
    return twiddles;
}

} // namespace

void fft1(int n, double* re, double* im) {
    int m = 0;
    for (int i = n / 2; i != 0; i /= 2) {
        ++m;
    }
    int power = 1;
    for (int i = 0; i < m; ++i) {
        power *= 2;
    }
    if (m < 1 || power != n) {
        std::fputs("Error : n != 2 ^ k  in fft1()\n", stderr);
        return;
    }

    const Twiddles& table = SharedTwiddles();
    double theta = -PI / n;
    int span = n;
    for (int stage = 0; stage < m; ++stage) {
        theta = 2.0 * theta;
        const int half = span / 2;
        for (int j = 0; j < half; ++j) {
            double c = 0.0;
            double s = 0.0;
            if (span <= TableSpan) {
                c = table.cosines[TableSpan - span + j];
                s = table.sines[TableSpan - span + j];
            } else {
                c = std::cos(j * theta);
                s = std::sin(j * theta);
            }
            for (int a = j; a < n; a += span) {
                const int b = a + half;
                const double dr = re[a] - re[b];
                const double di = im[a] - im[b];
                re[a] = re[a] + re[b];
                im[a] = im[a] + im[b];
                re[b] = c * dr - s * di;
                im[b] = s * dr + c * di;
            }
        }
        span = half;
    }

    int j = n / 2;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j = j - k;
            k = k / 2;
        }
        j = j + k;
    }
}
