// The volume chooser: the mounted volumes of the machine (the drive letters on
// Windows). A path's "drive" is the root of the volume that holds it.
#pragma once

#include <QComboBox>

class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);

    // Reads the list of mounted volumes again.
    void Refresh();
    // The root of the chosen volume.
    QString Drive() const;
    // Shows the volume that holds path; the change is reported (DriveChanged)
    // only when it is another volume than the one shown.
    void setDrive(const QString &path);
    // The root of the volume that holds path, as this box lists it.
    static QString DriveOf(const QString &path);
    // The text the box shows for the volume of path.
    QString DisplayName(const QString &root) const;

signals:
    // The user or the program chose another volume.
    void DriveChanged();
};
