// Placing a window by its frame.
#include "platform/gui/window_frame.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define EDITOR_HAVE_XCB 1
#endif

namespace {

QMargins FrameMargins(QWidget *window)
{
    return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

// Whether margins look like the frame the window manager settled on. While it
// is still decorating, X11 may report negative extents, or extents as large as
// the window itself (a frame about twice the window); placing by those would
// put the window far off, so they are not taken.
bool Settled(const QMargins &m, const QRect &frame)
{
    if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return false;
    return 2 * (m.left() + m.right()) < frame.width() && 2 * (m.top() + m.bottom()) < frame.height();
}

void Apply(QWidget *window, const QRect &frame, const QMargins &m)
{
    window->setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), frame.size().shrunkBy(m)));
}

#ifdef EDITOR_HAVE_XCB
// Watches the X events of one window until the window manager has told its
// frame extents (a property change on the window, _NET_FRAME_EXTENTS, that Qt
// reads when asked for the margins), then places the frame and retires.
class FrameWatcher : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameWatcher(QWidget *window, const QRect &frame)
        : QObject(window), m_window(window), m_frame(frame)
    {
        qApp->installNativeEventFilter(this);
    }
    ~FrameWatcher() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_pending || !m_window || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        xcb_window_t target = XCB_NONE;
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: target = reinterpret_cast<const xcb_property_notify_event_t *>(event)->window; break;
        case XCB_REPARENT_NOTIFY: target = reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window; break;
        case XCB_CONFIGURE_NOTIFY:
            target = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
            break;
        default: return false;
        }
        if (target != xcb_window_t(m_window->winId()))
            return false;
        // Qt takes the event in after this filter; look once it has.
        m_pending = true;
        QMetaObject::invokeMethod(this, &FrameWatcher::Check, Qt::QueuedConnection);
        return false;
    }

private:
    void Check()
    {
        m_pending = false;
        // Until the window manager's answer looks settled, wait for the next.
        const QMargins m = FrameMargins(m_window);
        if (!Settled(m, m_frame))
            return;
        Apply(m_window, m_frame, m);
        deleteLater();
        m_window = nullptr;
    }

    QPointer<QWidget> m_window;
    QRect m_frame;
    bool m_pending = false;
};
#endif

} // namespace

void PlaceFrame(QWidget *window, const QRect &frame)
{
    const QMargins m = FrameMargins(window);
    Apply(window, frame, Settled(m, frame) ? m : QMargins());
#ifdef EDITOR_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new FrameWatcher(window, frame);
#endif
}
