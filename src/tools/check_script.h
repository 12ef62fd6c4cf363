// The two-line script "Chk.bat" that both feed checks write beside the
// program: change to the validator's folder, then run the validator on a feed
// (a folder or a zip file) with its report going to "chk.html" beside the
// program. On Windows it is a batch file for the command interpreter, on
// POSIX a sh script; either way every path reaches the validator as exactly
// one argument, whatever characters it holds.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// s in sh's single quotes, each ' inside written as '\'' : the shell expands
// nothing in it.
QString ShellQuote(const QString &s);

// The script's two lines for sh and for the Windows command interpreter.
// validatorBase is the folder that holds the validator's folder
// "feedvalidator", reportDir the folder that gets "chk.html"; both end in
// their separator ("/" or "\"). The forms with exeDir use the program's
// folder for both, as a portable copy does.
QStringList CheckScriptLinesSh(const QString &validatorBase, const QString &reportDir, const QString &feed);
QStringList CheckScriptLinesBatch(const QString &validatorBase, const QString &reportDir, const QString &feed);
QStringList CheckScriptLinesSh(const QString &exeDir, const QString &feed);
QStringList CheckScriptLinesBatch(const QString &exeDir, const QString &feed);

// The script as this system writes it: sh lines with LF in UTF-8 without a
// byte order mark on POSIX; batch lines with CR LF in the ANSI code page on
// Windows.
QByteArray CheckScriptBytes(const QString &validatorBase, const QString &reportDir, const QString &feed);
QByteArray CheckScriptBytes(const QString &exeDir, const QString &feed);

// The command line (for ShellRun) that runs the script at scriptPath in a
// window the user can watch.
QString CheckScriptCommandLine(const QString &scriptPath);

// Whether the validator is installed in baseDir (ending in its separator):
// feedvalidator/feedvalidator there (feedvalidator\feedvalidator.exe on
// Windows) is a file.
bool ValidatorInstalled(const QString &baseDir);
// Whether the validator is installed where the program looks for it: its
// folder beside the program, else in the user's data folder.
bool ValidatorInstalledBesideProgram();
