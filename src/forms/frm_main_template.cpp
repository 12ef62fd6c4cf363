// The new feed template: a folder "新規GTFS" on the desktop holding one file per
// section of the help table, each with only the header line of its file.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>

namespace {

// A section names its file by the text of its section line; only a plain name
// may become a file of the template folder, so that a gtfs_help.txt cannot send
// the template outside it.
bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// A line counts as a field line of the template only when it holds more than
// blanks and control characters.
bool HasVisibleText(const QString &line)
{
    for (const QChar ch : line) {
        if (ch.unicode() > 0x20)
            return true;
    }
    return false;
}

} // namespace

void TForm1::btn_createClick(QObject *)
{
    const QString question = QStringLiteral("デスクトップ上に「新規GTFS」フォルダを作成します。\n"
                                            "（既に存在する場合、フォルダの中身は初期化されます）");
    if (ConfirmBox(QStringLiteral("確認"), question, 2) != 1)
        return;
    Memo_help->hide();

    const QString desktop = DesktopDir();
    if (desktop.isEmpty()) {
        ShowMessage(QStringLiteral("×デスクトップのフォルダが見つかりませんでした。"));
        return;
    }
    const QString folder = desktop + QDir::separator() + QStringLiteral("新規GTFS");
    if (!QDir().mkpath(folder)) {
        ShowMessage(QStringLiteral("×フォルダ「%1」を作成できませんでした。").arg(folder));
        return;
    }

    // The header lines go through a buffer of this command's own: the shared
    // scratch buffer may hold rows that copy mode is keeping for the user.
    LineBuffer header;
    QString fields;
    QString name;
    const auto writeFile = [&]() -> bool {
        if (!IsPlainFileName(name))
            return true;
        const QString path = folder + QDir::separator() + name;
        header.Clear();
        header.Add(fields.chopped(1));
        if (header.SaveToFile(path, LineBuffer::Encoding::Ansi))
            return true;
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めませんでした。").arg(path));
        return false;
    };

    for (int i = 0; i < Memo_gtfs_help_data.Count(); ++i) {
        const QString line = Memo_gtfs_help_data[i];
        if (line.contains(QChar(0x25C6))) {   // ◆
            if (!fields.isEmpty() && !writeFile())
                return;
            const qsizetype colon = line.indexOf(u':');
            name = colon < 1 ? QString() : line.mid(1, colon - 1);
            fields.clear();
        } else if (HasVisibleText(line)) {
            const qsizetype colon = line.indexOf(u':');
            if (colon >= 0)
                fields += line.left(colon) + QLatin1Char(',');
        }
    }
    if (!fields.isEmpty() && !writeFile())
        return;

    if (!dir1->setDirectory(folder)) {
        ShowMessage(QStringLiteral("×フォルダ「%1」を開けませんでした。").arg(folder));
        return;
    }
    DriveComboBox1->setDrive(folder);
}

QString DesktopDir()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}
