// The table's edit history: a stack of steps that can be undone and redone,
// with a clean state (the table as last loaded or saved) and a limit on the
// steps kept. It follows QUndoStack's names and behaviour, which lives in Qt
// GUI; the table's document needs nothing beyond Qt Core.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One change of the history. redo() makes the change (also when the step is
// pushed), undo() takes it back.
class UndoStep
{
public:
    virtual ~UndoStep() = default;
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    virtual void redo() = 0;
    virtual void undo() = 0;

private:
    QString m_text;
};

class EditHistory : public QObject
{
    Q_OBJECT
public:
    explicit EditHistory(QObject *parent = nullptr);
    ~EditHistory() override;

    // Takes the step, runs its redo() and puts it on top; the steps that
    // could be redone are dropped. A step that throws is not kept.
    void push(UndoStep *step);
    void undo();
    void redo();
    // Drops every step; the table as it is counts as clean.
    void clear();
    void setClean();
    bool isClean() const { return m_clean == m_index; }

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    QString undoText() const;
    QString redoText() const;
    int count() const { return int(m_steps.size()); }
    int index() const { return m_index; }
    QString text(int i) const;

    // Steps kept at most (0: no limit); the oldest go first. Only while the
    // history is empty.
    void setUndoLimit(int limit);
    int undoLimit() const { return m_limit; }

signals:
    void indexChanged(int index);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);

private:
    struct Shown
    {
        int index;
        bool clean, canUndo, canRedo;
        QString undoText, redoText;
    };
    Shown Now() const;
    // Tells what changed since before.
    void Report(const Shown &before);

    std::vector<std::unique_ptr<UndoStep>> m_steps;
    int m_index = 0;
    // The index at which the table is clean; -1 when no index is (the clean
    // state was dropped with the steps that led back to it).
    int m_clean = 0;
    int m_limit = 0;
};
