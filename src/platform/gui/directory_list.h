// The folder list in the classic style: the chain of folders from the volume's
// root down to the current folder, then the current folder's subfolders. A
// double-click enters a folder. Every change moves the bound file list first,
// then reports Changed.
#pragma once

#include "platform/file_list.h"

#include <QListWidget>

#include <functional>

class DirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    QString Directory() const { return m_dir; }
    // Makes dir current; false (nothing changes) when it is no readable folder.
    bool setDirectory(const QString &dir);
    // Rebuilds the entries and the bound file list from the disk and reports a
    // change.
    void Update();
    void setFileList(FileListBox *list) { m_fileList = list; }
    // Asked before the folder changes or is read anew; when it answers false
    // nothing changes, and ChangeRefused() tells the caller so.
    void SetChangeGuard(std::function<bool()> guard) { m_guard = std::move(guard); }
    // Whether the last setDirectory or Update was refused by the guard.
    bool ChangeRefused() const { return m_refused; }
    FileListBox *FileList() const { return m_fileList; }

signals:
    void Changed();

private:
    void Rebuild();

    QString m_dir;
    FileListBox *m_fileList = nullptr;
    std::function<bool()> m_guard;
    bool m_refused = false;
};
