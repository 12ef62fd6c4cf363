// The compact table storage against a plain model: random sequences of every
// GridStore operation, column and row counts from 0, cells of any bytes and of
// every offset width, rows that refer to their fields in a shared text (as a
// loaded file's rows do), and rows cut out and pasted back as undo does.
// Property: after each operation every cell, label, count and row answer of
// the store equals that of a vector of rows of byte strings that does the same
// thing the obvious way.
//
// fuzz-options: -max_len=4096
#include "fuzz_support.h"

#include "document/grid_store.h"
#include "tools/line_tools.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxCols = 12;
constexpr int kMaxRows = 24;

// The table as the store promises it: data cells per row (index 0 is column
// 1), a label flag and perhaps a text of its own per position.
struct Model
{
    int cols = 0;
    std::vector<std::vector<QByteArray>> cells;   // each row holds cols - 1 cells (none when cols is 0)
    std::vector<bool> labelled;
    std::map<int, QString> col0;

    int DataCols() const { return std::max(cols - 1, 0); }
    int Rows() const { return int(cells.size()); }

    void Resize(int c, int r)
    {
        cols = c;
        cells.resize(size_t(r));
        labelled.resize(size_t(r), false);
        for (auto &row : cells)
            row.resize(size_t(DataCols()));
        for (auto it = col0.begin(); it != col0.end();)
            it = it->first >= r ? col0.erase(it) : std::next(it);
    }

    bool Col0Empty(int r) const { return cols < 1 || (!labelled[size_t(r)] && col0.count(r) == 0); }

    QString Cell(int c, int r) const
    {
        if (r < 0 || r >= Rows() || c < 0 || c >= cols)
            return {};
        if (c == 0) {
            // The label's text is the view's: the store gives only a text of
            // the position's own.
            const auto it = col0.find(r);
            return it != col0.end() ? it->second : QString();
        }
        return fuzz::Text(cells[size_t(r)][size_t(c - 1)]);
    }
};

QByteArray Text(fuzz::Input &in)
{
    switch (in.Number(31)) {
    case 0:
        return {};
    case 1:
        // Long enough for two- and four-byte offsets.
        return QByteArray(in.Flag() ? 300 : 70000, char('a' + in.Number(25)));
    default:
        return in.Bytes(12);
    }
}

// Every answer of the store against the model. Cells are compared as bytes
// after each operation; whole = true also compares every cell as text, which
// costs a string per cell and is done once per input.
void Compare(const GridStore &store, const Model &model, int op, bool whole)
{
    const std::string where = "after operation " + std::to_string(op);
    FUZZ_CHECK(store.ColCount() == model.cols, where);
    FUZZ_CHECK(store.RowCount() == model.Rows(), where);
    std::vector<QByteArrayView> got(size_t(kMaxCols + 4));
    for (int r = 0; r < model.Rows(); ++r) {
        bool empty = true;
        int last = 0;   // one past the last non-empty data cell
        for (int c = 1; c < model.cols + 2; ++c) {
            const QByteArray none;
            const QByteArray &bytes = c < model.cols ? model.cells[size_t(r)][size_t(c - 1)] : none;
            FUZZ_CHECK(store.CellUtf8(c, r) == QByteArrayView(bytes),
                       where + " cell " + std::to_string(c) + "," + std::to_string(r),
                       fuzz::Show(store.CellUtf8(c, r)) + " instead of " + fuzz::Show(bytes));
            FUZZ_CHECK(store.CellIsEmpty(c, r) == bytes.isEmpty(), where);
            if (!bytes.isEmpty()) {
                empty = false;
                last = c;
            }
        }
        FUZZ_CHECK(store.Cell(0, r) == model.Cell(0, r), where + " label of " + std::to_string(r));
        FUZZ_CHECK(store.CellIsEmpty(0, r) == model.Col0Empty(r), where);
        FUZZ_CHECK(store.HasLabel(r) == model.labelled[size_t(r)], where);
        FUZZ_CHECK(store.RowIsEmpty(r) == empty, where + " row " + std::to_string(r));
        // Trailing empty cells are not stored; whatever is handed out is the
        // row's cells from column 1 on.
        for (int max : {0, 1, kMaxCols + 4}) {
            const int n = store.RowCellsUtf8(r, got.data(), max);
            FUZZ_CHECK(n == std::min(last, max), where + " row cells of " + std::to_string(r));
            for (int i = 0; i < n; ++i)
                FUZZ_CHECK(got[size_t(i)] == QByteArrayView(model.cells[size_t(r)][size_t(i)]), where);
        }
        if (whole) {
            for (int c = 0; c < model.cols + 2; ++c)
                FUZZ_CHECK(store.Cell(c, r) == model.Cell(c, r), where + " text of " + std::to_string(c) + "," + std::to_string(r));
        }
    }
    FUZZ_CHECK(store.Cell(0, model.Rows()).isEmpty() && store.Cell(1, -1).isEmpty(), where);
}

// A text shaped like a feed file: lines of fields of any bytes (commas and
// line breaks included, so some fields cannot be referred to as they stand),
// and the fields of each line as views into it.
struct SharedText
{
    QByteArray text;
    std::vector<std::vector<QByteArrayView>> lines;
};

SharedText MakeShared(fuzz::Input &in)
{
    SharedText shared;
    std::vector<std::vector<std::pair<qsizetype, qsizetype>>> spans;
    const int lineCount = in.Number(6);
    for (int l = 0; l < lineCount; ++l) {
        spans.emplace_back();
        const int fields = in.Number(kMaxCols);
        for (int f = 0; f < fields; ++f) {
            if (f > 0)
                shared.text += ',';
            const QByteArray field = in.Number(7) == 0 ? QByteArray(in.Flag() ? 300 : 2, 'q') : in.Bytes(6);
            spans.back().push_back({shared.text.size(), field.size()});
            shared.text += field;
        }
        shared.text += '\n';
    }
    for (const auto &line : spans) {
        shared.lines.emplace_back();
        for (const auto &[at, length] : line)
            shared.lines.back().push_back(QByteArrayView(shared.text).sliced(at, length));
    }
    return shared;
}

// Rows cut out of the table, as the store and as the model hold them.
struct Cut
{
    GridStore::RowBlocks blocks;
    std::vector<std::vector<QByteArray>> cells;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    Model model;
    const int cols0 = in.Number(kMaxCols), rows0 = in.Number(kMaxRows);
    GridStore store(cols0, rows0);
    model.Resize(cols0, rows0);
    Compare(store, model, 0, false);
    SharedText shared = MakeShared(in);
    store.ShareText(shared.text);
    std::vector<Cut> cuts;

    for (int op = 1; !in.Empty() && op <= 400; ++op) {
        const int rows = model.Rows();
        const int kind = in.Number(19);
        switch (kind) {
        case 15: {
            // A row from fields of the shared text, as the loader gives them.
            if (shared.lines.empty())
                break;
            const auto &line = shared.lines[size_t(in.Number(int(shared.lines.size()) - 1))];
            const int r = in.Number(kMaxRows + 1) - 1;
            const int count = in.Number(int(line.size()));
            store.SetRowUtf8(r, line.data(), count);
            if (r < 0 || r >= rows)
                break;
            auto &row = model.cells[size_t(r)];
            for (int i = 0; i < model.DataCols(); ++i)
                row[size_t(i)] = i < count ? line[size_t(i)].toByteArray() : QByteArray();
            break;
        }
        case 16: {
            // Another shared text: rows that referred to the old one keep
            // their cells.
            shared = MakeShared(in);
            store.ShareText(shared.text);
            break;
        }
        case 17: {
            // Rows cut out; the rows below move up and blank rows are left
            // at the end.
            const int from = in.Number(rows);
            const int count = in.Number(rows - from);
            Cut cut;
            cut.blocks = store.CutRows(from, count);
            cut.cells.assign(model.cells.begin() + from, model.cells.begin() + from + count);
            model.cells.erase(model.cells.begin() + from, model.cells.begin() + from + count);
            model.cells.insert(model.cells.end(), size_t(count), std::vector<QByteArray>(size_t(model.DataCols())));
            FUZZ_CHECK(cut.blocks.Count() == count);
            cuts.push_back(std::move(cut));
            break;
        }
        case 18: {
            // The last rows cut out go back in where the last rows are blank
            // (as undo puts them back), or are dropped.
            if (cuts.empty())
                break;
            Cut cut = std::move(cuts.back());
            cuts.pop_back();
            const int count = int(cut.cells.size());
            const bool blankEnd = count <= rows && std::all_of(model.cells.end() - count, model.cells.end(), [](const auto &row) {
                return std::all_of(row.begin(), row.end(), [](const QByteArray &c) { return c.isEmpty(); });
            });
            // Cells of columns that went since the cut do not come back.
            const bool sameWidth = std::all_of(cut.cells.begin(), cut.cells.end(),
                                               [&](const auto &row) { return int(row.size()) == model.DataCols(); });
            if (!blankEnd || !sameWidth)
                break;
            const int at = in.Number(rows - count);
            store.PasteRows(at, std::move(cut.blocks));
            model.cells.erase(model.cells.end() - count, model.cells.end());
            model.cells.insert(model.cells.begin() + at, cut.cells.begin(), cut.cells.end());
            break;
        }
        case 0: {
            const int c = in.Number(kMaxCols);
            store.SetColCount(c);
            // Cells of removed columns are gone for good.
            model.Resize(c, rows);
            break;
        }
        case 1: {
            const int r = in.Number(kMaxRows);
            store.SetRowCount(r);
            // Rows that go and come back come back empty and unlabelled.
            model.Resize(model.cols, r);
            break;
        }
        case 2:
        case 3: {
            const int c = in.Number(kMaxCols + 1), r = in.Number(kMaxRows + 1) - 1;
            const QByteArray utf8 = Text(in);
            const QString text = fuzz::Text(utf8);
            store.SetCell(c, r, text);
            if (r < 0 || r >= rows || c >= model.cols)
                break;
            if (c >= 1) {
                model.cells[size_t(r)][size_t(c - 1)] = text.toUtf8();
            } else if (text.isEmpty()) {
                model.col0.erase(r);
                model.labelled[size_t(r)] = false;
            } else {
                model.col0[r] = text;
            }
            break;
        }
        case 4: {
            // A label text of the row's own or of another position: the
            // store takes either as a text, not as a label.
            const int r = in.Number(kMaxRows + 1) - 1;
            const QString text = PadNumber(in.Flag() ? r : in.Number(kMaxRows), 7, 2);
            store.SetCell(0, r, text);
            if (r < 0 || r >= rows || model.cols < 1)
                break;
            model.col0[r] = text;
            break;
        }
        case 5: {
            const int r = in.Number(kMaxRows + 1) - 1;
            const int count = in.Number(kMaxCols + 2);
            std::vector<QByteArray> owned;
            for (int i = 0; i < count; ++i)
                owned.push_back(Text(in));
            std::vector<QByteArrayView> views(owned.begin(), owned.end());
            store.SetRowUtf8(r, views.data(), count);
            if (r < 0 || r >= rows)
                break;
            auto &row = model.cells[size_t(r)];
            for (int i = 0; i < model.DataCols(); ++i)
                row[size_t(i)] = i < count ? owned[size_t(i)] : QByteArray();
            break;
        }
        case 6: {
            if (rows == 0)
                break;
            const int r = in.Number(rows - 1);
            const bool on = in.Flag();
            store.SetLabelled(r, on);
            model.col0.erase(r);
            model.labelled[size_t(r)] = on;
            break;
        }
        case 7: {
            const int from = in.Number(rows);
            const int count = in.Number(rows - from);
            const int to = in.Number(rows - count);
            store.MoveRows(from, count, to);
            // Take the block out, put it back in at to; labels stay.
            std::vector<std::vector<QByteArray>> block(model.cells.begin() + from, model.cells.begin() + from + count);
            model.cells.erase(model.cells.begin() + from, model.cells.begin() + from + count);
            model.cells.insert(model.cells.begin() + to, block.begin(), block.end());
            break;
        }
        case 8: {
            if (rows == 0)
                break;
            const int a = in.Number(rows - 1), b = in.Number(rows - 1);
            store.SwapRows(a, b);
            std::swap(model.cells[size_t(a)], model.cells[size_t(b)]);
            break;
        }
        case 9: {
            if (rows == 0)
                break;
            const int r = in.Number(rows - 1);
            store.ClearRow(r);
            model.cells[size_t(r)].assign(size_t(model.DataCols()), QByteArray());
            break;
        }
        case 10: {
            if (rows == 0)
                break;
            const int from = in.Number(rows - 1), to = in.Number(rows - 1);
            store.CopyRow(from, to);
            model.cells[size_t(to)] = model.cells[size_t(from)];
            break;
        }
        case 11: {
            if (model.cols < 2)
                break;
            const int a = 1 + in.Number(model.cols - 2), b = 1 + in.Number(model.cols - 2);
            store.SwapColumns(a, b);
            for (auto &row : model.cells)
                std::swap(row[size_t(a - 1)], row[size_t(b - 1)]);
            break;
        }
        case 12: {
            if (model.cols < 1 || model.cols >= kMaxCols)
                break;
            const int c = 1 + in.Number(model.cols - 1);
            store.InsertColumnAt(c);
            ++model.cols;
            for (auto &row : model.cells)
                row.insert(row.begin() + (c - 1), QByteArray());
            break;
        }
        case 13: {
            if (model.cols < 2)
                break;
            const int c = 1 + in.Number(model.cols - 2);
            store.RemoveColumnAt(c);
            --model.cols;
            for (auto &row : model.cells)
                row.erase(row.begin() + (c - 1));
            break;
        }
        case 14:
            store.Clear();
            for (auto &row : model.cells)
                row.assign(size_t(model.DataCols()), QByteArray());
            model.labelled.assign(size_t(rows), false);
            model.col0.clear();
            break;
        default: {
            // Reads anywhere, inside the table or not.
            const int c = in.Number(40) - 20, r = in.Number(60) - 30;
            FUZZ_CHECK(store.Cell(c, r) == model.Cell(c, r), std::to_string(c) + "," + std::to_string(r));
            FUZZ_CHECK(store.CellUtf8(c, r).isEmpty() == (c < 1 || model.Cell(c, r).isEmpty()),
                       "CellUtf8 at " + std::to_string(c) + "," + std::to_string(r));
            break;
        }
        }
        Compare(store, model, op, false);
    }
    Compare(store, model, -1, true);
    return 0;
}
