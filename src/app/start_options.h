// What the command line asks of the program: open the window (on a folder or
// a feed file, or on nothing), or print a text and end without a window.
//
// Adding an option: give it a row in kOptions (start_options.cpp) and an
// action; main.cpp runs every action but OpenWindow before any window exists.
#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

enum class StartAction {
    OpenWindow,     // the window, on `path` when one was given
    PrintUsage,     // --help
    PrintVersion,   // --version
    Check,          // --check PATH: the feed checker without a window, on `path`
    MapImage,       // --map-image OUT.png [--size WxH] PATH: the feed's map drawn into `output`
    Timetable,      // --timetable STOP_ID PATH [--date YYYYMMDD]: the stop's timetable as text
    TimetablePdf,   // --timetable-pdf OUT.pdf STOP_ID PATH: its printed form into `output`
    TimetableAll,   // --timetable-all OUT.pdf PATH [--csv-dir DIR]: every pole's, into `output` (and `csvDir`)
    ServiceDays,    // --service-days PATH: each service's days
    Holidays,       // --holidays YEAR: Japan's national holidays of `year`
    Fare,           // --fare FROM_STOP_ID TO_STOP_ID PATH: the fare of a ride
    Compare,        // --compare OLD NEW: what changed, `path` the old feed, `newPath` the new
    Publish,        // --publish OUT.zip PATH: the zip to publish into `output`
    ConvertEdition, // --convert-edition 3|4 PATH: the feed made to that edition's layout
    Fix,            // --fix PATH: every certain mend of the check, into the changed folder
    SuggestReadings, // --suggest-readings PATH [--all]: the readings proposed for the stop names
    ImportTimetable, // --import-timetable SHEET PATH: a route's sheet of times made trips, into the changed folder
    NewFeed,        // --new-feed FOLDER --agency-name … : a feed made from nothing in `path`
    ImportFares,    // --import-fares SHEET PATH | --import-fares PATH --flat PRICE: the fare table, into the changed folder
    Fail,           // an option the program does not know, or a second path
};

struct StartRequest
{
    StartAction action = StartAction::OpenWindow;
    // The folder or file to open (OpenWindow) or to check (Check), as given.
    QString path;
    // What went wrong (Fail), one Japanese line.
    QString error;
    // The file an action writes (MapImage, TimetablePdf) and the image's size.
    QString output;
    // Where --timetable-all writes a CSV per pole; empty for none.
    QString csvDir;
    // The stop of a timetable, or where a ride starts and ends.
    QString stopId;
    QString toStopId;
    QString year;
    QString newPath;
    // --import-timetable's and --import-fares' sheet file, --route, --day-type
    // and --flat's price.
    QString sheet;
    QString routeId;
    QString dayType;
    QString flat;
    QSize size{1200, 800};
    // --edition auto|1|2|3|4: the edition of the standard a feed is checked
    // (and zipped) by; 0 guesses it from the feed.
    int edition = 0;
    // Whether --edition was given: without it a command that checks a folder
    // takes the edition chosen for that folder, as the window does.
    bool editionGiven = false;
    // --by-service: --timetable by service_id rather than by day type.
    bool byService = false;
    // --date YYYYMMDD: --timetable of that date's departures.
    QDate date;
    // --all: --suggest-readings for every stop name, each as if it had no reading.
    bool allNames = false;
    // The operator of --new-feed: --agency-name, --corporate-number, --url, --phone.
    QString agencyName;
    QString corporateNumber;
    QString url;
    QString phone;
};

// Reads the arguments after the program's name. "--" ends the options, so a
// path that starts with "-" can still be given.
StartRequest ParseStartOptions(const QStringList &arguments);

// The texts printed by --help and --version, each ending in a line break.
QString UsageText();
QString VersionText();
