// Appending stop names from stops.txt behind the stop ids of the table, so a
// stop_times.txt (or any table with a stop id column) becomes readable.
//
// stops.txt is read as the user has it (the changed folder laid over the
// feed, Shift_JIS and UTF-16 decoded as the window reads them), record by
// record with the double-quote rules, so quoted ids and names match as
// their values.
// The work happens on the UTF-8 cells of the grid's storage: valid UTF-8
// compares equal byte for byte exactly when the texts are equal, and a
// million-row table is then annotated without one QString per cell.
#include "forms/frm_main_form.h"

#include "io/feed_source.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSearchedFields = 30;

std::string_view View(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// Field index (from 1) of the record just read, as a value; empty when the
// record has no such field, as CsvField answers.
std::string_view Field(const csv::RecordReader &record, int index)
{
    if (index < 1 || index > record.FieldCount())
        return {};
    return View(record.Field(index - 1));
}

// The last of fields 1..30 of the header record whose name contains part; 0
// when none does.
int LastFieldContaining(const csv::RecordReader &header, std::string_view part)
{
    int found = 0;
    for (int f = 1; f <= kSearchedFields; ++f) {
        if (Field(header, f).find(part) != std::string_view::npos)
            found = f;
    }
    return found;
}

// What every stop id gains: " " and the name of each record of stops.txt that
// carries the id, in file order.
using StopIndex = std::unordered_map<std::string, std::string>;

} // namespace

void TForm1::Label2DblClick(QObject *)
{
    // The label takes no focus, so a cell editor may still be open: its text
    // goes into the cell first, or closing it later would write the old text
    // back over the name.
    grid1->CommitEdit();
    GridStore &store = grid1->Store();
    int firstChanged = 0;
    int lastChanged = -1;
    // The whole column's annotation is one undo step.
    auto step = std::make_unique<CellsStep>(Document, QStringLiteral("停留所名の追記"));
    try {
        Memo4.Clear();
        // stops.txt as the user has it (from the changed folder where saved
        // there), in any encoding the window reads.
        bool zip = false;
        QString error;
        io::FeedLayers layers;
        QStringList changed;
        const auto source = io::OpenFeedAsUserHasIt(dir1->Directory(), zip, error, layers, changed);
        const QString name = QStringLiteral("stops.txt");
        if (!source || !source->Names().contains(name))
            return;
        const std::unique_ptr<io::FileBytes> file = source->Read(name, error);
        if (!file)
            return;
        QByteArray bytes = file->View().toByteArray();
        qsizetype start = 0;
        if (feedfile::ToUtf8Text(bytes, start) == feedfile::TextKind::Unknown)
            return;
        csv::RecordReader reader(QByteArrayView(bytes).sliced(start));
        if (!reader.Next())
            return;
        const int idField = LastFieldContaining(reader, "stop_id");
        const int nameField = LastFieldContaining(reader, "stop_name");

        int idColumn = 0;
        for (int c = 1; c <= kSearchedFields && c < store.ColCount(); ++c) {
            if (View(store.CellUtf8(c, 0)).find("stop_id") != std::string_view::npos)
                idColumn = c;
        }
        // Without an id field every stop's id is empty, and the walk ends at
        // the first empty cell, so nothing could match.
        StopIndex index;
        if (idColumn != 0 && idField != 0) {
            while (reader.Next()) {
                std::string &suffix = index[std::string(Field(reader, idField))];
                suffix += ' ';
                suffix += Field(reader, nameField);
            }
        }
        Memo4.SetUtf8Text(std::move(bytes), start);
        if (index.empty())
            return;

        const int cells = store.ColCount() - 1;
        std::vector<QByteArrayView> row(size_t(std::max(cells, 0)));
        std::string annotated;
        for (int r = 1; r < store.RowCount(); ++r) {
            const std::string_view cell = View(store.CellUtf8(idColumn, r));
            if (cell.empty())
                break;
            annotated.assign(cell);
            const auto hit = index.find(annotated);
            if (hit == index.end())
                continue;
            annotated += hit->second;
            const int stored = store.RowCellsUtf8(r, row.data(), cells);
            std::fill(row.begin() + stored, row.end(), QByteArrayView());
            row[size_t(idColumn - 1)] = QByteArrayView(annotated.data(), qsizetype(annotated.size()));
            step->Add(idColumn, r, QByteArrayView(cell.data(), qsizetype(cell.size())));
            store.SetRowUtf8(r, row.data(), cells);
            if (lastChanged < 0)
                firstChanged = r;
            lastChanged = r;
        }
    } catch (...) {
        // Whatever was annotated before the failure stays.
    }
    if (lastChanged >= 0)
        grid1->NotifyRowsChanged(firstChanged, lastChanged);
    // A cell recorded but not changed (a failure in between) only exchanges
    // its text with itself, so a partial annotation is a sound step too.
    if (step->Count() > 0)
        RecordStep(step.release());
}
