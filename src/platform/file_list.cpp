// The hidden file list behind the folder list.
#include "platform/file_list.h"

#include <QDir>
#include <QFileInfo>

bool FileListBox::SetDirectory(const QString &dir)
{
    m_dir = dir;
    m_items.clear();
    const QFileInfo info(dir);
    // An existing folder that cannot be listed would look empty; tell it apart.
    m_readable = info.isDir() && info.isReadable() && info.isExecutable();
    if (!m_readable)
        return false;
    m_items = QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return true;
}
