// A translator over the translation table in force: the windows' translatable texts (those of
// the .ui forms without notr, and the code's tr() texts) are shown through it. Qt's own texts
// (contexts of Qt's classes, which start with "Q") are left to Qt.
#pragma once

#include <QTranslator>

class TableTranslator : public QTranslator
{
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;
};
