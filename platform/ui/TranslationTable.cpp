#include "TranslationTable.h"

#include "TableTranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <optional>

namespace
{

struct State {
    std::optional<QStringList> table;
    // Name -> value of the first line with that name, so a lookup costs no scan.
    QHash<QString, QString> values;
    QPointer<TableTranslator> translator;
};

State &state()
{
    static State s;
    return s;
}

// Every window takes the change up through its LanguageChange event and shows its texts again.
void announceChange()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &change);
    }
}

} // namespace

QString TranslationTable::ValueOf(const QStringList &table, const QString &name, bool *found)
{
    for (const QString &line : table) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq) == name) {
            if (found)
                *found = true;
            return line.mid(eq + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

QString TranslationTable::Lookup(const QString &text)
{
    const State &s = state();
    const auto it = s.values.constFind(text);
    if (it == s.values.constEnd())
        return {};
    // An entry with an empty value still counts as an entry: keep it distinct from "none".
    return it->isNull() ? QString(QLatin1String("")) : *it;
}

QString TranslationTable::TranslateText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString value = Lookup(text);
    return value.isNull() ? text : value;
}

void TranslationTable::LoadLanguageTable(const QStringList *table)
{
    if (!table)
        return;
    State &s = state();
    s.table = *table;
    s.values.clear();
    for (const QString &line : *table) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq);
        if (!s.values.contains(name))
            s.values.insert(name, line.mid(eq + 1));
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !s.translator) {
        s.translator = new TableTranslator(app);
        // Installing announces the change itself.
        QCoreApplication::installTranslator(s.translator);
        return;
    }
    announceChange();
}

bool TranslationTable::InForce()
{
    return state().table.has_value();
}

QStringList TranslationTable::Current()
{
    return state().table.value_or(QStringList());
}

void TranslationTable::Clear()
{
    State &s = state();
    s.table.reset();
    s.values.clear();
    if (s.translator) {
        QCoreApplication::removeTranslator(s.translator);
        delete s.translator;
    }
}
