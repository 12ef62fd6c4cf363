// The operating days, the holidays and the fares on the command line,
// without a window or a display:
//   --service-days PATH           each service's days
//   --holidays YEAR               Japan's national holidays of YEAR
//   --fare FROM_STOP TO_STOP PATH the fare of a ride
#pragma once

#include <QString>

#include <cstdio>

// 0 when printed; 2 (a Japanese message on err) when PATH cannot be read.
int RunServiceDaysCommand(const QString &path, std::FILE *out, std::FILE *err);
// 0 when printed; 2 for a year that is no number from 1980 to 2099.
int RunHolidaysCommand(const QString &year, std::FILE *out, std::FILE *err);
// 0 when a rule matches, 1 when none does, 2 when PATH cannot be read or a
// stop is unknown.
int RunFareCommand(const QString &from, const QString &to, const QString &path, std::FILE *out, std::FILE *err);
