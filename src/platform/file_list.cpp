// The hidden file list behind the folder list.
#include "platform/file_list.h"

#include <QDir>

bool FileListBox::SetDirectory(const QString &dir)
{
    m_dir = dir;
    QDir folder(dir);
    if (!folder.exists()) {
        m_items.clear();
        return false;
    }
    m_items = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return true;
}
