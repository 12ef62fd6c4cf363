// The hidden file list behind the folder list: the ordinary files of one
// folder (no folders, no hidden files), sorted by name without regard to case.
// It reads the folder when it moves there and keeps those names until told to
// read again.
#pragma once

#include <QString>
#include <QStringList>

class FileListBox
{
public:
    QString Directory() const { return m_dir; }
    // Moves to dir and reads its names; false when the folder cannot be read.
    bool SetDirectory(const QString &dir);
    // Reads the names of the same folder again.
    bool Update() { return SetDirectory(m_dir); }
    const QStringList &Items() const { return m_items; }
    // Whether the last read of the folder succeeded.
    bool Readable() const { return m_readable; }

private:
    QString m_dir;
    QStringList m_items;
    bool m_readable = false;
};
