#!/usr/bin/env python3
"""Runs the Google Benchmark suite and the side-by-side comparisons, and prints one table:
path, ours, reference, ratio, budget. Called by scripts/bench after the Release build.

    compare.py BUILD_DIR [--quick]

Ratios are taken within this one run: the C++ paths against the plain product loop of the
same binary, the sweep also against numpy; zemplo-calc and the window's start-up as whole
processes, alternating with their yardstick (ngspice -b, a Qt Widgets hello-world), so that
a machine whose speed drifts moves both. Processor time (user + system) is compared, not
wall time: this machine is shared. Medians throughout.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASCADE = os.path.join(HERE, 'cascade30.txt')
LADDER = os.path.join(HERE, 'ladder2.cir')
CIRCUIT = ['2nd-lpf', 'R1=1k', 'R2=1k', 'R3=1k', 'C1=0.1u', 'C2=0.1u']


def run_benchmarks(build, repetitions, program='zemplo_bench', extra=()):
    """The whole suite; the median processor time of each benchmark, in microseconds."""
    out = tempfile.NamedTemporaryFile(suffix='.json', delete=False).name
    subprocess.run([os.path.join(build, 'bench', program), *extra,
                    f'--benchmark_repetitions={repetitions}', '--benchmark_report_aggregates_only=true',
                    f'--benchmark_out={out}', '--benchmark_out_format=json'],
                   check=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    with open(out) as f:
        report = json.load(f)
    os.unlink(out)
    scale = {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}
    return {b['run_name']: b['cpu_time'] * scale[b['time_unit']]
            for b in report['benchmarks'] if b.get('aggregate_name') == 'median'}


def numpy_sweep(repeat):
    """numpy's median processor time for the same cascade and columns, in microseconds."""
    env = {k: v for k, v in os.environ.items() if k not in ('OPENBLAS_CORETYPE', 'OPENBLAS_L2_SIZE')}
    out = subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'numpy_sweep.py'), CASCADE,
                          '--repeat', str(repeat)], check=True, capture_output=True, text=True, env=env).stdout
    return float(out.split()[0])


def process_cost(command, env, reports=False):
    """One whole run: processor seconds (user + system), wall seconds, peak resident MiB, and the
    processor seconds up to the first paint where the program `reports` them (else the whole run's)."""
    start = time.monotonic()
    with open(os.devnull, 'wb') as null:
        child = subprocess.Popen(command, stdout=subprocess.PIPE if reports else null, stderr=null, env=env)
        out = child.stdout.read() if reports else b''
        _, status, usage = os.wait4(child.pid, 0)
        if reports:
            child.stdout.close()
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f'bench: {" ".join(command)} failed')
    cpu = usage.ru_utime + usage.ru_stime
    reported = [line.split()[1] for line in out.decode(errors='replace').splitlines()
                if line.startswith('first-paint-cpu ')]
    return cpu, wall, usage.ru_maxrss / 1024.0, float(reported[0]) if reported else cpu


def paired(ours, reference, runs, env, reports=False):
    """Both commands in turn, after one warm-up each; medians of each figure. Each pair runs on
    one processor, the pairs on each processor in turn: left to itself the scheduler here put
    the two commands of a pair on different processors, one always on the same (and the two
    processors of this machine differ by a quarter in speed)."""
    processors = sorted(os.sched_getaffinity(0))
    process_cost(ours, env, reports)
    process_cost(reference, env, reports)
    a, b = [], []
    try:
        for i in range(runs):
            os.sched_setaffinity(0, {processors[i % len(processors)]})  # the commands inherit it
            a.append(process_cost(ours, env, reports))
            b.append(process_cost(reference, env, reports))
    finally:
        os.sched_setaffinity(0, processors)
    med = lambda rows, i: statistics.median(r[i] for r in rows)
    # The ratio is the median of the pairs' ratios (a pair shares its processor), its spread
    # their quartiles.
    ratios = lambda i: [x[i] / y[i] for x, y in zip(a, b)]
    quartiles = lambda i: statistics.quantiles(ratios(i), n=4)[::2] if runs > 1 else [0, 0]
    return {'cpu': (med(a, 0), med(b, 0)), 'wall': (med(a, 1), med(b, 1)), 'peak': (med(a, 2), med(b, 2)),
            'first': (med(a, 3), med(b, 3)), 'cpu_ratio': statistics.median(ratios(0)),
            'peak_ratio': statistics.median(ratios(2)), 'first_ratio': statistics.median(ratios(3)),
            'cpu_spread': quartiles(0), 'peak_spread': quartiles(2), 'first_spread': quartiles(3)}


def peak_mib(command, env):
    """Peak resident MiB of one run, through /usr/bin/time: os.wait4 would also count the
    pages of this Python process, which the child holds until its exec."""
    out = tempfile.NamedTemporaryFile(suffix='.txt', delete=False).name
    with open(os.devnull, 'wb') as null:
        subprocess.run(['/usr/bin/time', '-f', '%M', '-o', out, *command], stdout=null, stderr=null, env=env,
                       check=True)
    with open(out) as f:
        kib = int(f.read().split()[-1])
    os.unlink(out)
    return kib / 1024.0


def streamed_table_peak(calc, env, runs):
    """Peak resident MiB of the 30-section --phase sweep at 1 000 000 points and at 2: the
    difference is what the table itself holds. Medians of alternated runs."""
    big, small = [], []
    for _ in range(runs):
        for points, into in ((1000000, big), (2, small)):
            into.append(peak_mib([calc, '--elements', CASCADE, '--phase', '--sweep', '1', '1e5', str(points)], env))
    return statistics.median(big), statistics.median(small)


def agreement_with_ngspice(calc, env):
    """Largest difference (dB) between ngspice's levels and zemplo-calc's at ngspice's frequencies."""
    spice = subprocess.run(['ngspice', '-b', LADDER], capture_output=True, text=True, env=env).stdout
    rows = [(float(f), float(v)) for f, v in re.findall(r'^\d+\s+(\S+)\s+(\S+)\s*$', spice, re.M)]
    freqs = '\n'.join(repr(f) for f, _ in rows) + '\n'
    calc_out = subprocess.run([calc, *CIRCUIT, '--freqs', '-'], input=freqs, capture_output=True, text=True,
                              check=True, env=env).stdout.splitlines()[1:]
    ours = [float(line.split(',')[1]) for line in calc_out]
    return len(rows), max(abs(x - v) for x, (_, v) in zip(ours, rows))


def agreement_with_numpy(calc):
    """Largest difference (dB) between numpy's sweep and zemplo-calc's at numpy's columns."""
    levels = subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'numpy_sweep.py'), CASCADE, '--levels'],
                            check=True, capture_output=True, text=True).stdout.splitlines()
    freqs = '\n'.join(line.split(',')[0] for line in levels) + '\n'
    calc_out = subprocess.run([calc, '--elements', CASCADE, '--freqs', '-'], input=freqs, capture_output=True,
                              text=True, check=True).stdout.splitlines()[1:]
    return max(abs(float(a.split(',')[1]) - float(b.split(',')[1])) for a, b in zip(levels, calc_out))


def main():
    build = sys.argv[1]
    quick = '--quick' in sys.argv
    calc = os.path.join(build, 'src', 'cli', 'zemplo-calc')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')

    print('== Google Benchmark suite', flush=True)
    bench = run_benchmarks(build, 3 if quick else 10)
    # Repetitions interleaved, so that the resampling and its plain loop share the machine's moods.
    bench.update(run_benchmarks(build, 3 if quick else 10, 'zemplo_phase_bench',
                                ['--benchmark_enable_random_interleaving=true']))
    print('== numpy', flush=True)
    numpy_us = numpy_sweep(50 if quick else 300)
    print('== zemplo-calc against ngspice -b', flush=True)
    calc_vs_spice = paired([calc, *CIRCUIT, '--sweep'], ['ngspice', '-b', LADDER], 10 if quick else 40, env)
    print('== zemplo-calc --elements --phase --sweep at 1 000 000 points: peak memory', flush=True)
    table_peak, table_base = streamed_table_peak(calc, env, 3 if quick else 5)
    print('== window start-up against a Qt Widgets hello-world', flush=True)
    startup = paired([os.path.join(build, 'bench', 'zemplo_first_paint')],
                     [os.path.join(build, 'bench', 'hello_first_paint')], 5 if quick else 15, env, reports=True)

    loop = bench['BM_ProductLoop30']
    sweep = bench['BM_Sweep30']
    # The tolerance envelope per variant and frequency: nominal, 2^n corners and 1000 samples
    # at 428 columns (n = 2 for the low-pass, 6 for the twin-T).
    evaluations = {0: (1 + 4 + 1000) * 428, 1: (1 + 64 + 1000) * 428}
    tolerance_rows = []
    for arg, name in ((0, '1st-lpf'), (1, '2nd-bef (twin-T)')):
        ours, yard = bench[f'BM_ToleranceEnvelope/{arg}'], bench[f'BM_ToleranceYardstick/{arg}']
        per = 1e3 / evaluations[arg]  # us per run -> ns per sample and point
        tolerance_rows.append((f'--tolerance {name}, 1000 samples x 428 points', f'{ours * per:.2f} ns',
                               f'closed-form loop {yard * per:.2f} ns', ours / yard, 3.0))
    # The design search's worst cases (four free parts of E192) against the bench's own n² search,
    # the reachable-Q check against one pass over the resistor pairs.
    design_rows = []
    for arg, name in ((0, '2nd-lpf fo=1234 Q=0.49'), (1, '2nd-bpf fo=1234 Q=0.49'), (2, '2nd-hpf fo=1234 Q=0.3')):
        ours, yard = bench[f'BM_DesignSearch/{arg}'], bench[f'BM_DesignYardstick/{arg}']
        design_rows.append((f'design {name} --series E192', f'{ours / 1e3:.1f} ms', f'n² search {yard / 1e3:.1f} ms',
                            ours / yard, 1.5))
    ours, yard = bench['BM_DesignSearch/3'], bench['BM_ReachableQYardstick']
    design_rows.append(('design 2nd-hpf fo=1234 Q=0.7 --series E192 (Q out of reach)', f'{ours / 1e3:.1f} ms',
                        f'one pass over R1, R2 {yard / 1e3:.1f} ms', ours / yard, 1.5))
    rows = [
        ('sweep, 30 sections x 428 columns', f'{sweep:.1f} us', f'numpy {numpy_us:.1f} us', sweep / numpy_us, 1.0),
        ('sweep, 30 sections x 428 columns', f'{sweep:.1f} us', f'product loop {loop:.1f} us', sweep / loop, 2.0),
        ('redraw into the 497x332 image (Qt), 30 sections', f'{bench["BM_RedrawQt30"]:.1f} us',
         f'product loop {loop:.1f} us', bench['BM_RedrawQt30'] / loop, 5.0),
        ('cross-hair move on the real image', f'{bench["BM_CrossHairQt"]:.2f} us', f'product loop {loop:.1f} us',
         bench['BM_CrossHairQt'] / loop, 0.2),
        ('phase window: a cross-hair move at 2560x1600, ratio 2', f'{bench["BM_PhaseWindowCrossHairMove"]:.0f} us',
         f'2 ms (whole redraw {bench["BM_PhaseWindowWholeRedraw"] / 1e3:.1f} ms)',
         bench['BM_PhaseWindowCrossHairMove'] / 2000.0, 1.0),
        ('phase window resampling, 2560 points x 30 sections', f'{bench["BM_PhaseResample30"]:.0f} us',
         f'plain loop {bench["BM_PhasePlainLoop30"]:.0f} us',
         bench['BM_PhaseResample30'] / bench['BM_PhasePlainLoop30'], 1.5),
        ('zemplo-calc --sweep, whole process (CPU)', f'{calc_vs_spice["cpu"][0] * 1e3:.1f} ms',
         f'ngspice -b {calc_vs_spice["cpu"][1] * 1e3:.1f} ms', calc_vs_spice['cpu_ratio'],
         0.25),
        *tolerance_rows,
        ('realize a 30-section elliptic band-pass', f'{bench["BM_RealizeEllipticBandPass30"] / 1e3:.0f} ms',
         '1 s', bench['BM_RealizeEllipticBandPass30'] / 1e6, 1.0),
        *design_rows,
        ('window start to first paint (CPU)', f'{startup["first"][0] * 1e3:.1f} ms',
         f'hello-world {startup["first"][1] * 1e3:.1f} ms (ratio\'s quartiles {startup["first_spread"][0]:.2f}x to '
         f'{startup["first_spread"][1]:.2f}x)', startup['first_ratio'], 1.2),
        ('window start, first paint and exit: the whole process (CPU)', f'{startup["cpu"][0] * 1e3:.1f} ms',
         f'hello-world {startup["cpu"][1] * 1e3:.1f} ms (ratio\'s quartiles {startup["cpu_spread"][0]:.2f}x to '
         f'{startup["cpu_spread"][1]:.2f}x)', startup['cpu_ratio'], 1.2),
        ('window start: peak memory', f'{startup["peak"][0]:.1f} MiB',
         f'hello-world {startup["peak"][1]:.1f} MiB (quartiles {startup["peak_spread"][0]:.2f}x to '
         f'{startup["peak_spread"][1]:.2f}x)', startup['peak_ratio'], 1.3),
    ]
    print()
    print('| path | ours | reference | ratio | budget |')
    print('|---|---|---|---|---|')
    for path, ours, reference, ratio, budget in rows:
        verdict = 'met' if ratio <= budget else 'NOT met'
        print(f'| {path} | {ours} | {reference} | {ratio:.2f}x | <= {budget:g}x ({verdict}) |')
    verdict = 'met' if table_peak <= 5.0 else 'NOT met'
    print(f'| --elements 30 sections --phase --sweep, 1 000 000 points: peak memory | {table_peak:.1f} MiB '
          f'| the same at 2 points {table_base:.1f} MiB (the table: {table_peak - table_base:+.1f} MiB) '
          f'| - | <= 5 MiB whatever N ({verdict}) |')
    design_peak = max(peak_mib([calc, 'design', *case.split(), '--series', 'E192'], env)
                      for case in ('2nd-lpf fo=1234 Q=0.49', '2nd-bpf fo=1234 Q=0.49'))
    verdict = 'met' if design_peak <= 10.0 else 'NOT met'
    print(f'| zemplo-calc design, the E192 cases above: peak memory | {design_peak:.1f} MiB | - | - '
          f'| <= 10 MiB ({verdict}) |')
    print()
    print(f'Also: the redraw on the null canvas {bench["BM_RedrawNull30"]:.1f} us; '
          f'wall time, zemplo-calc {calc_vs_spice["wall"][0] * 1e3:.1f} ms against ngspice '
          f'{calc_vs_spice["wall"][1] * 1e3:.1f} ms, start-up {startup["wall"][0] * 1e3:.1f} ms against '
          f'{startup["wall"][1] * 1e3:.1f} ms.')
    step, measures = bench['BM_StepResponseThirtySections'], bench['BM_StepMeasuresThirtySections']
    print(f'Step and impulse responses of the 30 sections at 10^5 points: {step / 1e3:.1f} ms, with the measures '
          f'{measures / 1e3:.1f} ms (budget: well under a second, '
          f'{"met" if max(step, measures) < 0.5e6 else "NOT met"}).')
    points, spice_diff = agreement_with_ngspice(calc, env)
    print(f'Same circuit: ngspice and zemplo-calc differ by at most {spice_diff:.1e} dB over its {points} points '
          f'(ngspice prints 6 digits); numpy and zemplo-calc by at most {agreement_with_numpy(calc):.1e} dB.')


if __name__ == '__main__':
    main()
