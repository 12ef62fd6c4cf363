// "系統を作る": a route's stops in order, picked on the map (the window
// stays open beside it) or typed by name with the kana-blind completer;
// its names and colours; the return pattern (the stops reversed); and the
// first trip of each pattern, where a day type and a departure are given,
// which keeps the stop order in the feed (see feed::RouteSpec).
#pragma once

#include "feed/feed_reading.h"
#include "feed/route_make.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class RouteMakerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RouteMakerDialog(QWidget *parent = nullptr);

    // The feed the stops are chosen from (read anew after each edit); the
    // route_id offered, unless empty or typed over.
    void SetReading(std::shared_ptr<const feed::Reading> reading, const QString &nextRouteId);
    // A pole added at the end of the stops; a station adds its pole nearest
    // to nearLat/nearLon. False with the reason in the dialog.
    bool AddStop(int stop, double nearLat = 0, double nearLon = 0);
    // The route as chosen, stops as indices of reading; false with the
    // reason in the dialog (a stop no longer in the feed, a time not read).
    bool Spec(const feed::Reading &reading, feed::RouteSpec &spec);
    void ShowProblem(const QString &text);
    QStringList StopIds() const;

    QLineEdit *edt_route_id = nullptr;
    QLineEdit *edt_route_short = nullptr;
    QLineEdit *edt_route_long = nullptr;
    QLineEdit *edt_route_color = nullptr;
    QLineEdit *edt_route_text_color = nullptr;
    QLineEdit *edt_route_stop = nullptr;      // a name typed, with the completer
    QListWidget *lst_route_stops = nullptr;   // the stops in order (stop_id in UserRole)
    QPushButton *btn_route_up = nullptr;
    QPushButton *btn_route_down = nullptr;
    QPushButton *btn_route_remove = nullptr;
    QPushButton *btn_route_reverse = nullptr; // "逆順"
    QCheckBox *chk_route_return = nullptr;    // "復路（逆順）も作る"
    QComboBox *cmb_route_day = nullptr;       // "便を作らない", then the day types
    QLineEdit *edt_route_departure = nullptr;
    QLineEdit *edt_route_return_departure = nullptr;
    QSpinBox *spn_route_minutes = nullptr;
    QLabel *Label_route_problem = nullptr;
    QPushButton *btn_route_make = nullptr;    // "作る"

signals:
    // "作る" was pressed.
    void MakeAsked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TypedStop();
    void Move(int by);
    std::shared_ptr<const feed::Reading> m_reading = std::make_shared<feed::Reading>();
    QCompleter *m_completer = nullptr;
};
