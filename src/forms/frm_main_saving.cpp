// Writing the table back to its file.
//
// The lines go through a buffer of the save's own, never through the scratch
// buffer Memo2, so rows that copy mode holds there survive a save. They are
// written through a temporary file in the destination folder that replaces
// the old file only once complete: a save that breaks off leaves the old file
// as it was.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "platform/csv_reader.h"
#include "platform/feed_text.h"
#include "platform/word_bytes.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// Rows are joined into a buffer of about this size before they go to the
// file, so the whole table is never held a second time.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

// Whether a line of fields joined by commas can be written as it stands: no
// byte of 32 or less (nothing to trim, no line break) and no double quote. A
// line of fields read from a feed file nearly always can. Also counts its
// commas. Eight bytes at a time.
bool WritableAsItStands(QByteArrayView line, int &commas)
{
    const char *p = line.data();
    qsizetype n = line.size();
    int found = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        if (bytes::HasByteBelow(x, 33) || bytes::ZeroBytes(x ^ (bytes::kOnes * '"')))
            return false;
        found += bytes::CountZeroBytes(x ^ (bytes::kOnes * ','));
    }
    for (; n > 0; ++p, --n) {
        const auto c = static_cast<unsigned char>(*p);
        if (c <= 32 || c == '"')
            return false;
        found += c == ',';
    }
    commas = found;
    return true;
}

// Writes the non-empty rows of the table as UTF-8 with a byte order mark and
// CR LF line ends, each value trimmed and quoted where it needs quotes; false
// when the file could not be written completely.
bool WriteTable(const GridStore &store, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int fields = std::max(store.ColCount() - 1, 0);
    std::vector<QByteArrayView> cells(size_t(fields) + 1);
    std::vector<qsizetype> costs(size_t(fields) + 1);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qsizetype used = 0;
    qint64 written = 0;
    const auto flush = [&] {
        const bool ok = file.write(chunk.constData(), used) == used;
#ifdef Q_OS_LINUX
        // The disk starts on each part at once, so that the flush before the
        // file takes the old one's place waits only for the last parts.
        if (ok && file.handle() >= 0)
            sync_file_range(file.handle(), written, used, SYNC_FILE_RANGE_WRITE);
#endif
        written += used;
        used = 0;
        return ok;
    };
    // Where length more bytes go: the chunk is written out first when they
    // would not fit. nullptr when the writing failed.
    const auto room = [&](qsizetype length) -> char * {
        if (used + length > chunk.size()) {
            if (!flush())
                return nullptr;
            if (length > chunk.size())
                chunk.resize(length);
        }
        return chunk.data() + used;
    };
    std::memcpy(chunk.data(), "\xEF\xBB\xBF", 3);
    used = 3;
    for (int r = 0; r < store.RowCount(); ++r) {
        // A row that refers to its line in the file's text is written from
        // it in one piece, the commas of missing last fields added.
        QByteArrayView line;
        int commas = 0;
        if (store.SharedLine(r, line) && WritableAsItStands(line, commas) && commas < fields) {
            const qsizetype length = line.size() + (fields - 1 - commas) + 2;
            char *out = room(length);
            if (!out) {
                file.cancelWriting();
                return false;
            }
            std::memcpy(out, line.data(), size_t(line.size()));
            out += line.size();
            for (int c = commas + 1; c < fields; ++c)
                *out++ = ',';
            *out++ = '\r';
            *out++ = '\n';
            used = out - chunk.data();
            continue;
        }
        const int stored = store.RowCellsUtf8(r, cells.data(), fields);
        // Empty is judged before trimming: a row of blanks is written, its
        // cells trimmed to nothing.
        bool empty = true;
        qsizetype length = (fields - 1) + 2;   // the commas and CR LF
        for (int i = 0; i < stored; ++i) {
            if (!cells[size_t(i)].isEmpty())
                empty = false;
            cells[size_t(i)] = feedtext::TrimmedUtf8(cells[size_t(i)]);
            length += cells[size_t(i)].size();
        }
        if (empty)
            continue;
        // A value with a comma, a quote or a line break goes in quotes. Most
        // rows hold none, which one look at the whole row tells.
        const bool quoting = csv::NeedsQuotes(store.RowTextUtf8(r));
        if (quoting) {
            for (int i = 0; i < stored; ++i) {
                costs[size_t(i)] = csv::QuotingCost(cells[size_t(i)]);
                length += costs[size_t(i)];
            }
        }
        char *out = room(length);
        if (!out) {
            file.cancelWriting();
            return false;
        }
        for (int c = 0; c < fields; ++c) {
            if (c > 0)
                *out++ = ',';
            if (c >= stored)
                continue;
            if (quoting) {
                out = csv::WriteField(out, cells[size_t(c)], costs[size_t(c)]);
            } else if (!cells[size_t(c)].isEmpty()) {
                std::memcpy(out, cells[size_t(c)].data(), size_t(cells[size_t(c)].size()));
                out += cells[size_t(c)].size();
            }
        }
        *out++ = '\r';
        *out++ = '\n';
        used = out - chunk.data();
    }
    if (!flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

void TForm1::btn_saveClick(QObject *)
{
    const QString name = cmb_filename->currentText();
    if (grid1->RowCount() <= 1 || name.contains(QStringLiteral("ＧＴＦＳファイルを")))
        return;
    // A table that holds less than its file would cut the file short; after
    // an empty file it still holds the file before, which must not take the
    // empty file's place.
    if (!TableIsComplete) {
        ShowMessage(ChosenFileIsEmpty ? QStringLiteral("×選んだファイルは空のため、表は前のファイルのままです。保存できません。")
                                      : QStringLiteral("×ファイルを最後まで読み込めなかったため、保存できません。"));
        return;
    }

    const QString folder = dir1->Directory();
    const QString inPlace = feedtext::JoinPath(folder, name);
    const bool overwrite = chk_uwagaki->isChecked();
    QString target = folder;
    QString path = inPlace;
    if (!inPlace.contains(QStringLiteral("(変更)") + QDir::separator()) && !overwrite) {
        // A volume's root keeps its separator, so its changed folder lies inside it.
        target = folder + QStringLiteral("(変更)");
        path = feedtext::JoinPath(target, name);
        // A folder that cannot be made shows as the write failing.
        QDir().mkpath(target);
    }

    // A file saved in the changed folder that the table was not read from
    // is the user's earlier work: it is replaced only when the user says so.
    if (!MayReplaceSavedFile(path))
        return;

    btn_save->setEnabled(false);
    ShowStatus(QStringLiteral("保存中です"));

    bool written = false;
    try {
        written = WriteTable(grid1->Store(), path);
    } catch (...) {
        written = false;
    }
    HideStatus();
    repaint();
    if (written) {
        MarkSaved();
        // The table now stands for the file it was saved to.
        SetTableSource(name, path);
    }

    if (!written)
        ShowMessage(QStringLiteral("×ファイルを書き込めません。他のプログラムで開いていないか確認しましょう。"));
    else if (overwrite)
        ShowMessage(QStringLiteral("◎フォルダ 「") + folder + QStringLiteral("」に、\n　「") + name
                    + QStringLiteral("」 を上書き保存しました。"));
    else
        ShowMessage(QStringLiteral("◎変更フォルダ 「") + target + QStringLiteral("」に、\n　「") + name
                    + QStringLiteral("」 を保存しました。"));
    btn_save->setEnabled(true);
}
