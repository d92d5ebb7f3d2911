#!/usr/bin/env python3
"""The sweep's reference in numpy: the same 30-section cascade (read from the same file as
the C++ benchmarks) at the plot's 428 columns, vectorised: each kind's sections as one
array over all columns, the product of the powers, one logarithm per column.

    numpy_sweep.py CASCADE [--repeat N]        prints the median and minimum processor time in us
    numpy_sweep.py CASCADE --levels            prints "f,level" rows (17 digits) instead
"""
import sys
import time
import timeit

import numpy as np

FREQ_MIN, FREQ_MAX, COLUMNS = 100.0, 10000.0, 428  # the benchmarks' plot: 100 Hz ... 10 kHz


def read_cascade(path):
    rows = []
    with open(path) as f:
        for line in f:
            words = line.split('#', 1)[0].replace(',', ' ').replace(';', ' ').split()
            if words:
                rows.append([float(w) for w in words] + [0.0] * (5 - len(words)))
    return np.array(rows)


def prepare(rows):
    """Per kind, the columns (fo, g, q, c) of its sections, shaped to broadcast over frequency."""
    kind, h, fo, q, fn = rows.T
    g = h * h
    notch = kind == 6
    c = np.where(notch, fn / fo * fn / fo, 0.0)
    # H is a low-pass notch's 0 Hz gain: its high-frequency square scaled down.
    g = np.where(notch & (fn > fo), g / np.where(notch, c * c, 1.0), g)
    groups = {}
    for k in np.unique(kind).astype(int):
        m = kind == k
        groups[k] = tuple(a[m][:, None] for a in (fo, g, q, c))
    return groups


def levels(groups, f):
    product = np.ones_like(f)
    for k, (fo, g, q, c) in groups.items():
        x = (f / fo) ** 2
        if k == 1:
            p = g / (x + 1.0)
        elif k == 2:
            p = g * x / (x + 1.0)
        elif k in (7, 8):
            p = np.broadcast_to(g, x.shape)
        else:
            d = (1.0 - x) ** 2 + x / q / q
            if k == 3:
                p = g / d
            elif k == 4:
                p = g * x * x / d
            elif k == 5:
                p = g * x / (q * q * d)
            else:
                p = g * (c - x) ** 2 / d
        product = product * p.prod(axis=0)
    return 10.0 * np.log10(product)


def main():
    path = sys.argv[1]
    repeat = int(sys.argv[sys.argv.index('--repeat') + 1]) if '--repeat' in sys.argv else 200
    i = np.arange(COLUMNS, dtype=float)
    # The plot's column frequencies, as PlotMapping::ToFreq computes them.
    f = np.exp(np.log(FREQ_MAX / FREQ_MIN) * i / (COLUMNS - 1) + np.log(FREQ_MIN))
    groups = prepare(read_cascade(path))
    if '--levels' in sys.argv:
        for fi, li in zip(f, levels(groups, f)):
            print(f'{fi!r},{li!r}')
        return
    # Processor time of this process, as the C++ benchmarks report theirs.
    number = 20
    times = timeit.repeat(lambda: levels(groups, f), timer=time.process_time, number=number, repeat=repeat)
    times = sorted(t / number for t in times)
    print(f'{times[len(times) // 2] * 1e6:.2f} {times[0] * 1e6:.2f}')


if __name__ == '__main__':
    main()
