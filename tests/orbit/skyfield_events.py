"""Rise, culmination and set times of one satellite over one station, by Skyfield.

An independent reference for the decoder's pass prediction. Skyfield runs offline (its builtin
timescale, nothing downloaded). Its event times are refined here to a millisecond by bisection
on its own altitude, so the comparison measures the decoder and not Skyfield's search step.

usage: skyfield_events.py LINE1 LINE2 LAT LON ALT_M FROM_UNIX UNTIL_UNIX MIN_ELEVATION
prints: one line per pass: rise culmination set (Unix seconds) and the highest elevation
"""
import sys
from datetime import datetime, timezone

from skyfield.api import EarthSatellite, load, wgs84


def main():
    line1, line2 = sys.argv[1], sys.argv[2]
    lat, lon, alt = (float(v) for v in sys.argv[3:6])
    start, stop, minimum = float(sys.argv[6]), float(sys.argv[7]), float(sys.argv[8])
    ts = load.timescale(builtin=True)
    satellite = EarthSatellite(line1, line2, 'sat', ts)
    station = wgs84.latlon(lat, lon, elevation_m=alt)
    relative = satellite - station

    def at(unix):
        return ts.from_datetime(datetime.fromtimestamp(unix, tz=timezone.utc))

    def to_unix(t):
        return t.utc_datetime().timestamp()

    def altitude(unix):
        return relative.at(at(unix)).altaz()[0].degrees

    def refine(unix):
        low, high = unix - 2.0, unix + 2.0
        if (altitude(low) >= minimum) == (altitude(high) >= minimum):
            return unix
        while high - low > 1e-3:
            middle = 0.5 * (low + high)
            if (altitude(middle) >= minimum) == (altitude(low) >= minimum):
                low = middle
            else:
                high = middle
        return high

    times, events = satellite.find_events(station, at(start), at(stop), altitude_degrees=minimum)
    current = {}
    for t, event in zip(times, events):
        unix = to_unix(t)
        if event == 0:
            current = {'rise': refine(unix)}
        elif event == 1:
            if 'rise' in current and (
                    'top' not in current or altitude(unix) > current['elevation']):
                current['top'] = unix
                current['elevation'] = altitude(unix)
        elif event == 2 and 'rise' in current and 'top' in current:
            print('%.3f %.3f %.3f %.4f' % (current['rise'], current['top'], refine(unix),
                                           current['elevation']))
            current = {}


main()
