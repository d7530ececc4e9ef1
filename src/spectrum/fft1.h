#pragma once

// In-place radix-2 decimation-in-frequency FFT (forward sign, unscaled, natural order out).
// n must be a power of two of at least 2; otherwise an error line goes to stderr and nothing changes.
void fft1(int n, double* re, double* im);
