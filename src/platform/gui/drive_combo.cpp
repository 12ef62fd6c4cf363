// The volume chooser.
#include "platform/gui/drive_combo.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    Refresh();
    // At start the box shows the volume of the folder the program starts in,
    // as the folder list does.
    const int i = findData(DriveOf(QDir::currentPath()));
    if (i >= 0)
        setCurrentIndex(i);
    connect(this, &QComboBox::activated, this, [this](int) { emit DriveChanged(); });
}

void DriveComboBox::Refresh()
{
    const QString keep = Drive();
    QSignalBlocker block(this);
    clear();
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        // Files mounted on their own (a container's /etc/hosts) are no volumes
        // a folder list can enter.
        if (!v.isValid() || !v.isReady() || !QFileInfo(v.rootPath()).isDir())
            continue;
        const QString root = QDir::toNativeSeparators(v.rootPath());
        if (roots.contains(root))
            continue;
        roots << root;
    }
    roots.sort();
    for (const QString &root : roots) {
        addItem(DisplayName(root), root);
    }
    const int i = findData(keep);
    setCurrentIndex(i >= 0 ? i : (count() ? 0 : -1));
}

QString DriveComboBox::Drive() const
{
    return currentData().toString();
}

QString DriveComboBox::DriveOf(const QString &path)
{
    return QDir::toNativeSeparators(QStorageInfo(path).rootPath());
}

QString DriveComboBox::DisplayName(const QString &root) const
{
#ifdef Q_OS_WIN
    return root.left(1).toLower() + QStringLiteral(": ");
#else
    return root;
#endif
}

void DriveComboBox::setDrive(const QString &path)
{
    const QString root = DriveOf(path);
    if (root.isEmpty() || root == Drive())
        return;
    int i = findData(root);
    if (i < 0) {
        Refresh();
        i = findData(root);
        if (i < 0) {
            addItem(DisplayName(root), root);
            i = count() - 1;
        }
    }
    setCurrentIndex(i);
    emit DriveChanged();
}
