// Files kept "beside the program": the help override gtfs_help.txt, the
// validator's folder feedvalidator/, and what a check writes (Chk.bat,
// chk_gtfs.zip, chk.html).
//
// A portable copy keeps them in its own folder, as on Windows. An installed
// program cannot write there (/usr/bin), so it keeps them in the user's data
// folder for the program instead, and looks for the files the user provides
// in both places.
#pragma once

#include <QString>

// The folder the program writes those files into, ending in the native
// separator: the program's folder while the program may write there, else
// the user's data folder for the program (created when missing).
QString BesideProgramDir();

// The folder that holds the file or folder name kept beside the program,
// ending in the native separator: the program's folder when name is there,
// else the user's data folder when it is there; empty when it is in neither.
QString FolderHolding(const QString &name);

// The user's data folder for the program (QStandardPaths::AppDataLocation),
// ending in the native separator; not created.
QString UserDataDir();

// The rule of BesideProgramDir for given folders, each ending in its
// separator: programDir while IsWritableProgramDir(programDir), else dataDir.
QString ChooseBesideProgramDir(const QString &programDir, const QString &dataDir);

// Whether the program may write into programDir: the user can write there and
// it is not one of the system's folders for installed programs (/usr/bin and
// the like, where even root must not leave files of its own).
bool IsWritableProgramDir(const QString &programDir);
