"""The decoder's pass prediction against Skyfield's, an independent implementation.

For a table of orbits and stations the decoder's `--predict --csv` passes over a week are set
beside Skyfield's EarthSatellite.find_events: every rise and set within 1 s, every highest
elevation within 0.05 degrees, and the same passes. Skyfield runs offline on its builtin
timescale. Its event times are refined to a millisecond by bisection on its own altitude, so the
comparison measures the decoder and not Skyfield's search step.

usage: skyfield_pass_check.py DECODER TLE_FILE SCRATCH_FOLDER
"""
import calendar
import os
import subprocess
import sys
from datetime import datetime, timedelta, timezone

from skyfield.api import load, wgs84
from skyfield.iokit import parse_tle_file

TIME_TOLERANCE = 1.0
ELEVATION_TOLERANCE = 0.05

# name, NORAD number, station (latitude, longitude, metres), lowest elevation, what it shows
CASES = [
    ('low polar, high-latitude station', 28057, (78.23, 15.41, 450.0), 0.0),
    ('low polar, 10 degrees and up', 28057, (78.23, 15.41, 450.0), 10.0),
    ('low inclined, near its latitude limit', 25544, (62.0, 10.0, 0.0), 0.0),
    ('highly elliptical', 8195, (55.75, 37.62, 150.0), 0.0),
    ('near-geostationary, station under it', 24208, (-33.87, 151.21, 50.0), 0.0),
]
SPAN_DAYS = 7


def skyfield_passes(satellite, place, start, stop, minimum, ts):
    station = wgs84.latlon(place[0], place[1], elevation_m=place[2])
    relative = satellite - station

    def at(unix):
        return ts.from_datetime(datetime.fromtimestamp(unix, tz=timezone.utc))

    def altitude(unix):
        return relative.at(at(unix)).altaz()[0].degrees

    def refine(unix):
        low, high = unix - 5.0, unix + 5.0
        if (altitude(low) >= minimum) == (altitude(high) >= minimum):
            return unix
        while high - low > 1e-3:
            middle = 0.5 * (low + high)
            if (altitude(middle) >= minimum) == (altitude(low) >= minimum):
                low = middle
            else:
                high = middle
        return 0.5 * (low + high)

    times, events = satellite.find_events(station, at(start), at(stop), altitude_degrees=minimum)
    passes, current = [], None
    for t, event in zip(times, events):
        unix = t.utc_datetime().timestamp()
        if event == 0:
            current = {'rise': refine(unix), 'elevation': -90.0}
        elif event == 1 and current is not None:
            current['elevation'] = max(current['elevation'], altitude(unix))
        elif event == 2 and current is not None:
            current['set'] = refine(unix)
            passes.append(current)
            current = None
    # Above the lowest elevation from start to stop: culminations only, no rise and no set.
    always_up = not any(event != 1 for event in events) and altitude(start) >= minimum
    return passes, always_up


def unix_of(text):
    return calendar.timegm(datetime.strptime(text, '%Y-%m-%d %H:%M:%S').timetuple())


def decoder_passes(decoder, tle, number, place, start, stop, minimum, scratch):
    csv = os.path.join(scratch, 'passes-%d.csv' % number)
    stamp = lambda unix: datetime.fromtimestamp(unix, tz=timezone.utc).strftime('%Y-%m-%d %H:%M:%S')
    command = [decoder, '--predict', '100000', '--tle', tle, '--norad', str(number),
               '--location', '%s,%s,%s' % place, '--min-elevation', str(minimum),
               '--from', stamp(start), '--to', stamp(stop), '--csv', csv, '--quiet']
    run = subprocess.run(command, capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL='C', XDG_CONFIG_HOME=scratch))
    if run.returncode != 0:
        raise RuntimeError('%s ended with %d: %s' % (' '.join(command), run.returncode, run.stderr))
    passes, always_up = [], False
    with open(csv, newline='') as table:
        next(table)
        for line in table:
            fields = line.rstrip('\r\n').split(';')
            under_way = fields[8]
            if under_way == 'at start and end':
                always_up = True
            if under_way:
                continue
            passes.append({'rise': unix_of(fields[0]), 'set': unix_of(fields[2]),
                           'elevation': float(fields[3])})
    return passes, always_up


def main():
    decoder, tle, scratch = sys.argv[1:4]
    ts = load.timescale(builtin=True)
    with open(tle, 'rb') as file:
        satellites = {s.model.satnum: s for s in parse_tle_file(file, ts)}
    failures = 0
    for name, number, place, minimum in CASES:
        satellite = satellites[number]
        start = calendar.timegm(satellite.epoch.utc_datetime().date().timetuple())
        stop = start + SPAN_DAYS * 86400
        theirs, their_always = skyfield_passes(satellite, place, start, stop, minimum, ts)
        ours, our_always = decoder_passes(decoder, tle, number, place, start, stop, minimum,
                                          scratch)
        worst_time = worst_elevation = 0.0
        problems = []
        if their_always != our_always:
            problems.append('always above: Skyfield %s, decoder %s' % (their_always, our_always))
        if len(theirs) != len(ours):
            problems.append('%d passes by Skyfield, %d by the decoder' % (len(theirs), len(ours)))
        for their, our in zip(theirs, ours):
            for key in ('rise', 'set'):
                worst_time = max(worst_time, abs(their[key] - our[key]))
            worst_elevation = max(worst_elevation, abs(their['elevation'] - our['elevation']))
            if (abs(their['rise'] - our['rise']) > TIME_TOLERANCE or
                    abs(their['set'] - our['set']) > TIME_TOLERANCE or
                    abs(their['elevation'] - our['elevation']) > ELEVATION_TOLERANCE):
                problems.append('pass at %s: rise %+.3f s, set %+.3f s, highest %+.4f deg' % (
                    datetime.fromtimestamp(their['rise'], tz=timezone.utc),
                    our['rise'] - their['rise'], our['set'] - their['set'],
                    our['elevation'] - their['elevation']))
        print('%-40s %3d passes%s, worst rise/set %.3f s, worst highest elevation %.4f deg: %s' % (
            name, len(ours), ' (always above)' if our_always else '', worst_time, worst_elevation,
            'FAILED' if problems else 'ok'))
        for problem in problems:
            print('    ' + problem)
        failures += bool(problems)
    return 1 if failures else 0


sys.exit(main())
