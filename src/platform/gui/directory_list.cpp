// The folder list.
#include "platform/gui/directory_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

// Holds one current folder as a cleaned absolute path and shows its ancestors and subfolders as
// items that carry their full paths as data. A double-click passes such a path to setDirectory,
// which skips the rebuild when that folder is already current, whereas Update rereads it
// regardless. Rebuild derives the items from the stored path, so it runs after the path is set.
DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        setDirectory(item->data(Qt::UserRole).toString());
    });
}

bool DirectoryListBox::setDirectory(const QString &dir)
{
    // Cleared before the checks, so that false for an unreadable folder is not taken for a refusal
    // by the guard.
    m_refused = false;
    const QFileInfo info(dir);
    if (!info.isDir() || !info.isReadable())
        return false;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    if (path == m_dir)
        return true;
    if (m_guard && !m_guard()) {
        m_refused = true;
        return false;
    }
    m_dir = path;
    if (m_fileList)
        m_fileList->SetDirectory(m_dir);
    Rebuild();
    emit Changed();
    return true;
}

void DirectoryListBox::Update()
{
    m_refused = m_guard && !m_guard();
    if (m_refused)
        return;
    // The bound file list reads the folder again too, so that files added or
    // removed from outside show as they now are.
    if (m_fileList)
        m_fileList->SetDirectory(m_dir);
    Rebuild();
    emit Changed();
}

void DirectoryListBox::Rebuild()
{
    clear();
    if (m_dir.isEmpty())
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QString root = QDir::toNativeSeparators(QStorageInfo(m_dir).rootPath());

    // The chain from the volume's root down to the current folder.
    QStringList chain;
    QDir walk(m_dir);
    for (;;) {
        const QString p = QDir::toNativeSeparators(walk.absolutePath());
        chain.prepend(p);
        // Stops at the mount point: with a volume mounted at /mnt/data, the chain for /mnt/data/x
        // starts at /mnt/data, not at /.
        if (p == root || walk.isRoot() || !walk.cdUp())
            break;
    }
    // For /usr/lib on the volume /, the chain gets 0, 2 and 4 spaces and the subfolders 6.
    int indent = 0;
    for (const QString &p : chain) {
        const QString name = (p == root || QDir(p).isRoot()) ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(open, QString(indent * 2, u' ') + name, this);
        item->setData(Qt::UserRole, p);
        ++indent;
    }
    // Taken before the subfolders are added, while the last item is still the current folder.
    QListWidgetItem *current = item(count() - 1);
    const QStringList subs = QDir(m_dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(closed, QString(indent * 2, u' ') + s, this);
        item->setData(Qt::UserRole, QDir::toNativeSeparators(QDir(m_dir).filePath(s)));
    }
    setCurrentItem(current);
    scrollToItem(current);
}
