// Appending stop names from stops.txt behind the stop ids of the table, so a
// stop_times.txt (or any table with a stop id column) becomes readable.
//
// The work happens on the UTF-8 cells of the grid's storage: valid UTF-8
// compares equal byte for byte exactly when the texts are equal, and a
// million-row table is then annotated without one QString per cell.
#include "forms/frm_main_form.h"

#include "forms/undo_commands.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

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

// Field index (from 1) of a line split at its commas, taken as it stands; empty
// when the line has no such field. The same rule as CsvField, on UTF-8.
std::string_view Field(std::string_view line, int index)
{
    if (index < 1)
        return {};
    size_t start = 0;
    int count = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            if (++count == index)
                return line.substr(start, i - start);
            start = i + 1;
        }
    }
    return {};
}

// The last of fields 1..30 of header whose name contains part; 0 when none.
int LastFieldContaining(std::string_view header, std::string_view part)
{
    int found = 0;
    for (int f = 1; f <= kSearchedFields; ++f) {
        if (Field(header, f).find(part) != std::string_view::npos)
            found = f;
    }
    return found;
}

// What every stop id gains: " " and the name of each line of stops.txt that
// carries the id, in file order. Keys point into stops, which must stay as it
// is while the index is used.
using StopIndex = std::unordered_map<std::string_view, std::string>;

StopIndex BuildIndex(const LineBuffer &stops, int idField, int nameField)
{
    StopIndex index;
    index.reserve(size_t(stops.Count()));
    for (int i = 1; i < stops.Count(); ++i) {
        const std::string_view line = View(stops.Utf8At(i));
        std::string &suffix = index[Field(line, idField)];
        suffix += ' ';
        suffix += Field(line, nameField);
    }
    return index;
}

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
    auto step = std::make_unique<CellsStep>(grid1, QStringLiteral("停留所名の追記"));
    try {
        Memo4.Clear();
        Memo4.LoadFromFile(QDir(dir1->Directory()).filePath(QStringLiteral("stops.txt")),
                           LineBuffer::Encoding::Utf8);
        if (Memo4.Count() == 0)
            return;
        const std::string_view header = View(Memo4.Utf8At(0));
        const int idField = LastFieldContaining(header, "stop_id");
        const int nameField = LastFieldContaining(header, "stop_name");

        int idColumn = 0;
        for (int c = 1; c <= kSearchedFields && c < store.ColCount(); ++c) {
            if (View(store.CellUtf8(c, 0)).find("stop_id") != std::string_view::npos)
                idColumn = c;
        }
        // Without an id field every stop's id is empty, and the walk ends at
        // the first empty cell, so nothing could match.
        if (idColumn == 0 || idField == 0)
            return;

        const StopIndex index = BuildIndex(Memo4, idField, nameField);
        const int cells = store.ColCount() - 1;
        std::vector<QByteArrayView> row(size_t(std::max(cells, 0)));
        std::string annotated;
        for (int r = 1; r < store.RowCount(); ++r) {
            const std::string_view cell = View(store.CellUtf8(idColumn, r));
            if (cell.empty())
                break;
            const auto hit = index.find(cell);
            if (hit == index.end())
                continue;
            annotated.assign(cell);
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
