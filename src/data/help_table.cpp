// Loads the built-in field help table from the Qt resource :/data/builtin_help.txt.
#include "data/help_table.h"

#include <QFile>
#include <QString>

// The resource lives in a static library, so its registration is pulled in
// explicitly; the initializer name follows the qrc file name (data.qrc).
static void EnsureHelpResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(data);
        return true;
    }();
    (void)registered;
}

QStringList BuiltinHelpLines()
{
    EnsureHelpResource();
    QFile file(QStringLiteral(":/data/builtin_help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}
