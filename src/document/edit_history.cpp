// The table's edit history.
#include "document/edit_history.h"

#include <algorithm>

EditHistory::EditHistory(QObject *parent)
    : QObject(parent)
{
}

EditHistory::~EditHistory() = default;

// The texts are copied, so a snapshot stays usable after the steps it was read from are gone.
EditHistory::Shown EditHistory::Now() const
{
    return {m_index, isClean(), canUndo(), canRedo(), undoText(), redoText()};
}

// Callers take a snapshot, finish their change and then call this, so slots see the new state;
// values that ended up the same send no signal.
void EditHistory::Report(const Shown &before)
{
    const Shown now = Now();
    if (now.index != before.index)
        emit indexChanged(now.index);
    if (now.clean != before.clean)
        emit cleanChanged(now.clean);
    if (now.canUndo != before.canUndo)
        emit canUndoChanged(now.canUndo);
    if (now.canRedo != before.canRedo)
        emit canRedoChanged(now.canRedo);
    if (now.undoText != before.undoText)
        emit undoTextChanged(now.undoText);
    if (now.redoText != before.redoText)
        emit redoTextChanged(now.redoText);
}

void EditHistory::push(UndoStep *step)
{
    std::unique_ptr<UndoStep> owned(step);
    const Shown before = Now();
    // This runs before the stack is touched: if it throws, steps and index are unchanged and owned
    // deletes the step.
    owned->redo();
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    // The clean state lay among the steps just dropped: no index reaches it.
    if (m_clean > m_index)
        m_clean = -1;
    m_steps.push_back(std::move(owned));
    ++m_index;
    if (m_limit > 0 && count() > m_limit) {
        // With a limit of 3, a fourth step drops one and the index goes from 4 to 3; a clean index
        // of 2 becomes 1, and one of 0 becomes -1.
        const int dropped = count() - m_limit;
        m_steps.erase(m_steps.begin(), m_steps.begin() + dropped);
        m_index -= dropped;
        if (m_clean != -1)
            m_clean = m_clean < dropped ? -1 : m_clean - dropped;
    }
    Report(before);
}

void EditHistory::undo()
{
    if (!canUndo())
        return;
    const Shown before = Now();
    m_steps[size_t(m_index - 1)]->undo();
    // The index moves only once the step has returned, so a step that throws leaves it in place.
    --m_index;
    Report(before);
}

void EditHistory::redo()
{
    if (!canRedo())
        return;
    const Shown before = Now();
    m_steps[size_t(m_index)]->redo();
    ++m_index;
    Report(before);
}

void EditHistory::clear()
{
    const Shown before = Now();
    m_steps.clear();
    m_index = 0;
    m_clean = 0;
    Report(before);
}

void EditHistory::setClean()
{
    const Shown before = Now();
    m_clean = m_index;
    Report(before);
}

QString EditHistory::undoText() const
{
    return canUndo() ? m_steps[size_t(m_index - 1)]->text() : QString();
}

QString EditHistory::redoText() const
{
    return canRedo() ? m_steps[size_t(m_index)]->text() : QString();
}

QString EditHistory::text(int i) const
{
    // The index counts from the oldest step kept and also reaches undone steps.
    return i >= 0 && i < count() ? m_steps[size_t(i)]->text() : QString();
}

void EditHistory::setUndoLimit(int limit)
{
    // With steps present the call does nothing; a negative limit becomes 0.
    if (m_steps.empty())
        m_limit = std::max(limit, 0);
}
