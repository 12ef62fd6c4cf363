// The status panel's progress bar and the window's events during a long load.
#include "forms/load_progress.h"

#include "forms/frm_main_form.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

// Shared by all loads. At 0 the test in Check never holds it back, because elapsed time is not
// below zero.
int g_intervalMs = 50;

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

// Takes the input that reaches the window's widgets while the events run and
// keeps it, in order, to be posted again when the load is over. Input from
// the window system already waits (the events run without it); this catches
// input that code posts. A request to close the window waits too.
class LoadProgress::HeldInput : public QObject
{
public:
    explicit HeldInput(QWidget *window) : m_window(window) {}
    ~HeldInput() override
    {
        // Posting rather than sending delays delivery until control is back in the event loop.
        // postEvent takes ownership, hence release(); an event whose receiver has been deleted is
        // freed with the list.
        for (auto &held : m_events) {
            if (held.receiver)
                QCoreApplication::postEvent(held.receiver, held.event.release());
        }
        // Queued after the held input, so the window handles that input before it closes.
        if (m_close && m_window)
            QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and sees events for every object; those for other
        // windows pass through.
        if (!watched->isWidgetType() || !m_window)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != m_window)
            return false;
        if (event->type() == QEvent::Close && widget == m_window) {
            m_close = true;
            // A close event starts out accepted, and swallowing it alone would still let Qt close
            // the window.
            event->ignore();
            return true;
        }
        if (!IsInput(event->type()))
            return false;
        // The event belongs to its sender and may be gone after delivery, so a copy is kept.
        m_events.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    QPointer<QWidget> m_window;
    std::vector<Held> m_events;
    bool m_close = false;
};

LoadProgress::LoadProgress(TForm1 &form)
    : m_form(form), m_bar(form.Panel_msg->findChild<QProgressBar *>(QStringLiteral("Progress_msg"))),
      m_held(std::make_unique<HeldInput>(&form))
{
    // The panel owns the bar, and later loads find it again by its object name.
    if (!m_bar) {
        m_bar = new QProgressBar(form.Panel_msg);
        m_bar->setObjectName(QStringLiteral("Progress_msg"));
        m_bar->setRange(0, 1000);
        m_bar->setTextVisible(false);
        m_bar->setFixedHeight(6);
        m_bar->hide();
    }
    m_bar->setGeometry(8, form.Panel_msg->height() - 10, form.Panel_msg->width() - 16, 6);
    // Counting starts here, so a load shorter than the interval never shows the bar.
    m_bar->setValue(0);
    m_clock.start();
}

// m_held is destroyed after this body, so the bar is hidden before the held input is posted.
LoadProgress::~LoadProgress()
{
    m_bar->hide();
    m_bar->setValue(0);
}

void LoadProgress::SetPart(int from, int to)
{
    m_from = from;
    m_to = to;
}

void LoadProgress::SetInterval(int ms)
{
    g_intervalMs = ms;
}

void LoadProgress::Check(qint64 done, qint64 total)
{
    if (m_clock.elapsed() < g_intervalMs)
        return;
    if (!m_form.Panel_msg->isVisible())
        m_form.ShowStatus(QStringLiteral("読み込み中です"));
    // With the part 200 to 700, 30 of 120 gives 200 + 500 * 30 / 120 = 325. A done beyond total
    // stops at m_to, and a total of 0 stays at m_from.
    const int value = total > 0 ? m_from + int((m_to - m_from) * std::min(done, total) / total) : m_from;
    m_bar->setValue(value);
    m_bar->show();
    qApp->installEventFilter(m_held.get());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    qApp->removeEventFilter(m_held.get());
    // Restarted after the events, so the time they take does not count towards the next interval.
    m_clock.restart();
}
