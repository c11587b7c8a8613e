/* Station library for the Weather Monitor II and the Vantage Pro, Pro2 and Vue consoles: the
 * operations the program uses.
 *
 * OpenCommPort opens "Com<port>" at the given rate (1200, 2400, 4800, 9600, 14400 or 19200
 * baud; a Monitor II runs at 2400, a Vantage at what its console is set to, 19200 out of the
 * box); a link still open from before is closed first. It then finds out which console
 * answers. The readings come from the console when they are first asked for and stay fixed
 * until the port is opened again.
 *
 * Units: degrees Fahrenheit, inches of mercury (barometer calibration applied), knots, degrees,
 * percent (1..100, calibration applied); GetRainCal is the console's clicks per inch (a Vantage:
 * from its rain collector setting) and GetDailyRain the clicks since the last clear divided by
 * 10. GetHiWindSpeed is today's high. ClearHiWindSpeed clears it (on a Vantage with all of
 * today's highs, which that console only clears together); ClearDailyRain the day's rain.
 *
 * GetOutsideTemp reports a failure as a value below -100: -101 the port cannot be opened,
 * -102 out of memory, -103 another process holds the port, -104 the console does not answer,
 * -105 its answers stay refused or garbled, -106 the outside sensor has no reading. After a
 * failure the other readings are 0. Without a reading GetWindDirection is -1 and
 * GetOutsideHumidity is 0.
 *
 * GetRainLastHour and GetRainLast24Hours are the console's own rain of the last 60 minutes and
 * of the last 24 hours, in GetDailyRain's measure (clicks divided by 10). Only a Vantage Pro2
 * with firmware 1.90 or later and a Vue keep them (their LOOP2 packet); they are -1 when the
 * console has no such figure (a Monitor II, an original Vantage Pro), shows dashes, or after a
 * failure.
 *
 * GetStationType tells which console answered on the open port, as its station type byte:
 * 2 a Weather Monitor II, 16 a Vantage Pro or Pro2, 17 a Vantage Vue; -1 when none did.
 */
#ifndef VENTREX_WEATHERLINK_H
#define VENTREX_WEATHERLINK_H

#include <stdint.h>

#if defined(__GNUC__)
#define WEATHERLINK_API __attribute__((visibility("default")))
#else
#define WEATHERLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

WEATHERLINK_API void OpenCommPort(int16_t port, int32_t baud);
WEATHERLINK_API float GetOutsideTemp(void);
WEATHERLINK_API float GetBarometer(void);
WEATHERLINK_API float GetWindSpeed(void);
WEATHERLINK_API float GetHiWindSpeed(void);
WEATHERLINK_API int16_t GetWindDirection(void);
WEATHERLINK_API float GetDailyRain(void);
WEATHERLINK_API int16_t GetRainCal(void);
WEATHERLINK_API int16_t GetOutsideHumidity(void);
WEATHERLINK_API void CloseCommPort(void);
WEATHERLINK_API void ClearHiWindSpeed(void);
WEATHERLINK_API void ClearDailyRain(void);
WEATHERLINK_API float GetRainLastHour(void);
WEATHERLINK_API float GetRainLast24Hours(void);
WEATHERLINK_API int16_t GetStationType(void);

#ifdef __cplusplus
}
#endif

#endif
